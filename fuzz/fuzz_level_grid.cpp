// The level grid file from the fuzzer's bytes: read, then checked against the shipped tables
// and walked as the level build walks it when it passes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_common.h"
#include "game/map/level_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const game::ContentTables& tables = fuzz::ShippedTables();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<game::ContentProblem> problems;
  std::vector<game::BlockDataArr> levels = game::ParseLevelMap(text, problems);
  if (problems.empty()) game::ValidateLevelMap(levels, tables, problems);
  fuzz::CheckLines(problems);
  if (!problems.empty()) return 0;
  // What passes is what the build gets: every row and cell it reads must be there.
  (void)game::FindMissingHitPoints(levels);
  (void)game::FindShortBridgePos(levels);
  for (const game::BlockDataArr& l : levels) {
    if (l.block_arr.size() != static_cast<size_t>(l.height) || l.hp_data_arr.size() != static_cast<size_t>(l.height))
      std::abort();
    for (int r = 0; r < l.height; ++r)
      for (int c = 0; c < l.width; ++c) {
        const int code = l.block_arr.at(r).at(c);
        if (game::CellKindOf(code) == game::CellKind::Block) {
          if (!tables.oreTable.definitionsDictionary.ContainsKey(game::OreIdOfCode(code))) std::abort();
          if (l.hp_data_arr.at(r).at(c) <= 0) std::abort();
        }
      }
    (void)game::CountBlocks(l);
  }
  return 0;
}
