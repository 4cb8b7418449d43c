// SpatialHash: a uniform grid of cubic cells kept in an open-addressing hash, so that only
// cells that hold something cost memory (private to the collision world).
//
// Items are 32-bit ids placed by their bounds; an item lives in every cell its bounds touch
// (bounds are half-open for placement, so two boxes that only touch need not share a cell).
// Items spanning more than kOversizeCells cells (grounds, long walls) go to one list that
// every visit walks instead. Cells are never freed: their item vectors keep their capacity,
// so moving items around a visited area allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "shapes.h"

namespace engine::physics_detail {

class SpatialHash {
 public:
  static constexpr int64_t kOversizeCells = 64;

  struct Range {
    int lo[3] = {0, 0, 0};
    int hi[3] = {-1, -1, -1};
    bool operator==(const Range&) const = default;
    int64_t CellCount() const {
      return int64_t(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
    }
  };

  // Cell i along an axis covers [offset + i * cellSize, offset + (i + 1) * cellSize).
  SpatialHash(float cellSize, float offset);

  Range RangeOf(const Aabb& b) const;
  void Insert(uint32_t item, const Range& r);
  // r must be the range the item was inserted with.
  void Remove(uint32_t item, const Range& r);

  // Calls f(item) for the items of every cell in r, then for every oversize item. An item in
  // several cells is reported once per cell: callers deduplicate.
  template <class F>
  void Visit(const Range& r, F&& f) const {
    if (r.CellCount() > static_cast<int64_t>(cells_.size())) {
      // A query wider than the occupied world: walking the cells is cheaper than probing.
      for (size_t c = 0; c < cells_.size(); ++c) {
        if (cells_[c].empty()) continue;
        int x, y, z;
        Decode(cellKeys_[c], x, y, z);
        if (x < r.lo[0] || x > r.hi[0] || y < r.lo[1] || y > r.hi[1] || z < r.lo[2] || z > r.hi[2]) continue;
        for (uint32_t item : cells_[c]) f(item);
      }
    } else {
      for (int x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y)
          for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
            int32_t c = Find(Key(x, y, z));
            if (c < 0) continue;
            for (uint32_t item : cells_[c]) f(item);
          }
    }
    for (uint32_t item : oversize_) f(item);
  }

  size_t cellCount() const { return cells_.size(); }
  size_t oversizeCount() const { return oversize_.size(); }
  float cellSize() const { return cellSize_; }

 private:
  static constexpr int kBits = 21;
  static constexpr int kBias = 1 << (kBits - 1);
  static uint64_t Key(int x, int y, int z) {
    return (uint64_t(uint32_t(x + kBias)) << (2 * kBits)) | (uint64_t(uint32_t(y + kBias)) << kBits) |
           uint64_t(uint32_t(z + kBias));
  }
  static void Decode(uint64_t k, int& x, int& y, int& z) {
    const uint64_t m = (uint64_t(1) << kBits) - 1;
    x = int((k >> (2 * kBits)) & m) - kBias;
    y = int((k >> kBits) & m) - kBias;
    z = int(k & m) - kBias;
  }
  size_t Slot(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  int32_t Find(uint64_t key) const {
    for (size_t s = Slot(key);; s = (s + 1) & mask_) {
      if (slotKeys_[s] == key) return slotCells_[s];
      if (slotKeys_[s] == kEmpty) return -1;
    }
  }
  uint32_t FindOrAdd(uint64_t key);
  void Grow();

  static constexpr uint64_t kEmpty = ~uint64_t(0);
  float cellSize_;
  float inv_;
  float offset_;
  int shift_ = 64;
  size_t mask_ = 0;
  std::vector<uint64_t> slotKeys_;
  std::vector<int32_t> slotCells_;
  std::vector<uint64_t> cellKeys_;
  std::vector<std::vector<uint32_t>> cells_;
  std::vector<uint32_t> oversize_;
};

}  // namespace engine::physics_detail
