// GridGraph: layout for the game's map sizes, box scans (touching, turned), the query scans,
// regions and nearest-node search, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/log.h"
#include "nav_maps.h"

namespace engine {
namespace {

// The game lays the grid out as trunc((size + 30) / 0.75) nodes per axis, centred on the map.
TEST(GridGraphLayout, ResizeCoversTheMapAndItsMargin) {
  struct Case {
    float w, h;
    int nodesX, nodesZ;
  } cases[] = {{10, 10, 53, 53}, {30, 40, 80, 93}, {98, 98, 170, 170}, {15, 45, 60, 100}};
  for (const Case& c : cases) {
    const int nx = static_cast<int>((c.w + 30) / 0.75f);
    const int nz = static_cast<int>((c.h + 30) / 0.75f);
    ASSERT_EQ(nx, c.nodesX);
    ASSERT_EQ(nz, c.nodesZ);
    const Vec3 centre(c.w / 2 - 0.5f, 1.f, c.h / 2 - 0.5f);  // blocks sit on 0 .. size - 1
    GridGraph g;
    g.Resize(centre, nx, nz, 0.75f);
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    EXPECT_EQ(g.width(), nx);
    EXPECT_EQ(g.depth(), nz);
    EXPECT_EQ(g.blockedCount(), 0);

    // trunc loses under one node of the 30-unit margin: at least 14.625 a side remains.
    for (float sx : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f}) {
        EXPECT_TRUE(g.Contains(centre + Vec3(sx * (c.w / 2 + 14.62f), 0, sz * (c.h / 2 + 14.62f))));
        EXPECT_FALSE(g.Contains(centre + Vec3(sx * (c.w / 2 + 15.01f), 0, 0)));
        EXPECT_FALSE(g.Contains(centre + Vec3(0, 0, sz * (c.h / 2 + 15.01f))));
      }
    // Centred: the first and last node centres mirror each other about the map centre.
    const Vec3 first = g.NodeToWorld(0, 0), last = g.NodeToWorld(nx - 1, nz - 1);
    EXPECT_NEAR(first.x + last.x, 2 * centre.x, 1e-3f);
    EXPECT_NEAR(first.z + last.z, 2 * centre.z, 1e-3f);
    EXPECT_EQ(first.y, centre.y);
    EXPECT_NEAR(first.x, g.origin().x + 0.375f, 1e-4f);
    for (NodeCoord n : {NodeCoord{0, 0}, NodeCoord{nx - 1, 0}, NodeCoord{nx / 2, nz / 2}, NodeCoord{nx - 1, nz - 1}})
      EXPECT_EQ(g.WorldToNode(g.NodeToWorld(n)), n);
    // Just inside a node's square on its low side, and far outside the grid (clamped).
    EXPECT_EQ(g.WorldToNode(g.origin() + Vec3(0.75f * 3 + 0.01f, 0, 0.01f)), (NodeCoord{3, 0}));
    EXPECT_EQ(g.WorldToNode(centre + Vec3(1e7f, 0, -1e7f)), (NodeCoord{nx - 1, 0}));
  }
}

TEST(GridGraphLayout, BadInputLogsAndFallsBack) {
  LogCapture log;
  GridGraph g;
  g.Resize(Vec3(0), 0, 5, 0.75f);
  EXPECT_TRUE(g.empty());
  EXPECT_TRUE(log.Contains("[GridGraph] Resize", LogLevel::Error));
  EXPECT_FALSE(g.NearestWalkable(Vec3(0)).has_value());
  EXPECT_TRUE(g.IsBlocked(0, 0));
  g.Scan(std::vector<NavBox>{NavBox{}});  // nothing to mark, nothing to break

  g.Resize(Vec3(0), 5000, 3, 0.75f);
  EXPECT_EQ(g.width(), GridGraph::kMaxSide);
  EXPECT_EQ(g.depth(), 3);

  g.SetProbeHalfSize(-1.f);
  EXPECT_EQ(g.probeHalfSize(), 0.375f);
  EXPECT_TRUE(log.Contains("SetProbeHalfSize", LogLevel::Error));
}

// Unit grid 4 x 4 centred on the origin: node centres at -1.5, -0.5, 0.5, 1.5.
TEST(GridGraphScan, BoxesBlockWhatTheyOverlapNotWhatTheyTouch) {
  GridGraph g;
  g.Resize(Vec3(0), 4, 4, 1.f);
  const uint64_t before = g.revision();
  g.Scan(std::vector<NavBox>{{Vec3(0.5f, 7, 0.5f), Vec3(0.5f)}});  // exactly node (2, 2)'s square
  EXPECT_GT(g.revision(), before);
  EXPECT_EQ(g.blockedCount(), 1);
  EXPECT_TRUE(g.IsBlocked(2, 2));

  // A full rescan forgets the previous marks.
  g.Scan(std::vector<NavBox>{{Vec3(0), Vec3(0.5f)}});  // straddles four squares
  EXPECT_EQ(g.blockedCount(), 4);
  for (NodeCoord n : {NodeCoord{1, 1}, NodeCoord{2, 1}, NodeCoord{1, 2}, NodeCoord{2, 2}}) EXPECT_TRUE(g.IsBlocked(n.x, n.z));

  // A larger probe keeps paths a margin away; a 90 degree turn swaps the extents.
  g.SetProbeHalfSize(0.6f);
  g.Scan(std::vector<NavBox>{{Vec3(0.5f, 0, 0.5f), Vec3(0.5f)}});
  EXPECT_EQ(g.blockedCount(), 9);
  g.SetProbeHalfSize(0.5f);
  g.Scan(std::vector<NavBox>{{Vec3(0.5f, 0, 0.5f), Vec3(1.5f, 0, 0.5f), 90.f}});
  EXPECT_EQ(g.blockedCount(), 3);
  EXPECT_TRUE(g.IsBlocked(2, 1) && g.IsBlocked(2, 2) && g.IsBlocked(2, 3));

  // MarkBoxes adds and removes without a rescan; far-away boxes are ignored.
  g.ClearBlocked();
  const std::vector<NavBox> boxes = {{Vec3(-1.5f, 0, -1.5f), Vec3(0.4f)}, {Vec3(1e9f, 0, 0), Vec3(1)}};
  g.MarkBoxes(boxes);
  EXPECT_EQ(g.blockedCount(), 1);
  g.MarkBoxes(boxes, false);
  EXPECT_EQ(g.blockedCount(), 0);

  // Exact contacts far from the grid's corner and next to it, on a wide grid.
  GridGraph wide;
  wide.Resize(Vec3(0), 1000, 2, 1.f);  // node i covers [i - 500, i - 499]
  wide.Scan(std::vector<NavBox>{{Vec3(400.5f, 0, -0.5f), Vec3(0.5f)}, {Vec3(-498.5f, 0, 0.5f), Vec3(0.5f)}});
  EXPECT_EQ(wide.blockedCount(), 2);
  EXPECT_TRUE(wide.IsBlocked(900, 0));
  EXPECT_TRUE(wide.IsBlocked(1, 1));
}

// Turned boxes against a sampling oracle: a sample strictly inside both the node square and
// the box proves overlap; a blocked node must at least come close to the box.
TEST(GridGraphScan, TurnedBoxesFollowTheirFootprint) {
  GridGraph g;
  g.Resize(Vec3(0.3f, 0, -0.2f), 16, 16, 0.75f);
  auto inside = [](const NavBox& b, float px, float pz, float grow) {
    const float a = b.yawDegrees * kDeg2Rad, dx = px - b.center.x, dz = pz - b.center.z;
    return std::fabs(dx * std::cos(a) - dz * std::sin(a)) < b.halfExtents.x + grow &&
           std::fabs(dx * std::sin(a) + dz * std::cos(a)) < b.halfExtents.z + grow;
  };
  int blockedSeen = 0;
  for (float yaw : {30.f, 45.f, -60.f, 135.f}) {
    const NavBox wall{Vec3(0.4f, 0, 0.1f), Vec3(3.f, 0, 0.25f), yaw};
    g.Scan(std::vector<NavBox>{wall});
    for (int z = 0; z < g.depth(); ++z)
      for (int x = 0; x < g.width(); ++x) {
        const Vec3 c = g.NodeToWorld(x, z);
        bool hit = false, near = false;
        for (int i = 0; i < 16; ++i)
          for (int j = 0; j < 16; ++j) {
            const float px = c.x - 0.375f + (i + 0.5f) * 0.75f / 16, pz = c.z - 0.375f + (j + 0.5f) * 0.75f / 16;
            hit |= inside(wall, px, pz, 0);
            near |= inside(wall, px, pz, 0.05f);
          }
        if (hit) {
          EXPECT_TRUE(g.IsBlocked(x, z)) << "yaw " << yaw << " node " << x << "," << z;
        }
        if (g.IsBlocked(x, z)) {
          EXPECT_TRUE(near) << "yaw " << yaw << " node " << x << "," << z;
        }
        blockedSeen += g.IsBlocked(x, z);
      }
  }
  EXPECT_GT(blockedSeen, 40);
}

TEST(GridGraphScan, QueryScansSeeEveryCentreOnce) {
  GridGraph g;
  g.Resize(Vec3(10, 2, 0), 6, 4, 0.5f);
  auto blocked = [](Vec3 c) { return c.x > 10.6f || c.z < -0.5f; };
  int calls = 0;
  g.ScanEach([&](Vec3 c, float half) {
    ++calls;
    EXPECT_EQ(half, 0.25f);
    EXPECT_EQ(c.y, 2.f);
    return blocked(c);
  });
  EXPECT_EQ(calls, 24);
  std::vector<uint8_t> each;
  for (int z = 0; z < 4; ++z)
    for (int x = 0; x < 6; ++x) {
      each.push_back(g.IsBlocked(x, z));
      EXPECT_EQ(g.IsBlocked(x, z), blocked(g.NodeToWorld(x, z)));
    }
  EXPECT_GT(g.blockedCount(), 0);

  int rows = 0;
  g.ScanRows([&](std::span<const Vec3> centres, float half, std::span<uint8_t> out) {
    ASSERT_EQ(centres.size(), 6u);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(half, 0.25f);
    for (size_t i = 0; i < centres.size(); ++i) {
      EXPECT_EQ(out[i], 0);
      EXPECT_EQ(centres[i].z, centres[0].z);
      if (i) {
        EXPECT_GT(centres[i].x, centres[i - 1].x);
      }
      out[i] = blocked(centres[i]);
    }
    EXPECT_NEAR(centres[0].z, g.NodeToWorld(0, rows).z, 1e-6f);
    ++rows;
  });
  EXPECT_EQ(rows, 4);
  for (int z = 0; z < 4; ++z)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(g.IsBlocked(x, z), each[x + z * 6]);
}

TEST(GridGraphRegions, FollowTheCornerRuleAndChanges) {
  navtest::AsciiMap map({"..#..", ".#...", "#....", "....#"});
  const GridGraph& g = map.grid;
  // (0,3), (1,3) and (0,2) meet the rest only through diagonal squeezes, which are closed.
  const int a = g.RegionOf(0, 3), b = g.RegionOf(3, 0);
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(g.RegionOf(1, 3), a);
  EXPECT_EQ(g.RegionOf(0, 2), a);
  EXPECT_EQ(g.RegionOf(2, 3), 0);   // blocked
  EXPECT_EQ(g.RegionOf(-1, 0), 0);  // outside
  map.grid.SetBlocked(2, 3, false);
  EXPECT_EQ(g.RegionOf(0, 3), g.RegionOf(3, 0));
}

TEST(GridGraphRegions, NearestWalkable) {
  navtest::AsciiMap map({"#####", "###..", "#####", "#...#"});
  const GridGraph& g = map.grid;
  // Node (x, z) centre = (x - 2, z - 1.5) on this 5 x 4 unit grid.
  struct Case {
    Vec3 pos;
    int region;  // 0 = any
    NodeCoord expected;
  } cases[] = {
      {g.NodeToWorld(1, 2) + Vec3(0.1f, 0, 0), 0, {3, 2}},   // 1.9 to the right beats 2.0 down
      {g.NodeToWorld(0, 0) + Vec3(0.1f, 0, 0), 0, {1, 0}},   // the neighbour
      {Vec3(-50, 0, -1.5f), 0, {1, 0}},                      // far outside: nearest edge of the walkable
      {Vec3(50, 0, 50), 0, {4, 2}},
      {g.NodeToWorld(1, 0), g.RegionOf(3, 2), {3, 2}},       // restricted to the upper room
  };
  for (const Case& c : cases) {
    auto n = g.NearestWalkable(c.pos, c.region);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(*n, c.expected) << c.pos.x << "," << c.pos.z;
  }
  // The area a point on a blocked node belongs to: that of the walkable node nearest to it.
  EXPECT_EQ(g.RegionNear(cases[0].pos), g.RegionOf(3, 2));
  EXPECT_NE(g.RegionNear(cases[1].pos), g.RegionOf(3, 2));
  map.grid.Scan(std::vector<NavBox>{{Vec3(0), Vec3(10)}});
  EXPECT_FALSE(g.NearestWalkable(Vec3(0)).has_value());
  EXPECT_EQ(g.RegionNear(Vec3(0)), 0);

  // The first ring with a candidate is not the end: a node two rings out can be nearer.
  navtest::AsciiMap rings({"#.###", "####.", "#####"});
  auto n = rings.grid.NearestWalkable(rings.grid.NodeToWorld(2, 1) + Vec3(0.45f, 0, -0.45f));
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(*n, (NodeCoord{4, 1}));
}

}  // namespace
}  // namespace engine
