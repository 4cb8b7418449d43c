// Animator: transitions, trigger consumption, clip events (crossings, loop wraps, long steps,
// re-entrant handlers), speed parameters, layers, frozen time and pose blending.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

using Controller = std::shared_ptr<AnimatorController>;

// Records every event it hears, with the animator's layer-0 time at that moment.
struct Recorder : Component {
  struct Heard {
    std::string name;
    float time;
  };
  std::vector<Heard> heard;
  void OnAnimationEvent(const std::string& name) override {
    // The time is read inside the handler, so a recorded value shows where the layer stood when
    // the event fired, not where the step ended. A Recorder therefore needs an Animator on its own
    // object.
    heard.push_back({name, GetComponent<Animator>()->GetNormalizedTime(0)});
  }
  int Count(std::string_view name) const {
    int n = 0;
    // The comparison yields a bool that adds as 0 or 1.
    for (auto& h : heard) n += h.name == name;
    return n;
  }
};

class AnimTest : public ::testing::Test {
 protected:
  // Declared before obj, whose initialiser creates the object in this world; members are built in
  // declaration order.
  World world;
  GameObject& obj = world.CreateObject("miner");

  Animator& Attach(const Controller& c) { return obj.AddComponent<Animator>(c); }
  // Steps whole frames of `dt` game seconds until `seconds` have passed.
  void Run(float seconds, float dt) {
    // Raises the cap on a step so that a dt above 0.1, such as the 0.2 s step of the exit time
    // test, is not cut short. The new cap stays in force after Run returns.
    world.time().maximumDeltaTime = std::max(dt, 0.1f);
    // Adding 0.5 rounds to the nearest frame count: 0.06 / 0.02 may come out just under 3 in
    // floats, and plain truncation would then lose a frame.
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) world.Step(dt);
  }
};

// Idle <-> Mine by trigger / clip end; Walk by the moveSpeed float.
Controller MinerController() {
  auto c = std::make_shared<AnimatorController>("miner");
  c->AddFloat("moveSpeed");
  c->AddTrigger("mine");
  c->AddBool("dead");
  c->AddInt("skin");
  int base = c->AddLayer("Base");
  c->AddState(base, AnimStateDef("Idle"));
  // Event positions are fractions of the clip, so "step" falls 0.25 s into this 0.5 s walk.
  c->AddState(base, AnimStateDef("Walk", 0.5f).Event(0.5f, "step"));
  c->AddState(base, AnimStateDef("Mine", 0.5f, false));
  c->AddState(base, AnimStateDef("dead", 1, false));
  c->AddState(base, AnimStateDef("Skin2"));
  c->AddTransition(base, "Idle", "Mine").When("mine");
  c->AddTransition(base, "Walk", "Mine").When("mine");
  c->AddTransition(base, "Mine", "Idle").AtExit(1);
  c->AddTransition(base, "Idle", "Walk").When("moveSpeed", AnimCompare::Greater, 0.1f);
  c->AddTransition(base, "Walk", "Idle").When("moveSpeed", AnimCompare::Less, 0.1f);
  c->AddAnyStateTransition(base, "dead").When("dead");
  c->AddTransition(base, "dead", "Idle").WhenNot("dead");
  // Skin2 has no transition of its own leading out; only the any-state transition to "dead" leaves
  // it.
  c->AddAnyStateTransition(base, "Skin2").When("skin", AnimCompare::Equal, 2);
  return c;
}

