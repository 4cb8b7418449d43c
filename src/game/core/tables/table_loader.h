// Loading the content tables from assets/tables/ and the level grid file.
//
//   ContentTables   every table DataManager holds, as plain data
//   TableAssets()   the content files: asset name and path under assets/
//   LoadTables      reads every file; lists every problem found, in file order
//   ReadTableText   reads one asset from text (the loader's core; tests use it directly)
//   ParseLevelMap   typed reading of "Table/LevelMap.json"
//   FirstOfEachFile the first problem of each file: what the game reports when it refuses to start
//
// Each asset is one JSON object whose members are the asset's field names; records use their
// own field names; an authored dictionary is an array of {"key": ..., "value": ...}. Members
// the game reads must be present; members it does not read may be left out. Unknown members
// are problems (they are usually typos).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/core/tables/json_reader.h"
#include "game/core/tables/level_records.h"
#include "game/core/tables/ore_table.h"
#include "game/core/tables/table_records.h"

namespace game {

struct ContentTables {
  LevelTable levelTable;
  EnemyTable enemyTable;
  HelperUpgrade helperUpgrade;
  MiningPickUpgrade miningPickUpgrade;
  OreTable oreTable;
  PlayerUpgrade playerUpgrade;
  SkinTable skinTable;
  SkillTable skillTable;
  WeaponUpgrade weaponUpgrade;
  SpriteData spriteData;
  TaskTable taskTable;
};

struct TableAsset {
  std::string_view asset;  // "OreTable"
  std::string_view path;   // "tables/OreTable.json", relative to assets/
};
// In DataManager's field order.
const std::vector<TableAsset>& TableAssets();

inline constexpr std::string_view kLevelMapPath = "Table/LevelMap.json";

// Reads `<dataPath>/assets/tables/*.json` into `out`. Returns every problem found (missing
// files, syntax errors with line and column, values that do not fit their fields); an empty
// list means every file was read in full. A file with problems is still read as far as it goes.
std::vector<ContentProblem> LoadTables(const std::string& dataPath, ContentTables& out);

// Reads one asset (by its name, such as "OreTable") from text into its table in `out`,
// appending problems. An unknown asset name is a problem of its own.
void ReadTableText(std::string_view asset, std::string_view text, ContentTables& out,
                   std::vector<ContentProblem>& problems);

// Parses the level grid file's text as a JSON array of levels. On a syntax error the result
// is empty; values that do not fit are reported and left at their defaults.
std::vector<BlockDataArr> ParseLevelMap(std::string_view text, std::vector<ContentProblem>& problems,
                                        std::string file = std::string(kLevelMapPath));

// Reads a whole content file into *out. Returns empty on success, otherwise what is wrong
// with it ("cannot be read (path)", "is not a regular file (path)", too large): a pipe or a
// device is refused without being opened, a file over kMaxContentFileBytes without being read.
std::string ReadContentFile(const std::string& path, std::string* out);
// ReadContentFile as a yes or no.
bool ReadWholeFile(const std::string& path, std::string* out);

std::vector<ContentProblem> FirstOfEachFile(const std::vector<ContentProblem>& problems);

}  // namespace game
