// Procedural primitives and their cache.
//
//   Builder            vertex/triangle helper that orients every triangle by its normals
//   Build*             one generator per shape
//   Primitives::*      cached front doors (same arguments -> same Mesh object)
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "engine/mesh.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
  MeshData d;

  uint32_t V(const Vec3& p, const Vec3& n, const Vec2& uv) {
    d.positions.push_back(p);
    d.normals.push_back(glm::normalize(n));
    d.uvs.push_back(uv);
    return static_cast<uint32_t>(d.positions.size() - 1);
  }
  // Winds the triangle so its face normal agrees with its vertex normals; drops slivers.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = d.positions;
    Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    if (glm::dot(face, face) < 1e-14f) return;
    Vec3 n = d.normals[a] + d.normals[b] + d.normals[c];
    if (glm::dot(face, n) < 0) std::swap(b, c);
    d.indices.insert(d.indices.end(), {a, b, c});
  }
  // Corners in order around the quad.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
    Tri(a, b, c);
    Tri(a, c, e);
  }
  void FlatQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& e, const Vec3& n) {
    Quad(V(a, n, {0, 0}), V(b, n, {1, 0}), V(c, n, {1, 1}), V(e, n, {0, 1}));
  }
  void FlatTri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n) {
    Tri(V(a, n, {0, 0}), V(b, n, {1, 0}), V(c, n, {0.5f, 1}));
  }
  // Rows of (segments + 1) vertices each (seam duplicated for uvs); joins consecutive rows.
  // Rows that collapse to a point (poles) give one triangle per segment instead of two.
  void Grid(uint32_t first, int rows, int segments) {
    int cols = segments + 1;
    for (int r = 0; r + 1 < rows; ++r)
      for (int s = 0; s < segments; ++s) {
        uint32_t a = first + r * cols + s, b = a + 1, c = a + cols + 1, e = a + cols;
        Tri(a, b, c);
        Tri(a, c, e);
      }
  }
};

Vec3 Axis(int i) {
  Vec3 v(0);
  v[i] = 1;
  return v;
}