TEST_F(AnimTest, TriggerStartsTransitionAndIsConsumedOnlyByATakenTransition) {
  Animator& a = Attach(MinerController());
  world.Step(0.02f);
  EXPECT_TRUE(a.IsInState(0, "Idle"));

  a.SetTrigger("mine");
  world.Step(0.02f);
  EXPECT_EQ(a.GetCurrentStateName(0), "Mine");
  EXPECT_FALSE(a.GetBool("mine")) << "the transition consumes its trigger";

  // Set while no transition out of Mine uses it: it waits, and swings again after the clip.
  a.SetTrigger("mine");
  // With the step that started the swing, these 23 frames make at most 0.48 s of the 0.5 s clip,
  // so the first swing is still running and its trigger must still be waiting.
  Run(0.46f, 0.02f);
  EXPECT_TRUE(a.IsInState(0, "Mine"));
  EXPECT_TRUE(a.GetBool("mine"));
  Run(0.06f, 0.02f);  // clip end -> Idle -> the waiting trigger -> Mine
  EXPECT_TRUE(a.IsInState(0, "Mine"));
  // This check tells the second swing from the first: the state is Mine in both, but only a newly
  // taken transition clears the trigger.
  EXPECT_FALSE(a.GetBool("mine"));

  // A reset trigger never fires.
  a.SetTrigger("mine");
  a.ResetTrigger("mine");
  // Longer than the 0.5 s clip, so the second swing surely ends; without a trigger the animator
  // then has to stay in Idle.
  Run(0.6f, 0.02f);
  EXPECT_TRUE(a.IsInState(0, "Idle"));
}

TEST_F(AnimTest, BoolFloatAndIntConditions) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(Animator&);
    const char* expected;
  };
  const Case cases[] = {
      {"float below threshold", [](Animator& a) { a.SetFloat("moveSpeed", 0.05f); }, "Idle"},
      {"float above threshold", [](Animator& a) { a.SetFloat("moveSpeed", 0.5f); }, "Walk"},
      {"bool true via any state", [](Animator& a) { a.SetBool("dead", true); }, "dead"},
      {"int equal via any state", [](Animator& a) { a.SetInteger("skin", 2); }, "Skin2"},
      {"int other value", [](Animator& a) { a.SetInteger("skin", 3); }, "Idle"},
  };
  // One controller serves all the cases, each with its own world and animator. Parameter values
  // must therefore belong to the animator: "dead" set in one case must not leak into the next.
  const Controller c = MinerController();
  for (const Case& k : cases) {
    World w;
    Animator& a = w.CreateObject("m").AddComponent<Animator>(c);
    k.set(a);
    // Five frames rather than one, so a state that is entered and then wrongly left again would
    // show up too.
    for (int i = 0; i < 5; ++i) w.Step(0.02f);
    EXPECT_EQ(a.GetCurrentStateName(0), k.expected) << k.what;
  }

  // Back again once the condition stops holding; an any-state transition does not re-enter
  // its own state every frame.
  Animator& a = Attach(c);
  a.SetFloat("moveSpeed", 1);
  Run(0.1f, 0.02f);
  a.SetFloat("moveSpeed", 0);
  world.Step(0.02f);
  EXPECT_TRUE(a.IsInState(0, "Idle"));
  a.SetBool("dead", true);
  Run(0.5f, 0.02f);
  EXPECT_TRUE(a.IsInState(0, "dead"));
  // "dead" lasts 1 s, so 0.5 s of play reads as 0.5, give or take one 0.02 s frame. If the
  // any-state transition restarted its own state every frame, the time would stay near 0.
  EXPECT_NEAR(a.GetNormalizedTime(0), 0.5f, 0.021f);
  a.SetBool("dead", false);
  world.Step(0.02f);
  EXPECT_TRUE(a.IsInState(0, "Idle"));
}

