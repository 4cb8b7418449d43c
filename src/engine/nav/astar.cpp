// AStar: the grid search and the conversion of its node chain into world waypoints.
//
//   costs       fixed-point octile weights
//   heap        binary min-heap of packed 64-bit entries, stale entries skipped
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
// sqrt 2 within 1.1e-4. With at most 1026 x 1026 padded nodes a path costs < 2^31.
constexpr uint32_t kStraight = 1024;
constexpr uint32_t kDiagonal = 1448;

// A heap entry is one 64-bit word, so the heap compares and moves plain integers:
//   bits 33..63  f = g + h
//   bits 21..32  h in whole straight steps (capped): equal f pops nearer the goal first
//   bits  0..20  padded node index (GridGraph::kMaxSide keeps it below 2^21)
constexpr int kNodeBits = 21;
constexpr uint64_t kNodeMask = (uint64_t{1} << kNodeBits) - 1;
static_assert((GridGraph::kMaxSide + 2) * (GridGraph::kMaxSide + 2) <= (1 << kNodeBits));

inline uint32_t Octile(int dx, int dz) {
  dx = std::abs(dx);
  dz = std::abs(dz);
  const int lo = std::min(dx, dz);
  const int hi = std::max(dx, dz);
  return kStraight * static_cast<uint32_t>(hi - lo) + kDiagonal * static_cast<uint32_t>(lo);
}

inline uint64_t Entry(uint32_t g, uint32_t h, int node) {
  const uint64_t near = std::min<uint32_t>(h / kStraight, 4095);
  return (static_cast<uint64_t>(g + h) << 33) | (near << kNodeBits) | static_cast<uint64_t>(node);
}

inline float PlanarDistance(const Vec3& a, const Vec3& b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// --- heap --------------------------------------------------------------------
// No decrease-key: a better route to an open node pushes it again and the stale entry is
// dropped when it surfaces (its node is closed by then). That keeps the sifts free of
// per-node bookkeeping; the heap stays within a few times the open set.

void AStar::HeapPush(uint64_t entry) {
  heap_.push_back(entry);
  size_t pos = heap_.size() - 1;
  while (pos > 0) {
    const size_t parent = (pos - 1) >> 1;
    if (heap_[parent] <= entry) break;
    heap_[pos] = heap_[parent];
    pos = parent;
  }
  heap_[pos] = entry;
}

// Bottom-up pop: the hole runs down the smaller children to a leaf without comparing against
// the moved last entry (which nearly always belongs near the bottom), then that entry rises.
// The child choice is an add of a comparison, not a branch the CPU would mispredict.
uint64_t AStar::HeapPop() {
  const uint64_t top = heap_[0];
  const uint64_t last = heap_.back();
  heap_.pop_back();
  const size_t n = heap_.size();
  if (n == 0) return top;
  uint64_t* h = heap_.data();
  size_t pos = 0;
  size_t child = 1;
  while (child + 1 < n) {
    child += h[child + 1] < h[child];
    h[pos] = h[child];
    pos = child;
    child = 2 * pos + 1;
  }
  if (child < n) {
    h[pos] = h[child];
    pos = child;
  }
  while (pos > 0) {
    const size_t parent = (pos - 1) >> 1;
    if (h[parent] <= last) break;
    h[pos] = h[parent];
    pos = parent;
  }
  h[pos] = last;
  return top;
}

// --- search ------------------------------------------------------------------

int AStar::Run(const GridGraph& grid, int start, int goal) {
  const int count = grid.paddedCount();
  if (static_cast<int>(state_.size()) != count) {
    // A new layout: the only allocation, once per grid size.
    state_.assign(count, NodeState{0, -1, 0});
    heap_.reserve(2 * static_cast<size_t>(count));
    trace_.reserve(count);
    searchId_ = 0;
  }
  if (++searchId_ >= 0x7fffffffu) {  // marks would wrap: forget every old search once
    for (NodeState& s : state_) s.mark = 0;
    searchId_ = 1;
  }
  const uint32_t seen = 2 * searchId_;
  const uint32_t done = seen + 1;
  heap_.clear();

  const uint8_t* walk = grid.walkableCells();
  const int stride = grid.stride();
  const int gx = goal % stride;
  const int gz = goal / stride;

  // The entry to expand next, held outside the heap when a successor beats the heap's top:
  // walking straight at the goal keeps f equal and h falling, so most steps skip the heap.
  // The expansion order is exactly the heap's (entries are unique: they hold the node).
  constexpr uint64_t kNone = ~uint64_t{0};
  uint64_t next = Entry(0, Octile(start % stride - gx, start / stride - gz), start);
  state_[start] = NodeState{0, -1, seen};

  int closed = 0;
  for (;;) {
    uint64_t entry;
    if (next != kNone) {
      entry = next;
      next = kNone;
    } else if (!heap_.empty()) {
      entry = HeapPop();
    } else {
      break;
    }
    const int cur = static_cast<int>(entry & kNodeMask);
    NodeState& cs = state_[cur];
    if (cs.mark == done) continue;  // a stale duplicate
    cs.mark = done;
    ++closed;
    if (cur == goal) return closed;

    const uint32_t g = cs.g;
    const int dx = cur % stride - gx;
    const int dz = cur / stride - gz;
    // The heuristic is consistent (same weights as the moves), so a closed node is final.
    auto relax = [&](int nb, int nx, int nz, uint32_t cost) __attribute__((always_inline)) {
      NodeState& s = state_[nb];
      if (s.mark == done) return;
      const uint32_t ng = g + cost;
      if (s.mark != seen || ng < s.g) {
        s = NodeState{ng, cur, seen};
        const uint64_t e = Entry(ng, Octile(nx, nz), nb);
        if (e < next && (heap_.empty() || e < heap_[0])) {
          if (next != kNone) HeapPush(next);
          next = e;
        } else {
          HeapPush(e);
        }
      }
    };
    const bool east = walk[cur + 1];
    const bool west = walk[cur - 1];
    const bool north = walk[cur + stride];
    const bool south = walk[cur - stride];
    if (east) relax(cur + 1, dx + 1, dz, kStraight);
    if (west) relax(cur - 1, dx - 1, dz, kStraight);
    if (north) relax(cur + stride, dx, dz + 1, kStraight);
    if (south) relax(cur - stride, dx, dz - 1, kStraight);
    if (north && east && walk[cur + stride + 1]) relax(cur + stride + 1, dx + 1, dz + 1, kDiagonal);
    if (north && west && walk[cur + stride - 1]) relax(cur + stride - 1, dx - 1, dz + 1, kDiagonal);
    if (south && east && walk[cur - stride + 1]) relax(cur - stride + 1, dx + 1, dz - 1, kDiagonal);
    if (south && west && walk[cur - stride - 1]) relax(cur - stride - 1, dx - 1, dz - 1, kDiagonal);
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
  if (!reachesGoal) to = grid.NearestWalkable(goal, region).value_or(from);  // only a NaN goal finds none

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