MeshData BuildBox(const Vec3& size) {
  Builder b;
  Vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {1.f, -1.f}) {
      Vec3 n = Axis(axis) * s;
      Vec3 u = Axis((axis + 1) % 3) * h[(axis + 1) % 3];
      Vec3 v = Axis((axis + 2) % 3) * h[(axis + 2) % 3];
      Vec3 c = n * h[axis];
      b.FlatQuad(c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  return std::move(b.d);
}

MeshData BuildBevelBox(const Vec3& size, float bevel) {
  Vec3 h = size * 0.5f;
  float maxBevel = std::min({h.x, h.y, h.z}) * 0.95f;
  bevel = std::clamp(bevel, 0.f, maxBevel);
  Vec3 in = h - Vec3(bevel);
  Builder b;
  // Faces, shrunk by the bevel.
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {1.f, -1.f}) {
      int ua = (axis + 1) % 3, va = (axis + 2) % 3;
      Vec3 n = Axis(axis) * s;
      Vec3 u = Axis(ua) * in[ua], v = Axis(va) * in[va];
      Vec3 c = n * h[axis];
      b.FlatQuad(c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  // Edges: between the faces on axes a and b, running along the third axis.
  for (int a = 0; a < 3; ++a)
    for (int bb = a + 1; bb < 3; ++bb) {
      int c = 3 - a - bb;
      for (float sa : {1.f, -1.f})
        for (float sb : {1.f, -1.f}) {
          Vec3 p1 = Axis(a) * (sa * h[a]) + Axis(bb) * (sb * in[bb]);
          Vec3 p2 = Axis(a) * (sa * in[a]) + Axis(bb) * (sb * h[bb]);
          Vec3 run = Axis(c) * in[c];
          Vec3 n = Axis(a) * sa + Axis(bb) * sb;
          b.FlatQuad(p1 - run, p1 + run, p2 + run, p2 - run, n);
        }
    }
  // Corners.
  for (float sx : {1.f, -1.f})
    for (float sy : {1.f, -1.f})
      for (float sz : {1.f, -1.f}) {
        Vec3 s(sx, sy, sz);
        b.FlatTri(s * Vec3(h.x, in.y, in.z), s * Vec3(in.x, h.y, in.z), s * Vec3(in.x, in.y, h.z), s);
      }
  return std::move(b.d);
}

Vec3 Around(float angle, float radius, float y) { return {std::sin(angle) * radius, y, std::cos(angle) * radius}; }

void Cap(Builder& b, float radius, float y, float ny, int segments) {
  uint32_t centre = b.V({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(b.d.positions.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    b.V(Around(a, radius, y), {0, ny, 0}, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < segments; ++s) b.Tri(centre, first + s, first + s + 1);
}

MeshData BuildCylinder(float r, float height, int segments) {
  Builder b;
  float hy = height * 0.5f;
  uint32_t first = static_cast<uint32_t>(b.d.positions.size());
  for (float y : {hy, -hy})
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      b.V(Around(a, r, y), Around(a, 1, 0), {float(s) / segments, y > 0 ? 1.f : 0.f});
    }
  b.Grid(first, 2, segments);
  Cap(b, r, hy, 1, segments);
  Cap(b, r, -hy, -1, segments);
  return std::move(b.d);
}

MeshData BuildCone(float r, float height, int segments) {
  Builder b;
  float hy = height * 0.5f;
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments, am = (a0 + a1) * 0.5f;
    auto slope = [&](float a) { return Vec3(std::sin(a) * height, r, std::cos(a) * height); };
    uint32_t p0 = b.V(Around(a0, r, -hy), slope(a0), {float(s) / segments, 0});
    uint32_t p1 = b.V(Around(a1, r, -hy), slope(a1), {float(s + 1) / segments, 0});
    uint32_t apex = b.V({0, hy, 0}, slope(am), {(s + 0.5f) / segments, 1});
    b.Tri(p0, p1, apex);
  }
  Cap(b, r, -hy, -1, segments);
  return std::move(b.d);
}

// Latitude rows from the top pole to the bottom pole; `rowPhi(row, lift)` gives each row's
// polar angle and lift, so a capsule is a sphere pulled apart at its equator.
MeshData BuildLatLong(float r, int segments, int rings, const std::function<float(int, float&)>& rowPhi) {
  Builder b;
  int rows = rings + 1;
  uint32_t first = 0;
  for (int row = 0; row < rows; ++row) {
    float lift = 0;
    float phi = rowPhi(row, lift);  // 0 at the top pole, pi at the bottom
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      Vec3 n(std::sin(phi) * std::sin(a), std::cos(phi), std::sin(phi) * std::cos(a));
      b.V(n * r + Vec3(0, lift, 0), n, {float(s) / segments, 1.f - float(row) / rings});
    }
  }
  b.Grid(first, rows, segments);
  return std::move(b.d);
}

MeshData BuildSphere(float r, int segments, int rings) {
  return BuildLatLong(r, segments, rings, [rings](int row, float&) { return kPi * row / rings; });
}

MeshData BuildCapsule(float r, float height, int segments) {
  height = std::max(height, 2 * r);
  float c = height * 0.5f - r;
  int half = std::max(2, segments / 4);
  // Rows 0..half: top hemisphere; rows half+1..2*half+1: bottom hemisphere.
  return BuildLatLong(r, segments, 2 * half + 1, [half, c](int row, float& lift) {
    if (row <= half) {
      lift = c;
      return 0.5f * kPi * row / half;
    }
    lift = -c;
    return 0.5f * kPi + 0.5f * kPi * (row - half - 1) / half;
  });
}

MeshData BuildPlane(const Vec2& size, int n) {
  Builder b;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      float u = float(x) / n, v = float(z) / n;
      b.V({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
    }
  b.Grid(0, n + 1, n);
  return std::move(b.d);
}

// An icosphere subdivided once (or not at all, for the coarse stand-in), each corner pushed
// in or out by a seeded amount, then flat-shaded per facet. The twelve outer corners come
// first and draw the first numbers, so both versions of a seed share them.
MeshData BuildRock(uint32_t seed, float radius, float roughness, bool subdivide) {
  const float t = (1.f + std::sqrt(5.f)) * 0.5f;
  std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<uint32_t, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> mids;
  auto mid = [&](uint32_t a, uint32_t b) {
    auto key = std::minmax(a, b);
    auto it = mids.find(key);
    if (it != mids.end()) return it->second;
    v.push_back((v[a] + v[b]) * 0.5f);
    return mids[key] = static_cast<uint32_t>(v.size() - 1);
  };
  std::vector<std::array<uint32_t, 3>> sub;
  if (!subdivide) sub = f;
  for (auto& tri : f) {
    if (!subdivide) break;
    uint32_t ab = mid(tri[0], tri[1]), bc = mid(tri[1], tri[2]), ca = mid(tri[2], tri[0]);
    sub.push_back({tri[0], ab, ca});
    sub.push_back({tri[1], bc, ab});
    sub.push_back({tri[2], ca, bc});
    sub.push_back({ab, bc, ca});
  }
  uint32_t state = seed * 2654435761u + 0x9e3779b9u;
  auto next = [&state] {  // xorshift32: local so the shape depends on the seed alone
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state & 0xffffff) / float(0xffffff);
  };
  for (Vec3& p : v) {
    p = glm::normalize(p) * radius * (1.f + roughness * (next() * 2.f - 1.f));
    p.y *= 0.75f;
    p.y = std::max(p.y, -0.5f * radius);  // a flat underside so it sits on the ground
  }
  Builder b;
  for (auto& tri : sub) {
    Vec3 a = v[tri[0]], c = v[tri[1]], e = v[tri[2]];
    Vec3 n = glm::cross(c - a, e - a);
    if (glm::dot(n, a + c + e) < 0) n = -n;
    if (glm::dot(n, n) < 1e-14f) continue;
    b.FlatTri(a, c, e, n);
  }
  return std::move(b.d);
}

std::map<std::string, std::shared_ptr<const Mesh>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Mesh>> cache;
  return cache;
}

std::shared_ptr<const Mesh> Cached(const std::string& key, const std::function<MeshData()>& build) {
  auto& cache = Cache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto mesh = Mesh::Create(key, build());
  cache.emplace(key, mesh);
  return mesh;
}

// "kind:v1:v2..." with each value as %.5g prints it (to_chars with a precision is defined
// as that conversion), without the printf machinery: templates ask for their meshes on
// every instantiation.
std::string Key(const char* kind, std::initializer_list<float> values) {
  std::string key = kind;
  char buf[32];
  for (float v : values) {
    buf[0] = ':';
    const auto r = std::to_chars(buf + 1, buf + sizeof buf, v, std::chars_format::general, 5);
    key.append(buf, r.ptr);
  }
  return key;
}

}  // namespace

