// GameObject: a named node of the scene with a Transform and components.
//
// Objects are created and destroyed through the World (World::CreateObject, World::Destroy,
// World::Instantiate); the world owns them. Destruction is deferred to the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/inline_vector.h"
#include "engine/transform.h"

namespace engine {

class World;

class GameObject final : public Object {
 public:
  // A pooled game object carries up to four components; most carry one.
  using ComponentList = InlineVector<std::unique_ptr<Component>, 4>;

  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  // Copies into the name's own storage: renaming a pooled object allocates nothing once its
  // name has grown long enough.
  void SetName(std::string_view name) {
    if (name_ != name) name_.assign(name.data(), name.size());
  }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  // Layer 0..31; collision queries filter by a mask of layers.
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Runs OnEnable/OnDisable (and a first Awake) down the hierarchy, parent first.
  void SetActive(bool on);
  // True from World::Destroy until the object is gone at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  // Adds a component; it is awoken at once when the object is active in the hierarchy.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c), detail::HooksOf<T>());
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  // Depth first, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const ComponentList& components() const { return components_; }

  // Child by "a/b" path of names (inactive included), or nullptr.
  GameObject* Find(std::string_view path) const;

 private:
  friend class World;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c, uint8_t hooks);

  // `c` as a T, or null. A final class is matched by its exact type, which is much cheaper
  // than a dynamic_cast when most components on the way are something else.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T>)
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool surviveSceneLoad_ = false;
  int sceneIndex_ = -1;
  size_t slot_ = 0;          // index in the world's object list
  Transform transform_;
  ComponentList components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
