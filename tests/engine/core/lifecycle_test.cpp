// Hook order, activation in the hierarchy, deferred destruction and stale handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/world.h"

namespace engine {
namespace {

// Probe and EnableBase both append here, so hooks of different objects form one timeline in call
// order. It is a global that outlives each test's World; a test clears it between phases, so an
// expected list covers one phase only.
std::vector<std::string> g_trace;

struct Probe : Component {
  std::string tag;
  explicit Probe(std::string t) : tag(std::move(t)) {}
  void Awake() override { g_trace.push_back(tag + ".Awake"); }
  void OnEnable() override { g_trace.push_back(tag + ".OnEnable"); }
  void Start() override { g_trace.push_back(tag + ".Start"); }
  void FixedUpdate() override { g_trace.push_back(tag + ".FixedUpdate"); }
  void Update() override { g_trace.push_back(tag + ".Update"); }
  void LateUpdate() override { g_trace.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_trace.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_trace.push_back(tag + ".OnDestroy"); }
};

struct Idle : Component {};

class LifecycleTest : public ::testing::Test {
 protected:
  // Without this, entries left by one test would show up in the exact comparisons of the next.
  void SetUp() override { g_trace.clear(); }
  World world;
};

TEST_F(LifecycleTest, HooksRunInDocumentedOrderAcrossAFrame) {
  GameObject& a = world.CreateObject("a");
  a.AddComponent<Probe>("a");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  g_trace.clear();
  // The step length matters: 0.02 s is just enough for one fixed step, so FixedUpdate shows
  // exactly once, ahead of Update.
  world.Step(0.02f);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  g_trace.clear();
  world.Destroy(a);  // outside a frame: immediate
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationAndParentsGoFirst) {
  GameObject& parent = world.CreateObject("p");
  // Switched off before anything is attached, so AddComponent has no active object on which to run
  // Awake or OnEnable. Both stay owed until activation.
  parent.SetActive(false);
  parent.AddComponent<Probe>("p");
  // The child's own flag stays on; only the parent keeps it inactive, which is why activeSelf and
  // activeInHierarchy differ below.
  GameObject& child = world.CreateObject("c", &parent.transform());
  child.AddComponent<Probe>("c");
  EXPECT_TRUE(g_trace.empty());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  // Each object gets its Awake and OnEnable as a pair before the walk goes down to its children.
  parent.SetActive(true);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  g_trace.clear();
  parent.SetActive(false);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  g_trace.clear();
  // A child switched off by itself stays off when the parent comes back.
  child.SetActive(false);
  // Only OnEnable comes this time: p was already awoken by the first activation, and c is held
  // back by its own flag.
  parent.SetActive(true);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p.OnEnable"}));
}

TEST_F(LifecycleTest, TemplateTreeIsAwokenOnlyOnceComplete) {
  // Looker is attached before Idle, so an Awake run directly from AddComponent would find no
  // sibling and leave the flag false. It can only be true if awakening waits until the template
  // function has returned.
  struct Looker : Component {
    bool sawSibling = false;
    void Awake() override { sawSibling = gameObject().GetComponent<Idle>() != nullptr; }
  };
  world.RegisterTemplate("thing", [](GameObject& root) {
    root.AddComponent<Looker>();
    root.AddComponent<Idle>();
  });
  GameObject& t = world.Instantiate("thing");
  EXPECT_TRUE(t.GetComponent<Looker>()->sawSibling);
}

TEST_F(LifecycleTest, DestructionIsDeferredToEndOfFrameAndHandlesGoStale) {
  struct Killer : Component {
    WeakRef<GameObject> victim;
    bool sawItDuringFrame = false;
    void Update() override {
      // The handle yields null once the object is gone, so a later Update would do nothing.
      if (auto* v = victim.Get()) {
        world().Destroy(*v);
        // Reads the victim after Destroy on purpose: within the frame the object must still exist,
        // marked as pending, so that code holding a pointer to it can finish.
        sawItDuringFrame = victim.IsAlive() && v->destroyPending();
      }
    }
  };
  GameObject& victim = world.CreateObject("victim");
  GameObject& child = world.CreateObject("child", &victim.transform());
  child.AddComponent<Probe>("child");
  WeakRef<GameObject> victimRef(victim), childRef(child);
  auto& killer = world.CreateObject("killer").AddComponent<Killer>();
  killer.victim = victim;
  // Drops the child's Awake and OnEnable entries, leaving just what the frame and its closing
  // destruction add.
  g_trace.clear();
  world.Step(0.016f);
  EXPECT_TRUE(killer.sawItDuringFrame);
  EXPECT_FALSE(victimRef.IsAlive());
  // The child was never passed to Destroy; it goes because its parent does, and its OnDestroy
  // still runs.
  EXPECT_FALSE(childRef.IsAlive());
  EXPECT_EQ(world.Find("victim"), nullptr);
  EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "child.OnDestroy"), g_trace.end());
  // The slot is reused by a new object, and the old handle still misses.
  GameObject& fresh = world.CreateObject("fresh");
  EXPECT_FALSE(victimRef.IsAlive());
  EXPECT_TRUE(WeakRef<GameObject>(fresh).IsAlive());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  // The done flag limits this to one Probe; otherwise the second frame would add another and mix
  // its Awake into the trace.
  struct Spawner : Component {
    void Update() override {
      if (!done) {
        done = true;
        gameObject().AddComponent<Probe>("late");
      }
    }
    bool done = false;
  };
  world.CreateObject("s").AddComponent<Spawner>();
  world.Step(0.016f);
  // Awake and OnEnable run inside AddComponent, but Start, Update and LateUpdate must not follow
  // in the frame that is already under way.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  g_trace.clear();
  world.Step(0.016f);
  // Fatal on failure, since calling front on an empty vector is undefined.
  ASSERT_FALSE(g_trace.empty());
  EXPECT_EQ(g_trace.front(), "late.Start");
}

