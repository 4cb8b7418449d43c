// Pooled tweens: stale handles after reuse, kills from inside callbacks, sequences whose
// callbacks start or add tweens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/world.h"

namespace engine {
namespace {

class TweenPoolTest : public ::testing::Test {
 public:  // the case tables reach the fixture
  World world;
  TweenManager& tweens = world.tweens();
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  // A linear float tween on `target` from 0 to 1 over `seconds`, written to *out.
  TweenRef Value(GameObject& target, float* out, float seconds = 1) {
    return tweens.Float(&target, 0, 1, seconds, [out](float v) { *out = v; }).SetEase(Ease::Linear);
  }
};

// The slot half of an id: equal for a tween and the one that reused its place.
uint64_t SlotOf(const TweenRef& t) { return t.id() & 0xffffffffu; }

TEST(TweenPool, StaleHandleNeverReachesTheTweenThatReusedItsPlace) {
  struct Case {
    const char* name;
    std::function<void(World&, GameObject& target, TweenRef&)> end;
  };
  auto frames = [](World& w, int n) {
    for (int i = 0; i < n; ++i) w.Step(0.02f);
  };
  const Case cases[] = {
      {"completed", [&](World& w, GameObject&, TweenRef&) { frames(w, 10); }},
      {"killed", [](World&, GameObject&, TweenRef& t) { t.Kill(); }},
      {"killed with completion", [](World&, GameObject&, TweenRef& t) { t.Kill(true); }},
      {"killed by target", [](World& w, GameObject& target, TweenRef&) { EXPECT_EQ(w.tweens().Kill(target), 1); }},
      {"target destroyed",
       [&](World& w, GameObject& target, TweenRef&) {
         w.Destroy(target);
         frames(w, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject& target = w.CreateObject("target");
    GameObject& other = w.CreateObject("other");
    float oldValue = 0;
    int oldDone = 0;
    TweenRef old = w.tweens().Float(&target, 0, 1, 0.1f, [&](float v) { oldValue = v; });
    old.OnComplete([&] { ++oldDone; });
    c.end(w, target, old);
    ASSERT_FALSE(old.IsActive());
    const int doneBefore = oldDone;

    float value = 0;
    int done = 0;
    TweenRef next = w.tweens().Float(&other, 0, 1, 0.2f, [&](float v) { value = v; });
    next.SetEase(Ease::Linear).OnComplete([&] { ++done; });
    ASSERT_EQ(SlotOf(next), SlotOf(old)) << "the new tween should take the freed place";
    ASSERT_NE(next.id(), old.id());
    // Every call through the stale handle misses the new tween.
    EXPECT_FALSE(old.IsActive());
    old.SetDelay(5).SetLoops(-1).SetEase(Ease::OutBounce).OnComplete([&] { oldDone += 100; });
    old.Kill(true);
    EXPECT_TRUE(next.IsActive());
    EXPECT_EQ(w.tweens().ActiveCount(), 1u);
    frames(w, 5);  // 0.1 s of 0.2: linear, no delay
    EXPECT_NEAR(value, 0.5f, 1e-4);
    frames(w, 10);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(oldDone, doneBefore);
    EXPECT_FALSE(next.IsActive());
  }
}

TEST_F(TweenPoolTest, SequenceChildHandlesDieWithTheirSequence) {
  float childValue = 0;
  TweenRef child = Value(a, &childValue, 0.1f);
  SequenceRef seq = tweens.Sequence();
  seq.Append(child);
  Frames(10);
  ASSERT_FALSE(seq.IsActive());
  EXPECT_FALSE(child.IsActive());
  // Two new tweens take the two freed places; neither answers to the old handles.
  float x = 0, y = 0;
  TweenRef p = Value(b, &x, 0.2f);
  TweenRef q = Value(b, &y, 0.2f);
  EXPECT_TRUE((SlotOf(p) == SlotOf(child) || SlotOf(q) == SlotOf(child)));
  child.Kill();
  seq.Kill();
  EXPECT_TRUE(p.IsActive());
  EXPECT_TRUE(q.IsActive());
  Frames(5);
  EXPECT_NEAR(x, 0.5f, 1e-4);
  EXPECT_NEAR(y, 0.5f, 1e-4);
}

// Callbacks that kill during an update pass: the killed tweens stop where they are (or jump
// to their end when killed with completion), the others run on, and the tweens freed at the
// end of the pass are fit for reuse.
TEST_F(TweenPoolTest, KillsFromInsideCallbacksTakeEffectAtOnce) {
  enum Fate { Runs, Frozen, Completed };
  struct Case {
    const char* name;
    // The trigger tween (on "b") calls this once, from its OnUpdate or its OnComplete; onA
    // holds three tweens on "a", one created before the trigger and two after it.
    std::function<void(TweenPoolTest&, TweenRef self, std::vector<TweenRef>& onA)> kill;
    bool fromUpdate;
    Fate fates[3];
    bool selfCompletes;
  };
  const Case cases[] = {
      {"kill target from complete", [](auto& f, TweenRef, auto&) { EXPECT_EQ(f.tweens.Kill(f.a), 3); }, false,
       {Frozen, Frozen, Frozen}, true},
      {"kill target from update", [](auto& f, TweenRef, auto&) { EXPECT_EQ(f.tweens.Kill(f.a), 3); }, true,
       {Frozen, Frozen, Frozen}, true},
      {"kill target with completion", [](auto& f, TweenRef, auto&) { EXPECT_EQ(f.tweens.Kill(f.a, true), 3); },
       false, {Completed, Completed, Completed}, true},
      {"kill the tweens before and after", [](auto&, TweenRef, auto& onA) {
         onA[0].Kill();
         onA[2].Kill();
       },
       true, {Frozen, Runs, Frozen}, true},
      {"kill self from update", [](auto&, TweenRef self, auto&) { self.Kill(); }, true, {Runs, Runs, Runs}, false},
      {"kill self with completion from update", [](auto&, TweenRef self, auto&) { self.Kill(true); }, true,
       {Runs, Runs, Runs}, true},
      {"kill self from complete", [](auto&, TweenRef self, auto&) { self.Kill(true); }, false, {Runs, Runs, Runs},
       true},
      {"kill all from update", [](auto& f, TweenRef, auto&) { f.tweens.KillAll(); }, true, {Frozen, Frozen, Frozen},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tweens.KillAll();
    float v[3] = {0, 0, 0};
    int completed[3] = {0, 0, 0};
    std::vector<TweenRef> onA;
    onA.push_back(Value(a, &v[0]).OnComplete([&] { ++completed[0]; }));
    float trig = 0;
    TweenRef self = Value(b, &trig, 0.1f);
    onA.push_back(Value(a, &v[1]).OnComplete([&] { ++completed[1]; }));
    onA.push_back(Value(a, &v[2]).OnComplete([&] { ++completed[2]; }));
    int selfDone = 0, calls = 0;
    auto fire = [&, self] {
      if (calls > 0) return;
      ++calls;
      c.kill(*this, self, onA);
    };
    self.OnComplete([&, fire] {
      ++selfDone;
      if (!c.fromUpdate) fire();
    });
    if (c.fromUpdate)
      self.OnUpdate([&, fire] {
        if (trig >= 0.5f) fire();
      });
    Frames(6);  // the trigger fires within these
    ASSERT_EQ(calls, 1);
    EXPECT_FALSE(self.IsActive());
    float seen[3] = {v[0], v[1], v[2]};
    // A fresh tween takes a freed place while the survivors run on.
    float extra = 0;
    TweenRef reuse = Value(b, &extra, 0.1f);
    Frames(60);
    EXPECT_FLOAT_EQ(extra, 1);
    EXPECT_FALSE(reuse.IsActive());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(onA[i].IsActive());
      switch (c.fates[i]) {
        case Runs:
        case Completed:
          EXPECT_FLOAT_EQ(v[i], 1);
          EXPECT_EQ(completed[i], 1);
          break;
        case Frozen:
          EXPECT_LT(seen[i], 0.5f);
          EXPECT_FLOAT_EQ(v[i], seen[i]);
          EXPECT_EQ(completed[i], 0);
          break;
      }
      if (c.fates[i] == Completed) {
        EXPECT_FLOAT_EQ(seen[i], 1);
      }
    }
    EXPECT_EQ(selfDone, c.selfCompletes ? 1 : 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
  }
}

// A completion callback that starts the next tween on the same target (a pulse) must not
// be caught by the kill that completed it: Kill takes the tweens running when it is called.
TEST_F(TweenPoolTest, KillWithCompletionLeavesTweensStartedByItsCallbacks) {
  int pulses = 0;
  std::function<void()> pulse = [&] {
    ++pulses;
    tweens.Scale(a.transform(), Vec3(1.f + float(pulses % 2)), 0.25f).OnComplete([&] { pulse(); });
  };
  pulse();
  Frames(9, 0.0625f);  // two pulses done, the third a quarter in
  EXPECT_EQ(pulses, 3);
  EXPECT_EQ(tweens.Kill(a, true), 1);
  EXPECT_EQ(pulses, 4);
  EXPECT_FLOAT_EQ(a.transform().localScale().x, 2);  // the third pulse's end
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  EXPECT_EQ(tweens.Kill(a), 1);
  EXPECT_EQ(pulses, 4);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Sequence callbacks start tweens and sequences, and add to their own timeline (moving its
// entries while one of them runs); every callback fires once per loop.
TEST_F(TweenPoolTest, SequenceCallbacksStartTweensAndGrowTheirTimeline) {
  std::vector<std::string> log;
  int started = 0;
  SequenceRef seq = tweens.Sequence();
  float lead = 0;
  seq.Append(Value(a, &lead, 0.2f));
  seq.InsertCallback(0.05f, [&] {
    log.push_back("cb");
    if (log.size() == 1) {
      // Grows the timeline it is part of, then starts work of its own.
      seq.InsertCallback(0.1f, [&] { log.push_back("added"); });
      for (int i = 0; i < 4; ++i) seq.InsertCallback(0.3f, [&] { log.push_back("late"); });
    }
    ++started;
    b.transform().SetPosition({0, 0, 0});
    tweens.Move(b.transform(), {float(started), 0, 0}, 0.05f).SetEase(Ease::Linear);
    SequenceRef inner = tweens.Sequence();
    inner.AppendInterval(0.02f).AppendCallback([&] { log.push_back("inner"); });
  });
  seq.SetLoops(2);
  seq.OnComplete([&] { log.push_back("done"); });
  Frames(9);  // 0.18 s of the first loop
  EXPECT_EQ(log, (std::vector<std::string>{"cb", "inner", "added"}));
  EXPECT_NEAR(b.transform().position().x, 1, 1e-4);
  Frames(30);
  const std::vector<std::string> want{"cb",    "inner", "added", "late", "late", "late", "late",
                                      "cb",    "inner", "added", "late", "late", "late", "late",
                                      "done"};
  // The inner sequences end in the frame after their callback (0.02 s interval), so the
  // second loop's "inner" comes right after its "cb" like the first one.
  EXPECT_EQ(log, want);
  EXPECT_NEAR(b.transform().position().x, 2, 1e-4);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// A sequence callback that kills its own sequence and starts a replacement: nothing of the
// old one runs afterwards, and the replacement (built while the old one is still held)
// runs in full.
TEST_F(TweenPoolTest, SequenceCallbackReplacesItsOwnSequence) {
  std::vector<std::string> log;
  SequenceRef first = tweens.Sequence();
  SequenceRef second;
  first.AppendCallback([&] { log.push_back("first"); })
      .AppendInterval(0.05f)
      .AppendCallback([&] {
        log.push_back("swap");
        first.Kill();
        second = tweens.Sequence();
        second.Append(tweens.LocalMove(a.transform(), {0, 3, 0}, 0.1f))
            .AppendCallback([&] { log.push_back("second"); });
      })
      .Append(tweens.LocalMove(a.transform(), {9, 0, 0}, 0.1f))
      .AppendCallback([&] { log.push_back("never"); });
  Frames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "swap", "second"}));
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 0);
  EXPECT_NEAR(a.transform().localPosition().y, 3, 1e-4);
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(second.IsActive());
}

}  // namespace
}  // namespace engine
