// Pathfinding: a flat grid graph in x/z, A* over it, and the world system that answers path
// requests on the main thread.
//
//   NavBox      an obstacle footprint (box, optional yaw) for the fast scan
//   NodeCoord   a node's column (x) and row (z)
//   GridGraph   width x depth square nodes centred on a world point; blocked marks; scans
//   Path        a search result: status and world-space waypoints (the first is the start)
//   AStar       the search, with reusable scratch (no allocation per search once warm)
//   Pathfinder  world system: asynchronous requests, scan source, surface bake/remove
//
// Layout: node (x, z) covers [origin + x*s, origin + (x+1)*s) on each axis, where s is the
// node size and origin = center - (width, depth) * s / 2. x grows along +x (right), z along +z
// (forward). World y is ignored by the graph.
//
// Moves: 8 neighbours, straight cost 1, diagonal sqrt 2 (times the node size). A diagonal is
// allowed only when both orthogonal neighbours it passes are walkable, so paths never cut a
// blocked corner. The heuristic is the octile distance.
//
// Wiring the scans (the engine has no word of blocks or walls; the game decides):
//   * Fast path: the map knows where its solid pieces are. Each rescan it passes one NavBox per
//     block, wall piece, door and mountain segment to GridGraph::Scan(boxes) (or to
//     Pathfinder::SetScanSource, so Rescan() repeats it). Cost: the cells each box touches.
//   * Collision path: ScanRows hands the caller one row of node centres at a time; the game
//     answers with the collision world's box overlap query (a box of probeHalfSize() around
//     each centre, tall enough to meet the colliders) on the block, wall, door and mountain
//     layer mask, solid colliders only, writing 1 for each centre that hits anything.
//     ScanEach is the same with one call per node, for simple callers and tests.
//
// Navigation surface: the game's bake/remove of a walkable surface maps onto this grid.
// Pathfinder::BakeSurface() is a full rescan from the scan source; RemoveSurface() clears the
// marks and withdraws the surface, so every search answers PathStatus::None until the next
// bake. The periodic rescan of a running level is Pathfinder::Rescan().
//
// Everything here is main-thread only. AStar instances are independent, so a tool may run
// several on their own threads over a GridGraph that nobody modifies meanwhile, provided
// RegionOf() has been called once after the last change (regions are computed lazily).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine {

// An obstacle footprint: a box of half extents (x, z) around `center`, turned by `yawDegrees`
// about y (positive turns +z towards +x). halfExtents.y and center.y are ignored.
struct NavBox {
  Vec3 center{0};
  Vec3 halfExtents{0.5f};
  float yawDegrees = 0;
};

struct NodeCoord {
  int x = 0;
  int z = 0;
  bool operator==(const NodeCoord&) const = default;
};

class GridGraph {
 public:
  // Largest accepted width or depth; a larger request is clamped with a logged error.
  static constexpr int kMaxSide = 1024;
  static constexpr float kDefaultNodeSize = 0.75f;

  GridGraph() = default;  // 0 x 0: every query answers "nothing there"

  // Re-lays the grid: `width` x `depth` nodes of `nodeSize` world units centred on `center`
  // (its y is kept as the y of node centres). Every node becomes walkable. A non-positive size
  // or node size logs an error and leaves an empty grid. The probe half size resets to
  // nodeSize / 2.
  void Resize(Vec3 center, int width, int depth, float nodeSize = kDefaultNodeSize);

  int width() const { return width_; }
  int depth() const { return depth_; }
  int nodeCount() const { return width_ * depth_; }
  bool empty() const { return width_ == 0 || depth_ == 0; }
  float nodeSize() const { return nodeSize_; }
  Vec3 center() const { return center_; }
  // World x/z of the grid's (-x, -z) corner, y = center().y.
  Vec3 origin() const { return origin_; }
  // Bumped by every change of layout or marks; lets callers notice a rescan.
  uint64_t revision() const { return revision_; }

  // --- conversion ---
  bool InBounds(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < depth_; }
  // Centre of node (x, z); y = center().y. Coordinates outside the grid extrapolate.
  Vec3 NodeToWorld(int x, int z) const;
  Vec3 NodeToWorld(NodeCoord n) const { return NodeToWorld(n.x, n.z); }
  // The node whose square holds `pos` (x/z), clamped to the grid. Empty grid: {0, 0}.
  NodeCoord WorldToNode(Vec3 pos) const;
  // True when `pos` (x/z) lies inside the grid's rectangle.
  bool Contains(Vec3 pos) const;

