// Trigger pairs: every kind of shape pair, every way a pair ends, no double enter, and
// callbacks that change the world while they are being delivered.
#include <cmath>

#include "physics_fixture.h"

namespace engine::physics_test {
namespace {

// Moves colliders in and out of triggers and compares the enter and exit calls heard with an
// expected list. In an entry such as "a+b" the first name heard the second enter; "a-b" is the
// matching exit, and only objects given a recorder appear. Tests step the world, then compare
// either Take(), which returns what was heard since the previous call, or the raw log where the
// order of delivery matters. The number of open pairs is often checked as well, since a pair can
// end without anyone hearing it.
enum class Kind { Box, Sphere, Capsule, LyingCapsule, TurnedBox };

struct PairCase {
  const char* name;
  Kind a, b;
  Vec3 approach;   // unit direction from a to b
  float contact;   // centre distance at which they start touching
  bool bothMove = false;  // a has a body too: the pair is found from either side
};

class TriggerPairs : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {
 protected:
  // The turned box also rotates its object by 45 degrees about y, so that an edge rather than a
  // face points along x.
  void Add(GameObject& o, Kind k, bool trigger) {
    switch (k) {
      case Kind::Box: Box(o, Vec3(1), trigger); break;
      case Kind::TurnedBox:
        o.transform().SetEulerAngles(Vec3(0, 45, 0));
        Box(o, Vec3(1), trigger);
        break;
      case Kind::Sphere: Sphere(o, 0.5f, trigger); break;
      case Kind::Capsule: Capsule(o, 0.5f, 2, trigger); break;
      case Kind::LyingCapsule: Capsule(o, 0.5f, 2, trigger, CapsuleCollider::Axis::X); break;
    }
  }
};

// Half the diagonal of a unit square, sqrt(0.25 + 0.25) = 0.707: the distance from a unit box's
// centre to its edge, and also each component of a unit vector at 45 degrees.
const float kDiag = std::sqrt(0.5f);

// Each contact distance is the sum of how far the two shapes reach along the approach: a box face
// gives 0.5 and a capsule's end 1, so BoxCapsuleEnd is 1.5, while BoxTurnedBox is 0.5 + 0.707.
INSTANTIATE_TEST_SUITE_P(
    Trigger, TriggerPairs,
    ::testing::Values(PairCase{"BoxBox", Kind::Box, Kind::Box, {1, 0, 0}, 1.f},
                      PairCase{"BoxTurnedBox", Kind::Box, Kind::TurnedBox, {1, 0, 0}, 0.5f + kDiag},
                      PairCase{"BoxSphereFace", Kind::Box, Kind::Sphere, {1, 0, 0}, 1.f},
                      PairCase{"BoxSphereEdge", Kind::Box, Kind::Sphere, {kDiag, kDiag, 0}, kDiag + 0.5f},
                      PairCase{"BoxCapsuleSide", Kind::Box, Kind::Capsule, {0, 0, 1}, 1.f},
                      PairCase{"BoxCapsuleEnd", Kind::Box, Kind::Capsule, {0, 1, 0}, 1.5f},
                      PairCase{"SphereSphere", Kind::Sphere, Kind::Sphere, {0, 1, 0}, 1.f},
                      PairCase{"SphereSphereBothMoving", Kind::Sphere, Kind::Sphere, {0, 1, 0}, 1.f, true},
                      PairCase{"BoxCapsuleBothMoving", Kind::Box, Kind::Capsule, {0, 0, 1}, 1.f, true},
                      PairCase{"SphereCapsuleEnd", Kind::Sphere, Kind::Capsule, {0, -1, 0}, 1.5f},
                      PairCase{"CapsuleCapsuleCrossed", Kind::LyingCapsule, Kind::Capsule, {0, 0, 1}, 1.f},
                      PairCase{"CapsuleTurnedBox", Kind::Capsule, Kind::TurnedBox, {1, 0, 0}, 0.5f + kDiag}),
    [](const auto& info) { return std::string(info.param.name); });

// a is a trigger (static, or on a kinematic body), b a kinematic body carrying a solid
// collider; b comes in from outside to just inside, stays, then leaves to just outside.
TEST_P(TriggerPairs, EnterOnceThenExitAtTheContactDistance) {
  const PairCase& c = GetParam();
  GameObject& a = Make("a", Vec3(0));
  Add(a, c.a, true);
  Record(a);
  if (c.bothMove) Body(a, true);
  // Starts 0.05 outside contact and later moves to 0.05 inside, so a contact distance wrong by
  // more than that fails on one side or the other.
  GameObject& b = Make("b", c.approach * (c.contact + 0.05f));
  Add(b, c.b, false);
  Record(b);
  Rigidbody& rb = Body(b, true);
  StepFixed();
  EXPECT_EQ(Take(), Strings{}) << "just outside";

  rb.MovePosition(c.approach * (c.contact - 0.05f));
  StepFixed();
  EXPECT_EQ(Take(), (Strings{"a+b", "b+a"}));
  rb.MovePosition(c.approach * (c.contact - 0.1f));
  // Several steps are needed here: an enter repeated on every step would look right after just
  // one.
  StepFixed(3);
  EXPECT_EQ(Take(), Strings{}) << "no second enter while inside";
  EXPECT_EQ(physics.triggerPairCount(), 1u);

  rb.MovePosition(c.approach * (c.contact + 0.05f));
  StepFixed();
  EXPECT_EQ(Take(), (Strings{"a-b", "b-a"}));
  EXPECT_EQ(physics.triggerPairCount(), 0u);
}

// --- ways a pair ends ------------------------------------------------------------

struct EndCase {
  // Also becomes the test's name, so it must be unique and contain no spaces.
  const char* name;
  // Runs between steps, after the pair has been entered.
  std::function<void(World&, GameObject& trigger, GameObject& mover)> end;
  std::function<void(World&, GameObject& trigger, GameObject& mover)> restore;  // nullptr: gone for good
  // Listed as the log shows them: deactivating the mover leaves only "zone-mover", while disabling
  // a collider leaves both objects active and both hear it.
  Strings exits;  // who hears the exit (a deactivated object's components do not)
};

class TriggerEnds : public PhysicsFixture, public ::testing::WithParamInterface<EndCase> {};
class TriggerWorld : public PhysicsFixture {};

INSTANTIATE_TEST_SUITE_P(
    Trigger, TriggerEnds,
    ::testing::Values(
        EndCase{"MoverDeactivated", [](World&, GameObject&, GameObject& m) { m.SetActive(false); },
                [](World&, GameObject&, GameObject& m) { m.SetActive(true); }, {"zone-mover"}},
        EndCase{"MoverParentDeactivated",
                [](World&, GameObject&, GameObject& m) { m.transform().parent()->gameObject().SetActive(false); },
                [](World&, GameObject&, GameObject& m) { m.transform().parent()->gameObject().SetActive(true); },
                {"zone-mover"}},
        EndCase{"TriggerDeactivated", [](World&, GameObject& t, GameObject&) { t.SetActive(false); },
                [](World&, GameObject& t, GameObject&) { t.SetActive(true); }, {"mover-zone"}},
        EndCase{"MoverDestroyed", [](World& w, GameObject&, GameObject& m) { w.Destroy(m); }, nullptr, {"zone-mover"}},
        EndCase{"MoverColliderDisabled",
                [](World&, GameObject&, GameObject& m) { m.GetComponent<Collider>()->SetEnabled(false); },
                [](World&, GameObject&, GameObject& m) { m.GetComponent<Collider>()->SetEnabled(true); },
                {"mover-zone", "zone-mover"}},
        EndCase{"TriggerColliderDestroyed",
                [](World& w, GameObject& t, GameObject&) { w.Destroy(*t.GetComponent<Collider>()); }, nullptr,
                {"mover-zone", "zone-mover"}},
        EndCase{"MoverBodyDisabled",
                [](World&, GameObject&, GameObject& m) { m.GetComponent<Rigidbody>()->SetEnabled(false); },
                [](World&, GameObject&, GameObject& m) { m.GetComponent<Rigidbody>()->SetEnabled(true); },
                {"mover-zone", "zone-mover"}},
        EndCase{"MovedFarAway",
                [](World&, GameObject&, GameObject& m) { m.transform().SetPosition(Vec3(500, 0, 0)); },
                [](World&, GameObject&, GameObject& m) { m.transform().SetPosition(Vec3(0.3f, 0, 0)); },
                {"mover-zone", "zone-mover"}},
        // Pairs of colliders at rest are carried from step to step: a change on either side,
        // including a static one, must still end them and start them again.
        EndCase{"TriggerMovedAway",
                [](World&, GameObject& t, GameObject&) { t.transform().SetPosition(Vec3(500, 0, 0)); },
                [](World&, GameObject& t, GameObject&) { t.transform().SetPosition(Vec3(0)); },
                {"mover-zone", "zone-mover"}},
        EndCase{"MoverLayerIgnored",
                [](World& w, GameObject&, GameObject& m) {
                  // A failed ASSERT leaves only this lambda, not the test, which then goes on to
                  // its own checks.
                  ASSERT_TRUE(LayerMask::DefineLayer(9, "TestGhost"));
                  // Ignoring the layers changes nothing yet, as the mover is still on layer 0; the
                  // SetLayer call after it is what ends the pair. The rule stays in force, so the
                  // restore step moves the mover back instead.
                  PhysicsWorld::Get(w).IgnoreLayerCollision(0, 9);
                  m.SetLayer(9);
                },
                [](World&, GameObject&, GameObject& m) { m.SetLayer(0); }, {"mover-zone", "zone-mover"}},
        EndCase{"LayersIgnoredWhileAtRest",
                [](World& w, GameObject&, GameObject&) { PhysicsWorld::Get(w).IgnoreLayerCollision(0, 0); },
                [](World& w, GameObject&, GameObject&) { PhysicsWorld::Get(w).IgnoreLayerCollision(0, 0, false); },
                {"mover-zone", "zone-mover"}},
        EndCase{"TriggerFlagCleared",
                [](World&, GameObject& t, GameObject&) { t.GetComponent<Collider>()->SetTrigger(false); },
                [](World&, GameObject& t, GameObject&) { t.GetComponent<Collider>()->SetTrigger(true); },
                {"mover-zone", "zone-mover"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs one way of ending a pair through the full cycle: enter, end, and, where it can be undone,
// enter again.
TEST_P(TriggerEnds, ExitsOnceAndEntersAgainWhenRestored) {
  const EndCase& c = GetParam();
  GameObject& zone = Make("zone", Vec3(0));
  Box(zone, Vec3(2), true);
  Record(zone);
  // The parent sits at the origin, so the mover's local and world positions agree. It exists for
  // the case that deactivates the mover through its parent.
  GameObject& holder = Make("holder", Vec3(0));
  GameObject& mover = Make("mover", Vec3(0.3f, 0, 0), &holder.transform());
  Sphere(mover, 0.25f);
  Body(mover, true);
  Record(mover);
  StepFixed();
  // An ASSERT, because without an open pair the exit checks below would say nothing.
  ASSERT_EQ(Take(), (Strings{"mover+zone", "zone+mover"}));

  c.end(world, zone, mover);
  // Three steps, so that an exit sent twice or a pair opened again by mistake would show up in the
  // list.
  StepFixed(3);
  EXPECT_EQ(Take(), c.exits);
  EXPECT_EQ(physics.triggerPairCount(), 0u);
  // Cases that destroy an object or its collider have nothing to bring back.
  if (c.restore) {
    c.restore(world, zone, mover);
    StepFixed(3);
    EXPECT_EQ(Take(), (Strings{"mover+zone", "zone+mover"}));
  }
}

TEST_F(TriggerWorld, ExitRaisedOutsideTheStepReachesTheOtherSideAtOnce) {
  GameObject& zone = Make("zone", Vec3(0));
  Box(zone, Vec3(2), true);
  Record(zone);
  GameObject& mover = Make("mover", Vec3(0));
  Sphere(mover, 0.25f);
  Body(mover, true);
  StepFixed();
  // Drops the enter, so the log then holds only what SetActive itself causes.
  log.clear();
  mover.SetActive(false);  // between frames
  // No step runs in between: the exit must be delivered inside the SetActive call, not held back
  // until the next step.
  EXPECT_EQ(log, Strings{"zone-mover"});
}

// --- who pairs ---------------------------------------------------------------------

TEST_F(TriggerWorld, OnlyPairsWithABodyOnCollidingLayersReport) {
  ASSERT_TRUE(LayerMask::DefineLayer(9, "TestGhost"));
  GameObject& zone = Make("zone", Vec3(0));
  Box(zone, Vec3(2), true);
  Record(zone);
  GameObject& wall = Make("wall", Vec3(0.5f, 0, 0));  // static solid inside a static trigger
  Box(wall);
  GameObject& ghost = Make("ghost", Vec3(-0.5f, 0, 0));
  ghost.SetLayer(9);
  Sphere(ghost, 0.3f);
  Body(ghost, true);
  physics.IgnoreLayerCollision(0, 9);
  StepFixed(2);
  // Two different reasons for silence: the wall and the zone both lack a body, and the ghost has
  // one but its layer is ignored.
  EXPECT_EQ(Take(), Strings{});
  // Nothing moves after this, so the change of rule alone must make the next step look at the
  // resting pair again.
  physics.IgnoreLayerCollision(0, 9, false);
  StepFixed();
  // Only the zone has a recorder, hence one entry. The wall still does not report, since lifting
  // the rule gives it no body.
  EXPECT_EQ(Take(), Strings{"zone+ghost"});
}

TEST_F(TriggerWorld, ChildColliderOfABodyReportsOnItsOwnObject) {
  GameObject& block = Make("block", Vec3(2, 0, 0));
  Box(block);
  Record(block);
  GameObject& character = Make("character", Vec3(0));
  Rigidbody& rb = Body(character, true);
  Record(character);
  GameObject& sensor = Make("sensor", Vec3(0.8f, 0, 0), &character.transform());
  SphereCollider& s = Sphere(sensor, 0.5f, true);
  Record(sensor);
  // The sensor has no Rigidbody of its own; its collider belongs to the body on the parent object.
  EXPECT_EQ(s.attachedRigidbody(), &rb);
  StepFixed();
  EXPECT_EQ(Take(), Strings{});
  rb.MovePosition(Vec3(0.5f, 0, 0));  // the sensor (at 1.3) now reaches the block (from 1.5)
  StepFixed();
  // The character has a recorder too but does not appear: the events go to the object that holds
  // the collider, not to the one that holds the body.
  EXPECT_EQ(Take(), (Strings{"block+sensor", "sensor+block"}));
}

// --- callbacks that change the world -----------------------------------------------

TEST_F(TriggerWorld, CallbackDestroyingTheOtherObject) {
  GameObject& player = Make("player", Vec3(0));
  Capsule(player, 0.5f, 2, false);
  Body(player, true);
  Recorder& r = Record(player);
  // Destroys the pickup while its enter is still being delivered, so the pair ends within the same
  // step that opened it.
  r.onEnter = [this](Collider& other) { world.Destroy(other.gameObject()); };
  // A weak reference, because the object is gone after the step and a plain reference could not be
  // asked whether it still exists.
  WeakRef<GameObject> pickup = &Make("pickup", Vec3(0.5f, 0, 0));
  Sphere(*pickup, 0.3f, true);
  Record(*pickup);
  StepFixed();
  EXPECT_FALSE(pickup.IsAlive());
  // Both sides entered; the destroyed side went inactive before its exit.
  EXPECT_EQ(log, (Strings{"player+pickup", "pickup+player", "player-pickup"}));
  EXPECT_EQ(physics.triggerPairCount(), 0u);
  EXPECT_EQ(physics.colliderCount(), 1u);
  StepFixed(2);
  // Two more steps add nothing, so the exit is not repeated for the destroyed object.
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(TriggerWorld, ColliderLeavingMidDeliveryGetsNoLaterEnters) {
  // Three bodies enter one trigger in the same step; the first enter switches the trigger off.
  GameObject& zone = Make("zone", Vec3(0));
  Box(zone, Vec3(4), true);
  Recorder& r = Record(zone);
  // The zone goes inactive while two more enters are waiting. Those must be dropped, and dropped
  // without an exit, since their enter was never heard.
  r.onEnter = [&zone](Collider&) { zone.SetActive(false); };
  for (const char* n : {"m1", "m2", "m3"}) {
    GameObject& m = Make(n, Vec3(0));
    Sphere(m, 0.2f);
    Body(m, true);
    Record(m);
  }
  StepFixed();
  // zone+m1 and m1+zone, then m1's exit; m2 and m3 never heard of the zone.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].substr(0, 5), "zone+");
  // The test does not assume which body is delivered first. It takes the name that follows the
  // five characters of "zone+" and expects the other entries to match it.
  const std::string first = log[0].substr(5);
  EXPECT_EQ(log[1], first + "+zone");
  EXPECT_EQ(log[2], first + "-zone");
  EXPECT_EQ(physics.triggerPairCount(), 0u);
}

TEST_F(TriggerWorld, CallbackAddingMovingAndDestroyingColliders) {
  GameObject& zone = Make("zone", Vec3(0));
  Box(zone, Vec3(2), true);
  Recorder& r = Record(zone);
  // Lies inside the zone and has a body but no collider, so it forms no pair until the callback
  // adds one.
  GameObject& spawned = Make("spawned", Vec3(0.2f, 0, 0));
  Body(spawned, true);
  Record(spawned);
  int enters = 0;
  r.onEnter = [&](Collider& other) {
    // Lets only the mover trigger the changes, so an enter from the spawned sphere would not
    // repeat them.
    if (other.gameObject().name() != "mover") return;
    ++enters;
    Sphere(spawned, 0.2f);                                            // joins: pairs next step
    other.transform().SetPosition(Vec3(50, 0, 0));                    // leaves: exits next step
    world.Destroy(*zone.GetComponent<Recorder>());                    // deferred to frame end
  };
  GameObject& mover = Make("mover", Vec3(0));
  Sphere(mover, 0.2f);
  Body(mover, true);
  StepFixed();
  // The sphere added in the callback overlaps the zone already, but must not be reported in the
  // step that is still delivering.
  EXPECT_EQ(Take(), Strings{"zone+mover"});
  EXPECT_EQ(enters, 1);
  StepFixed();
  EXPECT_EQ(Take(), Strings{"spawned+zone"});  // the zone's recorder is gone
  // The pair left is the spawned sphere with the zone. The mover's pair has ended too, but
  // unheard: the mover has no recorder and the zone has lost its own.
  EXPECT_EQ(physics.triggerPairCount(), 1u);
}

}  // namespace
}  // namespace engine::physics_test