TEST_F(LifecycleTest, ComponentReEnabledDuringUpdateUpdatesFromTheNextFrame) {
  struct Switcher : Component {
    Component* target = nullptr;
    void Update() override {
      if (target && !target->enabled()) target->SetEnabled(true);
    }
  };
  // Counts single entries because the trace also holds b's other hooks, which these checks leave
  // open.
  auto count = [](const char* entry) { return std::count(g_trace.begin(), g_trace.end(), std::string(entry)); };
  auto& sw = world.CreateObject("s").AddComponent<Switcher>();
  auto& b = world.CreateObject("b").AddComponent<Probe>("b");
  world.Step(0.016f);  // both started
  b.SetEnabled(false);
  // Set only after the first step, so that frame leaves b alone and b has had its Start before
  // being disabled. The next frame then tests enabling alone, not a delayed Start.
  sw.target = &b;
  g_trace.clear();
  world.Step(0.016f);
  EXPECT_EQ(count("b.OnEnable"), 1);
  EXPECT_EQ(count("b.Update"), 0) << "enabled after this frame's updates began";
  g_trace.clear();
  world.Step(0.016f);
  EXPECT_EQ(count("b.Update"), 1);
}

TEST_F(LifecycleTest, ScenePathLookupAndSceneLoadsKeepSurvivors) {
  world.RegisterScene(0, "entry", [](World& w) {
    GameObject& keep = w.CreateObject("services");
    w.DontDestroyOnLoad(keep);
    w.CreateObject("splash");
  });
  world.RegisterScene(1, "game", [](World& w) {
    GameObject& game = w.CreateObject("game");
    GameObject& view = w.CreateObject("MapView", &game.transform());
    view.SetActive(false);
  });
  // Loading outside a frame takes effect at once: the checks below follow with no Step in between.
  world.LoadScene(0);
  world.LoadScene(1);
  EXPECT_EQ(world.activeSceneName(), "game");
  EXPECT_NE(world.Find("services"), nullptr);
  // The splash object was not marked to survive, so the second load removes it while services
  // stays.
  EXPECT_EQ(world.Find("splash"), nullptr);
  ASSERT_NE(world.Find("game/MapView"), nullptr);  // inactive objects are found too
  EXPECT_EQ(world.Find("game/Nothing"), nullptr);
}

