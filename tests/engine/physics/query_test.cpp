// Queries: overlap sphere / box by layer mask and trigger flag, hit order, the sphere cast,
// and when the queries see colliders that were added or moved. Also the layer table and
// collider bounds under scale and rotation.
#include <cmath>

#include "engine/log.h"
#include "physics_fixture.h"

namespace engine::physics_test {
namespace {

// Places colliders at hand-computed distances from a query and checks which ones come back, in
// what order, and after which changes. The tests tag objects with On and turn hit lists into
// object names with Names, so the expectations can be read against the scene built above them.
// Most queries run straight after the objects are made, with no step in between. A parameterised
// suite at the end builds one collider per case under a scaled parent and compares its world
// bounds instead.
class OverlapQueries : public PhysicsFixture {
 protected:
  // Runs before each test of the suite, so the same pairs are defined again and again; that works
  // because an identical definition is accepted, as PhysicsLayers checks below.
  void SetUp() override {
    LayerMask::DefineLayer(8, "Block");
    LayerMask::DefineLayer(10, "Wall");
  }
  // The layer must be defined already: NameToLayer gives -1 for an unknown name, and that would go
  // straight into SetLayer. Returning the object lets the call sit inside Box(...).
  GameObject& On(const char* layer, GameObject& o) {
    o.SetLayer(LayerMask::NameToLayer(layer));
    return o;
  }
  // Keeps the order of the hits, so comparing the result also checks nearest-first order.
  static Strings Names(const std::vector<Collider*>& cs) {
    Strings out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    return out;
  }
};

TEST_F(OverlapQueries, LayerMaskAndTriggerFlagFilter) {
  Box(On("Block", Make("b0", Vec3(0))));
  Box(On("Block", Make("b1", Vec3(1.2f, 0, 0))));    // surface 0.7 away
  Box(On("Block", Make("b3", Vec3(3, 0, 0))));       // 2.5 away: outside
  Box(On("Wall", Make("wall", Vec3(0, 0, 1.6f))));   // 1.1 away
  Sphere(Make("ball", Vec3(0, 1.4f, 0)), 0.5f, true);  // trigger on Default, 0.9 away
  std::vector<Collider*> out;

  EXPECT_EQ(physics.OverlapSphere(Vec3(0), 1.5f, LayerMask::GetMask({"Block"}), out), 2u);
  EXPECT_EQ(Names(out), (Strings{"b0", "b1"}));
  physics.OverlapSphere(Vec3(0), 1.5f, LayerMask::GetMask({"Block", "Wall"}), out);
  EXPECT_EQ(Names(out), (Strings{"b0", "b1", "wall"}));
  physics.OverlapSphere(Vec3(0), 1.5f, LayerMask::kAll, out);
  // Surface distances are 0, 0.7, 0.9 and 1.1, so the trigger ball sorts between b1 and the wall
  // although it was created last.
  EXPECT_EQ(Names(out), (Strings{"b0", "b1", "ball", "wall"}));
  physics.OverlapSphere(Vec3(0), 1.5f, LayerMask::kAll, out, QueryTriggers::Ignore);
  EXPECT_EQ(Names(out), (Strings{"b0", "b1", "wall"}));
  EXPECT_FALSE(physics.CheckSphere(Vec3(0, 5, 0), 1.5f, LayerMask::kAll));
  // The sphere's lowest point is y = 1.8 and the ball's top is 1.9, while b0 ends at 0.5. The
  // trigger is the only thing in reach, so ignoring triggers turns the answer to false.
  EXPECT_TRUE(physics.CheckSphere(Vec3(0, 2, 0), 0.2f, LayerMask::kAll));
  EXPECT_FALSE(physics.CheckSphere(Vec3(0, 2, 0), 0.2f, LayerMask::kAll, QueryTriggers::Ignore));

  // Box queries use the same filters; a turned box reaches further along its diagonal.
  physics.OverlapBox(Vec3(0), Vec3(0.9f, 0.1f, 0.1f), Quat(1, 0, 0, 0), LayerMask::kAll, out);
  // The box reaches x = 0.9 and b1 starts at 0.7. It is only 0.1 high, so it stays below the ball,
  // whose lowest point is 0.9.
  EXPECT_EQ(Names(out), (Strings{"b0", "b1"}));
  EXPECT_FALSE(physics.CheckBox(Vec3(1.1f, 0, 1.1f), Vec3(0.5f), Quat(1, 0, 0, 0), LayerMask::kAll));
  // Unturned, the box starts at 0.6 on x and z and misses b1, which ends at z = 0.5. Turned by 45
  // degrees its corner reaches 0.707 from the centre, to z = 0.393, and enters b1.
  EXPECT_TRUE(physics.CheckBox(Vec3(1.1f, 0, 1.1f), Vec3(0.5f), EulerToQuat(Vec3(0, 45, 0)), LayerMask::kAll));
}

TEST_F(OverlapQueries, HitsComeNearestFirstThenByIdInEveryRun) {
  // Six spheres whose surfaces are equally far from the centre, and two nearer ones.
  const Vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // Each tie has its surface at 1.5 - 0.5 = 1.0 from the centre; near is at 0.1 and mid at 0.4,
  // all within the radius of 1.2.
  for (int i = 0; i < 6; ++i) Sphere(Make("tie" + std::to_string(i), dirs[i] * 1.5f), 0.5f);
  Sphere(Make("near", Vec3(0.2f, 0, 0)), 0.1f);
  Sphere(Make("mid", Vec3(0, 0, 0.9f)), 0.5f);
  std::vector<Collider*> first, again;
  physics.OverlapSphere(Vec3(0), 1.2f, LayerMask::kAll, first);
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(first[0]->gameObject().name(), "near");
  EXPECT_EQ(first[1]->gameObject().name(), "mid");
  // Starts at 3 because the first tie is at index 2; from there on only the id index decides the
  // order.
  for (size_t i = 3; i < first.size(); ++i) EXPECT_LT(first[i - 1]->id().index, first[i]->id().index);

  // Colliders far outside the query and two more steps must not disturb the order of the equal
  // hits.
  for (int i = 0; i < 5; ++i) Box(Make("elsewhere", Vec3(20.f + i, 0, 0)));
  StepFixed(2);
  physics.OverlapSphere(Vec3(0), 1.2f, LayerMask::kAll, again);
  EXPECT_EQ(first, again);

  Collider* two[2];
  // With room for two of the eight matches, the span overload returns the number written and keeps
  // the nearest two, not just the first two it comes across.
  EXPECT_EQ(physics.OverlapSphere(Vec3(0), 1.2f, LayerMask::kAll, std::span<Collider*>(two)), 2u);
  EXPECT_EQ(two[0], first[0]);
  EXPECT_EQ(two[1], first[1]);
}

TEST_F(OverlapQueries, WideQueriesAndOversizeColliders) {
  Box(Make("ground", Vec3(0, -0.5f, 0)), Vec3(400, 1, 400));  // spans far more than 64 cells
  for (int i = 0; i < 10; ++i) Sphere(Make("s", Vec3(i * 7.f, 3, 0)), 0.5f);
  std::vector<Collider*> out;
  // The ground's top is y = 0 and it extends 200 units each way, so this sphere, reaching down to
  // -0.1 far from the ground's centre, must still find it.
  EXPECT_EQ(physics.OverlapSphere(Vec3(150, 0.1f, -150), 0.2f, LayerMask::kAll, out), 1u);
  // Ten spheres and the ground, each reported once although the query is far larger than the
  // scene.
  EXPECT_EQ(physics.OverlapSphere(Vec3(30, 3, 0), 1000, LayerMask::kAll, out), 11u);
}

TEST_F(OverlapQueries, SphereCastReportsEveryHitOnItsPathInOrder) {
  Box(On("Block", Make("start", Vec3(0, 0.5f, 0))));       // overlaps the sphere at the origin
  Box(On("Block", Make("b2", Vec3(2, 0, 0))));
  Box(On("Block", Make("b4", Vec3(4, 0, 0))));
  Box(On("Block", Make("behind", Vec3(-3, 0, 0))));
  Box(On("Block", Make("aside", Vec3(3, 0, 2))));
  Box(On("Block", Make("edge", Vec3(8, 0.6f, 0))));        // only its lower edge is in reach
  Sphere(Make("ball", Vec3(9.5f, 0, 0)), 0.5f);
  Capsule(Make("pill", Vec3(10.5f, 0, 0)), 0.5f, 3, false, CapsuleCollider::Axis::Z);
  Sphere(Make("far", Vec3(12, 0, 0)), 0.5f);
  std::vector<RaycastHit> hits;
  // The direction has length 2, yet the reported distances are in world units, so its length must
  // not scale them. The far sphere would be touched at 12 - 0.5 - 0.25 = 11.25, beyond the limit
  // of 10.
  ASSERT_EQ(physics.SphereCastAll(Vec3(0), 0.25f, Vec3(2, 0, 0), 10, LayerMask::kAll, hits), 6u);
  // A flat face is hit when the centre is one radius short of it: b2 starts at 1.5, giving 1.25.
  // The edge box starts 0.1 above the path, so the sphere meets its lower edge later, at 7.5 -
  // 0.229 = 7.271.
  const std::pair<const char*, float> expected[] = {
      {"start", 0}, {"b2", 1.25f}, {"b4", 3.25f}, {"edge", 7.5f - std::sqrt(0.25f * 0.25f - 0.01f)},
      {"ball", 8.75f}, {"pill", 9.75f}};
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].collider->gameObject().name(), expected[i].first);
    EXPECT_NEAR(hits[i].distance, expected[i].second, 1e-4f) << expected[i].first;
  }
  // A collider overlapped at the start has distance 0, and its normal is the reversed cast
  // direction.
  EXPECT_EQ(hits[0].normal, Vec3(-1, 0, 0));
  EXPECT_NEAR(glm::distance(hits[1].normal, Vec3(-1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(hits[1].point, Vec3(1.5f, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(hits[3].normal.y, -0.4f, 1e-3f);  // from the edge at height 0.1 to the centre

  // Everything tagged Block drops out, which leaves the ball and the pill on the default layer.
  EXPECT_EQ(physics.SphereCastAll(Vec3(0), 0.25f, Vec3(1, 0, 0), 10, ~LayerMask::GetMask({"Block"}), hits), 2u);
  RaycastHit hit;
  // At y = -0.2 the ray passes under the start box, whose bottom is y = 0, and meets b2's face at
  // x = 1.5.
  ASSERT_TRUE(physics.Raycast(Vec3(0, -0.2f, 0), Vec3(1, 0, 0), 100, LayerMask::kAll, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "b2");
  EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
  // The near face of behind is at x = -2.5, so a ray of length 2 stops short of it and an
  // unlimited one hits.
  EXPECT_FALSE(physics.Raycast(Vec3(0, -0.2f, 0), Vec3(-1, 0, 0), 2, LayerMask::kAll, hit));
  EXPECT_TRUE(physics.Raycast(Vec3(0, -0.2f, 0), Vec3(-1, 0, 0), INFINITY, LayerMask::kAll, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "behind");
}

TEST_F(OverlapQueries, AddedOrMovedCollidersAreSeen) {
  std::vector<Collider*> out;
  // A pooled object switched on and then placed is found at its place at once.
  GameObject& pooled = Make("pooled", Vec3(0));
  Box(pooled);
  pooled.SetActive(false);
  StepFixed();
  pooled.SetActive(true);
  pooled.transform().SetPosition(Vec3(5, 0, 0));
  // No step runs between the move and this query.
  EXPECT_EQ(physics.OverlapSphere(Vec3(5, 0, 0), 0.1f, LayerMask::kAll, out), 1u);
  EXPECT_EQ(physics.OverlapSphere(Vec3(0), 0.1f, LayerMask::kAll, out), 0u);

  // A static collider moved later: the per-step check finds it; with no budget only
  // SyncTransform does.
  physics.SetStaticCheckBudget(0);
  pooled.transform().SetPosition(Vec3(10, 0, 0));
  StepFixed();
  // The step has skipped the moved collider, so the new place is still empty to queries until
  // SyncTransform is called.
  EXPECT_EQ(physics.OverlapSphere(Vec3(10, 0, 0), 0.1f, LayerMask::kAll, out), 0u);
  pooled.GetComponent<Collider>()->SyncTransform();
  EXPECT_EQ(physics.OverlapSphere(Vec3(10, 0, 0), 0.1f, LayerMask::kAll, out), 1u);
  physics.SetStaticCheckBudget(4096);
  pooled.transform().SetPosition(Vec3(20, 0, 0));
  pooled.SetLayer(LayerMask::NameToLayer("Wall"));
  StepFixed();
  // Finding it takes both the new position and the new layer, so one step must have picked up the
  // two changes.
  EXPECT_EQ(physics.OverlapSphere(Vec3(20, 0, 0), 0.1f, LayerMask::GetMask({"Wall"}), out), 1u);
  // A setter re-reads the shape before the next query.
  pooled.GetComponent<BoxCollider>()->SetSize(Vec3(9));
  // The box now spans 15.5 to 24.5 on x; at its old size it ended at 20.5. No step is needed after
  // the setter.
  EXPECT_EQ(physics.OverlapSphere(Vec3(24, 0, 0), 0.1f, LayerMask::kAll, out), 1u);
}

TEST(PhysicsLayers, NamesAreDefinedOnceAndUnknownNamesAreReported) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  EXPECT_TRUE(LayerMask::DefineLayer(20, "Mountain"));
  EXPECT_TRUE(LayerMask::DefineLayer(20, "Mountain"));
  LogCapture capture;
  // Three different refusals: a number that already has another name, a name that already has
  // another number, and 32, which is past the last bit of a 32-bit mask.
  EXPECT_FALSE(LayerMask::DefineLayer(20, "Door"));
  EXPECT_FALSE(LayerMask::DefineLayer(21, "Mountain"));
  EXPECT_FALSE(LayerMask::DefineLayer(32, "Far"));
  // Has to come before GetMask, which logs a line of its own for the unknown name. GetMask then
  // leaves that name out and still returns the bits of the other two.
  EXPECT_EQ(capture.lines().size(), 3u);
  EXPECT_EQ(LayerMask::GetMask({"Mountain", "NoSuchLayer", "Default"}), (1u << 20) | 1u);
  EXPECT_TRUE(capture.Contains("NoSuchLayer"));
  EXPECT_EQ(LayerMask::LayerToName(20), "Mountain");
}

// --- bounds under scale and rotation ------------------------------------------------

struct BoundsCase {
  const char* name;
  // Takes the base fixture because ColliderBounds is not declared yet. The cases cast it down to
  // ColliderBounds, which is valid only because the test passes itself.
  std::function<Collider&(PhysicsFixture&, GameObject&)> add;
  // Applied to the parent, while euler turns the child that carries the collider.
  Vec3 scale;
  Vec3 euler;
  Vec3 expectedSize;
};

// The using lines make the protected builders public, so the lambdas in the case table can call
// them from outside the class.
class ColliderBounds : public PhysicsFixture, public ::testing::WithParamInterface<BoundsCase> {
 public:
  using PhysicsFixture::Box;
  using PhysicsFixture::Capsule;
  using PhysicsFixture::Sphere;
};

INSTANTIATE_TEST_SUITE_P(
    Collider, ColliderBounds,
    ::testing::Values(
        BoundsCase{"BoxScaled", [](PhysicsFixture& f, GameObject& o) -> Collider& {
                     return static_cast<ColliderBounds&>(f).Box(o, Vec3(1, 2, 3));
                   }, {2, 1, 1}, {0, 0, 0}, {2, 2, 3}},
        BoundsCase{"BoxQuarterTurn", [](PhysicsFixture& f, GameObject& o) -> Collider& {
                     return static_cast<ColliderBounds&>(f).Box(o, Vec3(1, 2, 4));
                   }, {1, 1, 1}, {0, 90, 0}, {4, 2, 1}},
        BoundsCase{"SphereTakesLargestAxis", [](PhysicsFixture& f, GameObject& o) -> Collider& {
                     // The largest scale, 3, turns the radius into 1.5, so the bounds are 3 on
                     // each axis.
                     return static_cast<ColliderBounds&>(f).Sphere(o, 0.5f);
                   }, {1, 3, -2}, {0, 0, 0}, {3, 3, 3}},
        BoundsCase{"CapsuleAlongX", [](PhysicsFixture& f, GameObject& o) -> Collider& {
                     // Scale along the capsule's own axis stretches only its height, 3 to 6; the
                     // radius follows the other two axes and stays 0.5.
                     return static_cast<ColliderBounds&>(f).Capsule(o, 0.5f, 3, false, CapsuleCollider::Axis::X);
                   }, {2, 1, 1}, {0, 0, 0}, {6, 1, 1}},
        BoundsCase{"CapsuleRadiusFromCrossAxes", [](PhysicsFixture& f, GameObject& o) -> Collider& {
                     // The z scale raises the radius to 1.5. The diameter of 3 then exceeds the
                     // height of 2, so the capsule is as tall as a sphere of that radius.
                     return static_cast<ColliderBounds&>(f).Capsule(o, 0.5f, 2);
                   }, {1, 1, 3}, {0, 0, 0}, {3, 3, 3}},
        BoundsCase{"CapsuleTippedOver", [](PhysicsFixture& f, GameObject& o) -> Collider& {
                     return static_cast<ColliderBounds&>(f).Capsule(o, 0.5f, 4);
                   }, {1, 1, 1}, {0, 0, 90}, {4, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ColliderBounds, FollowTheTransform) {
  const BoundsCase& c = GetParam();
  GameObject& parent = Make("parent", Vec3(3, 0, 0));
  // Must be set before the child is placed: a later change of the parent's scale would move the
  // child away from the centre expected below.
  parent.transform().SetLocalScale(c.scale);
  GameObject& o = Make("o", Vec3(3, 1, 2), &parent.transform());
  o.transform().SetEulerAngles(c.euler);
  Collider& col = c.add(*this, o);
  // Qualified because the fixture class of the same name hides the engine's type in this
  // namespace.
  engine::ColliderBounds b = col.bounds();
  EXPECT_NEAR(glm::distance(b.size(), c.expectedSize), 0, 1e-4f)
      << b.size().x << " " << b.size().y << " " << b.size().z;
  EXPECT_NEAR(glm::distance(b.center(), Vec3(3, 1, 2)), 0, 1e-4f);
}

}  // namespace
}  // namespace engine::physics_test
