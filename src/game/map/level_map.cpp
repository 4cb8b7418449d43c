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
  int n = code - (kCellFirstBlock - 1);
  return (n < 10 ? "Ore0" : "Ore") + std::to_string(n);
}

int CountBlocks(const BlockDataArr& level) {
  int n = 0;
  for (const auto& row : level.block_arr)
    for (int code : row) n += IsBlockCell(code);
  return n;
}

}  // namespace game
