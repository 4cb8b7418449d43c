// World: the running game world. Owns every object, the scenes, the clocks, the timed
// tasks, the delayed calls, the tweens and the systems that step with it (collision,
// animation, ...).
//
// Frame order (Step):
//   1. clocks advance (the real delta is clamped to Time::maximumDeltaTime)
//   2. main-thread queue: callbacks posted by file reads and native replies
//   3. Start of components that became active since the last frame
//   4. fixed steps of 0.02 s game time: FixedUpdate, then each system's FixedStep
//   5. Update
//   6. timed tasks resume (NextFrame, waits), delayed calls fire
//   7. tweens advance
//   8. LateUpdate, then each system's LateStep
//   9. tasks waiting for EndOfFrame resume
//  10. deferred destruction; then a requested scene load replaces the scene
// Main thread only. Objects may be created, activated and destroyed from any hook.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/game_object.h"
#include "engine/main_thread.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace engine {

class Clock;
class World;

// Something that steps with the world (the collision world, the animation system, ...).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void FixedStep(float /*dt*/) {}
  virtual void LateStep() {}
  // An object stopped being active in the hierarchy (deactivated or about to be destroyed).
  virtual void OnObjectDeactivated(GameObject&) {}
};

// Builds an object tree into `root` (already created, named after the template).
using TemplateBuilder = std::function<void(GameObject& root)>;
// Builds a scene's objects.
using SceneBuilder = std::function<void(World& world)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects ---
  // A new active object under `parent` (nullptr: a root of the current scene).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred to the end of the frame; the object and its subtree are then gone.
  void Destroy(GameObject& obj);
  void Destroy(Component& c);
  // Keeps a root object (and its subtree) through scene loads.
  void DontDestroyOnLoad(GameObject& obj);
  // "root/child/grandchild": the first root with that name, then child names; inactive
  // objects included. nullptr when any step is missing.
  GameObject* Find(std::string_view path) const;
  // Hints, nothing more (no effect on behaviour): memory an object's activation is about to
  // read is fetched now, for callers that know the next objects of a long run (a pool
  // handing out thousands in a row). `level` counts pointer steps into the object's tree:
  // 0 the object itself, 1 its component and child lists, 2 its components and children,
  // 3 and on the same for its children. Asking for level n reads only what levels below n
  // reached, so a run is fetched best by asking for 0, 1, 2, ... on later calls.
  static void PrefetchActivation(const GameObject& obj, int level);
  // Level 0 for the object of `t`, without reading `t`.
  static void PrefetchActivation(const Transform& t);
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* r : roots_)
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // --- templates ---
  void RegisterTemplate(std::string name, TemplateBuilder builder);
  bool HasTemplate(std::string_view name) const;
  // Builds the template under `parent`; its components are awoken once the whole tree
  // exists. An unknown name logs an error and returns an empty object of that name.
  GameObject& Instantiate(std::string_view templateName, Transform* parent = nullptr);

  // --- scenes ---
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  // Replaces the current scene at the end of the frame (now, when no frame is running).
  void LoadScene(int buildIndex);
  int activeSceneIndex() const { return activeScene_; }
  const std::string& activeSceneName() const;

  // --- loop ---
  // Runs one frame of `realDeltaSeconds`.
  void Step(float realDeltaSeconds);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // Real seconds from the clock the front end set (engine/clock.h); without one, unscaled
  // game time. For the few rules that count in real time; the clock must outlive the world.
  double realSeconds() const;
  void SetClock(const Clock* clock) { clock_ = clock; }
  TweenManager& tweens() { return tweens_; }
  MainThreadQueue& mainThread() { return mainThread_; }

  // --- systems ---
  // Adding a system from inside another system's step is allowed: it first steps in the
  // next pass. Systems live as long as the world.
  template <class T, class... A>
  T& AddSystem(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *s;
    const size_t k = SystemKind<T>();
    if (k >= systemsByKind_.size()) systemsByKind_.resize(k + 1, nullptr);
    systemsByKind_[k] = s.get();
    systems_.push_back(std::move(s));
    return ref;
  }
  // An array lookup: every new renderer and collider finds its system this way.
  template <class T>
  T* GetSystem() const {
    const size_t k = SystemKind<T>();
    return k < systemsByKind_.size() ? static_cast<T*>(systemsByKind_[k]) : nullptr;
  }

  // Number of timed tasks and delayed calls alive (for tests).
  size_t taskCount() const;
  size_t invokeCount() const;

  struct Internals;  // task runner and invoke scheduler

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  // Called by GameObject/Component.
  void OnAttached(Component& c);
  void SetActiveInternal(GameObject& obj, bool on);
  void SetEnabledInternal(Component& c, bool on);
  void Activate(GameObject& obj);       // subtree became active in hierarchy
  void ActivateTree(GameObject& obj, uint64_t known);
  void Deactivate(GameObject& obj);     // subtree became inactive in hierarchy
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void Register(Component& c);
  void Unregister(Component& c);
  void AddRoot(GameObject& obj);
  void RemoveRoot(GameObject& obj);
  void FlushDestroyed();
  void DestroyNow(GameObject& obj);
  void RunStarts();
  void RunList(int which);
  void BeginConstruction();
  void EndConstruction();
  void DoLoadScene(int buildIndex);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> lists_[3];  // fixed, update, late
  bool listDirty_[3] = {false, false, false};
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  int constructionDepth_ = 0;
  // Counts activations, re-parentings and destructions, so that an activation walk can
  // tell whether a hook may have switched its object off (see ActivateTree).
  uint64_t hierarchyChanges_ = 0;
  std::vector<GameObject*> constructed_;
  std::vector<WeakRef<GameObject>> builtScratch_;  // EndConstruction's, kept for its capacity

  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  std::unordered_map<int, SceneEntry> scenes_;
  std::unordered_map<std::string, TemplateBuilder> templates_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  bool inFrame_ = false;
  double fixedAccumulator_ = 0;

  Time time_;
  const Clock* clock_ = nullptr;
  TweenManager tweens_;
  MainThreadQueue mainThread_;
  std::unique_ptr<Internals> internals_;
  // A small number per system type, handed out on first use (the same in every world).
  static size_t NextSystemKind() {
    static size_t next = 0;
    return next++;
  }
  template <class T>
  static size_t SystemKind() {
    static const size_t kind = NextSystemKind();
    return kind;
  }

  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> systemsByKind_;  // by SystemKind; null where none was added
};

}  // namespace engine