TEST_F(AnimTest, ExitTimeHandsTheRestOfTheStepToTheNextState) {
  auto c = std::make_shared<AnimatorController>("chain");
  c->AddBool("go");
  int base = c->AddLayer("Base");
  c->AddState(base, AnimStateDef("A", 0.1f, false));
  c->AddState(base, AnimStateDef("B", 0.1f, false));
  c->AddState(base, AnimStateDef("C"));
  c->AddState(base, AnimStateDef("D"));
  c->AddTransition(base, "A", "B").AtExit(1);
  c->AddTransition(base, "B", "C").AtExit(0.5f);
  // A looping state tests an exit time with conditions at every pass.
  c->AddTransition(base, "C", "D").AtExit(1).When("go");
  Animator& a = Attach(c);

  Run(0.2f, 0.2f);  // one step: 0.1 s of A, 0.05 s of B, 0.05 s into C
  EXPECT_TRUE(a.IsInState(0, "C"));
  EXPECT_NEAR(a.GetNormalizedTime(0), 0.05f, 1e-4f);

  Run(1.0f, 0.05f);  // passes C's end with "go" false: stays, looping
  EXPECT_TRUE(a.IsInState(0, "C"));
  // Normalized time keeps counting over the passes of a loop: 0.05 + 1.0 gives 1.05, not 0.05
  // again.
  EXPECT_NEAR(a.GetNormalizedTime(0), 1.05f, 1e-3f);
  a.SetBool("go", true);
  // 1.05 + 0.8 = 1.85, short of the pass end at 2. "go" is already true, so only the exit time
  // holds the transition back.
  Run(0.8f, 0.05f);  // not yet at the next pass end
  EXPECT_TRUE(a.IsInState(0, "C"));
  Run(0.2f, 0.05f);
  EXPECT_TRUE(a.IsInState(0, "D"));
  // The last 0.2 s run from 1.85 to 2.05: the exit is taken at 2 and the remaining 0.05 s go to D.
  EXPECT_NEAR(a.GetNormalizedTime(0), 0.05f, 1e-3f);
}

// Events at 0.25 and 0.75 of a 1 s loop: every step size sees each crossing exactly once, at
// its own moment, in order.
TEST_F(AnimTest, LoopEventsFireOncePerCrossingWhateverTheStep) {
  auto c = std::make_shared<AnimatorController>("loop");
  int base = c->AddLayer("Base");
  // "b" is added before "a" on purpose: events have to fire in order of time, not in the order
  // they were defined.
  c->AddState(base, AnimStateDef("Walk", 1).Event(0.75f, "b").Event(0.25f, "a"));
  // The steps range from much finer than the gap between events to 2.5 s, where a single step
  // crosses five of them (0.25, 0.75, 1.25, 1.75 and 2.25).
  for (float dt : {1 / 60.f, 0.1f, 0.37f, 2.5f}) {
    World w;
    // Above the longest dt, so the 2.5 s step is played whole.
    w.time().maximumDeltaTime = 3;
    GameObject& o = w.CreateObject("o");
    o.AddComponent<Animator>(c);
    Recorder& r = o.AddComponent<Recorder>();
    while (w.time().time < 9.9) w.Step(dt);
    // The loop stops somewhere from 9.9 to 10 s for these steps. The 20th event lies at 9.75 and
    // the 21st at 10.25, so the count is the same for every dt.
    ASSERT_EQ(r.heard.size(), 20u) << "dt " << dt;
    for (size_t i = 0; i < r.heard.size(); ++i) {
      EXPECT_EQ(r.heard[i].name, i % 2 ? "b" : "a") << "dt " << dt << " #" << i;
      // Event i lies at 0.25 + 0.5 * i, for example 9.75 for i = 19. The handler must see that
      // moment even when the step runs far beyond it.
      EXPECT_NEAR(r.heard[i].time, 0.25f + 0.5f * i, 1e-4f) << "dt " << dt << " #" << i;
    }
  }
}

