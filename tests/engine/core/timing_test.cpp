// Timed tasks, delayed calls, tweens, events and the clocks.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/event.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

// A bare component, there to own the tasks and delayed calls that the tests start.
struct Host : Component {};

// One number tells both progress and completion: it grows by 1 per resumed frame and by 100 at the
// end. With 3 frames it reads 1 at the start, 3 after two steps and 103 after the third. The
// counter must outlive the task, which keeps only the pointer.
Task CountFrames(int* counter, int frames) {
  for (int i = 0; i < frames; ++i) {
    ++*counter;
    co_await NextFrame{};
  }
  *counter += 100;
}

Task WaitThenSet(bool* flag, float seconds, bool realtime) {
  if (realtime)
    co_await WaitForSecondsRealtime{seconds};
  else
    co_await WaitForSeconds{seconds};
  *flag = true;
}

// The log needs an element on entry, because its first one serves as the inner task's counter. The
// address is taken after the push, which may move the elements, and the next push waits until the
// inner task has ended, so the pointer stays valid while in use.
Task Outer(std::vector<int>* log) {
  log->push_back(1);
  co_await CountFrames(&(*log)[0], 2);
  log->push_back(2);
}

class TimingTest : public ::testing::Test {
 protected:
  World world;
  // Declared after world because its initializer uses it; members are built in declaration order.
  Host& host = world.CreateObject("host").AddComponent<Host>();
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

TEST_F(TimingTest, TaskRunsToFirstSuspensionThenOncePerFrame) {
  int counter = 0;
  host.StartTask(CountFrames(&counter, 3));
  EXPECT_EQ(counter, 1);
  Frames(1);
  EXPECT_EQ(counter, 2);
  Frames(2);
  // The third step resumes the task once more, the loop ends at 3, and the final 100 is added in
  // that same step.
  EXPECT_EQ(counter, 103);
  EXPECT_EQ(world.taskCount(), 0u);
}

TEST_F(TimingTest, NextFrameWaitsForTheNextStepWhereverTheTaskStarted) {
  struct Starter : Component {
    int* counter = nullptr;
    void Update() override {
      // The exchange clears the pointer as it is passed on, so later Updates start no second task.
      if (counter) StartTask(CountFrames(std::exchange(counter, nullptr), 1));
    }
  };
  // Started inside a frame's Update: the frame's own task pass, later in that frame, must not
  // count as the next frame.
  int inUpdate = 0;
  world.CreateObject("starter").AddComponent<Starter>().counter = &inUpdate;
  // Started between frames: the next Step is the next frame.
  int between = 0;
  host.StartTask(CountFrames(&between, 1));
  Frames(1);
  // Still 1: the task ran up to its first wait inside Update and was not resumed by the same
  // frame. The one started between frames had the whole step ahead of it and has finished at 101.
  EXPECT_EQ(inUpdate, 1);
  EXPECT_EQ(between, 101);
  Frames(1);
  EXPECT_EQ(inUpdate, 101);
}

TEST_F(TimingTest, NestedTaskRunsToItsEndBeforeTheOuterGoesOn) {
  std::vector<int> log{0};
  host.StartTask(Outer(&log));
  Frames(5);
  ASSERT_EQ(log.size(), 3u);
  // The start value 0, plus 2 frames, plus 100 for the end. Had the outer task gone on early, its
  // 2 would have been logged before this total was reached.
  EXPECT_EQ(log[0], 102);
  EXPECT_EQ(log[2], 2);
}

TEST_F(TimingTest, TasksAndInvokesDieWithTheirOwner) {
  int counter = 0;
  bool fired = false;
  host.StartTask(CountFrames(&counter, 1000));
  host.Invoke("later", 0.1f, [&] { fired = true; });
  host.gameObject().SetActive(false);  // deactivation ends tasks, not delayed calls
  EXPECT_EQ(world.taskCount(), 0u);
  EXPECT_EQ(world.invokeCount(), 1u);
  world.Destroy(host.gameObject());
  // Ten frames make 0.2 s, well past the 0.1 s at which the call would have come.
  Frames(10);
  EXPECT_FALSE(fired);
  EXPECT_EQ(world.invokeCount(), 0u);
  EXPECT_EQ(counter, 1);
}

TEST_F(TimingTest, InvokeByNameFiresOnceAndCanBeCancelled) {
  int a = 0, b = 0;
  host.Invoke("a", 0.05f, [&] { ++a; });
  host.Invoke("b", 0.05f, [&] { ++b; });
  EXPECT_TRUE(host.IsInvoking("b"));
  host.CancelInvoke("b");
  EXPECT_FALSE(host.IsInvoking("b"));
  // Two frames reach 0.04 s, short of the 0.05 s delay; the next two reach 0.08 s and pass it.
  Frames(2);
  EXPECT_EQ(a, 0);
  Frames(2);
  EXPECT_EQ(a, 1);
  Frames(5);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

// Frames of 1/16 s and a period of 5/32 s, all exact in binary: a call comes on the first
// frame at or after each multiple of the period, however late the one before it came.
TEST_F(TimingTest, InvokeRepeatingKeepsToItsPeriodWhateverTheFrameOvershoot) {
  std::vector<double> at;
  host.InvokeRepeating("tick", 0.15625f, 0.15625f, [&] { at.push_back(world.time().time); });
  Frames(20, 0.0625f);
  // The due times are 0.15625, 0.3125, 0.46875 and so on, each rounded up to a frame. Counting the
  // period from the late first call at 0.1875 would instead put the second at 0.375, and the lag
  // would keep growing.
  EXPECT_EQ(at, (std::vector<double>{0.1875, 0.3125, 0.5, 0.625, 0.8125, 0.9375, 1.125, 1.25}));
}

TEST_F(TimingTest, TimeScaleZeroFreezesGameTimeNotRealTime) {
  bool game = false, real = false;
  host.StartTask(WaitThenSet(&game, 0.5f, false));
  host.StartTask(WaitThenSet(&real, 0.5f, true));
  GameObject& mover = world.CreateObject("mover");
  world.tweens().Move(mover.transform(), {10, 0, 0}, 0.5f);
  bool unscaledDone = false;
  // Runs on unscaled time through SetUpdate(true), with neither target nor setter, so only its
  // completion callback shows that it advanced.
  world.tweens().Float(nullptr, 0, 1, 0.5f, nullptr).SetUpdate(true).OnComplete([&] { unscaledDone = true; });
  world.time().timeScale = 0;
  double before = world.time().time;
  Frames(40);  // 0.8 s of real time
  EXPECT_EQ(world.time().time, before);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  EXPECT_TRUE(unscaledDone);
  EXPECT_EQ(mover.transform().position().x, 0);
  world.time().timeScale = 1;
  // Another 0.6 s covers the full 0.5 s of both the wait and the move, which gained nothing while
  // the scale was zero.
  Frames(30);
  EXPECT_TRUE(game);
  EXPECT_NEAR(mover.transform().position().x, 10, 1e-4);
}

TEST_F(TimingTest, FixedStepsFollowGameTimeAndFrameDeltaIsClamped) {
  struct Counter : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto& c = world.CreateObject("c").AddComponent<Counter>();
  Frames(60, 1.f / 60);  // one second
  // The fixed step is 0.02 s, so one second holds 50. The slack of one allows for rounding in the
  // sum of sixty float deltas.
  EXPECT_NEAR(c.fixed, 50, 1);
  world.Step(5.f);  // a stall: clamped to maximumDeltaTime
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, world.time().maximumDeltaTime);
}

TEST_F(TimingTest, TweenCompletesEasesAndKillsByTarget) {
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  int done = 0;
  world.tweens().Move(a.transform(), {4, 0, 0}, 0.2f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  world.tweens().Scale(b.transform(), {3, 3, 3}, 0.2f).OnComplete([&] { done += 10; });
  Frames(5);  // 0.1 s
  // Half of 0.2 s with linear easing gives half of the distance 4.
  EXPECT_NEAR(a.transform().position().x, 2, 1e-4);
  // Returns how many tweens it ended. A plain kill does not complete the tween, so the 10 is never
  // added and the scale stays short of 3.
  EXPECT_EQ(world.tweens().Kill(b), 1);
  Frames(10);
  EXPECT_EQ(done, 1);
  EXPECT_LT(b.transform().localScale().x, 3);
  // Killing with completion jumps to the end and runs the callback.
  auto t = world.tweens().LocalMove(b.transform(), {0, 5, 0}, 1);
  t.OnComplete([&] { done += 100; });
  t.Kill(true);
  // 1 from the finished move plus 100 from the forced completion, which runs inside Kill with no
  // frame needed.
  EXPECT_EQ(done, 101);
  EXPECT_FLOAT_EQ(b.transform().localPosition().y, 5);
  // A tween on a destroyed target ends without its callback.
  world.tweens().Move(a.transform(), {0, 0, 0}, 0.1f).OnComplete([&] { done += 1000; });
  // The target goes while its tween is active; the 1000 would show in the total if the callback
  // still ran.
  world.Destroy(a);
  Frames(10);
  EXPECT_EQ(done, 101);
  EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST_F(TimingTest, SequenceRunsIntervalsCallbacksAndJoins) {
  GameObject& a = world.CreateObject("a");
  std::vector<std::string> log;
  auto seq = world.tweens().Sequence();
  // Timeline: move and scale together from 0 to 0.1 s, a pause to 0.2 s, the callback there, then
  // the second move to 0.3 s.
  seq.Append(world.tweens().LocalMove(a.transform(), {1, 0, 0}, 0.1f))
      .Join(world.tweens().Scale(a.transform(), {2, 2, 2}, 0.1f))
      .AppendInterval(0.1f)
      .AppendCallback([&] { log.push_back("cb"); })
      .Append(world.tweens().LocalMove(a.transform(), {1, 1, 0}, 0.1f).OnComplete([&] { log.push_back("child"); }));
  seq.OnComplete([&] { log.push_back("done"); });
  Frames(6);  // 0.12 s: first leg done, in the interval
  EXPECT_NEAR(a.transform().localPosition().x, 1, 1e-4);
  EXPECT_NEAR(a.transform().localScale().x, 2, 1e-4);
  EXPECT_TRUE(log.empty());
  // Sixteen frames in all make 0.32 s, past the end. The child's own callback comes before that of
  // the sequence containing it.
  Frames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"cb", "child", "done"}));
  EXPECT_NEAR(a.transform().localPosition().y, 1, 1e-4);
}

