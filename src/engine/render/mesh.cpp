// Mesh validation, bounds and outline normals.
#include "engine/mesh.h"

#include <cmath>
#include <unordered_map>

#include "engine/log.h"

namespace engine {

// Checks and prepares mesh data once, so that a finished Mesh can be shared as read-only.
// Mesh::Create validates the data, fills in missing uvs, and derives the bounds and the averaged
// outline normals before storing it. SharedCornerFacets works from a finished mesh and builds a
// smaller vertex set for flat-shaded shapes, where a triangle's last vertex carries its normal.
// Both the averaging and the facet builder match positions through the same rounded Key.
Bounds Bounds::Transformed(const Mat4& m) const {
  // Arvo's method: the new half extents are |M3| * extents.
  Vec3 c = Vec3(m * Vec4(center, 1.f));
  Vec3 e;
  for (int r = 0; r < 3; ++r)
    e[r] = std::fabs(m[0][r]) * extents.x + std::fabs(m[1][r]) * extents.y + std::fabs(m[2][r]) * extents.z;
  return {c, e};
}

bool Bounds::Contains(const Vec3& p, float epsilon) const {
  Vec3 d = glm::abs(p - center);
  return d.x <= extents.x + epsilon && d.y <= extents.y + epsilon && d.z <= extents.z + epsilon;
}

namespace {

// Counting starts at 1, and Create takes a number before validating, so even a mesh left empty by
// bad data has a serial of its own.
uint64_t NextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

// An empty string means valid. Missing uvs are allowed, as is a mesh with nothing in it. Create
// must call this before AverageNormals, which reads normals by position index.
std::string Validate(const MeshData& d) {
  if (d.normals.size() != d.positions.size()) return "normals count differs from positions";
  if (!d.uvs.empty() && d.uvs.size() != d.positions.size()) return "uvs count differs from positions";
  if (d.indices.size() % 3 != 0) return "index count is not a multiple of 3";
  for (uint32_t i : d.indices)
    if (i >= d.positions.size()) return "index " + std::to_string(i) + " out of range";
  return {};
}

// A position to within a hair, as a hash key.
struct Key {
  int64_t x, y, z;
  bool operator==(const Key&) const = default;
};
// Collisions are harmless, as the map still compares all three coordinates.
struct KeyHash {
  size_t operator()(const Key& k) const {
    return static_cast<size_t>(k.x * 73856093) ^ static_cast<size_t>(k.y * 19349663) ^
           static_cast<size_t>(k.z * 83492791);
  }
};
Key KeyOf(const Vec3& p) {
  // Rounds to steps of 0.0001: 1.00004 becomes 10000 and 1.00006 becomes 10001. Points on either
  // side of a rounding boundary therefore stay separate however close they are.
  constexpr float q = 1e4f;
  return Key{std::llround(p.x * q), std::llround(p.y * q), std::llround(p.z * q)};
}

// Vertices that share a position (to within a hair) get the average of their normals.
std::vector<Vec3> AverageNormals(const MeshData& d) {
  std::unordered_map<Key, Vec3, KeyHash> sums;
  for (size_t i = 0; i < d.positions.size(); ++i) sums[KeyOf(d.positions[i])] += d.normals[i];
  std::vector<Vec3> out(d.positions.size());
  for (size_t i = 0; i < d.positions.size(); ++i) {
    Vec3 s = sums[KeyOf(d.positions[i])];
    float len = glm::length(s);
    // Opposite normals, such as (0, 1, 0) and (0, -1, 0), cancel out and leave no direction, so
    // each vertex then keeps its own.
    out[i] = len > 1e-6f ? s / len : d.normals[i];
  }
  return out;
}

}  // namespace

// Triangles of one facet, and facets meeting at a corner, share vertices as far as possible; the
// result is only right when the last vertex decides a triangle's normal. It comes without uvs, and
// is empty if the mesh has no indices or any triangle has differing corner normals.
MeshData SharedCornerFacets(const Mesh& mesh) {
  const auto& pos = mesh.positions();
  const auto& nor = mesh.normals();
  const auto& idx = mesh.indices();
  MeshData out;
  if (idx.empty()) return out;
  constexpr float kSame = 1e-3f;
  auto same = [](const Vec3& a, const Vec3& b) { return glm::dot(a - b, a - b) < kSame * kSame; };
  // The vertices made at each position; a vertex is "claimed" once some triangle takes it as
  // its last, which fixes its normal.
  std::unordered_map<Key, std::vector<uint32_t>, KeyHash> at;
  std::vector<bool> claimed;
  // Lists the vertices made at v's position, creating the first on demand. That first one starts
  // with v's own normal as a placeholder, which is replaced when a triangle claims it.
  auto slots = [&](uint32_t v) -> std::vector<uint32_t>& {
    auto& list = at[KeyOf(pos[v])];
    if (list.empty()) {
      list.push_back(static_cast<uint32_t>(out.positions.size()));
      out.positions.push_back(pos[v]);
      out.normals.push_back(nor[v]);
      claimed.push_back(false);
    }
    return list;
  };
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const uint32_t tri[3] = {idx[t], idx[t + 1], idx[t + 2]};
    const Vec3& n = nor[tri[0]];
    // Differing corner normals mean smooth shading, which one normal per triangle cannot express,
    // so the whole result is given up.
    if (!same(n, nor[tri[1]]) || !same(n, nor[tri[2]])) return MeshData{};
    int last = -1;
    uint32_t lastVertex = 0;
    // A corner already shading this face, else one not yet shading any, else a new vertex.
    for (int k = 0; k < 3 && last < 0; ++k)
      for (uint32_t s : slots(tri[k]))
        if (claimed[s] && same(out.normals[s], n)) {
          last = k;
          lastVertex = s;
          break;
        }
    for (int k = 0; k < 3 && last < 0; ++k)
      for (uint32_t s : slots(tri[k]))
        if (!claimed[s]) {
          last = k;
          lastVertex = s;
          claimed[s] = true;
          out.normals[s] = n;
          break;
        }
    if (last < 0) {
      // Every vertex at all three corners is already claimed for another normal, so the third
      // corner is duplicated. Adding the copy to its position's list lets later triangles with
      // this normal reuse it.
      last = 2;
      lastVertex = static_cast<uint32_t>(out.positions.size());
      out.positions.push_back(pos[tri[2]]);
      out.normals.push_back(n);
      claimed.push_back(true);
      slots(tri[2]).push_back(lastVertex);
    }
    // Rotated so the chosen corner comes last: the winding is unchanged.
    out.indices.push_back(slots(tri[(last + 1) % 3]).front());
    // With last = 0 the order is tri[1], tri[2], tri[0]. The first two may use any vertex at their
    // position, since their normals are not read.
    out.indices.push_back(slots(tri[(last + 2) % 3]).front());
    out.indices.push_back(lastVertex);
  }
  return out;
}