  // --- marks ---
  // Out-of-bounds coordinates read as blocked; setting them is a programmer mistake (assert).
  bool IsBlocked(int x, int z) const;
  bool IsWalkable(int x, int z) const { return !IsBlocked(x, z); }
  void SetBlocked(int x, int z, bool blocked);
  void ClearBlocked();  // every node walkable
  int blockedCount() const;

  // Half size of the square probed around a node centre by the scans. Default nodeSize / 2:
  // a node is blocked when its own square overlaps an obstacle. Larger values keep paths
  // further from obstacles.
  void SetProbeHalfSize(float halfSize);
  float probeHalfSize() const { return probeHalf_; }

  // --- scans (each is a full rescan: marks are cleared first) ---
  // Blocks every node whose probe square overlaps a box footprint with positive area
  // (touching edges do not block).
  void Scan(std::span<const NavBox> boxes);
  // Marks (or clears, with blocked = false) the nodes the boxes overlap, keeping the rest.
  // Clearing a box also clears cells that another, still present obstacle covers.
  void MarkBoxes(std::span<const NavBox> boxes, bool blocked = true);

  // One call per node: true when the probe square (centre, half size) is obstructed.
  using BlockedQuery = std::function<bool(Vec3 nodeCenter, float halfSize)>;
  void ScanEach(const BlockedQuery& query);
  // One call per row of width() nodes (z ascending, x ascending within a row). `blocked`
  // arrives zeroed; the query sets blocked[i] = 1 for each obstructed centres[i].
  using BlockedRowQuery =
      std::function<void(std::span<const Vec3> nodeCenters, float halfSize, std::span<uint8_t> blocked)>;
  void ScanRows(const BlockedRowQuery& query);

  // --- reachability ---
  // Connected area label of a node: walkable nodes that can reach each other under the move
  // rules share a label >= 1; blocked or out-of-bounds nodes read 0. Recomputed lazily after
  // a change (one flood fill of the grid).
  int RegionOf(int x, int z) const;
  int RegionOf(NodeCoord n) const { return RegionOf(n.x, n.z); }
  // The walkable node whose centre is nearest to `pos` (x/z, Euclidean), restricted to
  // `region` when it is not 0. Nothing when no such node exists. Ties go to the node found
  // first: the nearer ring around pos's node, then lower z, then lower x.
  std::optional<NodeCoord> NearestWalkable(Vec3 pos, int region = 0) const;
  // The region of the walkable node nearest to `pos`: the area a body standing (or a thing
  // lying) there belongs to, even on a blocked node. 0 when nothing is walkable.
  int RegionNear(Vec3 pos) const {
    const auto n = NearestWalkable(pos);
    return n ? RegionOf(*n) : 0;
  }

  // --- for searchers: the padded cell layout ---
  // Cells are stored with a one-cell blocked border so neighbour reads need no bounds
  // checks. Padded index of node (x, z) = (x + 1) + (z + 1) * stride().
  int stride() const { return width_ + 2; }
  int paddedCount() const { return (width_ + 2) * (depth_ + 2); }
  int PaddedIndex(int x, int z) const { return (x + 1) + (z + 1) * (width_ + 2); }
  NodeCoord FromPadded(int index) const { return {index % (width_ + 2) - 1, index / (width_ + 2) - 1}; }
  // 1 = walkable, 0 = blocked or border; paddedCount() entries.
  const uint8_t* walkableCells() const { return walkable_.data(); }

 private:
  void MarkBox(const NavBox& box, uint8_t walkable);
  void Touch();
  void EnsureRegions() const;

  int width_ = 0;
  int depth_ = 0;
  float nodeSize_ = kDefaultNodeSize;
  float probeHalf_ = kDefaultNodeSize * 0.5f;
  Vec3 center_{0};
  Vec3 origin_{0};
  uint64_t revision_ = 0;
  std::vector<uint8_t> walkable_;  // padded
  std::vector<Vec3> rowCenters_;   // ScanRows scratch
  std::vector<uint8_t> rowBlocked_;

  mutable std::vector<int32_t> region_;  // padded; 0 = blocked
  mutable std::vector<int32_t> fillStack_;
  mutable bool regionsDirty_ = true;
};

enum class PathStatus {
  None,      // no walkable node to start from, empty grid, or no navigation surface
  Complete,  // reaches the goal
  Partial,   // the goal was blocked, outside the grid or unreachable: ends at the reachable
             // node nearest to it
};

struct Path {
  PathStatus status = PathStatus::None;
  // World space. [0] is the start position as given; then node centres (the start node's own
  // centre only when the start was blocked or outside the grid); a complete path ends at the
  // goal's x/z, a partial one at the centre of the reachable node nearest the goal. Every
  // point after the first has y = the start's y. Empty when None.
  std::vector<Vec3> waypoints;
  float length = 0;       // along the waypoints, world units
  int expandedNodes = 0;  // nodes the search closed (for budgets and benchmarks)

