/*
 * Reads the number codes of level grids as cell kinds, ore ids and block counts, and searches the
 * level tables for missing data, returning a message for the first gap found or an empty string.
 */
#include "game/map/level_map.h"

namespace game {

CellKind CellKindOf(int code) {
  if (code == kCellSpeedPickup) return CellKind::SpeedPickup;
  if (code == kCellBarrel) return CellKind::Barrel;
  if (code == 13 || code == 14) return CellKind::Pickup;
  if (IsBlockCell(code)) return CellKind::Block;
  if (code == kCellPortal) return CellKind::Portal;
  return CellKind::Nothing;
}

std::string OreIdOfCode(int code) {
  // With the first block at 15, code 15 gives 1 and "Ore01", while code 24 gives 10 and "Ore10",
  // which needs no padding.
  int n = code - (kCellFirstBlock - 1);
  return (n < 10 ? "Ore0" : "Ore") + std::to_string(n);
}

int CountBlocks(const BlockDataArr& level) {
  int n = 0;
  for (const auto& row : level.block_arr)
    for (int code : row) n += IsBlockCell(code);
  return n;
}

std::string FindMissingHitPoints(const std::vector<BlockDataArr>& levels) {
  for (size_t i = 0; i < levels.size(); ++i) {
    const BlockDataArr& l = levels[i];
    // Only block cells need an entry, so a short hit point row passes when no block lies beyond
    // its end.
    for (size_t r = 0; r < l.block_arr.size(); ++r)
      for (size_t c = 0; c < l.block_arr[r].size(); ++c)
        if (IsBlockCell(l.block_arr[r][c]) && (r >= l.hp_data_arr.size() || c >= l.hp_data_arr[r].size()))
          return "level " + std::to_string(i + 1) + ", row " + std::to_string(r) + ", column " + std::to_string(c) +
                 ": \"hp_data_arr\" has no hit points for the block there";
  }
  return {};
}

std::string FindShortBridgePos(const std::vector<BlockDataArr>& levels) {
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].bridge_pos.size() < 2)
      return "level " + std::to_string(i + 1) + ": \"bridge_pos\" needs two numbers (element 1 is the bridge column)";
  return {};
}

}  // namespace game
