// BlockPlacer: puts the level grid's mining blocks under the block container during a map
// build. Between Begin and End it remembers, per block code, whether the code's ore is in
// GameData::level_ore_list already and the ore's look from the ore table, so that ten
// thousand blocks cost one list search and one table lookup per ore. Main thread only.
#pragma once

#include <string>

#include "game/core/tables/level_records.h"
#include "game/mining/mining_block.h"

namespace engine {
class Transform;
}

namespace game {

class GameData;

class BlockPlacer {
 public:
  // Starts a build that lists its ores in `data`.
  void Begin(GameData& data);
  // Ends it: the looks point into the ore table and are not kept beyond the build.
  void End();

  // A block of code 15 ... 45 at local (colum, 0, line) under `box`, made from `templ`,
  // with `hp` hit points. Outside a build every block reads the list and the table itself.
  // Returns whether a block was placed.
  bool setBlockByNum(int code, int line, int colum, double hp, const std::string& templ, engine::Transform& box);

 private:
  static constexpr int kCodes = kCellLastBlock - kCellFirstBlock + 1;
  GameData* data_ = nullptr;  // set between Begin and End
  bool oreListed_[kCodes] = {};
  // 0 not yet read, 1 in oreLooks_, -1 none (those blocks read the table themselves and log
  // what is wrong).
  MiningBlock::OreLook oreLooks_[kCodes];
  signed char oreLookState_[kCodes] = {};
};

}  // namespace game
