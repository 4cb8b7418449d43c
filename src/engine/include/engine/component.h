// Component: behaviour attached to a GameObject.
//
// Hook order (the world calls these; game code never calls them directly):
//   Awake      once, when the component exists on an object active in the hierarchy (at
//              creation, or when the object is first activated). Objects built by a template
//              or a scene builder are awoken after the whole tree exists, in creation order.
//   OnEnable   after Awake, and each time the component becomes active and enabled.
//   Start      once, at the beginning of the first frame the component is active and enabled,
//              before its first FixedUpdate and Update.
//   FixedUpdate / Update / LateUpdate   each fixed step / frame while active and enabled.
//              Only components that override a hook are called for it.
//   OnDisable  when it stops being active and enabled (also just before destruction).
//   OnDestroy  once, at the end of the frame in which it (or its object) was destroyed,
//              children before parents. Only for components that were awoken.
// Activation walks the hierarchy parent first; within an object components run in the order
// they were added.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/object.h"
#include "engine/task.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class World;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // True from World::Destroy(component) until it is gone (its object's destruction does not set it).
  bool destroyPending() const { return destroyPending_; }
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // --- hooks (called by the world) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnAnimationEvent(const std::string&) {}

  // --- delayed calls by name (game time; live until fired, cancelled or the owner is gone) ---
  void Invoke(std::string name, float delaySeconds, std::function<void()> fn);
  void InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // --- timed tasks (see task.h) ---
  // Runs the task to its first suspension now. Returns 0 (and drops the task) when the
  // component's object is not active in the hierarchy.
  TaskId StartTask(Task task);
  void StopTask(TaskId id);
  void StopAllTasks();

 private:
  friend class GameObject;
  friend class World;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyPending_ = false;
  bool destroyed_ = false;
  bool ownsTasks_ = false;      // started a task since its tasks were last stopped
  uint8_t hooks_ = 0;           // which hooks the concrete class overrides (detail::HookBits)
  int slots_[3] = {-1, -1, -1};  // positions in the world's fixed/update/late lists
};

namespace detail {
enum HookBits : uint8_t {
  kFixedHook = 1,
  kUpdateHook = 2,
  kLateHook = 4,
  kEnableHook = 8,
  kDisableHook = 16,
  kStartHook = 32,
};

// Which per-frame hooks T overrides, found at compile time so idle components cost nothing;
// likewise OnEnable/OnDisable, which pooled objects run through thousands at a time, and
// Start, which a level's worth of new components would otherwise queue for.
template <class T>
constexpr uint8_t HooksOf() {
  uint8_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= kFixedHook;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kUpdateHook;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kLateHook;
  if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) bits |= kEnableHook;
  if constexpr (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) bits |= kDisableHook;
  if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) bits |= kStartHook;
  return bits;
}
}  // namespace detail

}  // namespace engine
