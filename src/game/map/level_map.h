// What the cells of a level grid place (the grid itself is BlockDataArr, read with the
// content tables).
#pragma once

#include <string>

#include "game/core/tables/level_records.h"

namespace game {

enum class CellKind { Nothing, SpeedPickup, Barrel, Pickup, Block, Portal };
CellKind CellKindOf(int code);
// The ore id of a block code: 15 -> "Ore01" ... 30 -> "Ore16", 31 -> "Ore17" ...
std::string OreIdOfCode(int code);
// Number of block cells in a level's grid.
int CountBlocks(const BlockDataArr& level);
// The first block cell without hit points ("hp_data_arr" rows must cover every block code
// of "block_arr"), as "level L, row R, column C: ..."; empty when every block has them.
std::string FindMissingHitPoints(const std::vector<BlockDataArr>& levels);
// The first level whose "bridge_pos" has fewer than two numbers (element 1 places the bridge
// and the character), as "level L: ..."; empty when every level has them.
std::string FindShortBridgePos(const std::vector<BlockDataArr>& levels);

}  // namespace game
