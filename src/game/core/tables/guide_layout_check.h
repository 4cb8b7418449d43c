// Whether the first level's layout is one its tutorial can run on: the door it sends the
// player to, every barrel it lights up by number, a first pick level the player can pay
// when the tutorial sends them to the pick (the miner does not dig until then), and a first
// helper level paid in ores level 1 gives.
#pragma once

#include <vector>

#include "game/core/tables/json_reader.h"
#include "game/core/tables/level_records.h"
#include "game/core/tables/table_records.h"

namespace game {

// Problems as "tables/LevelTable.json: levelInfos[key 1].doorInfos: no door "1001" ..." or
// "Table/LevelMap.json: [0].block_arr: 2 barrels (code 12) but the tutorial lights barrel 3".
// A level that is missing is reported by the grid's own checks, not here.
void CheckGuideLayout(const std::vector<BlockDataArr>& levels, const LevelTable& table, const MiningPickUpgrade& pick,
                      const HelperUpgrade& helper, std::vector<ContentProblem>& out);

}  // namespace game
