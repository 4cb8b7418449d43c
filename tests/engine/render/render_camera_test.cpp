// Camera projections in the left-handed convention, round trips, frustum culling, shake
// and the choice of the main camera.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera.h"
#include "engine/world.h"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  Camera& MakeCamera(const Vec3& pos, const Vec3& euler) {
    GameObject& obj = world.CreateObject("cam");
    obj.transform().SetPosition(pos);
    obj.transform().SetEulerAngles(euler);
    Camera& cam = obj.AddComponent<Camera>();
    cam.SetViewport(540, 960);
    return cam;
  }
  World world;
};

TEST_F(CameraTest, LeftHandedAxesLandWhereThePlayerExpects) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  Vec3 ahead = cam.WorldToScreenPoint({0, 0, 5});
  EXPECT_NEAR(ahead.x, 270, 1e-3);
  EXPECT_NEAR(ahead.y, 480, 1e-3);
  EXPECT_NEAR(ahead.z, 5, 1e-4);  // +z is in front
  EXPECT_GT(cam.WorldToScreenPoint({1, 0, 5}).x, 270);  // +x is right of centre
  EXPECT_LT(cam.WorldToScreenPoint({0, 1, 5}).y, 480);  // +y is up: smaller y (top-left origin)
  EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0);   // behind the camera

  // A positive yaw turns the view from +z towards +x.
  Camera& turned = MakeCamera({0, 0, 0}, {0, 90, 0});
  Vec3 p = turned.WorldToScreenPoint({5, 0, 0});
  EXPECT_NEAR(p.x, 270, 1e-2);
  EXPECT_NEAR(p.z, 5, 1e-4);
  // Looking down (pitch +) puts points below the camera ahead of it.
  Camera& down = MakeCamera({0, 10, 0}, {90, 0, 0});
  EXPECT_NEAR(down.WorldToScreenPoint({0, 0, 0}).z, 10, 1e-3);
  EXPECT_LT(down.WorldToScreenPoint({0, 0, 1}).y, 480);  // +z is "up" on screen when looking down
}

TEST_F(CameraTest, ScreenAndWorldRoundTrip) {
  Camera& cam = MakeCamera({3, 8, -6}, {50, 20, 0});
  cam.fieldOfView = 45;
  const Vec3 points[] = {{0, 0, 0}, {4, 1, 2}, {-3, 0.5f, 5}, {10, -2, 12}};
  for (const Vec3& p : points) {
    Vec3 s = cam.WorldToScreenPoint(p);
    ASSERT_GT(s.z, 0);
    Vec3 back = cam.ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(back, p), 0, 1e-3) << "point " << p.x << "," << p.y << "," << p.z;
    Ray ray = cam.ScreenPointToRay({s.x, s.y});
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5);
    Vec3 toP = p - ray.origin;
    float along = glm::dot(toP, ray.direction);
    EXPECT_GT(along, 0);  // the point is ahead along the ray
    EXPECT_NEAR(glm::distance(ray.GetPoint(along), p), 0, 1e-3);
  }
  // The centre pixel's ray is the camera's forward.
  Ray centre = cam.ScreenPointToRay({270, 480});
  EXPECT_NEAR(glm::dot(centre.direction, cam.transform().forward()), 1, 1e-5);
}

TEST_F(CameraTest, FrustumKeepsWhatIsSeenAndDropsTheRest) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam.farClip = 100;
  Frustum f = cam.frustum();
  struct Case {
    Vec3 centre;
    float half;
    bool visible;
  } cases[] = {
      {{0, 0, 10}, 0.5f, true},     // straight ahead
      {{0, 0, -10}, 0.5f, false},   // behind
      {{40, 0, 10}, 0.5f, false},   // far outside the side planes
      {{0, 40, 10}, 0.5f, false},   // above the top plane
      {{0, 0, 150}, 0.5f, false},   // beyond the far plane
      {{0, 0, 0.1f}, 0.05f, false}, // nearer than the near plane
      {{0, 0, 0}, 1.f, true},       // crosses the near plane
      {{3.5f, 0, 10}, 1.f, true},   // straddles the right plane (half width at z = 10 is 3.25)
      {{5, 0, 10}, 1.f, false},     // just past it
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.Intersects({c.centre, Vec3(c.half)}), c.visible) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
}

TEST_F(CameraTest, ShakeMovesTheViewWithinItsAmplitudeAndNeverTheTransform) {
  Camera& cam = MakeCamera({1, 2, 3}, {0, 0, 0});
  world.Step(0.1f);
  EXPECT_EQ(cam.viewPosition(), Vec3(1, 2, 3));
  cam.shakeAmplitude = 2;
  float maxOffset = 0;
  for (int i = 0; i < 30; ++i) {
    world.Step(1 / 60.f);
    maxOffset = std::max(maxOffset, glm::distance(cam.viewPosition(), Vec3(1, 2, 3)));
  }
  EXPECT_GT(maxOffset, 0.01f);
  EXPECT_LE(maxOffset, 2 * 0.05f * std::sqrt(3.f) + 1e-4f);
  EXPECT_EQ(cam.transform().position(), Vec3(1, 2, 3));
  cam.shakeAmplitude = 0;
  EXPECT_EQ(cam.viewPosition(), Vec3(1, 2, 3));
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
  EXPECT_EQ(Camera::Main(world), nullptr);
  Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera& tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::Main(world), &first);
  tagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(world), &tagged);
  tagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(world), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
}

}  // namespace
}  // namespace engine
