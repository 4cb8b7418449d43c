// SpatialHash: a uniform grid of cubic cells kept in an open-addressing hash, so that only
// cells that hold something cost memory (private to the collision world).
//
// Items are 32-bit ids placed by their bounds; an item lives in every cell its bounds touch
// (bounds are half-open for placement, so two boxes that only touch need not share a cell).
// Items spanning more than kOversizeCells cells (grounds, long walls) go to one list that
// every visit walks instead. A cell is one cache line holding its first items; a crowded
// cell spills the rest into a vector. Cells are never freed, and a spill that empties goes
// back to a free list with its capacity for the next crowded cell, so moving items around
// allocates nothing once the busiest crowd has been seen.
#pragma once

#include <cstdint>
#include <utility>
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
    VisitRuns(r, [&f](const uint32_t* items, size_t n) {
      for (size_t i = 0; i < n; ++i) f(items[i]);
    });
  }
  // The same, handing over runs of items (a cell's inline part, its spill, the oversize
  // list) so that the caller's loop over them can be compiled in one piece.
  template <class F>
  void VisitRuns(const Range& r, F&& f) const {
    if (r.CellCount() > static_cast<int64_t>(used_)) {
      // A query wider than the occupied world: walking the cells is cheaper than probing.
      for (const Cell& c : table_) {
        if (c.key == kEmpty || c.count == 0) continue;
        int x, y, z;
        Decode(c.key, x, y, z);
        if (x < r.lo[0] || x > r.hi[0] || y < r.lo[1] || y > r.hi[1] || z < r.lo[2] || z > r.hi[2]) continue;
        RunsOf(c, f);
      }
    } else {
      for (int x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y)
          for (int z = r.lo[2]; z <= r.hi[2]; ++z)
            if (const Cell* c = Find(Key(x, y, z))) RunsOf(*c, f);
    }
    if (!oversize_.empty()) f(oversize_.data(), oversize_.size());
  }

  size_t cellCount() const { return used_; }
  size_t oversizeCount() const { return oversize_.size(); }
  float cellSize() const { return cellSize_; }

 private:
  static constexpr int kBits = 21;
  static constexpr int kBias = 1 << (kBits - 1);
  static constexpr uint64_t kEmpty = ~uint64_t(0);
  static constexpr uint32_t kInline = 12;
  static constexpr uint32_t kNoSpill = ~0u;

  // One cache line: the key and the first items in place, the rest in a spill vector.
  struct alignas(64) Cell {
    uint64_t key = kEmpty;
    uint32_t count = 0;
    uint32_t spill = kNoSpill;
    uint32_t items[kInline];
  };

  template <class F>
  void RunsOf(const Cell& c, F& f) const {
    if (c.count == 0) return;
    f(c.items, c.count < kInline ? c.count : kInline);
    if (c.count > kInline) f(spills_[c.spill].data(), spills_[c.spill].size());
  }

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
  const Cell* Find(uint64_t key) const {
    for (size_t s = Slot(key);; s = (s + 1) & mask_) {
      const Cell& c = table_[s];
      if (c.key == key) return &c;
      if (c.key == kEmpty) return nullptr;
    }
  }
  Cell* Find(uint64_t key) { return const_cast<Cell*>(std::as_const(*this).Find(key)); }
  Cell& FindOrAdd(uint64_t key);
  void Grow();
  void AddSpills();
  void Add(Cell& c, uint32_t item);
  void Take(Cell& c, uint32_t item);

  float cellSize_;
  float inv_;
  float offset_;
  int shift_ = 64;
  size_t mask_ = 0;
  size_t used_ = 0;  // cells ever created (they stay, keeping their spill capacity)
  std::vector<Cell> table_;
  std::vector<std::vector<uint32_t>> spills_;
  std::vector<uint32_t> freeSpills_;  // spills no cell uses now
  std::vector<uint32_t> oversize_;
};

}  // namespace engine::physics_detail