std::shared_ptr<const Mesh> Mesh::Create(std::string name, MeshData data, MeshLod coarser) {
  std::shared_ptr<Mesh> mesh(new Mesh());
  mesh->serial_ = NextSerial();
  // Kept only with both a mesh and a positive threshold. This precedes validation, so an invalid
  // mesh still has its coarser version.
  if (coarser.mesh && coarser.belowPixels > 0) mesh->coarser_ = std::move(coarser);
  if (std::string problem = Validate(data); !problem.empty()) {
    // Bad data is logged and yields an empty mesh rather than null, so callers get a usable object
    // either way.
    LogError("[Mesh] '" + name + "': " + problem + "; using an empty mesh");
    mesh->name_ = std::move(name);
    return mesh;
  }
  if (data.uvs.empty()) data.uvs.assign(data.positions.size(), Vec2(0));
  if (!data.positions.empty()) {
    // Starts from the first vertex, not from zero, so a mesh away from the origin does not get
    // bounds stretched to include it.
    Vec3 lo = data.positions[0], hi = data.positions[0];
    for (const Vec3& p : data.positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    mesh->bounds_ = Bounds::FromMinMax(lo, hi);
  }
  // Must come before data is moved into the mesh below.
  mesh->outlineNormals_ = AverageNormals(data);
  mesh->name_ = std::move(name);
  mesh->data_ = std::move(data);
  return mesh;
}

}  // namespace engine
