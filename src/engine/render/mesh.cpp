// Mesh validation, bounds and outline normals.
#include "engine/mesh.h"

#include <cmath>
#include <unordered_map>

#include "engine/log.h"

namespace engine {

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

uint64_t NextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

std::string Validate(const MeshData& d) {
  if (d.normals.size() != d.positions.size()) return "normals count differs from positions";
  if (!d.uvs.empty() && d.uvs.size() != d.positions.size()) return "uvs count differs from positions";
  if (d.indices.size() % 3 != 0) return "index count is not a multiple of 3";
  for (uint32_t i : d.indices)
    if (i >= d.positions.size()) return "index " + std::to_string(i) + " out of range";
  return {};
}

// Vertices that share a position (to within a hair) get the average of their normals.
std::vector<Vec3> AverageNormals(const MeshData& d) {
  struct Key {
    int64_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return static_cast<size_t>(k.x * 73856093) ^ static_cast<size_t>(k.y * 19349663) ^
             static_cast<size_t>(k.z * 83492791);
    }
  };
  auto keyOf = [](const Vec3& p) {
    constexpr float q = 1e4f;
    return Key{std::llround(p.x * q), std::llround(p.y * q), std::llround(p.z * q)};
  };
  std::unordered_map<Key, Vec3, KeyHash> sums;
  for (size_t i = 0; i < d.positions.size(); ++i) sums[keyOf(d.positions[i])] += d.normals[i];
  std::vector<Vec3> out(d.positions.size());
  for (size_t i = 0; i < d.positions.size(); ++i) {
    Vec3 s = sums[keyOf(d.positions[i])];
    float len = glm::length(s);
    out[i] = len > 1e-6f ? s / len : d.normals[i];
  }
  return out;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Create(std::string name, MeshData data, MeshLod coarser) {
  std::shared_ptr<Mesh> mesh(new Mesh());
  mesh->serial_ = NextSerial();
  if (coarser.mesh && coarser.belowPixels > 0) mesh->coarser_ = std::move(coarser);
  if (std::string problem = Validate(data); !problem.empty()) {
    LogError("[Mesh] '" + name + "': " + problem + "; using an empty mesh");
    mesh->name_ = std::move(name);
    return mesh;
  }
  if (data.uvs.empty()) data.uvs.assign(data.positions.size(), Vec2(0));
  if (!data.positions.empty()) {
    Vec3 lo = data.positions[0], hi = data.positions[0];
    for (const Vec3& p : data.positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    mesh->bounds_ = Bounds::FromMinMax(lo, hi);
  }
  mesh->outlineNormals_ = AverageNormals(data);
  mesh->name_ = std::move(name);
  mesh->data_ = std::move(data);
  return mesh;
}

}  // namespace engine