TEST_F(AnimTest, EventsAtClipEdgesAndNoneAcrossAPlayJump) {
  auto c = std::make_shared<AnimatorController>("edges");
  int base = c->AddLayer("Base");
  c->AddState(base, AnimStateDef("Loop", 1).Event(0, "start").Event(0.5f, "mid"));
  c->AddState(base, AnimStateDef("Once", 1, false).Event(0, "in").Event(1, "end"));
  c->AddState(base, AnimStateDef("Idle"));
  c->AddTransition(base, "Once", "Idle").AtExit(1);
  Animator& a = Attach(c);
  Recorder& r = obj.AddComponent<Recorder>();

  Run(0.4f, 0.1f);  // time 0 of the first pass counts as crossed
  EXPECT_EQ(r.Count("start"), 1);
  a.Play("Loop", 0, 0.9f);  // jumps over "mid"
  EXPECT_EQ(r.Count("mid"), 0);
  Run(0.2f, 0.1f);  // across the wrap
  // From 0.9 the two frames reach 1.1, crossing the wrap at 1 but not the next "mid" at 1.5.
  EXPECT_EQ(r.Count("start"), 2);
  EXPECT_EQ(r.Count("mid"), 0);

  // A one-shot fires its 0 at entry and its 1 at the exit that leaves it, once each.
  a.Play("Once");
  // The event at 1 shares its moment with the exit to Idle, so it has to fire before the state is
  // left. The extra 0.5 s would reveal a second firing.
  Run(1.5f, 0.1f);
  EXPECT_TRUE(a.IsInState(0, "Idle"));
  EXPECT_EQ(r.Count("in"), 1);
  EXPECT_EQ(r.Count("end"), 1);
}

TEST_F(AnimTest, SpeedParameterAndAnimatorSpeedScaleTheEventRate) {
  auto c = std::make_shared<AnimatorController>("swing");
  c->AddFloat("mineSpeed", 1);
  int base = c->AddLayer("Base");
  c->AddState(base, AnimStateDef("Mine", 0.4f).SpeedBy("mineSpeed").Event(0.5f, "Mine"));
  struct Case {
    float mineSpeed, animatorSpeed;
    int swingsIn2s;
  };
  // At rate 1 the event comes at 0.2, 0.6, 1.0, 1.4 and 1.8 s, five times in 2 s; at rate 2 at
  // 0.1, 0.3 and so on up to 1.9 s, ten times. The two speeds multiply, so 2 x 0.5 is rate 1
  // again, and 0 holds the clip at its start.
  for (Case k : {Case{1, 1, 5}, Case{2, 1, 10}, Case{2, 0.5f, 5}, Case{0, 1, 0}}) {
    World w;
    GameObject& o = w.CreateObject("o");
    Animator& a = o.AddComponent<Animator>(c);
    Recorder& r = o.AddComponent<Recorder>();
    a.SetFloat("mineSpeed", k.mineSpeed);
    a.speed = k.animatorSpeed;
    for (int i = 0; i < 100; ++i) w.Step(0.02f);
    EXPECT_EQ(r.Count("Mine"), k.swingsIn2s) << k.mineSpeed << " x " << k.animatorSpeed;
  }
}

TEST_F(AnimTest, UpperLayerRunsIndependentlyOfTheBase) {
  Controller c = MinerController();
  int hit = c->AddLayer("Hit", 1);
  // Added first, which makes it the state the layer starts in; beattack runs only when played.
  c->AddState(hit, AnimStateDef("Empty"));
  c->AddState(hit, AnimStateDef("beattack", 0.3f, false));
  c->AddTransition(hit, "beattack", "Empty").AtExit(1);
  Animator& a = Attach(c);
  a.SetFloat("moveSpeed", 1);
  world.Step(0.02f);

  a.Play("beattack");  // layer -1: found on layer 1
  Run(0.1f, 0.02f);
  EXPECT_TRUE(a.IsInState(1, "beattack"));
  EXPECT_TRUE(a.IsInState(0, "Walk"));
  a.SetTrigger("mine");  // the base layer keeps taking its own transitions
  world.Step(0.02f);
  EXPECT_TRUE(a.IsInState(0, "Mine"));
  EXPECT_TRUE(a.IsInState(1, "beattack"));
  // 0.1 + 0.02 + 0.2 = 0.32 s since Play, just past the 0.3 s clip, so its exit has been taken.
  Run(0.2f, 0.02f);
  EXPECT_TRUE(a.IsInState(1, "Empty"));
  EXPECT_EQ(a.GetCurrentStateName(5), "");
}