TEST_F(TimingTest, YoyoLoopsRunBackAndForthAndRestartLoopsJumpBack) {
  struct Case {
    LoopType type;
    std::vector<float> values;  // after each frame of 1/16 s
  };
  const Case cases[] = {
      {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1, 1}},
      // A loop that ends on a frame wraps at once: that frame shows the next loop's start.
      {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == LoopType::Yoyo ? "yoyo" : "restart");
    float value = -1;
    // Each loop lasts 4 frames, so three loops end on frame 12. The thirteenth expected value
    // shows that the end value holds once the tween is gone. Both types end at 1, since the third
    // yoyo pass runs forward again.
    world.tweens().Float(nullptr, 0, 1, 0.25f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetLoops(3, c.type);
    std::vector<float> seen;
    for (size_t i = 0; i < c.values.size(); ++i) {
      Frames(1, 0.0625f);
      seen.push_back(value);
    }
    // Exact comparison works because sixteenths and quarters have exact float values.
    EXPECT_EQ(seen, c.values);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
  }
}

TEST_F(TimingTest, ANegativeDelayInASequenceCountsAsNone) {
  float first = -1, second = -1;
  auto seq = world.tweens().Sequence();
  seq.Append(world.tweens().Float(nullptr, 0, 1, 0.25f, [&](float v) { first = v; }).SetEase(Ease::Linear))
      .Append(world.tweens().Float(nullptr, 0, 1, 0.25f, [&](float v) { second = v; }).SetEase(Ease::Linear).SetDelay(-0.125f));
  Frames(3, 0.0625f);  // 0.1875 s: inside the first tween only
  EXPECT_FLOAT_EQ(first, 0.75f);
  // Accepts -1, never written, as well as the start value 0. Had the negative delay been honoured,
  // the second tween would have begun at 0.125 s and would already read 0.25.
  EXPECT_LE(second, 0.f) << "the second starts when the first ends, not before";
  Frames(2, 0.0625f);  // 0.3125 s
  EXPECT_FLOAT_EQ(first, 1);
  // 0.0625 s into a tween of 0.25 s that started at 0.25 s.
  EXPECT_FLOAT_EQ(second, 0.25f);
  Frames(3, 0.0625f);  // 0.5 s: the end
  EXPECT_FLOAT_EQ(second, 1);
}

