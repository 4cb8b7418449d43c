// MiningModel: the mining flags the buffs switch on and off. Owned by the session, so a
// fresh session starts with no buff running. Main thread only.
#pragma once

#include "game/core/game_session.h"

namespace game {

struct MiningModel {
  bool DoubleOres = false;   // the double-ore buff runs: every released pickup brings an extra one
  bool AutoCollect = false;  // the magnet buff runs: ground pickups collect themselves after their delay
  int buffs_granted = 0;     // timed buffs granted on the miner in this session (the run report)
  int boosts_fired = 0;      // times the boost gauge switched the skills on in this session (the run report)

  static MiningModel& Instantce() { return GameSession::Current().Singleton<MiningModel>(); }
};

}  // namespace game