TEST_F(AnimTest, ZeroTimeScaleFreezesStatesTransitionsAndEvents) {
  Controller c = MinerController();
  Animator& a = Attach(c);
  Recorder& r = obj.AddComponent<Recorder>();
  a.SetFloat("moveSpeed", 1);
  Run(0.1f, 0.02f);
  // Walk is about 0.1 s in, before its "step" event at 0.25 s, so nothing has been heard yet.
  const float t = a.GetNormalizedTime(0);

  world.time().timeScale = 0;
  a.SetTrigger("mine");
  // Fifty frames: were time to move, the 0.5 s walk would pass its event. The trigger set above
  // must neither start a transition nor get lost, as the step after the thaw takes it.
  Run(1, 0.02f);
  EXPECT_TRUE(a.IsInState(0, "Walk"));
  EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), t);
  EXPECT_TRUE(r.heard.empty());

  world.time().timeScale = 1;
  world.Step(0.02f);
  EXPECT_TRUE(a.IsInState(0, "Mine"));
}

struct Destroyer : Component {
  void OnAnimationEvent(const std::string& name) override {
    // Destruction takes effect at the end of the frame, so the object still exists while the rest
    // of the step runs.
    if (name == "kill") world().Destroy(gameObject());
  }
};
struct Replayer : Component {
  void OnAnimationEvent(const std::string& name) override {
    if (name == "hit") GetComponent<Animator>()->Play("Rest");
  }
};

TEST_F(AnimTest, EventsReachEveryActiveEnabledComponentOfTheObjectOnly) {
  auto c = std::make_shared<AnimatorController>("ev");
  int base = c->AddLayer("Base");
  c->AddState(base, AnimStateDef("S", 1).Event(0.5f, "Mine"));
  // Added before the animator while `second` comes after it, so the test shows that a listener's
  // place relative to the animator doesn't matter.
  Recorder& first = obj.AddComponent<Recorder>();
  Attach(c);
  Recorder& second = obj.AddComponent<Recorder>();
  Recorder& disabled = obj.AddComponent<Recorder>();
  disabled.SetEnabled(false);
  Recorder& child = world.CreateObject("child", &obj.transform()).AddComponent<Recorder>();
  Run(0.6f, 0.1f);
  EXPECT_EQ(first.Count("Mine"), 1);
  EXPECT_EQ(second.Count("Mine"), 1);
  EXPECT_EQ(disabled.Count("Mine"), 0);
  EXPECT_EQ(child.Count("Mine"), 0);
}

TEST_F(AnimTest, HandlersMayDestroyTheObjectOrReplayMidStep) {
  auto c = std::make_shared<AnimatorController>("ev");
  int base = c->AddLayer("Base");
  c->AddState(base, AnimStateDef("S", 1).Event(0.2f, "kill").Event(0.4f, "after"));
  c->AddState(base, AnimStateDef("Hit", 1).Event(0.2f, "hit").Event(0.4f, "after"));
  c->AddState(base, AnimStateDef("Rest", 1).Event(0.5f, "rest"));

  // One step crosses both events; the handler of the first destroys the object: the
  // components after it hear nothing more, and nothing touches the object afterwards.
  world.time().maximumDeltaTime = 1;
  struct Tally : Component {
    int* heard = nullptr;
    void OnAnimationEvent(const std::string&) override { ++*heard; }
  };
  // Lives outside the component, since the Tally is gone with its object by the time the count is
  // checked.
  int heard = 0;
  WeakRef<GameObject> ref(obj);
  Attach(c);
  // The Destroyer must come before the Tally: events go to the components in the order they were
  // added, and the other way round the Tally would hear "kill" first.
  obj.AddComponent<Destroyer>();
  obj.AddComponent<Tally>().heard = &heard;
  world.Step(0.5f);
  EXPECT_FALSE(ref) << "gone at the end of the frame";
  EXPECT_EQ(heard, 0);

  // A handler that jumps the layer stops the rest of that step's events.
  GameObject& o = world.CreateObject("o");
  Animator& a = o.AddComponent<Animator>(c);
  o.AddComponent<Replayer>();
  Recorder& r2 = o.AddComponent<Recorder>();
  a.Play("Hit");
  world.Step(0.5f);
  // The Recorder comes after the Replayer and still hears "hit": the jump drops later events, not
  // the delivery of the current one.
  EXPECT_EQ(r2.Count("hit"), 1);
  EXPECT_EQ(r2.Count("after"), 0);
  EXPECT_TRUE(a.IsInState(0, "Rest"));
  // The 0.3 s left of the step after the event at 0.2 are dropped, unlike at an exit time, where
  // the rest goes to the next state.
  EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), 0);
  world.Step(0.06f);
  EXPECT_NEAR(a.GetNormalizedTime(0), 0.06f, 1e-5f);
}