std::shared_ptr<const Mesh> Primitives::Box(const Vec3& size) {
  return Cached(Key("box", {size.x, size.y, size.z}), [&] { return BuildBox(size); });
}

std::shared_ptr<const Mesh> Primitives::BevelBox(const Vec3& size, float bevel) {
  return Cached(Key("bevelbox", {size.x, size.y, size.z, bevel}), [&] { return BuildBevelBox(size, bevel); });
}

std::shared_ptr<const Mesh> Primitives::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  return Cached(Key("cylinder", {radius, height, float(segments)}),
                [&] { return BuildCylinder(radius, height, segments); });
}

std::shared_ptr<const Mesh> Primitives::Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  return Cached(Key("cone", {radius, height, float(segments)}), [&] { return BuildCone(radius, height, segments); });
}

std::shared_ptr<const Mesh> Primitives::Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  return Cached(Key("sphere", {radius, float(segments), float(rings)}),
                [&] { return BuildSphere(radius, segments, rings); });
}

std::shared_ptr<const Mesh> Primitives::Capsule(float radius, float height, int segments) {
  segments = std::max(segments, 4);
  return Cached(Key("capsule", {radius, height, float(segments)}),
                [&] { return BuildCapsule(radius, height, segments); });
}

std::shared_ptr<const Mesh> Primitives::Plane(const Vec2& size, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  return Cached(Key("plane", {size.x, size.y, float(subdivisions)}),
                [&] { return BuildPlane(size, subdivisions); });
}

std::shared_ptr<const Mesh> Primitives::Rock(uint32_t seed, float radius, float roughness) {
  return Cached(Key("rock", {radius, roughness}) + ":" + std::to_string(seed),
                [&] { return BuildRock(seed, radius, roughness, true); });
}

std::shared_ptr<const Mesh> Primitives::CoarseRock(uint32_t seed, float radius, float roughness) {
  return Cached(Key("coarserock", {radius, roughness}) + ":" + std::to_string(seed),
                [&] { return BuildRock(seed, radius, roughness, false); });
}

size_t Primitives::CachedCount() { return Cache().size(); }

}  // namespace engine