TEST_F(TimingTest, PathAndJumpEndOnTheirTargets) {
  GameObject& a = world.CreateObject("a");
  // The object's own position, the origin, is the start of the path, so the two points give two
  // segments.
  world.tweens().Path(a.transform(), {{1, 0, 0}, {1, 0, 1}}, 0.2f).SetEase(Ease::Linear);
  Frames(5);  // half-way along two unit segments: the corner
  EXPECT_NEAR(glm::length(a.transform().position() - Vec3(1, 0, 0)), 0, 1e-3);
  Frames(10);
  EXPECT_NEAR(glm::length(a.transform().position() - Vec3(1, 0, 1)), 0, 1e-4);
  // A single hop that peaks 2 units up; start and target both have y = 0, so the height halfway is
  // that of the arc alone.
  world.tweens().Jump(a.transform(), {3, 0, 1}, 2, 1, 0.2f).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(a.transform().position().y, 2, 1e-3);  // top of the arc
  Frames(10);
  EXPECT_NEAR(a.transform().position().y, 0, 1e-4);
}

TEST(EventTest, UnsubscribingDuringARaiseIsSafe) {
  Event<int> ev;
  std::vector<std::string> calls;
  Subscription second;
  Subscription first = ev.Subscribe([&](int v) {
    calls.push_back("first" + std::to_string(v));
    // Also runs on later raises, when the token is already empty, so a repeated Reset must do
    // nothing.
    second.Reset();  // removes a later handler mid-raise
  });
  second = ev.Subscribe([&](int) { calls.push_back("second"); });
  Subscription added;
  Subscription third = ev.Subscribe([&](int) {
    calls.push_back("third");
    // The check keeps later raises from subscribing again; assigning a new subscription each time
    // would replace the old handler.
    if (!added.active()) added = ev.Subscribe([&](int) { calls.push_back("added"); });
  });
  ev.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "third"}));
  calls.clear();
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first2", "third", "added"}));
  {
    // Held only by this block, so the handler is gone before the next raise.
    Subscription scoped = ev.Subscribe([&](int) { calls.push_back("scoped"); });
  }
  calls.clear();
  ev.Raise(3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "scoped"), 0);
}

TEST(EventTest, TokenOutlivingItsEventIsHarmless) {
  Subscription token;
  {
    Event<> ev;
    token = ev.Subscribe([] {});
    EXPECT_TRUE(token.active());
  }
  // The token must learn that its event has died, so that Reset below does not reach into a
  // destroyed object.
  EXPECT_FALSE(token.active());
  token.Reset();
}

TEST(LogTest, CaptureSeesEveryLevel) {
  LogCapture cap;
  Log("hello");
  LogWarning("[X] careful");
  LogError("bad");
  // Matches part of a line, since the captured text also has a prefix.
  EXPECT_TRUE(cap.Contains("careful", LogLevel::Warning));
  EXPECT_TRUE(cap.Contains("bad", LogLevel::Error));
  EXPECT_EQ(cap.lines().size(), 3u);
}

}  // namespace
}  // namespace engine