  bool found() const { return status != PathStatus::None; }
};

class AStar {
 public:
  // Searches `grid` from `start` to `goal` and fills `out` (its vector's storage is reused).
  // A start inside a blocked node starts from the nearest walkable node. Returns out.status.
  PathStatus FindPath(const GridGraph& grid, Vec3 start, Vec3 goal, Path& out);

  // Node-level search; fills `nodes` start first. Returns the number of nodes closed, or -1
  // when either node is blocked or `goal` is unreachable (found by exhausting the start's
  // area: check RegionOf first when that matters).
  int SearchNodes(const GridGraph& grid, NodeCoord start, NodeCoord goal, std::vector<NodeCoord>& nodes);

 private:
  struct NodeState {
    uint32_t g;
    int32_t parent;  // padded index
    uint32_t mark;   // 2 * searchId_: seen in this search; 2 * searchId_ + 1: closed
  };
  int Run(const GridGraph& grid, int start, int goal);
  void HeapPush(uint64_t entry);
  uint64_t HeapPop();

  std::vector<NodeState> state_;
  std::vector<uint64_t> heap_;  // f | nearness | node, see astar.cpp
  std::vector<int32_t> trace_;
  uint32_t searchId_ = 0;
};

// Answers a path request. `path` is owned by the Pathfinder and reused: copy what you keep.
using PathCallback = std::function<void(const Path& path)>;

// A pending request. Reads as not pending once answered, cancelled or dropped.
struct PathRequest {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const PathRequest&) const = default;
};

// The world's path service: world.AddSystem<Pathfinder>(world). Lives as long as the world.
//
// Requests are answered on the main thread at the start of the next frame (the world's
// main-thread queue, before Start and Update), never inside RequestPath. A request made from
// a path callback waits for the frame after. With a frame budget set, searches beyond it
// wait for later frames, first come first served.
class Pathfinder final : public WorldSystem {
 public:
  explicit Pathfinder(World& world);
  ~Pathfinder() override;

  GridGraph& grid() { return grid_; }
  const GridGraph& grid() const { return grid_; }

  // Queues a search from `start` to `goal`. `done` (required) runs once with the result,
  // unless the request is cancelled or `owner` (when given) is destroyed before the answer.
  PathRequest RequestPath(Vec3 start, Vec3 goal, PathCallback done, WeakRef<Object> owner = {});
  // Drops a pending request: its callback never runs. Returns false when it was not pending.
  // Resets `request`.
  bool Cancel(PathRequest& request);
  // Pending and its owner (if any) still alive.
  bool IsPending(PathRequest request) const;
  // Queued and not yet answered or cancelled; one whose owner died counts until the next
  // frame's answers drop it.
  size_t pendingCount() const { return live_; }

  // Synchronous search on the current grid (tools, the autoplayer). Honours RemoveSurface.
  PathStatus FindPath(Vec3 start, Vec3 goal, Path& out);

  // Closed nodes a frame may spend on requests; 0 (default) = no limit. At least one search
  // runs per frame, so a large search still finishes.
  void SetFrameBudget(int expandedNodes) { frameBudget_ = expandedNodes < 0 ? 0 : expandedNodes; }

  // --- scanning and the navigation surface ---
  // What a rescan runs, e.g. [&](GridGraph& g) { g.Scan(map.SolidBoxes()); }.
  using ScanSource = std::function<void(GridGraph& grid)>;
  void SetScanSource(ScanSource source) { scanSource_ = std::move(source); }
  // Full rescan from the scan source (logs a warning and keeps the marks when there is none).
  void Rescan();
  // Builds the surface: a full rescan; searches work again after RemoveSurface.
  void BakeSurface();
  // Clears every mark and withdraws the surface: searches answer None until BakeSurface.
  void RemoveSurface();
  bool hasSurface() const { return !surfaceRemoved_; }

 private:
  struct Slot {
    uint32_t generation = 1;
    bool pending = false;
    Vec3 start{0};
    Vec3 goal{0};
    PathCallback done;
    WeakRef<Object> owner;
    bool hasOwner = false;
  };
  void Drain();
  void PostDrain();
  void Release(uint32_t index);
  bool OwnerGone(const Slot& s) const { return s.hasOwner && !s.owner.IsAlive(); }

  World& world_;
  GridGraph grid_;
  AStar search_;
  Path answer_;
  ScanSource scanSource_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<PathRequest> queue_;  // FIFO; cancelled entries are skipped by the drain
  size_t live_ = 0;
  int frameBudget_ = 0;
  bool drainPosted_ = false;
  bool surfaceRemoved_ = false;
};

}  // namespace engine
