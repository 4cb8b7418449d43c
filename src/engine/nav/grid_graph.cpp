// GridGraph: layout and conversion, marks, the three scans, regions and nearest-node search.
//
//   layout        Resize, NodeToWorld, WorldToNode, Contains
//   marks         IsBlocked, SetBlocked, ClearBlocked, probe size
//   scans         Scan / MarkBoxes (box footprints), ScanEach, ScanRows
//   reachability  lazy 4-way flood fill, NearestWalkable ring search
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/log.h"
#include "engine/pathfinding.h"

namespace engine {

namespace {

// A box that only touches a probe square (shared edge, float noise) does not block it: blocks
// sit on a unit lattice and node centres on a 0.75 lattice, so exact contacts do happen.
constexpr float kTouchEpsilon = 1e-4f;

}  // namespace

// --- layout ------------------------------------------------------------------

void GridGraph::Resize(Vec3 center, int width, int depth, float nodeSize) {
  if (width <= 0 || depth <= 0 || !(nodeSize > 0) || !std::isfinite(nodeSize) || !std::isfinite(center.x) ||
      !std::isfinite(center.z)) {
    LogError("[GridGraph] Resize: bad layout (width " + std::to_string(width) + ", depth " + std::to_string(depth) +
             ", node size " + std::to_string(nodeSize) + "); the grid is empty");
    width = depth = 0;
    nodeSize = kDefaultNodeSize;
  }
  if (width > kMaxSide || depth > kMaxSide) {
    LogError("[GridGraph] Resize: " + std::to_string(width) + " x " + std::to_string(depth) +
             " nodes is more than " + std::to_string(kMaxSide) + " per side; clamped");
    width = std::min(width, kMaxSide);
    depth = std::min(depth, kMaxSide);
  }
  width_ = width;
  depth_ = depth;
  nodeSize_ = nodeSize;
  probeHalf_ = nodeSize * 0.5f;
  center_ = center;
  origin_ = Vec3(center.x - width * nodeSize * 0.5f, center.y, center.z - depth * nodeSize * 0.5f);
  walkable_.assign(paddedCount(), 0);
  ClearBlocked();
}

Vec3 GridGraph::NodeToWorld(int x, int z) const {
  return Vec3(origin_.x + (x + 0.5f) * nodeSize_, center_.y, origin_.z + (z + 0.5f) * nodeSize_);
}

NodeCoord GridGraph::WorldToNode(Vec3 pos) const {
  if (empty()) return {};
  // Clamp in float first: a far-away position must not overflow the int conversion, and a
  // NaN (written so that it fails the first test) lands on 0 instead of an undefined cast.
  auto clampTo = [](float v, int count) {
    const float hi = static_cast<float>(count - 1);
    return v > 0 ? (v < hi ? static_cast<int>(v) : count - 1) : 0;
  };
  return {clampTo((pos.x - origin_.x) / nodeSize_, width_), clampTo((pos.z - origin_.z) / nodeSize_, depth_)};
}

bool GridGraph::Contains(Vec3 pos) const {
  return pos.x >= origin_.x && pos.z >= origin_.z && pos.x < origin_.x + width_ * nodeSize_ &&
         pos.z < origin_.z + depth_ * nodeSize_;
}

// --- marks -------------------------------------------------------------------

void GridGraph::Touch() {
  ++revision_;
  regionsDirty_ = true;
}

bool GridGraph::IsBlocked(int x, int z) const { return !InBounds(x, z) || walkable_[PaddedIndex(x, z)] == 0; }

void GridGraph::SetBlocked(int x, int z, bool blocked) {
  assert(InBounds(x, z) && "SetBlocked outside the grid");
  if (!InBounds(x, z)) return;
  uint8_t& cell = walkable_[PaddedIndex(x, z)];
  if (cell == (blocked ? 0 : 1)) return;
  cell = blocked ? 0 : 1;
  Touch();
}

void GridGraph::ClearBlocked() {
  for (int z = 0; z < depth_; ++z) std::memset(&walkable_[PaddedIndex(0, z)], 1, width_);
  Touch();
}

int GridGraph::blockedCount() const {
  int walkable = 0;
  for (int z = 0; z < depth_; ++z) {
    const uint8_t* row = &walkable_[PaddedIndex(0, z)];
    for (int x = 0; x < width_; ++x) walkable += row[x];
  }
  return nodeCount() - walkable;
}

void GridGraph::SetProbeHalfSize(float halfSize) {
  if (!(halfSize >= 0) || !std::isfinite(halfSize)) {
    LogError("[GridGraph] SetProbeHalfSize: " + std::to_string(halfSize) + " is not a size; kept " +
             std::to_string(probeHalf_));
    return;
  }
  probeHalf_ = halfSize;
}

// --- scans -------------------------------------------------------------------

void GridGraph::Scan(std::span<const NavBox> boxes) {
  for (int z = 0; z < depth_; ++z) std::memset(&walkable_[PaddedIndex(0, z)], 1, width_);
  for (const NavBox& b : boxes) MarkBox(b, 0);
  Touch();
}

void GridGraph::MarkBoxes(std::span<const NavBox> boxes, bool blocked) {
  for (const NavBox& b : boxes) MarkBox(b, blocked ? 0 : 1);
  Touch();
}

// Separating axes: world x and z give the range of candidate nodes; a turned box adds its own
// two axes, on which the probe square projects to halfSize * (|cos| + |sin|).
void GridGraph::MarkBox(const NavBox& box, uint8_t value) {
  if (empty() || !std::isfinite(box.center.x) || !std::isfinite(box.center.z)) return;
  const float s = nodeSize_;
  const float h = probeHalf_;
  float hx = std::fabs(box.halfExtents.x);
  float hz = std::fabs(box.halfExtents.z);
  // Most boxes (blocks) are unturned: no trigonometry for them.
  const float yaw = box.yawDegrees * kDeg2Rad;
  const float c = yaw == 0 ? 1.f : std::cos(yaw);
  const float sn = yaw == 0 ? 0.f : std::sin(yaw);
  const float ac = std::fabs(c);
  const float as = std::fabs(sn);
  // Quarter turns stay axis aligned (walls come in both orientations).
  const bool turned = as > 1e-5f && ac > 1e-5f;
  if (!turned && as > 0.5f) std::swap(hx, hz);
  const float rx = turned ? hx * ac + hz * as : hx;
  const float rz = turned ? hx * as + hz * ac : hz;
  const float reachX = rx + h - kTouchEpsilon;
  const float reachZ = rz + h - kTouchEpsilon;
  if (!(reachX > 0) || !(reachZ > 0)) return;

  // Node i is inside along x when |origin + (i + 0.5) s - cx| < reachX: an open interval
  // (a, b) of i. Clamped, a and b are small, so floor is a shifted truncation (this runs once
  // per block per rescan; the library floor/ceil were most of its cost).
  const float inv = 1.f / s;
  auto range = [inv](float centre, float reach, float origin, int count, int& lo, int& hi) {
    const float a = std::clamp((centre - reach - origin) * inv - 0.5f, -2.f, count + 1.f);
    const float b = std::clamp((centre + reach - origin) * inv - 0.5f, -2.f, count + 1.f);
    const int k = count + 4;
    // In double: shifting by ~k must not round away the fraction that decides a touch.
    lo = std::max(0, static_cast<int>(a + 4.0) - 4 + 1);                           // floor(a) + 1
    hi = std::min(count - 1, k - static_cast<int>(k - static_cast<double>(b)) - 1);  // ceil(b) - 1
  };
  int x0, x1, z0, z1;
  range(box.center.x, reachX, origin_.x, width_, x0, x1);
  range(box.center.z, reachZ, origin_.z, depth_, z0, z1);
  if (x0 > x1 || z0 > z1) return;

  if (!turned) {
    for (int z = z0; z <= z1; ++z) std::memset(&walkable_[PaddedIndex(x0, z)], value, x1 - x0 + 1);
    return;
  }
  // The box's local x axis is (cos, -sin) in world x/z, its local z axis (sin, cos).
  const float squareReach = h * (ac + as);
  const float reachU = hx + squareReach - kTouchEpsilon;
  const float reachV = hz + squareReach - kTouchEpsilon;
  for (int z = z0; z <= z1; ++z) {
    const float dz = origin_.z + (z + 0.5f) * s - box.center.z;
    uint8_t* row = &walkable_[PaddedIndex(0, z)];
    for (int x = x0; x <= x1; ++x) {
      const float dx = origin_.x + (x + 0.5f) * s - box.center.x;
      if (std::fabs(dx * c - dz * sn) < reachU && std::fabs(dx * sn + dz * c) < reachV) row[x] = value;
    }
  }
}

void GridGraph::ScanEach(const BlockedQuery& query) {
  for (int z = 0; z < depth_; ++z) {
    uint8_t* row = &walkable_[PaddedIndex(0, z)];
    for (int x = 0; x < width_; ++x) row[x] = query(NodeToWorld(x, z), probeHalf_) ? 0 : 1;
  }
  Touch();
}

void GridGraph::ScanRows(const BlockedRowQuery& query) {
  rowCenters_.resize(width_);
  rowBlocked_.resize(width_);
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) rowCenters_[x] = NodeToWorld(x, z);
    std::fill(rowBlocked_.begin(), rowBlocked_.end(), uint8_t{0});
    query(std::span<const Vec3>(rowCenters_), probeHalf_, std::span<uint8_t>(rowBlocked_));
    uint8_t* row = &walkable_[PaddedIndex(0, z)];
    for (int x = 0; x < width_; ++x) row[x] = rowBlocked_[x] ? 0 : 1;
  }
  Touch();
}

