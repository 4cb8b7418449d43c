// The spatial hash under churn: crowded cells spill, empty, and hand their spills to cells
// elsewhere, and every query still reports exactly what a brute-force scan of the stored
// ranges finds (each item once per shared cell, oversize items once).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "physics/spatial_hash.h"

namespace engine::physics_detail {
namespace {

using Range = SpatialHash::Range;

class SpatialHashChurn : public ::testing::Test {
 protected:
  SpatialHash hash{1.f, 0.f};
  std::mt19937 rng{20240611};
  std::map<uint32_t, Range> placed;  // what the hash should hold

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

  // A small box in the region [origin, origin + extent), or now and then a long wall.
  Aabb RandomBox(Vec3 origin, float extent) {
    if (rng() % 25 == 0) {
      Vec3 lo = origin + Vec3(Uniform(0, extent), 0, Uniform(0, extent));
      return {lo, lo + Vec3(80, 1, 1)};  // more than kOversizeCells cells
    }
    Vec3 lo = origin + Vec3(Uniform(0, extent), Uniform(0, 1), Uniform(0, extent));
    float s = Uniform(0.05f, 1.6f);
    return {lo, lo + Vec3(s)};
  }
  void Place(uint32_t item, const Aabb& box) {
    Range r = hash.RangeOf(box);
    hash.Insert(item, r);
    placed[item] = r;
  }
  void Unplace(uint32_t item) {
    hash.Remove(item, placed.at(item));
    placed.erase(item);
  }

  static int64_t Shared(const Range& a, const Range& b) {
    int64_t n = 1;
    for (int i = 0; i < 3; ++i) {
      const int lo = std::max(a.lo[i], b.lo[i]), hi = std::min(a.hi[i], b.hi[i]);
      if (hi < lo) return 0;
      n *= hi - lo + 1;
    }
    return n;
  }
  // Every report of a query against the expected count per item.
  void ExpectExact(const Range& q) {
    std::map<uint32_t, int64_t> got, want;
    hash.Visit(q, [&](uint32_t item) { ++got[item]; });
    for (const auto& [item, r] : placed) {
      const int64_t n = r.CellCount() > SpatialHash::kOversizeCells ? 1 : Shared(r, q);
      if (n > 0) want[item] = n;
    }
    ASSERT_EQ(got, want) << "query [" << q.lo[0] << "," << q.lo[1] << "," << q.lo[2] << "]..[" << q.hi[0] << ","
                         << q.hi[1] << "," << q.hi[2] << "]";
  }
  void ExpectQueriesExact(Vec3 origin, float extent) {
    for (int i = 0; i < 40; ++i) {
      Vec3 lo = origin + Vec3(Uniform(-2, extent), Uniform(-1, 3), Uniform(-2, extent));
      Vec3 size(Uniform(0, 3), Uniform(0, 3), Uniform(0, 3));
      ExpectExact(hash.RangeOf({lo, lo + size}));
    }
    // Wider than the occupied world: answered by walking the cells instead of probing.
    Range all;
    for (int i = 0; i < 3; ++i) {
      all.lo[i] = -1000;
      all.hi[i] = 1000;
    }
    ExpectExact(all);
  }
};

TEST_F(SpatialHashChurn, CrowdedCellsEmptyRefillElsewhereAndStillAnswerExactly) {
  const Vec3 regions[] = {{0, 0, 0}, {30, 0, -12}, {-40, 5, 7}};
  const float extent = 2;  // ~4 x 3 x 4 cells: tens of items per cell, well past the inline part
  uint32_t nextId = 1;
  for (int i = 0; i < 400; ++i) Place(nextId++, RandomBox(regions[0], extent));
  ASSERT_NO_FATAL_FAILURE(ExpectQueriesExact(regions[0], extent));
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const Vec3 to = regions[(round + 1) % 3];
    // Most items move away (their cells empty), a few are dropped, a few new ones arrive.
    std::vector<uint32_t> items;
    for (const auto& [item, r] : placed) items.push_back(item);
    std::shuffle(items.begin(), items.end(), rng);
    for (size_t k = 0; k < items.size(); ++k) {
      const uint32_t item = items[k];
      Unplace(item);
      if (k % 10 != 0) Place(item, RandomBox(to, extent));
    }
    for (int i = 0; i < 40; ++i) Place(nextId++, RandomBox(to, extent));
    for (const Vec3& r : regions) ASSERT_NO_FATAL_FAILURE(ExpectQueriesExact(r, extent));
  }
  // Emptied down to nothing: every query is empty and nothing oversize is left.
  while (!placed.empty()) Unplace(placed.begin()->first);
  EXPECT_EQ(hash.oversizeCount(), 0u);
  for (const Vec3& r : regions) ASSERT_NO_FATAL_FAILURE(ExpectQueriesExact(r, extent));
}

}  // namespace
}  // namespace engine::physics_detail
