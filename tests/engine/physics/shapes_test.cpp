// The shape tests checked against their definitions on random cases: a sweep's distance is
// the first contact, a penetration's push is the smallest that separates along its normal,
// and the segment-box distance is the minimum over the segment.
#include <gtest/gtest.h>

#include <random>

#include "physics/shapes.h"

namespace engine::physics_detail {
namespace {

// Checks the shape queries against brute force on random input: sweeps against overlap tests along
// the path, penetration against moving the shape by the reported push, and segment distance
// against dense sampling. The helpers draw all values from one generator with a fixed seed, so a
// case number in a failure leads back to the same shapes as long as the order of draws is
// unchanged.
class PhysicsShapes : public ::testing::Test {
 protected:
  std::mt19937 rng{12345};
  float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  Vec3 V(float a, float b) { return {U(a, b), U(a, b), U(a, b)}; }
  Vec3 Dir() {
    // Redraws until the point falls inside the unit ball, which favours no direction as a cube's
    // corners would, and outside 0.1, which avoids dividing by a tiny length.
    for (;;) {
      Vec3 v = V(-1, 1);
      float l = glm::length(v);
      if (l > 0.1f && l <= 1) return v / l;
    }
  }
  Quat Rot() { return glm::normalize(Quat(U(-1, 1), U(-1, 1), U(-1, 1), U(-1, 1))); }
  // Box (turned or not), sphere or capsule near the origin.
  WorldShape Shape(int kind) {
    switch (kind % 4) {
      case 0: return MakeBox(V(-0.5f, 0.5f), V(0.2f, 1.2f), Rot());
      case 1: return MakeBox(V(-0.5f, 0.5f), V(0.2f, 1.2f), Quat(1, 0, 0, 0));
      case 2: return MakeSphere(V(-0.5f, 0.5f), U(0.2f, 1));
      default: {
        Vec3 c = V(-0.5f, 0.5f), d = Dir() * U(0.1f, 1);
        return MakeCapsule(c - d, c + d, U(0.2f, 0.8f));
      }
    }
  }
  static bool Touches(const WorldShape& s, const Vec3& c, float r) {
    float d;
    return SphereOverlap(s, c, r, d);
  }
};

TEST_F(PhysicsShapes, SweepDistanceIsTheFirstContact) {
  int hitsSeen = 0;
  for (int i = 0; i < 4000; ++i) {
    const WorldShape s = Shape(i);
    // Every fifth case has radius 0, a plain ray. Shapes repeat every four cases, so each kind
    // gets rays too.
    const float r = (i % 5 == 0) ? 0 : U(0.05f, 0.6f);
    const Vec3 origin = Dir() * U(2.5f, 4);
    // Aim roughly at the shape so that edges and corners are grazed often.
    const Vec3 dir = glm::normalize(V(-1.2f, 1.2f) - origin);
    SweepResult hit;
    const bool any = SweepSphere(s, origin, r, dir, 8, hit);
    if (Touches(s, origin, r)) {
      EXPECT_TRUE(any && hit.distance == 0);
      continue;
    }
    if (any) {
      ++hitsSeen;
      // Brackets the distance: 0.002 earlier must be clear and 0.002 later must touch. The
      // slightly larger radius in the second test lets a mere graze count.
      EXPECT_FALSE(Touches(s, origin + dir * (hit.distance - 2e-3f), r)) << "case " << i;
      EXPECT_TRUE(Touches(s, origin + dir * (hit.distance + 2e-3f), r + 1e-4f)) << "case " << i;
      EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f);
      EXPECT_LT(glm::dot(hit.normal, dir), 1e-4f) << "a contact normal faces the cast";
    } else {
      // A reported miss is walked in steps of 0.01 with the radius cut by 0.5%, so only a real
      // contact fails, not a graze within rounding.
      for (float t = 0; t <= 8; t += 0.01f)
        ASSERT_FALSE(Touches(s, origin + dir * t, r * 0.995f)) << "missed contact, case " << i << " at " << t;
    }
  }
  EXPECT_GT(hitsSeen, 1000);
}

TEST_F(PhysicsShapes, PenetrationIsTheSmallestPushAlongItsNormal) {
  int overlaps = 0;
  for (int i = 0; i < 4000; ++i) {
    // i % 4 picks the first kind and i / 4 + 1 the second, so 16 cases in a row cover every
    // ordered pair of kinds.
    const WorldShape a = Shape(i), b = Shape(i / 4 + 1);
    Contact c;
    const bool pen = Penetration(a, b, c);
    EXPECT_EQ(pen, Overlap(a, b));
    if (!pen) continue;
    ++overlaps;
    EXPECT_GT(c.depth, 0);
    EXPECT_NEAR(glm::length(c.normal), 1, 1e-4f);
    WorldShape moved = a;
    moved.Translate(c.normal * (c.depth + 1e-3f));
    EXPECT_FALSE(Overlap(moved, b)) << "case " << i;
    moved = a;
    moved.Translate(c.normal * (c.depth - 1e-2f));
    // A push 0.01 short must still overlap; very shallow contacts are left out because 0.01 is too
    // large a part of their depth.
    if (c.depth > 2e-2f) {
      EXPECT_TRUE(Overlap(moved, b)) << "case " << i;
    }
  }
  EXPECT_GT(overlaps, 2000);
}

TEST_F(PhysicsShapes, SegmentBoxDistanceIsTheMinimumAlongTheSegment) {
  for (int i = 0; i < 500; ++i) {
    // Every seventh segment has zero length, where a division by its length would fail.
    const Vec3 half = V(0.1f, 1), a = V(-2, 2), b = (i % 7 == 0) ? a : V(-2, 2);
    float t;
    const float d2 = SegmentBoxDistanceSq(a, b, half, t);
    float best = INFINITY;
    for (int k = 0; k <= 2000; ++k) {
      Vec3 p = a + (b - a) * (k / 2000.f);
      Vec3 e = p - glm::clamp(p, -half, half);
      best = std::min(best, glm::dot(e, e));
    }
    EXPECT_LE(d2, best + 1e-5f);
    EXPECT_NEAR(std::sqrt(d2), std::sqrt(best), 2e-3f);
    Vec3 p = a + (b - a) * t, e = p - glm::clamp(p, -half, half);
    EXPECT_NEAR(glm::dot(e, e), d2, 1e-5f);
  }
}

}  // namespace
}  // namespace engine::physics_detail
