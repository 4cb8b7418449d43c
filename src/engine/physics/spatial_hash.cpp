#include "spatial_hash.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::physics_detail {
namespace {

// Cell index of a coordinate already divided by the cell size. Far-away (or not-a-number)
// coordinates share the edge cells rather than wrapping. Floor and ceil by hand: without
// SSE4.1 the library calls cost more than the rest of a lookup.
constexpr float kLimit = float((1 << 20) - 1);
int FloorCell(float c) {
  if (!(c > -kLimit)) return -int(kLimit);  // also not-a-number
  if (c > kLimit) return int(kLimit);
  int i = static_cast<int>(c);
  return i - (c < float(i));
}
int CeilCell(float c) {
  if (!(c > -kLimit)) return -int(kLimit);
  if (c > kLimit) return int(kLimit);
  int i = static_cast<int>(c);
  return i + (c > float(i));
}

}  // namespace

SpatialHash::SpatialHash(float cellSize, float offset)
    : cellSize_(cellSize > 0 ? cellSize : 2.f), inv_(1.f / cellSize_), offset_(offset) {
  table_.resize(1024);
  mask_ = 1023;
  shift_ = 64 - 10;
}

SpatialHash::Range SpatialHash::RangeOf(const Aabb& b) const {
  Range r;
  for (int i = 0; i < 3; ++i) {
    r.lo[i] = FloorCell((b.min[i] - offset_) * inv_);
    // Half-open: a max lying exactly on a cell boundary stays in the lower cell.
    r.hi[i] = std::max(r.lo[i], CeilCell((b.max[i] - offset_) * inv_) - 1);
  }
  return r;
}

SpatialHash::Cell& SpatialHash::FindOrAdd(uint64_t key) {
  for (size_t s = Slot(key);; s = (s + 1) & mask_) {
    Cell& c = table_[s];
    if (c.key == key) return c;
    if (c.key == kEmpty) {
      if ((used_ + 1) * 2 > table_.size()) {  // keep probes short: at most half full
        Grow();
        return FindOrAdd(key);
      }
      c.key = key;
      ++used_;
      return c;
    }
  }
}

void SpatialHash::Grow() {
  std::vector<Cell> old(table_.size() * 2);
  old.swap(table_);
  mask_ = table_.size() - 1;
  --shift_;
  for (const Cell& c : old) {
    if (c.key == kEmpty) continue;
    size_t s = Slot(c.key);
    while (table_[s].key != kEmpty) s = (s + 1) & mask_;
    table_[s] = c;
  }
}

// As many spills again as there are (at least four), each with room for two cells' worth,
// and the free list sized to hold them all: a new crowd of ore seldom finds none ready,
// and returning a spill never allocates.
void SpatialHash::AddSpills() {
  const size_t n = std::max<size_t>(4, spills_.size());
  spills_.reserve(spills_.size() + n);
  freeSpills_.reserve(spills_.size() + n);
  for (size_t i = 0; i < n; ++i) {
    freeSpills_.push_back(static_cast<uint32_t>(spills_.size()));
    spills_.emplace_back().reserve(2 * kInline);
  }
  // Handed out lowest first, as before.
  std::reverse(freeSpills_.end() - static_cast<std::ptrdiff_t>(n), freeSpills_.end());
}

void SpatialHash::Add(Cell& c, uint32_t item) {
  if (c.count < kInline) {
    c.items[c.count++] = item;
    return;
  }
  if (c.spill == kNoSpill) {
    // Spills are recycled between cells: ore piling up where the character walks moves
    // from cell to cell and should not allocate each time.
    if (freeSpills_.empty()) AddSpills();
    c.spill = freeSpills_.back();
    freeSpills_.pop_back();
  }
  spills_[c.spill].push_back(item);
  ++c.count;
}

void SpatialHash::Take(Cell& c, uint32_t item) {
  // Find it, then fill the hole with the last item (from the spill when there is one).
  uint32_t* slot = nullptr;
  const uint32_t n = c.count < kInline ? c.count : kInline;
  for (uint32_t i = 0; i < n && !slot; ++i)
    if (c.items[i] == item) slot = &c.items[i];
  std::vector<uint32_t>* spill = c.count > kInline ? &spills_[c.spill] : nullptr;
  if (!slot && spill)
    for (uint32_t& v : *spill)
      if (v == item) {
        slot = &v;
        break;
      }
  assert(slot && "item removed from a range it was not inserted with");
  if (!slot) return;
  if (spill) {
    *slot = spill->back();
    spill->pop_back();
    if (spill->empty()) {  // back to its inline items: the spill (and its capacity) is free
      freeSpills_.push_back(c.spill);
      c.spill = kNoSpill;
    }
  } else {
    *slot = c.items[c.count - 1];
  }
  --c.count;
}

void SpatialHash::Insert(uint32_t item, const Range& r) {
  if (r.CellCount() > kOversizeCells) {
    oversize_.push_back(item);
    return;
  }
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) Add(FindOrAdd(Key(x, y, z)), item);
}

void SpatialHash::Remove(uint32_t item, const Range& r) {
  if (r.CellCount() > kOversizeCells) {
    auto it = std::find(oversize_.begin(), oversize_.end(), item);
    assert(it != oversize_.end());
    if (it == oversize_.end()) return;
    *it = oversize_.back();
    oversize_.pop_back();
    return;
  }
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
        Cell* c = Find(Key(x, y, z));
        assert(c);
        if (c) Take(*c, item);
      }
}

}  // namespace engine::physics_detail