TEST_F(LifecycleTest, OnlyOverriddenHooksAreScheduled) {
  for (int i = 0; i < 100; ++i) world.CreateObject("idle").AddComponent<Idle>();
  GameObject& p = world.CreateObject("p");
  p.AddComponent<Probe>("p");
  world.Step(0.016f);
  // Disabled before the clear, so the OnDisable entry is dropped and whatever remains would come
  // from the frame itself.
  p.GetComponent<Probe>()->SetEnabled(false);
  g_trace.clear();
  world.Step(0.016f);
  EXPECT_TRUE(g_trace.empty());
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPoseAndRefusesCycles) {
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  a.transform().SetPosition({1, 2, 3});
  b.transform().SetPosition({10, 0, 0});
  b.transform().SetEulerAngles({0, 90, 0});
  // The local pose is recomputed under the moved and turned parent. The offset (-9, 2, 3) from b,
  // turned back by 90 degrees of yaw, becomes the local position (-3, 2, -9). That round trip
  // rounds, hence the tolerance.
  a.transform().SetParent(&b.transform());
  EXPECT_NEAR(glm::length(a.transform().position() - Vec3(1, 2, 3)), 0, 1e-4);
  b.transform().SetParent(&a.transform());  // cycle: refused
  // A refused call leaves b a root; accepting it would make each transform the other's ancestor,
  // and a walk up the parents would never end.
  EXPECT_EQ(b.transform().parent(), nullptr);
  // A positive yaw turns forward (+z) towards +x.
  EXPECT_NEAR(b.transform().forward().x, 1, 1e-5);
}

// Enable hooks are dispatched only to classes that override them (found at compile time):
// an override inherited from a base still counts, a class without one is skipped.
struct EnableBase : Component {
  void OnEnable() override { g_trace.push_back("base.OnEnable"); }
  void OnDisable() override { g_trace.push_back("base.OnDisable"); }
};
struct EnableInherited : EnableBase {};

TEST_F(LifecycleTest, InheritedEnableHooksStillRun) {
  GameObject& a = world.CreateObject("a");
  a.AddComponent<EnableInherited>();
  a.AddComponent<Idle>();
  a.SetActive(false);
  a.SetActive(true);
  // The first entry comes from AddComponent on an active object, the other two from the toggles.
  // Idle has no hooks and adds nothing.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"base.OnEnable", "base.OnDisable", "base.OnEnable"}));
}

TEST_F(LifecycleTest, ChildPositionIsExactlyTheChildsOwnPosition) {
  GameObject& parent = world.CreateObject("p");
  parent.transform().SetPosition(Vec3(3.3f, -1.7f, 12.9f));
  // Uneven angles and a non-uniform scale make rounding visible, so a different order of
  // operations would likely give different last bits.
  parent.transform().SetLocalEulerAngles(Vec3(13, 37.5f, -71));
  parent.transform().SetLocalScale(Vec3(1.5f, 0.75f, 2.25f));
  GameObject& child = world.CreateObject("c", &parent.transform());
  for (const Vec3 local : {Vec3(0), Vec3(1, 2, 3), Vec3(-0.3f, 0.11f, 47.5f), Vec3(-1e3f, 5e2f, 0.001f)}) {
    child.transform().SetLocalPosition(local);
    // Compared exactly, not within a tolerance: callers may use ChildPosition in place of moving
    // the child and reading its position.
    EXPECT_EQ(parent.transform().ChildPosition(local), child.transform().position());
  }
}

}  // namespace
}  // namespace engine
