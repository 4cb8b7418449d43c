// GameSession: the one object every game-wide singleton hangs off.
//
// Controllers, models and Util are created lazily on first use (Instantce()) and live as long
// as the session. Tests and the developer reset build a fresh session (and a fresh world and
// store) in-process; nothing of the old one leaks into the new.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/event.h"

namespace engine {
class World;
class KeyValueStore;
class PackagedFiles;
}  // namespace engine

namespace game {

class GameSession {
 public:
  // The session's world, store and data path must outlive it.
  GameSession(engine::World& world, engine::KeyValueStore& store, engine::PackagedFiles& files);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // The session in use. Asserts that one exists: game code only runs inside a session.
  static GameSession& Current();
  static bool HasCurrent();

  engine::World& world() const { return world_; }
  engine::KeyValueStore& store() const { return store_; }
  engine::PackagedFiles& files() const { return files_; }

  // The lazily created singleton of type T, owned by this session.
  template <class T>
  T& Singleton() {
    auto it = singletons_.find(typeid(T));
    if (it != singletons_.end()) return *static_cast<T*>(it->second.get());
    // Constructors may create other singletons; insert after construction.
    auto holder = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    T& ref = *static_cast<T*>(holder.get());
    singletons_.emplace(typeid(T), holder);
    order_.push_back(std::move(holder));
    return ref;
  }
  template <class T>
  bool HasSingleton() const {
    return singletons_.count(typeid(T)) != 0;
  }

  // Developer keys and panels answer only while this is on (off unless asked for).
  bool developer() const { return developer_; }
  void SetDeveloper(bool on) { developer_ = on; }
  // The layout capture tool's keys (S capture, L rebuild) answer only while this is on.
  bool layoutTool() const { return layoutTool_; }
  void SetLayoutTool(bool on) { layoutTool_ = on; }

  // The calendar time in Unix seconds, for the rules that run on while the game is closed
  // (a skin trial): the system clock read once when the session is made, plus the world's
  // real seconds since then (World::realSeconds, so headless runs drive it by their frames).
  double unixSeconds() const;
  // Puts the calendar at `seconds` now (tests: a second start some time after the first).
  void SetUnixSeconds(double seconds);

  // Analytics events sent this run, in order (the headless report lists them).
  std::vector<std::string>& analyticsLog() { return analytics_; }

 private:
  engine::World& world_;
  engine::KeyValueStore& store_;
  engine::PackagedFiles& files_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> singletons_;
  std::vector<std::shared_ptr<void>> order_;  // destroyed newest first
  std::vector<std::string> analytics_;
  // The subsystems' listeners on each other (session_links.h); reset before the singletons.
  std::vector<engine::Subscription> links_;
  GameSession* previous_ = nullptr;
  bool developer_ = false;
  bool layoutTool_ = false;
  double startUnix_ = 0;  // unixSeconds() at startReal_
  double startReal_ = 0;  // world_.realSeconds() when startUnix_ was taken
};

}  // namespace game
