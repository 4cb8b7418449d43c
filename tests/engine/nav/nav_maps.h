// Small test maps drawn as text, and a checker that replays a path under the move rules.
//
// Rows are a top view: the first row is the largest z, columns are x. Node size 1, grid
// centred on the origin.
//   .  walkable      #  blocked
//   S  start         T  start on a blocked node
//   G  goal          X  goal on a blocked node
//   E  walkable node where a partial path must end
// Without G the goal is the start; without E a partial path ends on the start.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/pathfinding.h"

namespace engine::navtest {

struct AsciiMap {
  GridGraph grid;
  NodeCoord start{-1, -1}, goal{-1, -1}, end{-1, -1};

  explicit AsciiMap(const std::vector<std::string>& rows) {
    const int depth = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows[0].size());
    grid.Resize(Vec3(0), width, depth, 1.f);
    for (int r = 0; r < depth; ++r) {
      for (int x = 0; x < width; ++x) {
        const int z = depth - 1 - r;
        const char c = rows[r][x];
        if (c == '#' || c == 'T' || c == 'X') grid.SetBlocked(x, z, true);
        if (c == 'S' || c == 'T') start = {x, z};
        if (c == 'G' || c == 'X') goal = {x, z};
        if (c == 'E') end = {x, z};
      }
    }
    if (goal.x < 0) goal = start;
    if (end.x < 0) end = start;
  }
  // A point inside node n, off its centre, so exact start/goal handling shows.
  Vec3 Inside(NodeCoord n, float y = 0.f) const {
    Vec3 p = grid.NodeToWorld(n) + Vec3(0.2f, 0, -0.15f);
    p.y = y;
    return p;
  }
};

struct Moves {
  int straight = 0;
  int diagonal = 0;
  float Cost() const { return straight + diagonal * std::sqrt(2.f); }
};

// Replays the node chain of `path` from waypoint `first` on: every step must be one legal
// move (8 neighbours, walkable, no cut corner) or stay in its node. Returns the move counts.
inline Moves ReplayMoves(const GridGraph& grid, const Path& path, size_t first = 0) {
  Moves m;
  for (size_t i = first + 1; i < path.waypoints.size(); ++i) {
    const NodeCoord a = grid.WorldToNode(path.waypoints[i - 1]);
    const NodeCoord b = grid.WorldToNode(path.waypoints[i]);
    const int dx = b.x - a.x, dz = b.z - a.z;
    if (!dx && !dz) continue;  // the goal inside the last node, or staying on the start node
    EXPECT_TRUE(std::abs(dx) <= 1 && std::abs(dz) <= 1)
        << "step " << i << " jumps (" << a.x << "," << a.z << ") -> (" << b.x << "," << b.z << ")";
    EXPECT_FALSE(grid.IsBlocked(b.x, b.z)) << "step " << i << " enters a blocked node";
    if (dx && dz) {
      EXPECT_FALSE(grid.IsBlocked(a.x + dx, a.z) || grid.IsBlocked(a.x, a.z + dz))
          << "step " << i << " cuts a corner at (" << a.x << "," << a.z << ")";
      ++m.diagonal;
    } else {
      ++m.straight;
    }
  }
  return m;
}

}  // namespace engine::navtest
