#include "spatial_hash.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::physics_detail {
namespace {

// Far-away (or not-a-number) coordinates share the edge cells rather than wrapping.
int ToCell(float c) {
  constexpr float kLimit = float((1 << 20) - 1);
  if (!(c == c)) return 0;
  return static_cast<int>(std::clamp(c, -kLimit, kLimit));
}

}  // namespace

SpatialHash::SpatialHash(float cellSize, float offset)
    : cellSize_(cellSize > 0 ? cellSize : 2.f), inv_(1.f / cellSize_), offset_(offset) {
  slotKeys_.assign(1024, kEmpty);
  slotCells_.assign(1024, -1);
  mask_ = 1023;
  shift_ = 64 - 10;
}

SpatialHash::Range SpatialHash::RangeOf(const Aabb& b) const {
  Range r;
  for (int i = 0; i < 3; ++i) {
    r.lo[i] = ToCell(std::floor((b.min[i] - offset_) * inv_));
    // Half-open: a max lying exactly on a cell boundary stays in the lower cell.
    r.hi[i] = std::max(r.lo[i], ToCell(std::ceil((b.max[i] - offset_) * inv_) - 1));
  }
  return r;
}

uint32_t SpatialHash::FindOrAdd(uint64_t key) {
  for (size_t s = Slot(key);; s = (s + 1) & mask_) {
    if (slotKeys_[s] == key) return static_cast<uint32_t>(slotCells_[s]);
    if (slotKeys_[s] == kEmpty) {
      slotKeys_[s] = key;
      slotCells_[s] = static_cast<int32_t>(cells_.size());
      cellKeys_.push_back(key);
      cells_.emplace_back();
      if (cells_.size() * 2 > slotKeys_.size()) Grow();
      return static_cast<uint32_t>(cells_.size() - 1);
    }
  }
}

void SpatialHash::Grow() {
  size_t n = slotKeys_.size() * 2;
  slotKeys_.assign(n, kEmpty);
  slotCells_.assign(n, -1);
  mask_ = n - 1;
  --shift_;
  for (size_t c = 0; c < cellKeys_.size(); ++c) {
    size_t s = Slot(cellKeys_[c]);
    while (slotKeys_[s] != kEmpty) s = (s + 1) & mask_;
    slotKeys_[s] = cellKeys_[c];
    slotCells_[s] = static_cast<int32_t>(c);
  }
}

void SpatialHash::Insert(uint32_t item, const Range& r) {
  if (r.CellCount() > kOversizeCells) {
    oversize_.push_back(item);
    return;
  }
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) cells_[FindOrAdd(Key(x, y, z))].push_back(item);
}

void SpatialHash::Remove(uint32_t item, const Range& r) {
  auto take = [item](std::vector<uint32_t>& v) {
    auto it = std::find(v.begin(), v.end(), item);
    assert(it != v.end() && "item removed from a range it was not inserted with");
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
  };
  if (r.CellCount() > kOversizeCells) {
    take(oversize_);
    return;
  }
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
        int32_t c = Find(Key(x, y, z));
        assert(c >= 0);
        if (c >= 0) take(cells_[c]);
      }
}

}  // namespace engine::physics_detail
