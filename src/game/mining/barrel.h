// Barrel: an explosive barrel standing among the blocks. Mining it (one swing) sets it off:
// the blocks within its blast sphere preload their ore over the fuse and are destroyed
// together. On the first level barrels stay inert until the tutorial arms them.
#pragma once

#include "game/mining/mining_block.h"

namespace game {

class Barrel : public MiningBlock {
 public:
  // Armed above the first level; the tutorial arms first-level barrels one by one.
  void Init();
  void setHitActive(bool active) { is_hit = active; }

  bool is_hit = false;  // armed: an unarmed barrel ignores hits
};

}  // namespace game
