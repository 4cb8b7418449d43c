// A* on the grid: octile lengths, the corner rule, blocked and unreachable goals and starts,
// and agreement with a plain Dijkstra on random maps.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "nav_maps.h"

namespace engine {
namespace {

using navtest::AsciiMap;
using navtest::Moves;
using navtest::ReplayMoves;

TEST(AStarOpenGrid, LengthIsTheOctileDistance) {
  GridGraph grid;
  grid.Resize(Vec3(3, 0, -2), 20, 16, 0.75f);
  AStar search;
  Path path;
  // A straight step costs the node size, a diagonal one sqrt(2) times that. From (2, 3) to (17, 7)
  // is 15 across and 4 up: 4 diagonals cover the rise and 11 straight steps remain.
  const float s = 0.75f, d = std::sqrt(2.f) * 0.75f;
  struct Case {
    NodeCoord from, to;
    float length;
  } cases[] = {
      {{5, 5}, {5, 5}, 0},              {{0, 0}, {19, 0}, 19 * s},       {{4, 15}, {4, 0}, 15 * s},
      {{0, 0}, {15, 15}, 15 * d},       {{19, 0}, {4, 15}, 15 * d},      {{2, 3}, {17, 7}, 11 * s + 4 * d},
      {{18, 14}, {1, 2}, 5 * s + 12 * d},
  };
  for (const Case& c : cases) {
    // Node centres are used as end points, so the first and last waypoints can be compared
    // exactly.
    const Vec3 a = grid.NodeToWorld(c.from), b = grid.NodeToWorld(c.to);
    ASSERT_EQ(search.FindPath(grid, a, b, path), PathStatus::Complete);
    EXPECT_NEAR(path.length, c.length, 1e-4f) << c.from.x << "," << c.from.z << " -> " << c.to.x << "," << c.to.z;
    EXPECT_EQ(path.waypoints.front(), a);
    EXPECT_EQ(path.waypoints.back(), b);
  }
}

// Each map is solved from S (or T) towards G (or X). `end` marks where a partial path stops.
struct MapCase {
  const char* name;
  // The last string is the row z = 0 and the first is the highest z, so a map reads with z
  // pointing up the page.
  std::vector<std::string> rows;
  PathStatus status;
  int straight, diagonal;  // moves from the first walkable node on
};

class AStarMaps : public ::testing::TestWithParam<MapCase> {};

TEST_P(AStarMaps, SolvesWithLegalMoves) {
  const MapCase& c = GetParam();
  AsciiMap map(c.rows);
  AStar search;
  Path path;
  const Vec3 start = map.Inside(map.start, 0.4f);
  // The goal's own height plays no part: each waypoint is expected at the start's height of 0.4.
  const Vec3 goal = map.Inside(map.goal);
  ASSERT_EQ(search.FindPath(map.grid, start, goal, path), c.status);

  // The first point is the start as given, even when the start node is blocked.
  ASSERT_GE(path.waypoints.size(), 2u);
  EXPECT_EQ(path.waypoints.front(), start);
  for (const Vec3& p : path.waypoints) EXPECT_EQ(p.y, 0.4f);

  const bool startBlocked = map.grid.IsBlocked(map.start.x, map.start.z);
  if (startBlocked) {
    // Out of the blocked node to a walkable centre first.
    const NodeCoord first = map.grid.WorldToNode(path.waypoints[1]);
    EXPECT_FALSE(map.grid.IsBlocked(first.x, first.z));
  }
  // The step out of a blocked start is not an ordinary move between walkable nodes, so counting
  // begins at the second waypoint in that case.
  const Moves m = ReplayMoves(map.grid, path, startBlocked ? 1 : 0);
  EXPECT_EQ(m.straight, c.straight);
  EXPECT_EQ(m.diagonal, c.diagonal);

  const NodeCoord last = map.grid.WorldToNode(path.waypoints.back());
  if (c.status == PathStatus::Complete) {
    // A complete path ends at the exact goal point, while a partial one ends at the centre of the
    // node it reached.
    EXPECT_EQ(path.waypoints.back(), Vec3(goal.x, 0.4f, goal.z));
  } else {
    EXPECT_EQ(last, map.end);
    EXPECT_EQ(path.waypoints.back(), map.grid.NodeToWorld(map.end) * Vec3(1, 0, 1) + Vec3(0, 0.4f, 0));
  }
}

// The counts follow from the corner rule. In wall_with_gap the gap cannot be entered diagonally,
// since the wall is beside it: 3 straight moves and 1 diagonal lead to the node below the gap, 2
// lead up through it and 4 back to G, so 9 and 1. In blocked_goal_ends_at_nearest_reachable the
// way to E is 3 up and 2 across, as a diagonal at the top would cut the wall's corner.
INSTANTIATE_TEST_SUITE_P(
    AStar, AStarMaps,
    ::testing::Values(
        MapCase{"corner_is_not_cut", {".G", "S#"}, PathStatus::Complete, 2, 0},
        MapCase{"corner_is_not_cut_other_side", {"#G", "S."}, PathStatus::Complete, 2, 0},
        MapCase{"diagonal_squeeze_is_closed", {"#G", "S#"}, PathStatus::Partial, 0, 0},
        MapCase{"open_diagonal", {"....G", ".....", ".....", ".....", "S...."}, PathStatus::Complete, 0, 4},
        MapCase{"knight", {"...G", "....", "S..."}, PathStatus::Complete, 1, 2},
        MapCase{"wall_with_gap", {"G....", "####.", ".....", "S...."}, PathStatus::Complete, 9, 1},
        MapCase{"blocked_goal_ends_at_nearest_reachable", {"..E..", ".#X#.", ".###.", "S...."}, PathStatus::Partial,
                5, 0},
        MapCase{"walled_off_goal", {"S..#...", "..E#.G.", "...#..."}, PathStatus::Partial, 1, 1},
        MapCase{"walled_in_start", {"#####..", "#S.E#..", "#####.G"}, PathStatus::Partial, 2, 0},
        MapCase{"start_on_a_blocked_node", {"T#..G", "....."}, PathStatus::Complete, 3, 1},
        MapCase{"start_and_goal_share_a_node", {"...", ".S.", "..."}, PathStatus::Complete, 0, 0}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST(AStarEdges, NothingToStandOnGivesNone) {
  AStar search;
  Path path;
  path.waypoints = {Vec3(9)};  // stale content must go
  GridGraph empty;
  EXPECT_EQ(search.FindPath(empty, Vec3(0), Vec3(1), path), PathStatus::None);
  EXPECT_TRUE(path.waypoints.empty());

  // Unlike the empty grid, this one has nodes but no walkable one to start from or to fall back
  // on.
  AsciiMap solid({"##", "##"});
  EXPECT_EQ(search.FindPath(solid.grid, Vec3(0), Vec3(1, 0, 1), path), PathStatus::None);
  EXPECT_TRUE(path.waypoints.empty());
  EXPECT_FALSE(path.found());
}

TEST(AStarEdges, GoalOutsideTheGridEndsOnTheEdge) {
  AsciiMap map({"....", "S...", "...."});
  AStar search;
  Path path;
  const Vec3 start = map.Inside(map.start);
  // Only x is out of range, so the path runs to the last column, x = 3, in the row of the goal's
  // z. The status is Partial although that node is reached, because the goal itself lies outside.
  ASSERT_EQ(search.FindPath(map.grid, start, Vec3(50, 0, 0.1f), path), PathStatus::Partial);
  EXPECT_EQ(map.grid.WorldToNode(path.waypoints.back()), (NodeCoord{3, 1}));
  ReplayMoves(map.grid, path);
}

TEST(AStarEdges, NonFiniteInputStaysSafe) {
  AsciiMap map({"....", "S...", "...."});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  map.grid.MarkBoxes(std::vector<NavBox>{{Vec3(nan), Vec3(1)}});
  EXPECT_EQ(map.grid.blockedCount(), 0);
  AStar search;
  Path path;
  const Vec3 start = map.Inside(map.start);
  EXPECT_EQ(search.FindPath(map.grid, start, Vec3(nan), path), PathStatus::Partial);
  // A NaN goal leaves the path on the start node, (0, 1). It does not lead to (0, 0), the node
  // WorldToNode gives for NaN.
  EXPECT_EQ(map.grid.WorldToNode(path.waypoints.back()), map.start);
  EXPECT_EQ(map.grid.WorldToNode(Vec3(nan)), (NodeCoord{0, 0}));
}

// Reference: Dijkstra over the same move rules, written the slow obvious way.
float DijkstraCost(const GridGraph& g, NodeCoord a, NodeCoord b) {
  // Nodes are numbered x + z * w; best % w and best / w below turn a number back into x and z.
  const int w = g.width(), n = g.nodeCount();
  std::vector<float> dist(n, std::numeric_limits<float>::infinity());
  std::vector<bool> done(n, false);
  dist[a.x + a.z * w] = 0;
  for (;;) {
    int best = -1;
    for (int i = 0; i < n; ++i)
      if (!done[i] && dist[i] < std::numeric_limits<float>::infinity() && (best < 0 || dist[i] < dist[best])) best = i;
    // No unfinished node has a finite distance, so b cannot be reached. -1 cannot be mistaken for
    // a cost, since costs are zero or more.
    if (best < 0) return -1;
    // The answer is taken when b is picked as the nearest unfinished node, not when it is first
    // touched, as a shorter way could still turn up until then.
    if (best == b.x + b.z * w) return dist[best];
    done[best] = true;
    const int x = best % w, z = best / w;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dz) continue;
        // This is also the bounds check: IsBlocked has to be true outside the grid, or j below
        // would wrap into a neighbouring row or run past the end of dist.
        if (g.IsBlocked(x + dx, z + dz)) continue;
        // A diagonal needs both nodes beside it free, so one blocked corner is enough to forbid
        // it.
        if (dx && dz && (g.IsBlocked(x + dx, z) || g.IsBlocked(x, z + dz))) continue;
        const int j = (x + dx) + (z + dz) * w;
        dist[j] = std::min(dist[j], dist[best] + ((dx && dz) ? std::sqrt(2.f) : 1.f));
      }
  }
}

TEST(AStarRandomMaps, MatchesDijkstraAndReusesScratch) {
  // The fixed seed gives the same maps on every run. One search and one path serve all rounds, so
  // anything left over from an earlier round would show up as a wrong result.
  std::mt19937 rng(7);
  GridGraph grid;
  // With a node size of 1, path.length is in the same unit as DijkstraCost's 1 and sqrt(2) steps.
  grid.Resize(Vec3(0), 14, 11, 1.f);
  AStar search;
  Path path;
  int complete = 0, partial = 0;
  for (int round = 0; round < 60; ++round) {
    grid.ClearBlocked();
    for (int z = 0; z < grid.depth(); ++z)
      for (int x = 0; x < grid.width(); ++x)
        if (rng() % 100 < 33) grid.SetBlocked(x, z, true);
    NodeCoord a{static_cast<int>(rng() % 14), static_cast<int>(rng() % 11)};
    NodeCoord b{static_cast<int>(rng() % 14), static_cast<int>(rng() % 11)};
    // Both ends are cleared after the random fill, so an unreachable goal means a walled-off one,
    // not a blocked end. The two may be the same node, which gives an expected cost of 0.
    grid.SetBlocked(a.x, a.z, false);
    grid.SetBlocked(b.x, b.z, false);
    const float expected = DijkstraCost(grid, a, b);
    const PathStatus st = search.FindPath(grid, grid.NodeToWorld(a), grid.NodeToWorld(b), path);
    if (expected < 0) {
      EXPECT_EQ(st, PathStatus::Partial) << "round " << round;
      ++partial;
      continue;
    }
    ASSERT_EQ(st, PathStatus::Complete) << "round " << round;
    ++complete;
    // The moves are added up apart from the reported length, so a wrong route and a wrong length
    // are caught separately.
    EXPECT_NEAR(ReplayMoves(grid, path).Cost(), expected, 1e-3f) << "round " << round;
    EXPECT_NEAR(path.length, expected, 1e-3f) << "round " << round;
  }
  EXPECT_GT(complete, 20);  // the rounds must exercise both outcomes
  EXPECT_GT(partial, 3);
}

TEST(AStarNodes, SearchNodesReportsChainAndFailure) {
  AsciiMap map({"S.#G", "..#.", "...."});
  AStar search;
  std::vector<NodeCoord> nodes;
  // Works on nodes instead of world points. The seven nodes can be (0,2), (0,1), (1,0), (2,0),
  // (3,0), (3,1), (3,2), with one diagonal before the wall.
  const int closed = search.SearchNodes(map.grid, map.start, map.goal, nodes);
  ASSERT_GT(closed, 0);
  EXPECT_EQ(nodes.front(), map.start);
  EXPECT_EQ(nodes.back(), map.goal);
  // Round the wall's foot along z = 0: the diagonals past its corners are not allowed.
  EXPECT_EQ(nodes.size(), 7u);

  // (2, 0) is the only opening in the wall's column. The failed search must also empty the list,
  // which still holds the previous chain.
  map.grid.SetBlocked(2, 0, true);  // seal the wall
  EXPECT_EQ(search.SearchNodes(map.grid, map.start, map.goal, nodes), -1);
  EXPECT_TRUE(nodes.empty());
}

}  // namespace
}  // namespace engine
