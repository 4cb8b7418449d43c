// Checks of the content beyond its shape: cross-references between tables, names of
// sprites and templates, the level grid against the tables, and how upgrade costs rise.
//
//   ValidateTables      cross-references between the tables
//   CheckTableQuality   how upgrade costs rise
//   ValidateLevelMap    the grid file's levels against the tables: sizes, rows, cell codes,
//                       placements on the grid, every door payable, every block, the
//                       portal and the enemies where a player gets to them (door_reach.h),
//                       and the first level fit for its tutorial (guide_layout_check.h)
//   CheckContent        all of the above on a data path. `orerush content check` and the
//                       game's start (ContentAssets::Load) both run it, so whatever the check
//                       rejects the game refuses to start with.
#pragma once

#include <string>
#include <vector>

#include "game/core/tables/json_reader.h"
#include "game/core/tables/table_loader.h"

namespace game {

void ValidateTables(const ContentTables& tables, std::vector<ContentProblem>& out);
void CheckTableQuality(const ContentTables& tables, std::vector<ContentProblem>& out);
void ValidateLevelMap(const std::vector<BlockDataArr>& levels, const ContentTables& tables,
                      std::vector<ContentProblem>& out);

// The id of ore kind `k` of the wallet: "Ore01" ... "Ore16".
std::string OreKey(int k);
// The ore id a table entry names, as the game compares it: "ORE01" and "ore01" give "Ore01".
std::string NormaliseOreId(std::string_view id);

struct ContentCheckReport {
  std::vector<ContentProblem> problems;  // every problem, in file order
  std::string summary;                   // one line: what was checked, and the load time
  double loadMilliseconds = 0;           // reading and parsing the tables from disk
  // False when a table file did not read cleanly: cross-references were then not checked
  // (they would only repeat the reading problems).
  bool tablesRead = false;
};

// Loads every table and the level grid file under `dataPath`/assets and checks them all.
// The tables read are left in *tablesOut when given.
ContentCheckReport CheckContent(const std::string& dataPath, ContentTables* tablesOut = nullptr);

}  // namespace game
