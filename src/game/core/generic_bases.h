// Generic bases used by the services bridge and the shared audio helpers:
//   SingletonComponent<T>   a scene component found (or created) on first use
//   IGlobalObject, GlobalObject<T>, GlobalObjectManager   plain objects managed by the bridge
//   TessaroResources::TessaroUtils::Singleton<T>          a lock-guarded component singleton
//   Builder<T>              base of parameter builders
//   GameList<T>             a small list wrapper with comma conversion
#pragma once

#include <algorithm>
#include <any>
#include <charconv>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {

// The unqualified class name of T ("game::SoundManager" -> "SoundManager").
std::string ShortTypeName(const std::type_info& type);

template <class T>
class SingletonComponent : public engine::Component {
 public:
  // The published instance; searches the scene, then creates one (logging "<Type>is nothing").
  static T* Instance() {
    if (T* t = instance_.Get()) return t;
    engine::World& world = GameSession::Current().world();
    if (T* found = world.FindObjectOfType<T>()) {
      instance_ = found;
      return found;
    }
    std::string name = ShortTypeName(typeid(T));
    engine::LogError(name + "is nothing");
    T& created = world.CreateObject(name).template AddComponent<T>();
    instance_ = &created;
    return &created;
  }

  void Awake() override { CheckInstance(); }

 protected:
  // Publishes this component when none is; destroys it when another one is published.
  bool CheckInstance() {
    T* self = static_cast<T*>(this);
    if (!instance_) instance_ = self;
    if (instance_.Get() == self) return true;
    world().Destroy(*this);
    return false;
  }

 private:
  static inline engine::WeakRef<T> instance_;
};

class IGlobalObject {
 public:
  virtual ~IGlobalObject() = default;
  virtual void Active() = 0;
  virtual void Release() = 0;
};

// Keeps the global objects of the services bridge; Active/Release reach all of them.
class GlobalObjectManager {
 public:
  static GlobalObjectManager& Instantce() { return GameSession::Current().Singleton<GlobalObjectManager>(); }
  void Register(IGlobalObject* obj) {
    if (std::find(objects_.begin(), objects_.end(), obj) == objects_.end()) objects_.push_back(obj);
  }
  void ActiveAll() {
    for (auto* o : objects_) o->Active();
  }
  void ReleaseAll() {
    auto copy = objects_;
    for (auto* o : copy) o->Release();
  }
  size_t count() const { return objects_.size(); }

 private:
  std::vector<IGlobalObject*> objects_;
};

template <class T>
class GlobalObject : public IGlobalObject {
 public:
  static T* Instance() {
    auto& slot = GameSession::Current().Singleton<Slot>();
    if (!slot.instance) {
      slot.instance = std::make_unique<T>();
      slot.instance->Init();
      GlobalObjectManager::Instantce().Register(slot.instance.get());
    }
    return slot.instance.get();
  }
  virtual void Init() {}
  void Active() override {}
  // Clears the published instance (the next Instance() creates a new one).
  void Release() override {
    auto& slot = GameSession::Current().Singleton<Slot>();
    if (slot.instance.get() == this) slot.released = std::move(slot.instance);
  }

 private:
  struct Slot {
    std::unique_ptr<T> instance;
    std::unique_ptr<T> released;  // kept alive until replaced: Release runs on itself
  };
};

template <class T>
class Builder {
 public:
  virtual ~Builder() = default;
  virtual T builder() { return T{}; }
};

template <class T>
class GameList {
 public:
  size_t Count() const { return items_.size(); }
  void Add(const T& item) { items_.push_back(item); }
  T operator[](size_t i) const { return std::any_cast<T>(items_.at(i)); }
  bool Remove(const T& item) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (Equal(*it, item)) {
        items_.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAt(size_t i) {
    if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void Sort(std::function<int(const T&, const T&)> comparer) {
    std::stable_sort(items_.begin(), items_.end(), [&](const std::any& a, const std::any& b) {
      return comparer(std::any_cast<const T&>(a), std::any_cast<const T&>(b)) < 0;
    });
  }
  bool Contains(const T& item) const {
    return std::any_of(items_.begin(), items_.end(), [&](const std::any& a) { return Equal(a, item); });
  }
  void Clear() { items_.clear(); }

  // The items' text forms joined with ",".
  std::string changeString() const {
    std::string out;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (i) out += ',';
      out += TextOf(items_[i]);
    }
    return out;
  }
  // Replaces the contents with the pieces of str; as integers when type is "int" (a piece
  // that does not parse becomes 0).
  void changeList(const std::string& str, const std::string& type) {
    items_.clear();
    size_t start = 0;
    for (;;) {
      size_t comma = str.find(',', start);
      std::string piece = str.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (type == "int") {
        int v = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        if (ec != std::errc() || end != piece.data() + piece.size()) v = 0;
        items_.emplace_back(v);
      } else {
        items_.emplace_back(piece);
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }

 private:
  static bool Equal(const std::any& a, const T& b) {
    const T* p = std::any_cast<T>(&a);
    return p && *p == b;
  }
  static std::string TextOf(const std::any& a) {
    if (auto* i = std::any_cast<int>(&a)) return std::to_string(*i);
    if (auto* s = std::any_cast<std::string>(&a)) return *s;
    if (auto* f = std::any_cast<float>(&a)) return std::to_string(*f);
    if (auto* t = std::any_cast<T>(&a)) {
      if constexpr (std::is_convertible_v<T, std::string>)
        return std::string(*t);
      else if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(*t);
    }
    return {};
  }
  std::vector<std::any> items_;  // untyped: changeList may store ints or texts
};

}  // namespace game

namespace TessaroResources::TessaroUtils {

// A component singleton kept across scene loads. Returns nullptr once the application is
// quitting or the instance was destroyed.
template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    std::lock_guard lock(Lock());
    if (ShuttingDown()) return nullptr;
    if (T* t = instance_.Get()) return t;
    engine::World& world = game::GameSession::Current().world();
    if (T* found = world.FindObjectOfType<T>()) {
      instance_ = found;
      return found;
    }
    engine::GameObject& obj = world.CreateObject(game::ShortTypeName(typeid(T)) + " (Singleton)");
    T& created = obj.AddComponent<T>();
    world.DontDestroyOnLoad(obj);
    instance_ = &created;
    return &created;
  }
  static void OnApplicationQuit() { ShuttingDown() = true; }
  void OnDestroy() override { ShuttingDown() = true; }
  // For a fresh game session in-process.
  static void ResetForNewSession() {
    ShuttingDown() = false;
    instance_.Reset();
  }

 private:
  static std::mutex& Lock() {
    static std::mutex m;  // created once, before any use
    return m;
  }
  static bool& ShuttingDown() {
    static bool flag = false;
    return flag;
  }
  static inline engine::WeakRef<T> instance_;
};

}  // namespace TessaroResources::TessaroUtils
