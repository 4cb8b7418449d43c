// AStar: the grid search and the conversion of its node chain into world waypoints.
//
//   costs       fixed-point octile weights
//   heap        binary min-heap with positions kept per node (decrease-key)
//   Run         the search over padded indices
//   FindPath    start/goal resolution (blocked, outside, unreachable), waypoints
//   SearchNodes node-level entry for tests and benchmarks
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "engine/pathfinding.h"

namespace engine {

namespace {

// Integer weights keep f ties exact, so the "nearer the goal first" tie-break works on open
// ground (float sums of sqrt 2 differ in the last bit and scatter the ties). 1448 / 1024 is
// sqrt 2 within 1.1e-4. With at most 1024 x 1024 nodes a path costs < 2^31.
constexpr uint32_t kStraight = 1024;
constexpr uint32_t kDiagonal = 1448;
constexpr int32_t kClosed = -1;

inline uint32_t Octile(int dx, int dz) {
  dx = std::abs(dx);
  dz = std::abs(dz);
  const int lo = std::min(dx, dz);
  const int hi = std::max(dx, dz);
  return kStraight * static_cast<uint32_t>(hi - lo) + kDiagonal * static_cast<uint32_t>(lo);
}

inline uint64_t Key(uint32_t g, uint32_t h) { return (static_cast<uint64_t>(g + h) << 32) | h; }

inline float PlanarDistance(const Vec3& a, const Vec3& b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// --- heap --------------------------------------------------------------------

void AStar::SiftUp(int pos) {
  const HeapEntry e = heap_[pos];
  while (pos > 0) {
    const int parent = (pos - 1) >> 1;
    if (heap_[parent].key <= e.key) break;
    heap_[pos] = heap_[parent];
    state_[heap_[pos].node].heapPos = pos;
    pos = parent;
  }
  heap_[pos] = e;
  state_[e.node].heapPos = pos;
}

void AStar::SiftDown(int pos) {
  const int n = static_cast<int>(heap_.size());
  const HeapEntry e = heap_[pos];
  for (;;) {
    int child = 2 * pos + 1;
    if (child >= n) break;
    if (child + 1 < n && heap_[child + 1].key < heap_[child].key) ++child;
    if (heap_[child].key >= e.key) break;
    heap_[pos] = heap_[child];
    state_[heap_[pos].node].heapPos = pos;
    pos = child;
  }
  heap_[pos] = e;
  state_[e.node].heapPos = pos;
}

void AStar::HeapPush(HeapEntry e) {
  heap_.push_back(e);
  SiftUp(static_cast<int>(heap_.size()) - 1);
}

// --- search ------------------------------------------------------------------

int AStar::Run(const GridGraph& grid, int start, int goal) {
  const int count = grid.paddedCount();
  if (static_cast<int>(state_.size()) != count) {
    // A new layout: the only allocation, once per grid size.
    state_.assign(count, NodeState{0, -1, kClosed, 0});
    heap_.reserve(count);
    trace_.reserve(count);
    searchId_ = 0;
  }
  if (++searchId_ == 0) {  // stamps wrapped: forget every old search once
    for (NodeState& s : state_) s.stamp = 0;
    searchId_ = 1;
  }
  const uint32_t id = searchId_;
  heap_.clear();

  const uint8_t* walk = grid.walkableCells();
  const int stride = grid.stride();
  const int gx = goal % stride;
  const int gz = goal / stride;

  state_[start] = NodeState{0, -1, 0, id};
  HeapPush({Key(0, Octile(start % stride - gx, start / stride - gz)), start});

  int closed = 0;
  while (!heap_.empty()) {
    const int cur = heap_[0].node;
    const HeapEntry last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) {
      heap_[0] = last;
      SiftDown(0);
    }
    state_[cur].heapPos = kClosed;
    ++closed;
    if (cur == goal) return closed;

    const uint32_t g = state_[cur].g;
    const int cx = cur % stride;
    const int cz = cur / stride;
    // The heuristic is consistent (same weights as the moves), so a closed node is final.
    auto relax = [&](int nb, int nx, int nz, uint32_t cost) {
      NodeState& s = state_[nb];
      const uint32_t ng = g + cost;
      if (s.stamp != id) {
        s = NodeState{ng, cur, 0, id};
        HeapPush({Key(ng, Octile(nx - gx, nz - gz)), nb});
      } else if (s.heapPos != kClosed && ng < s.g) {
        s.g = ng;
        s.parent = cur;
        heap_[s.heapPos].key = Key(ng, Octile(nx - gx, nz - gz));
        SiftUp(s.heapPos);
      }
    };
    const bool east = walk[cur + 1];
    const bool west = walk[cur - 1];
    const bool north = walk[cur + stride];
    const bool south = walk[cur - stride];
    if (east) relax(cur + 1, cx + 1, cz, kStraight);
    if (west) relax(cur - 1, cx - 1, cz, kStraight);
    if (north) relax(cur + stride, cx, cz + 1, kStraight);
    if (south) relax(cur - stride, cx, cz - 1, kStraight);
    if (north && east && walk[cur + stride + 1]) relax(cur + stride + 1, cx + 1, cz + 1, kDiagonal);
    if (north && west && walk[cur + stride - 1]) relax(cur + stride - 1, cx - 1, cz + 1, kDiagonal);
    if (south && east && walk[cur - stride + 1]) relax(cur - stride + 1, cx + 1, cz - 1, kDiagonal);
    if (south && west && walk[cur - stride - 1]) relax(cur - stride - 1, cx - 1, cz - 1, kDiagonal);
  }
  return -closed - 1;
}

// --- world-space paths -------------------------------------------------------

PathStatus AStar::FindPath(const GridGraph& grid, Vec3 start, Vec3 goal, Path& out) {
  out.status = PathStatus::None;
  out.waypoints.clear();
  out.length = 0;
  out.expandedNodes = 0;
  if (grid.empty()) return out.status;

  NodeCoord from = grid.WorldToNode(start);
  // Leaving a blocked node (or entering from outside) goes through a walkable centre first,
  // not straight at the second node.
  bool viaStartCentre = !grid.Contains(start);
  if (grid.IsBlocked(from.x, from.z)) {
    std::optional<NodeCoord> n = grid.NearestWalkable(start);
    if (!n) return out.status;
    from = *n;
    viaStartCentre = true;
  }
  const int region = grid.RegionOf(from);
  NodeCoord to = grid.WorldToNode(goal);
  const bool reachesGoal = grid.Contains(goal) && grid.RegionOf(to) == region;
  if (!reachesGoal) to = *grid.NearestWalkable(goal, region);  // `from` qualifies at worst

  const int goalIndex = grid.PaddedIndex(to.x, to.z);
  const int closed = Run(grid, grid.PaddedIndex(from.x, from.z), goalIndex);
  assert(closed > 0 && "a node of the start's region was not reached");
  out.expandedNodes = closed > 0 ? closed : -closed - 1;
  if (closed <= 0) return out.status;

  trace_.clear();
  for (int i = goalIndex; i >= 0; i = state_[i].parent) trace_.push_back(i);
  // trace_ runs goal -> start.
  out.waypoints.reserve(trace_.size() + 1);
  out.waypoints.push_back(start);
  const size_t skip = viaStartCentre ? 0 : 1;
  for (size_t k = trace_.size() - skip; k-- > 0;) {
    Vec3 p = grid.NodeToWorld(grid.FromPadded(trace_[k]));
    p.y = start.y;
    out.waypoints.push_back(p);
  }
  if (reachesGoal) {
    const Vec3 end(goal.x, start.y, goal.z);
    // The goal node's centre gives way to the goal itself.
    if (out.waypoints.size() > 1)
      out.waypoints.back() = end;
    else
      out.waypoints.push_back(end);
    out.status = PathStatus::Complete;
  } else {
    out.status = PathStatus::Partial;
    if (out.waypoints.size() == 1) {  // already on the nearest node: stay at its centre
      Vec3 p = grid.NodeToWorld(to);
      p.y = start.y;
      out.waypoints.push_back(p);
    }
  }
  for (size_t k = 1; k < out.waypoints.size(); ++k)
    out.length += PlanarDistance(out.waypoints[k - 1], out.waypoints[k]);
  return out.status;
}

int AStar::SearchNodes(const GridGraph& grid, NodeCoord start, NodeCoord goal, std::vector<NodeCoord>& nodes) {
  nodes.clear();
  if (grid.IsBlocked(start.x, start.z) || grid.IsBlocked(goal.x, goal.z)) return -1;
  const int goalIndex = grid.PaddedIndex(goal.x, goal.z);
  const int closed = Run(grid, grid.PaddedIndex(start.x, start.z), goalIndex);
  if (closed <= 0) return -1;
  for (int i = goalIndex; i >= 0; i = state_[i].parent) nodes.push_back(grid.FromPadded(i));
  std::reverse(nodes.begin(), nodes.end());
  return closed;
}

}  // namespace engine
