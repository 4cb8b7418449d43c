// Whether every door of every level can be paid with the ore of the areas open before it,
// and whether every block, the portal and the enemies stand where a player can get to them.
//
// The level is walked as a player would: from the start line, over the ground between the
// border mountains, through everything but walls and closed doors (blocks are mined away).
// The blocks of the reached area yield their ore (one unit each, as the game credits a
// block); a door touching the area whose whole cost that ore covers is paid, its bound doors
// open with it and their walls fall, and the walk goes on. Every order of paying is tried:
// when none opens every door, the doors still shut where the walk gets furthest (most doors
// open, then most ore mined) are reported, with the ore left for them there.
//
// Doors and walls are those the build places: the captured layout when the level table loads
// walls and has one for the level, else the level table's doors and wall runs.
#pragma once

#include <vector>

#include "game/core/tables/json_reader.h"
#include "game/core/tables/level_records.h"

namespace game {

// Problems as "tables/LevelTable.json: levelInfos[key 2].doorInfos["door2"]: costs ...".
// Levels whose grid is malformed (reported elsewhere) are skipped.
void CheckDoorsPayable(const std::vector<BlockDataArr>& levels, const LevelTable& table,
                       std::vector<ContentProblem>& out);

// What the same walk finds with every door open and the walls bound to doors fallen, cost
// aside: blocks and the portal that still cannot be reached (walls that no door brings
// down shut them in), as "Table/LevelMap.json: [n] (level n + 1): ..."; and enemies placed
// inside a block's or barrel's cell, a door or a wall piece, as
// "tables/LevelTable.json: levelDatas[n].enemyDatas[i].begin_pos: ...".
void CheckLevelReach(const std::vector<BlockDataArr>& levels, const LevelTable& table,
                     std::vector<ContentProblem>& out);

}  // namespace game
