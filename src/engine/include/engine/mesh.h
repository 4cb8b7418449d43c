// Meshes: immutable CPU geometry shared by every renderer that shows it.
//
//   Bounds      an axis-aligned box (centre + half extents)
//   MeshData    the raw arrays a mesh is built from
//   Mesh        validated, immutable geometry; always held as std::shared_ptr<const Mesh>
//   Primitives  procedural shapes, cached so the same shape is one Mesh object (the renderer
//               batches instances by mesh pointer, so sharing is what keeps draw calls low)
//
// Geometry is in the engine's left-handed, y-up space. Triangles wind so that
// cross(b - a, c - a) points along the outward normal; seen from the front that is clockwise,
// and the renderer culls accordingly. Main thread only (the primitive cache is not locked).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half sizes, >= 0

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  // The axis-aligned box that holds this box after transforming it by `m` (affine).
  Bounds Transformed(const Mat4& m) const;
  bool Contains(const Vec3& p, float epsilon = 1e-5f) const;
};

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;    // one per position, unit length
  std::vector<Vec2> uvs;        // one per position, or empty (zeros are used)
  std::vector<uint32_t> indices;  // triangles, three per face
};

// A simpler stand-in for a mesh where it is small on screen: the renderer draws `mesh`
// instead where the full mesh's world bounds cover a radius of fewer than `belowPixels`.
struct MeshLod {
  std::shared_ptr<const class Mesh> mesh;
  float belowPixels = 0;
};

class Mesh {
 public:
  // Validates `data` (sizes agree, indices in range, whole triangles). Bad data logs an error
  // naming `name` and yields an empty mesh, which renders as nothing. `coarser` is optional.
  static std::shared_ptr<const Mesh> Create(std::string name, MeshData data, MeshLod coarser = {});

  const std::string& name() const { return name_; }
  const std::vector<Vec3>& positions() const { return data_.positions; }
  const std::vector<Vec3>& normals() const { return data_.normals; }
  const std::vector<Vec2>& uvs() const { return data_.uvs; }
  const std::vector<uint32_t>& indices() const { return data_.indices; }
  // Normals averaged over vertices that share a position, so an outline pushed out along them
  // stays closed at hard edges.
  const std::vector<Vec3>& outlineNormals() const { return outlineNormals_; }
  const Bounds& bounds() const { return bounds_; }
  const MeshLod& coarser() const { return coarser_; }
  size_t vertexCount() const { return data_.positions.size(); }
  size_t indexCount() const { return data_.indices.size(); }
  bool empty() const { return data_.indices.empty(); }
  // Unique for the life of the process (never reused, unlike an address); GPU caches key by it.
  uint64_t serial() const { return serial_; }

  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

 private:
  Mesh() = default;
  std::string name_;
  MeshData data_;
  std::vector<Vec3> outlineNormals_;
  Bounds bounds_;
  MeshLod coarser_;
  uint64_t serial_ = 0;
};

// The triangles of a faceted mesh (each triangle's three normals equal) on shared corners, for
// drawing with each face's shade taken from its triangle's last vertex (flat interpolation):
// one vertex per corner position where it can serve, another only where two faces would both
// need it last. Same triangles in the same winding, uvs left empty. Empty data when some
// triangle is not flat, or the mesh is empty.
MeshData SharedCornerFacets(const Mesh& mesh);

// Procedural shapes, centred on the origin unless noted. The same arguments return the same
// Mesh object. Sizes are world units; segment counts are clamped to sensible minimums.
struct Primitives {
  // 24 vertices, 36 indices; flat faces, each face's uvs 0..1.
  static std::shared_ptr<const Mesh> Box(const Vec3& size = Vec3(1, 1, 1));
  // A box with its edges and corners chamfered by `bevel` (clamped to under half the
  // smallest side); flat-shaded facets catch the light like a cut gem.
  static std::shared_ptr<const Mesh> BevelBox(const Vec3& size = Vec3(1, 1, 1), float bevel = 0.08f);
  // Upright along y, `height` tall, capped.
  static std::shared_ptr<const Mesh> Cylinder(float radius = 0.5f, float height = 1.f, int segments = 16);
  // Base at y = -height/2, apex at +height/2, capped base.
  static std::shared_ptr<const Mesh> Cone(float radius = 0.5f, float height = 1.f, int segments = 16);
  static std::shared_ptr<const Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
  // Upright along y; `height` is the total height including the two hemispheres
  // (raised to 2 * radius when smaller).
  static std::shared_ptr<const Mesh> Capsule(float radius = 0.5f, float height = 2.f, int segments = 16);
  // In the xz plane at y = 0, facing +y; `subdivisions` quads per side.
  static std::shared_ptr<const Mesh> Plane(const Vec2& size = Vec2(1, 1), int subdivisions = 1);
  // A faceted low-poly boulder about `radius` in size; the same seed gives the same rock.
  static std::shared_ptr<const Mesh> Rock(uint32_t seed, float radius = 0.5f, float roughness = 0.25f);
  // The same boulder with a quarter of the facets (20): its outer corners are Rock's.
  static std::shared_ptr<const Mesh> CoarseRock(uint32_t seed, float radius = 0.5f, float roughness = 0.25f);

  // Number of distinct meshes in the cache (for tests).
  static size_t CachedCount();
};

}  // namespace engine