TEST_F(AnimTest, DefinitionMistakesAreLoggedAndHarmless) {
  // Created before the controller, because the mistakes are reported while it is being defined.
  LogCapture log;
  auto c = std::make_shared<AnimatorController>("broken");
  c->AddFloat("speed");
  int base = c->AddLayer("Base");
  c->AddState(base, AnimStateDef("Idle", 0));
  c->AddState(base, AnimStateDef("Run", 1).SpeedBy("nope"));
  c->AddTransition(base, "Idle", "Run").When("missing");
  c->AddTransition(base, "Idle", "Run").When("speed");  // a float needs a comparison
  c->AddTransition(base, "Idle", "Nowhere");
  EXPECT_TRUE(log.Contains("'broken'", LogLevel::Error));
  EXPECT_TRUE(log.Contains("length must be > 0", LogLevel::Error));
  EXPECT_TRUE(log.Contains("'missing'", LogLevel::Error));
  EXPECT_TRUE(log.Contains("'Nowhere'", LogLevel::Error));
  EXPECT_TRUE(log.Contains("'nope'", LogLevel::Error));

  Animator& a = Attach(c);
  // A valid call that gives "speed" a high value, yet the transition defined without a comparison
  // must still not fire.
  a.SetFloat("speed", 5);
  a.SetFloat("unknown", 1);
  a.SetTrigger("speed");
  a.Play("Ghost");
  EXPECT_TRUE(log.Contains("no parameter 'unknown'", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("no state 'Ghost'", LogLevel::Warning));
  Run(0.5f, 0.02f);
  EXPECT_TRUE(a.IsInState(0, "Idle")) << "broken transitions never fire";
  EXPECT_NEAR(a.GetNormalizedTime(0), 0.5f, 0.021f) << "length fell back to 1 s";
}

// Pose: an "Arm" bone swung about x by the state, relative to its built rest pose.
class AnimPoseTest : public AnimTest {
 protected:
  // Builds the chain obj > Body > Arm. Bone paths start below the animator's object, hence
  // "Body/Arm".
  GameObject& arm = world.CreateObject("Arm", &world.CreateObject("Body", &obj.transform()).transform());
  Controller c = std::make_shared<AnimatorController>("pose");
  // Needs `c` to exist, so it must stay declared after it.
  BoneId armBone = c->AddBone("Body/Arm");
  const Quat rest = EulerToQuat({0, 30, 0});

  float ArmPitch() const {  // degrees about x, relative to rest, in -180..180
    // The local rotation is rest * swing, so multiplying by the inverse of rest on the left leaves
    // the swing alone.
    Vec3 e = QuatToEuler(glm::inverse(rest) * arm.transform().localRotation());
    // Maps the upper half of the circle to negative angles: 350 becomes -10.
    return e.x > 180 ? e.x - 360 : e.x;
  }
  static PoseFn Pitch(BoneId bone, float degrees) {
    // Captures by value, because the returned function outlives this call's parameters.
    return [bone, degrees](PoseContext& p) { p.SetEulerFromRest(bone, {degrees, 0, 0}); };
  }
};

TEST_F(AnimPoseTest, CrossFadeBlendsOutgoingIntoIncomingThenRestsUntouchedBones) {
  // Must come before the animator starts, which takes the pose it finds on the object as the rest
  // pose.
  arm.transform().SetLocalRotation(rest);
  arm.transform().SetLocalPosition({0, 1, 0});
  const BoneId missing = c->AddBone("Body/Tail");
  c->AddTrigger("swing");
  c->AddTrigger("stop");
  int base = c->AddLayer("Base");
  c->AddState(base, AnimStateDef("Low", 1).Pose(Pitch(armBone, 0)));
  c->AddState(base, AnimStateDef("High").Pose([this, missing](PoseContext& p) {
    p.SetEulerFromRest(armBone, {80, 0, 0});
    p.SetLocalPosition(missing, {9, 9, 9});  // no such child: ignored
  }));
  c->AddState(base, AnimStateDef("None"));
  c->AddTransition(base, "Low", "High").When("swing").Fade(0.2f);
  // No Fade, so the pose switches within one step.
  c->AddTransition(base, "High", "None").When("stop");
  LogCapture log;
  Animator& a = Attach(c);
  world.Step(0.02f);
  EXPECT_TRUE(log.Contains("'Body/Tail'", LogLevel::Warning));
  EXPECT_NEAR(ArmPitch(), 0, 1e-3f);

  a.SetTrigger("swing");
  world.Step(0.1f);
  EXPECT_TRUE(a.IsInState(0, "High"));
  EXPECT_TRUE(a.IsInTransition(0));
  // The step covers 0.1 s of the 0.2 s fade: half way from 0 to 80 is 40. The incoming state
  // already counts as the current one.
  EXPECT_NEAR(ArmPitch(), 40, 1) << "half way through the fade";
  world.Step(0.1f);
  // A small extra step, so rounding in the two 0.1 s steps can't leave the fade just short of its
  // end.
  world.Step(0.02f);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_NEAR(ArmPitch(), 80, 1e-2f);

  // A still pose writes nothing.
  const uint32_t v = arm.transform().version();
  world.Step(0.02f);
  EXPECT_EQ(arm.transform().version(), v);

  // A state that poses nothing lets the bone return to rest.
  a.SetTrigger("stop");
  world.Step(0.02f);
  EXPECT_NEAR(ArmPitch(), 0, 1e-3f);
  // No state posed the arm's position, so it must still be the one it was built with, not zero.
  EXPECT_EQ(arm.transform().localPosition(), Vec3(0, 1, 0));
}

TEST_F(AnimPoseTest, UpperLayersOverrideOrAddByTheirWeight) {
  arm.transform().SetLocalRotation(rest);
  int base = c->AddLayer("Base");
  c->AddState(base, AnimStateDef("Walk", 1).Pose(Pitch(armBone, 20)));
  int over = c->AddLayer("Over", 0.5f);
  c->AddState(over, AnimStateDef("Aim", 1).Pose(Pitch(armBone, 60)));
  int add = c->AddLayer("Add", 1, LayerBlend::Additive);
  // Starting in a state without a pose, the additive layer contributes nothing to the first two
  // checks.
  c->AddState(add, AnimStateDef("Empty"));
  c->AddState(add, AnimStateDef("Recoil", 1).Pose(Pitch(armBone, -10)));
  Animator& a = Attach(c);
  world.Step(0.02f);
  // 20 + 0.5 * (60 - 20) = 40. Adding the layers instead would give 20 + 0.5 * 60 = 50.
  EXPECT_NEAR(ArmPitch(), 40, 0.5f) << "20 overridden half way to 60";
  a.SetLayerWeight(1, 0);
  world.Step(0.02f);
  EXPECT_NEAR(ArmPitch(), 20, 1e-2f);
  a.Play("Recoil", 2);
  world.Step(0.02f);
  // The override layer still has weight 0, so the result is 20 - 10 = 10; an additive pose counts
  // as an offset from rest.
  EXPECT_NEAR(ArmPitch(), 10, 1e-2f) << "added on top of the walk";
}

}  // namespace
}  // namespace engine