// --- reachability ------------------------------------------------------------

// With corner cutting forbidden, a diagonal step exists only where both orthogonal steps do,
// so 4-way connectivity is exactly the connectivity of the 8-way move rules.
void GridGraph::EnsureRegions() const {
  if (!regionsDirty_) return;
  regionsDirty_ = false;
  region_.assign(walkable_.size(), 0);
  fillStack_.reserve(nodeCount());
  const int st = stride();
  int32_t label = 0;
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      const int seed = PaddedIndex(x, z);
      if (!walkable_[seed] || region_[seed]) continue;
      ++label;
      region_[seed] = label;
      fillStack_.push_back(seed);
      while (!fillStack_.empty()) {
        const int i = fillStack_.back();
        fillStack_.pop_back();
        for (int n : {i + 1, i - 1, i + st, i - st}) {
          if (walkable_[n] && !region_[n]) {
            region_[n] = label;
            fillStack_.push_back(n);
          }
        }
      }
    }
  }
}

int GridGraph::RegionOf(int x, int z) const {
  if (!InBounds(x, z)) return 0;
  EnsureRegions();
  return region_[PaddedIndex(x, z)];
}

std::optional<NodeCoord> GridGraph::NearestWalkable(Vec3 pos, int region) const {
  if (empty()) return std::nullopt;
  if (region != 0) EnsureRegions();
  const NodeCoord c = WorldToNode(pos);
  const int maxRing = std::max(width_, depth_);
  float bestD2 = std::numeric_limits<float>::infinity();
  NodeCoord best{-1, -1};
  auto consider = [&](int x, int z) {
    const int i = PaddedIndex(x, z);
    if (region != 0 ? region_[i] != region : walkable_[i] == 0) return;
    const Vec3 p = NodeToWorld(x, z);
    const float dx = p.x - pos.x;
    const float dz = p.z - pos.z;
    const float d2 = dx * dx + dz * dz;
    if (d2 < bestD2) {
      bestD2 = d2;
      best = {x, z};
    }
  };
  for (int r = 0; r <= maxRing; ++r) {
    // Every node of ring r lies at least (r - 0.5) node sizes from pos along one axis, also
    // when pos is outside the grid (it was clamped towards the grid, never away from it).
    if (best.x >= 0) {
      const float bound = (r - 0.5f) * nodeSize_;
      if (bound > 0 && bound * bound >= bestD2) break;
    }
    const int zLo = std::max(0, c.z - r), zHi = std::min(depth_ - 1, c.z + r);
    const int xLo = std::max(0, c.x - r), xHi = std::min(width_ - 1, c.x + r);
    for (int z = zLo; z <= zHi; ++z) {
      if (z == c.z - r || z == c.z + r) {
        for (int x = xLo; x <= xHi; ++x) consider(x, z);
      } else {
        if (c.x - r >= 0) consider(c.x - r, z);
        if (c.x + r < width_) consider(c.x + r, z);
      }
    }
  }
  if (best.x < 0) return std::nullopt;
  return best;
}

}  // namespace engine
