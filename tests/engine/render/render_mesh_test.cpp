// Mesh generators: counts, unit normals, winding that agrees with the normals, closed
// surfaces, bounds, the cache, and bad data.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/log.h"
#include "engine/mesh.h"

namespace engine {
namespace {

// Every directed edge (by position) must meet its reverse: the surface is closed and
// consistently wound.
bool IsClosed(const Mesh& m) {
  auto key = [](const Vec3& p) {
    return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
  };
  std::map<std::pair<decltype(key(Vec3())), decltype(key(Vec3()))>, int> edges;
  const auto& idx = m.indices();
  for (size_t t = 0; t < idx.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      auto a = key(m.positions()[idx[t + e]]), b = key(m.positions()[idx[t + (e + 1) % 3]]);
      ++edges[{a, b}];
      --edges[{b, a}];
    }
  for (auto& [edge, balance] : edges)
    if (balance != 0) return false;
  return true;
}

struct Shape {
  const char* name;
  std::shared_ptr<const Mesh> mesh;
  Vec3 size;
  bool closed;
};

TEST(MeshPrimitives, EveryShapeIsWellFormed) {
  const Shape shapes[] = {
      {"box", Primitives::Box({1, 2, 3}), {1, 2, 3}, true},
      {"bevelbox", Primitives::BevelBox({1, 1, 2}, 0.1f), {1, 1, 2}, true},
      {"cylinder", Primitives::Cylinder(0.5f, 2, 12), {1, 2, 1}, true},
      {"cone", Primitives::Cone(1, 1, 12), {2, 1, 2}, true},
      {"sphere", Primitives::Sphere(1, 16, 8), {2, 2, 2}, true},
      {"capsule", Primitives::Capsule(0.5f, 3, 12), {1, 3, 1}, true},
      {"plane", Primitives::Plane({4, 2}, 3), {4, 0, 2}, false},
      {"rock", Primitives::Rock(7, 0.5f), {0, 0, 0}, true},
      {"coarserock", Primitives::CoarseRock(7, 0.5f), {0, 0, 0}, true},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const Mesh& m = *s.mesh;
    ASSERT_FALSE(m.empty());
    ASSERT_EQ(m.indexCount() % 3, 0u);
    ASSERT_EQ(m.normals().size(), m.vertexCount());
    ASSERT_EQ(m.outlineNormals().size(), m.vertexCount());
    for (const Vec3& n : m.normals()) ASSERT_NEAR(glm::length(n), 1, 1e-4);
    for (size_t t = 0; t < m.indexCount(); t += 3) {
      uint32_t a = m.indices()[t], b = m.indices()[t + 1], c = m.indices()[t + 2];
      Vec3 face = glm::cross(m.positions()[b] - m.positions()[a], m.positions()[c] - m.positions()[a]);
      Vec3 n = m.normals()[a] + m.normals()[b] + m.normals()[c];
      ASSERT_GT(glm::dot(face, n), 0) << "triangle " << t / 3 << " winds against its normals";
    }
    EXPECT_EQ(IsClosed(m), s.closed);
    for (const Vec3& p : m.positions()) ASSERT_TRUE(m.bounds().Contains(p));
    if (s.size != Vec3(0)) {
      EXPECT_NEAR(m.bounds().size().x, s.size.x, 1e-4);
      EXPECT_NEAR(m.bounds().size().y, s.size.y, 1e-4);
      EXPECT_NEAR(m.bounds().size().z, s.size.z, 1e-4);
      EXPECT_NEAR(glm::length(m.bounds().center), 0, 1e-4);
    }
  }
}

TEST(MeshPrimitives, BoxLayoutAndOutlineNormals) {
  auto box = Primitives::Box();
  EXPECT_EQ(box->vertexCount(), 24u);
  EXPECT_EQ(box->indexCount(), 36u);
  // Hard edges: face normals are axis-aligned; outline normals point out of the corners.
  for (size_t i = 0; i < box->vertexCount(); ++i) {
    Vec3 corner = glm::normalize(box->positions()[i]);
    EXPECT_NEAR(glm::dot(box->outlineNormals()[i], corner), 1, 1e-4);
  }
}

TEST(MeshPrimitives, CacheSharesEqualShapes) {
  EXPECT_EQ(Primitives::Box(), Primitives::Box(Vec3(1)));
  EXPECT_NE(Primitives::Box(), Primitives::Box({1, 1, 2}));
  EXPECT_EQ(Primitives::Rock(3), Primitives::Rock(3));
  auto a = Primitives::Rock(3), b = Primitives::Rock(4);
  ASSERT_EQ(a->vertexCount(), b->vertexCount());
  EXPECT_NE(a->positions(), b->positions());  // the seed shapes the rock
  size_t before = Primitives::CachedCount();
  Primitives::Sphere(0.25f, 9, 5);
  Primitives::Sphere(0.25f, 9, 5);
  EXPECT_EQ(Primitives::CachedCount(), before + 1);
}

// The far stand-in of a rock keeps its outline: a quarter of the facets on the same corners.
TEST(MeshPrimitives, CoarseRockIsTheRockOnItsOuterCorners) {
  for (uint32_t seed : {3u, 101u}) {
    SCOPED_TRACE(seed);
    auto fine = Primitives::Rock(seed, 0.5f, 0.22f), coarse = Primitives::CoarseRock(seed, 0.5f, 0.22f);
    EXPECT_EQ(coarse->indexCount(), 20u * 3);
    EXPECT_EQ(fine->indexCount(), 80u * 3);
    for (const Vec3& p : coarse->positions()) {
      bool shared = false;
      for (const Vec3& q : fine->positions()) shared = shared || glm::length(p - q) < 1e-5f;
      ASSERT_TRUE(shared) << p.x << " " << p.y << " " << p.z;
    }
  }
  EXPECT_NE(Primitives::CoarseRock(3)->positions(), Primitives::CoarseRock(4)->positions());
}

// Drawn with each face's shade from its triangle's last vertex, the shared-corner version must
// be the same triangles, wound the same way, with the face's normal last and fewer vertices.
TEST(MeshPrimitives, SharedCornerFacetsKeepEveryFaceWithItsNormalLast) {
  struct Case {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    size_t mostVertices;
  };
  const Case cases[] = {
      {"box", Primitives::Box(), 8 + 2},        // six faces on eight corners
      {"bevelbox", Primitives::BevelBox(), 32},  // 26 faces on 24 corners (96 vertices apart)
      {"rock", Primitives::Rock(5), 100},         // 80 facets on 42 corners (240 apart)
      {"coarserock", Primitives::CoarseRock(5), 26},  // 20 facets on 12 corners (60 apart)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    const MeshData f = SharedCornerFacets(m);
    ASSERT_EQ(f.indices.size(), m.indexCount());
    EXPECT_LE(f.positions.size(), c.mostVertices) << "of " << m.vertexCount();
    ASSERT_EQ(f.normals.size(), f.positions.size());
    for (size_t t = 0; t < m.indexCount(); t += 3) {
      const Vec3 a = m.positions()[m.indices()[t]], b = m.positions()[m.indices()[t + 1]],
                 e = m.positions()[m.indices()[t + 2]];
      const Vec3 fa = f.positions[f.indices[t]], fb = f.positions[f.indices[t + 1]],
                 fe = f.positions[f.indices[t + 2]];
      // The same corners in the same cyclic order (one of the three rotations).
      auto near = [](const Vec3& p, const Vec3& q) { return glm::length(p - q) < 1e-5f; };
      const bool sameCycle = (near(fa, a) && near(fb, b) && near(fe, e)) ||
                             (near(fa, b) && near(fb, e) && near(fe, a)) ||
                             (near(fa, e) && near(fb, a) && near(fe, b));
      ASSERT_TRUE(sameCycle) << "triangle " << t / 3;
      ASSERT_LT(glm::length(f.normals[f.indices[t + 2]] - m.normals()[m.indices()[t]]), 1e-3f) << "triangle " << t / 3;
    }
  }
  // Smooth shapes have no faces to share corners for.
  EXPECT_TRUE(SharedCornerFacets(*Primitives::Sphere(0.5f, 8, 6)).indices.empty());
}

TEST(MeshPrimitives, BadDataGivesAnEmptyMeshAndNamesIt) {
  LogCapture log;
  MeshData d;
  d.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  d.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  d.indices = {0, 1, 5};
  auto m = Mesh::Create("broken_part", d);
  EXPECT_TRUE(m->empty());
  EXPECT_TRUE(log.Contains("broken_part", LogLevel::Error));
  EXPECT_TRUE(log.Contains("out of range"));
  d.indices = {0, 1};
  EXPECT_TRUE(Mesh::Create("short", d)->empty());
  d.indices = {0, 1, 2};
  d.normals.pop_back();
  EXPECT_TRUE(Mesh::Create("normals", d)->empty());
}

TEST(MeshBounds, TransformedBoxHoldsTheTurnedBox) {
  Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  Mat4 m = glm::translate(Mat4(1), Vec3(2, 0, 0)) * glm::mat4_cast(EulerToQuat({0, 45, 0})) *
           glm::scale(Mat4(1), Vec3(1, 3, 1));
  Bounds b = unit.Transformed(m);
  EXPECT_NEAR(b.center.x, 2, 1e-5);
  EXPECT_NEAR(b.extents.x, std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(b.extents.y, 1.5f, 1e-5);
  EXPECT_NEAR(b.extents.z, std::sqrt(0.5f), 1e-5);
}

}  // namespace
}  // namespace engine
