// Bodies: landing with gravity, sliding along walls, force modes, constraints, kinematic
// moves and fast falls.
#include <cmath>

#include "engine/log.h"
#include "physics_fixture.h"

namespace engine::physics_test {
namespace {

// Builds small scenes, advances the simulation by whole steps, then checks where the bodies are,
// how fast they move and whether they count as grounded. A typical test creates an object, gives
// it a collider, attaches a Rigidbody and only then steps. The landing and force tests read their
// scenes and expected numbers from tables, so a new case is a new row. Worked distances rely on
// the fixed step of 0.02 s; the slope test instead advances a World of its own by 1/60 s at a
// time.
enum class BodyShape { Sphere, Capsule, Box };
enum class Floor { OneBox, UnitBlocks };

struct LandingCase {
  const char* name;
  BodyShape shape;
  Floor floor;
  // Expected y of the body's centre at rest. The floor top is at y = 0, so this is half the
  // shape's height: 0.5 for the sphere and box, 1.0 for the capsule.
  float restHeight;
};

class RigidbodyLanding : public PhysicsFixture, public ::testing::WithParamInterface<LandingCase> {};

INSTANTIATE_TEST_SUITE_P(
    Rigidbody, RigidbodyLanding,
    ::testing::Values(LandingCase{"SphereOnBox", BodyShape::Sphere, Floor::OneBox, 0.5f},
                      LandingCase{"CapsuleOnBox", BodyShape::Capsule, Floor::OneBox, 1.0f},
                      LandingCase{"BoxOnBox", BodyShape::Box, Floor::OneBox, 0.5f},
                      LandingCase{"SphereOnBlockSeams", BodyShape::Sphere, Floor::UnitBlocks, 0.5f},
                      LandingCase{"CapsuleOnBlockSeams", BodyShape::Capsule, Floor::UnitBlocks, 1.0f},
                      LandingCase{"BoxOnBlockSeams", BodyShape::Box, Floor::UnitBlocks, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// Dropped from 3 units over a corner where blocks meet (or over one wide box): it comes to
// rest on the top at y = 0 without drifting sideways.
TEST_P(RigidbodyLanding, ComesToRestOnTheGround) {
  const LandingCase& c = GetParam();
  if (c.floor == Floor::OneBox) {
    // Centred at -0.5 and 1 thick, so the top face lies at y = 0, as it does for the blocks below.
    Box(Make("ground", Vec3(0, -0.5f, 0)), Vec3(20, 1, 20));
  } else {
    // Blocks centred on whole numbers meet at half numbers, so the body at x = z = 0.5 comes down
    // where four of them share a corner.
    for (int x = -3; x <= 3; ++x)
      for (int z = -3; z <= 3; ++z) Box(Make("block", Vec3(float(x), -0.5f, float(z))));
  }
  GameObject& body = Make("body", Vec3(0.5f, 3, 0.5f));
  switch (c.shape) {
    case BodyShape::Sphere: Sphere(body); break;
    case BodyShape::Capsule: Capsule(body); break;
    case BodyShape::Box: Box(body); break;
  }
  Rigidbody& rb = Body(body, false);
  // Checked in mid-air first, so that a body that never fell, or was grounded from the start,
  // cannot pass. With gravity near 9.8 it has dropped about 0.44 by now and falls at about 2.9.
  StepSeconds(0.3f);
  EXPECT_FALSE(rb.isGrounded()) << "still falling";
  EXPECT_LT(rb.velocity().y, -2.f);
  StepSeconds(2);
  const Vec3 p = body.transform().position();
  EXPECT_NEAR(p.y, c.restHeight, 0.01f);
  // Tighter than the height check: a contact normal taken from the hidden side of a block at a
  // seam would push the body sideways and show up here.
  EXPECT_NEAR(p.x, 0.5f, 1e-3f);
  EXPECT_NEAR(p.z, 0.5f, 1e-3f);
  EXPECT_TRUE(rb.isGrounded());
  EXPECT_NEAR(rb.groundNormal().y, 1, 1e-4f);
  // Gravity adds speed on every step, so the contact has to cancel it each time; a single step's
  // worth left over would already exceed this limit.
  EXPECT_LT(glm::length(rb.velocity()), 1e-3f);
}

class RigidbodyMotion : public PhysicsFixture {};

TEST_F(RigidbodyMotion, SlidesAlongAWallKeepingTheTangentialVelocity) {
  Box(Make("ground", Vec3(0, -0.5f, 0)), Vec3(40, 1, 40));
  Box(Make("wall", Vec3(2, 1.5f, 0)), Vec3(1, 3, 40));  // face at x = 1.5
  GameObject& body = Make("body", Vec3(0, 1, 0));
  Capsule(body);
  Rigidbody& rb = Body(body, false);
  // Without the wall the body would reach x = 4 in this second. It touches after about 0.25 s, and
  // from then on only the x part of its velocity may be lost.
  rb.SetVelocity(Vec3(4, 0, 3));
  StepSeconds(1);
  const Vec3 p = body.transform().position();
  EXPECT_NEAR(p.x, 1.0f, 0.01f);  // against the wall: its face minus the radius
  EXPECT_NEAR(p.z, 3.0f, 0.05f);  // kept sliding at 3 units per second
  EXPECT_NEAR(p.y, 1.0f, 0.01f);
  EXPECT_NEAR(rb.velocity().x, 0, 1e-4f);
  EXPECT_NEAR(rb.velocity().z, 3, 1e-4f);

  // A wall turned 45 degrees deflects the body along its face.
  GameObject& slant = Make("slant", Vec3(0, 1.5f, 8));
  // Turning 45 degrees about y points the slab's long z axis along (1, 0, 1) and its thin x axis,
  // the face normal, along (1, 0, -1). The two dot products below use these directions.
  slant.transform().SetEulerAngles(Vec3(0, 45, 0));
  Box(slant, Vec3(1, 3, 20));
  GameObject& ball = Make("ball", Vec3(-3, 0.5f, 2));
  Sphere(ball);
  Rigidbody& rb2 = Body(ball, false);
  // The ball starts about 2.12 from the slab's centre plane and touches at 1.0 (half the thickness
  // plus the radius). It closes in at 4 * 0.707 = 2.83 per second, so it hits after about 0.4 s
  // and has time left to slide.
  rb2.SetVelocity(Vec3(0, 0, 4));
  StepSeconds(1);
  // The part of the incoming velocity that lies along the face is 4 * 0.707 = 2.83, so 2.5 leaves
  // a little room for loss.
  EXPECT_GT(glm::dot(rb2.velocity(), glm::normalize(Vec3(1, 0, 1))), 2.5f);          // along the face
  EXPECT_NEAR(glm::dot(rb2.velocity(), glm::normalize(Vec3(1, 0, -1))), 0, 1e-3f);  // not into it
}

// One AddForce call and the velocity expected at two moments, which tells modes that act at once
// from modes that act over the next step.
struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass;
  bool kinematic;
  Vec3 force;
  Vec3 velocityNow;        // right after AddForce
  Vec3 velocityAfterStep;  // after one fixed step without gravity
};

class RigidbodyForces : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

// The numbers follow from the 0.02 s step: Force 10 on mass 2 gives 10 / 2 * 0.02 = 0.1,
// Acceleration 10 leaves the mass out and gives 0.2, and Impulse 5 on mass 10 gives 0.5 at once.
INSTANTIATE_TEST_SUITE_P(
    Rigidbody, RigidbodyForces,
    ::testing::Values(
        ForceCase{"VelocityChangeIgnoresMass", ForceMode::VelocityChange, 10, false, {0, 0, 5}, {0, 0, 5}, {0, 0, 5}},
        ForceCase{"VelocityChangeLight", ForceMode::VelocityChange, 0.1f, false, {0, 0, 5}, {0, 0, 5}, {0, 0, 5}},
        ForceCase{"ImpulseDividesByMass", ForceMode::Impulse, 10, false, {0, 0, 5}, {0, 0, 0.5f}, {0, 0, 0.5f}},
        ForceCase{"ForceOverOneStep", ForceMode::Force, 2, false, {10, 0, 0}, {0, 0, 0}, {0.1f, 0, 0}},
        ForceCase{"AccelerationOverOneStep", ForceMode::Acceleration, 2, false, {10, 0, 0}, {0, 0, 0}, {0.2f, 0, 0}},
        ForceCase{"KinematicIgnoresForces", ForceMode::VelocityChange, 1, true, {0, 0, 5}, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RigidbodyForces, ChangeTheVelocityAsTheModeSays) {
  const ForceCase& c = GetParam();
  GameObject& o = Make("o", Vec3(0));
  Sphere(o);
  Rigidbody& rb = Body(o, c.kinematic);
  rb.SetUseGravity(false);
  rb.SetMass(c.mass);
  // The body has no velocity yet, so this step leaves it at the origin and the position check
  // further down measures the motion of exactly one step.
  StepFixed();
  rb.AddForce(c.force, c.mode);
  EXPECT_NEAR(glm::distance(rb.velocity(), c.velocityNow), 0, 1e-5f);
  StepFixed();
  EXPECT_NEAR(glm::distance(rb.velocity(), c.velocityAfterStep), 0, 1e-5f);
  // The step must move the body with the velocity it has just updated: the Force case travels 0.1
  // * 0.02 = 0.002, not zero.
  EXPECT_NEAR(glm::distance(o.transform().position(), c.velocityAfterStep * 0.02f), 0, 1e-5f);
  StepFixed();  // forces last one step; velocities stay
  EXPECT_NEAR(glm::distance(rb.velocity(), c.velocityAfterStep), 0, 1e-5f);
}

TEST_F(RigidbodyMotion, ConstraintsFreezeAxes) {
  GameObject& hover = Make("hover", Vec3(0, 5, 0));
  Sphere(hover);
  Rigidbody& a = Body(hover, false);
  // Gravity stays on for this body, so the frozen y axis has to hold against both gravity and the
  // upward velocity of 3 set next, while x still moves freely.
  a.SetConstraints(kFreezePositionY | kFreezeRotation);
  a.SetVelocity(Vec3(1, 3, 0));
  a.SetAngularVelocity(Vec3(0, 2, 0));
  GameObject& spin = Make("spin", Vec3(10, 5, 0));
  Sphere(spin);
  Rigidbody& b = Body(spin, false);
  b.SetUseGravity(false);
  b.SetAngularVelocity(Vec3(0, 2, 0));
  StepSeconds(0.5f);
  EXPECT_NEAR(hover.transform().position().y, 5, 1e-5f);
  EXPECT_NEAR(hover.transform().position().x, 0.5f, 1e-4f);
  // A quaternion and its negative are the same rotation, hence the absolute value; 1 means the
  // body has not turned at all.
  EXPECT_NEAR(glm::abs(glm::dot(hover.transform().rotation(), Quat(1, 0, 0, 0))), 1, 1e-6f);
  EXPECT_NEAR(spin.transform().eulerAngles().y, 1.0f * kRad2Deg, 0.01f);  // 2 rad/s for 0.5 s
}

TEST_F(RigidbodyMotion, KinematicBodiesGoWhereTheyAreToldAndPushDynamicOnes) {
  Box(Make("ground", Vec3(0, -0.5f, 0)), Vec3(40, 1, 40));
  GameObject& pusher = Make("pusher", Vec3(-2, 1, 0));
  Box(pusher, Vec3(1, 2, 1));
  Rigidbody& k = Body(pusher, true);
  GameObject& ball = Make("ball", Vec3(0, 0.5f, 0));
  Sphere(ball);
  Body(ball, false);
  StepFixed();
  for (int i = 1; i <= 40; ++i) {  // sweep the pusher through where the ball was
    // The target is computed from i rather than added up, so rounding does not build up over the
    // 40 moves from x = -2 to x = 0.
    k.MovePosition(Vec3(-2 + 0.05f * i, 1, 0));
    StepFixed();
  }
  EXPECT_NEAR(pusher.transform().position().x, 0.f, 1e-5f);  // exactly where it was sent
  // The pusher's face ends at x = 0.5 and the ball's radius is 0.5. The slack of 0.06 is just over
  // the 0.05 the pusher covers in one step, so the ball may lag by about one move.
  EXPECT_GE(ball.transform().position().x, 0.5f + 0.5f - 0.06f);  // ahead of the pusher's face
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyMotion, TwoDynamicBodiesShareThePushApart) {
  physics.SetGravity(Vec3(0));
  GameObject& a = Make("a", Vec3(0, 0, 0));
  GameObject& b = Make("b", Vec3(0.6f, 0, 0));  // 0.4 deep in each other
  Sphere(a);
  Sphere(b);
  Body(a, false);
  Body(b, false);
  StepFixed();
  const float ax = a.transform().position().x, bx = b.transform().position().x;
  // Only the sharing is checked, not full separation: after one step both bodies must have moved,
  // and the first by less than the whole 0.4 overlap.
  EXPECT_LT(ax, -0.01f);
  EXPECT_GT(ax, -0.4f + 0.01f) << "the first does not take the whole depth";
  EXPECT_GT(bx, 0.6f + 0.01f) << "the second is pushed too";
}

// A sphere dropped onto a wide slab tilted about x: grounded while the contact is within 45
// degrees of up.
TEST_F(RigidbodyMotion, GroundedOnlyOnSlopesUpToFortyFiveDegrees) {
  struct Case {
    float degrees;
    bool grounded;
  };
  for (const Case c : {Case{0, true}, Case{30, true}, Case{44, true}, Case{46, false}, Case{60, false}}) {
    SCOPED_TRACE(c.degrees);
    // A fresh world for each angle keeps the slab and ball of one case out of the next.
    World w;
    GameObject& slab = w.CreateObject("slab");
    slab.transform().SetEulerAngles(Vec3(c.degrees, 0, 0));
    slab.AddComponent<BoxCollider>().SetSize(Vec3(40, 1, 40));
    const Vec3 up = slab.transform().rotation() * Vec3(0, 1, 0);
    GameObject& ball = w.CreateObject("ball");
    // The slab's top is 0.5 from its centre and the radius is 0.5, so contact is at 1.0 along up;
    // 1.02 leaves a gap of 0.02 to fall through.
    ball.transform().SetPosition(up * 1.02f);
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    Rigidbody& rb = ball.AddComponent<Rigidbody>();
    bool everGrounded = false;
    for (int i = 0; i < 30; ++i) {
      w.Step(1.f / 60);
      // Latched over all 30 steps: on a steep slab a single grounded step is enough to fail the
      // case, while a shallow one needs only one to pass.
      everGrounded = everGrounded || rb.isGrounded();
    }
    // On the slab (not fallen through or off): the centre one radius above its top.
    EXPECT_NEAR(glm::dot(ball.transform().position(), up), 1.0f, 0.02f);
    EXPECT_EQ(everGrounded, c.grounded);
    if (c.grounded) {
      EXPECT_NEAR(rb.groundNormal().y, std::cos(glm::radians(c.degrees)), 1e-3f);
    }
  }
}

TEST_F(RigidbodyMotion, FastFallDoesNotPassThroughAThinFloor) {
  Box(Make("floor", Vec3(0, -0.1f, 0)), Vec3(10, 0.2f, 10));
  GameObject& o = Make("o", Vec3(0, 3, 0));
  Sphere(o, 0.25f);
  Rigidbody& rb = Body(o, false);
  // The centre passes roughly 2.2, 1.4 and 0.6 and would next be near -0.2, at the floor's
  // underside, so looking for overlaps only at the end of each step is not enough.
  rb.SetVelocity(Vec3(0, -40, 0));  // 0.8 units per step, four times the floor's thickness
  StepSeconds(0.5f);
  EXPECT_NEAR(o.transform().position().y, 0.25f, 0.01f);
  EXPECT_TRUE(rb.isGrounded());
}

TEST_F(RigidbodyMotion, BadValuesAreRefusedWithAMessage) {
  GameObject& o = Make("crate", Vec3(0));
  Rigidbody& rb = Body(o, false);
  SphereCollider& s = Sphere(o, 0.5f);
  // Created after the setup, so the count below covers only the three refused calls.
  LogCapture capture;
  rb.SetMass(0);
  s.SetRadius(-1);
  s.SetCenter(Vec3(NAN, 0, 0));
  EXPECT_EQ(rb.mass(), 1.f);
  EXPECT_EQ(s.radius(), 0.5f);
  EXPECT_EQ(s.center(), Vec3(0));
  // One message for each refused call, and the old values stay in place.
  ASSERT_EQ(capture.lines().size(), 3u);
  EXPECT_TRUE(capture.Contains("crate"));
}

}  // namespace
}  // namespace engine::physics_test
