// Frame-stepped move, curve and delay tasks.
#include <gtest/gtest.h>

#include "engine/world.h"
#include "game/mining/generic_tasks.h"
#include "game_fixture.h"

namespace game {
namespace {

using engine::Vec3;
using testing::GameFixture;

// Starts tasks on a component with no behaviour of its own, then steps frames until they finish or
// are dropped. Tasks are either launched by passing the owner to GenericTasks or handed to the
// owner's StartTask; both routes are used. Callbacks bump local counters, which show how often a
// task completed. The owner governs a task's life: destroying or deactivating it must stop what is
// pending.
struct Owner : engine::Component {};

// The initialisers use world, which the base class has set up before they run. The owner is
// separate from obj, so a task's lifetime does not hang on the object it moves.
struct TaskFixture : GameFixture {
  Owner& owner = world->CreateObject("owner").AddComponent<Owner>();
  engine::GameObject& obj = world->CreateObject("obj");
  engine::GameObject& target = world->CreateObject("target");
};

TEST(GenericTasksTest, MoveToFollowsAMovingTargetAndEndsOnIt) {
  TaskFixture f;
  f.target.transform().SetPosition({4, 0, 0});
  bool done = false;
  GenericTasks::MoveTo(f.obj.transform(), 0.25f, f.target.transform(), [&] { done = true; }, &f.owner);
  EXPECT_EQ(f.obj.transform().position(), Vec3(0));  // the first step leaves it in place
  // The move takes about 15 frames; the cap makes a task that never ends fail instead of hanging.
  for (int i = 0; i < 30 && !done; ++i) {
    f.target.transform().Translate({0, 0, 0.1f});  // the target walks away
    f.Frames(1);
  }
  EXPECT_TRUE(done);
  EXPECT_NEAR(glm::length(f.obj.transform().position() - f.target.transform().position()), 0, 1e-5);
}

TEST(GenericTasksTest, OffsetIsDroppedInTheLastStep) {
  TaskFixture f;
  f.target.transform().SetPosition({2, 0, 0});
  // Passes no callback, so finishing without one has to work. Height runs from 0 to the offset's
  // 1, which lets the loop below find the full-offset step by y alone.
  f.owner.StartTask(GenericTasks::MoveTo(f.obj.transform(), 0.1f, f.target.transform(), {0, 1, 0}, nullptr));
  // The step in which the elapsed time reaches 0.1 s puts it on target + offset...
  for (int i = 0; i < 10 && f.obj.transform().position().y < 1 - 1e-5f; ++i) f.Frames(1);
  EXPECT_NEAR(glm::length(f.obj.transform().position() - Vec3(2, 1, 0)), 0, 1e-5);
  // ...and the next one on the target itself.
  f.Frames(1);
  EXPECT_NEAR(glm::length(f.obj.transform().position() - Vec3(2, 0, 0)), 0, 1e-6);
}

TEST(GenericTasksTest, ZeroTimeSnapsAtOnce) {
  TaskFixture f;
  f.target.transform().SetPosition({1, 2, 3});
  int calls = 0;
  // No frame is stepped afterwards: both the move and the callback happen inside the call.
  GenericTasks::MoveTo(f.obj.transform(), 0, f.target.transform(), [&] { ++calls; }, &f.owner);
  EXPECT_EQ(f.obj.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(calls, 1);
}

TEST(GenericTasksTest, CurveFollowsCasteljauAndTimeZeroDoesNothing) {
  TaskFixture f;
  int calls = 0;
  EXPECT_NE(GenericTasks::Interpolate(f.obj.transform(), 0.2f, [&] { ++calls; }, &f.owner,
                                      std::vector<Vec3>{{0, 2, 0}, {2, 0, 0}}),
            0u);
  f.Frames(6);  // t = 0.5: 0.25 P0 + 0.5 P1 + 0.25 P2
  EXPECT_NEAR(f.obj.transform().position().y, 1, 0.05);
  f.Frames(10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.obj.transform().position(), Vec3(2, 0, 0));

  engine::GameObject& still = f.world->CreateObject("still");
  // Unlike MoveTo, a zero time here neither snaps nor calls back, and neither does an empty point
  // list. Adding 10 sets a wrong call apart from a repeat of the first one.
  GenericTasks::Interpolate(still.transform(), 0, [&] { calls += 10; }, &f.owner, std::vector<Vec3>{{5, 5, 5}});
  GenericTasks::Interpolate(still.transform(), 1, [&] { calls += 10; }, &f.owner, std::vector<Vec3>{});
  f.Frames(70);
  EXPECT_EQ(still.transform().position(), Vec3(0));
  EXPECT_EQ(calls, 1);
}

TEST(GenericTasksTest, DelaysDieWithTheirOwnerAndFollowTheirClock) {
  TaskFixture f;
  int game = 0, real = 0, orphan = 0;
  GenericTasks::DoAfterTime(0.5f, [&] { ++game; }, &f.owner);
  f.owner.StartTask(GenericTasks::DoAfterRealTime(0.5f, [&] { ++real; }));
  // Freezes game time after both delays have begun; 40 frames of about 1/60 s take real time past
  // 0.5 s.
  f.world->time().timeScale = 0;
  f.Frames(40);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  f.world->time().timeScale = 1;

  auto& doomed = f.world->CreateObject("doomed").AddComponent<Owner>();
  engine::WeakRef<engine::Component> doomedRef(&doomed);
  GenericTasks::DoAfterTime(0.1f, [&] { ++orphan; }, doomedRef);
  f.world->Destroy(doomed.gameObject());
  EXPECT_EQ(GenericTasks::DoAfterTime(0.1f, [&] { ++orphan; }, doomedRef), 0u);  // owner gone
  f.owner.gameObject().SetActive(false);  // the pending game-time delay stops too
  f.Frames(60);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(orphan, 0);
}

}  // namespace
}  // namespace game
