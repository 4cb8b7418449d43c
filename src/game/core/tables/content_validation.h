// Checks of the content beyond its shape: cross-references between tables, names of
// sprites and templates, the level grid against the tables, and how upgrade costs rise.
//
//   ValidateTables      what the game refuses to start with (DataManager runs it at load)
//   CheckTableQuality   authoring checks for the content check only (costs rise smoothly)
//   ValidateLevelMap    the grid file's levels against the tables (content check only; the
//                       map reports its own reading problems when it fetches the file)
//   CheckContent        all of the above on a data path: `orerush content check`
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
ContentCheckReport CheckContent(const std::string& dataPath);

}  // namespace game
