// World-space collision shapes and the tests between them (private to the collision world).
//
//   Aabb          axis-aligned bounds
//   WorldShape    a collider in world space: a box (oriented) or a round shape, i.e. a segment
//                 swept by a radius (a sphere is a segment of length zero, a capsule otherwise)
//   Overlap       do two shapes share interior (touching is not overlapping)
//   Penetration   the push that separates two overlapping shapes (minimum translation)
//   SphereOverlap a query sphere against a shape, with the distance to its surface
//   SweepSphere   first contact of a sphere moving along a ray
// Helpers used by the above are exposed for the unit tests.
#pragma once

#include <glm/mat3x3.hpp>

#include "engine/math.h"

namespace engine::physics_detail {

struct Aabb {
  Vec3 min{0};
  Vec3 max{0};
  // Closed test: a pre-filter, the narrow tests decide.
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
           min.z <= o.max.z && o.min.z <= max.z;
  }
};

enum class ShapeKind : uint8_t { Box, Round };

struct WorldShape {
  ShapeKind kind = ShapeKind::Round;
  bool aligned = false;  // a box whose axes are the world axes: cheaper tests
  float radius = 0;      // round shapes
  Vec3 center{0};        // box centre, or the segment's midpoint
  Vec3 half{0};          // box half extents along its own axes
  glm::mat3 axes{1};     // box axes in world space, as columns
  Vec3 p0{0}, p1{0};     // round shapes: the segment

  Aabb Bounds() const;
  void Translate(const Vec3& d) {
    center += d;
    p0 += d;
    p1 += d;
  }
};

WorldShape MakeSphere(const Vec3& center, float radius);
WorldShape MakeCapsule(const Vec3& a, const Vec3& b, float radius);
WorldShape MakeBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation);

// Push a by normal * depth to separate it from b (normal is unit, depth > 0).
struct Contact {
  Vec3 normal{0, 1, 0};
  float depth = 0;
};

bool Overlap(const WorldShape& a, const WorldShape& b);
bool Penetration(const WorldShape& a, const WorldShape& b, Contact& out);

// Sphere (c, r) against s. surfaceDistance: from c to the surface of s, 0 when c is inside.
bool SphereOverlap(const WorldShape& s, const Vec3& c, float r, float& surfaceDistance);

struct SweepResult {
  float distance = 0;   // travel of the sphere's centre to first contact
  Vec3 normal{0};       // surface normal at the contact, facing the sphere
  Vec3 point{0};        // contact point on the shape
};
// dir is unit. A sphere that already overlaps s reports distance 0, normal -dir, point origin.
bool SweepSphere(const WorldShape& s, const Vec3& origin, float r, const Vec3& dir, float maxDistance,
                 SweepResult& out);

// --- helpers ---
// Parameters s, t in [0, 1] of the closest points of segments p0-p1 and q0-q1.
void ClosestSegmentSegment(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s, float& t);
Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);
// Squared distance from segment a-b to the box [-half, half]; t is the segment parameter.
float SegmentBoxDistanceSq(const Vec3& a, const Vec3& b, const Vec3& half, float& t);
// Smallest t in [0, tMax] where a ray (unit dir) meets a capsule / sphere; the origin is
// assumed outside.
bool RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float tMax, float& t);
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float tMax, float& t);

}  // namespace engine::physics_detail
