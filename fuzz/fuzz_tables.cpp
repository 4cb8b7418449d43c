// One content table from the fuzzer's bytes (the first byte picks which), read into the
// shipped content in place of the shipped file, then every cross-check when it reads cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_common.h"

namespace {

using game::ContentTables;

// Puts the shipped version of asset `i` back after a run.
void Restore(ContentTables& t, const ContentTables& s, size_t i) {
  switch (i) {
    case 0: t.levelTable = s.levelTable; break;
    case 1: t.enemyTable = s.enemyTable; break;
    case 2: t.helperUpgrade = s.helperUpgrade; break;
    case 3: t.miningPickUpgrade = s.miningPickUpgrade; break;
    case 4: t.oreTable = s.oreTable; break;
    case 5: t.playerUpgrade = s.playerUpgrade; break;
    case 6: t.skinTable = s.skinTable; break;
    case 7: t.skillTable = s.skillTable; break;
    case 8: t.weaponUpgrade = s.weaponUpgrade; break;
    case 9: t.spriteData = s.spriteData; break;
    case 10: t.taskTable = s.taskTable; break;
    default: std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ContentTables tables = fuzz::ShippedTables();
  if (size < 1) return 0;
  const auto& assets = game::TableAssets();
  if (assets.size() != 11) std::abort();  // Restore() lists every asset
  const size_t which = data[0] % assets.size();
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<game::ContentProblem> problems;
  game::ReadTableText(assets[which].asset, text, tables, problems);
  if (problems.empty()) {
    game::ValidateTables(tables, problems);
    game::CheckTableQuality(tables, problems);
    // The level grid against these tables: one small level keeps runs fast and still
    // crosses every placement with a grid.
    static const std::vector<game::BlockDataArr> grid = [] {
      std::string gridText;
      std::vector<game::ContentProblem> ignored;
      if (!game::ReadWholeFile(fuzz::DataPath() + "/assets/" + std::string(game::kLevelMapPath), &gridText))
        std::abort();
      std::vector<game::BlockDataArr> levels = game::ParseLevelMap(gridText, ignored);
      levels.resize(1);
      return levels;
    }();
    game::ValidateLevelMap(grid, tables, problems);
  }
  fuzz::CheckLines(problems);
  Restore(tables, fuzz::ShippedTables(), which);
  return 0;
}
