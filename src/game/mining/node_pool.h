// NodePool: keyed stores of inactive objects parked under one node, "CatchBox", filled on
// demand and handed out last in, first out. It serves the map (blocks, mountains, doors,
// walls, smoke), enemies, pickups and UI tokens.
//
// Keys in use: "minigBlock", "mountain", "door_door", "door_obj", "smoke_obj",
// "effect_dead", "specialPickaxe", "specialOre", "specialMagnet", "hpPackage", "tip_fly",
// "minefly_obj", "materail_item"; walls, enemies and reward packages are stored under
// their object's name. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "game/core/ordered_map.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace game {

class NodePoolEntry;

class NodePool : public engine::Component {
 public:
  // The pool in use; set by onSetUp (null before it and once the pool is gone).
  static inline engine::WeakRef<NodePool> instance;

  // Step 1 of the start-up: publishes the pool and creates the parking node "CatchBox" (a
  // new, empty, active scene root). A second call keeps the node it has.
  void onSetUp();

  // An active object for key `name`: the most recently stored one, or a new instance of the
  // template `obj` under `parent` when the store is empty. A reused object stays under the
  // parking node; the caller re-parents it.
  engine::GameObject& getObj(std::string_view name, std::string_view obj, engine::Transform* parent);
  // Deactivates `obj`, moves it under the parking node and stores it under key `name`. An
  // object that is already stored is not stored again (so storing twice keeps it once).
  void putObj(std::string_view name, engine::GameObject& obj);

  engine::GameObject* catchBox() const { return CatchBox.Get(); }
  // Objects parked under `name` (tests and the developer panel).
  size_t StoredCount(std::string_view name) const;

 private:
  // A stored object and its marker, kept together so that taking it back needs no
  // component search (a level hands out ten thousand blocks in one go).
  struct Stored {
    engine::WeakRef<engine::GameObject> object;
    engine::WeakRef<NodePoolEntry> entry;
  };
  using Store = std::vector<Stored>;
  Store& StoreFor(std::string_view name);
  // How many of the next objects getObj fetches ahead (one level deeper each call).
  static constexpr size_t kPrefetchAhead = 3;

  engine::WeakRef<engine::GameObject> CatchBox;
  // Newest last.
  std::unordered_map<std::string, Store, detail::DictHash<std::string>, std::equal_to<>> obj_pool;
  // The store used last: the map asks for one key many times in a row. Map nodes do not
  // move, so the pointer stays valid while the entry exists (entries are never erased).
  std::string lastKey_;
  Store* lastStore_ = nullptr;
};

// Marks an object of the node pool: added when getObj creates it, or on the first putObj
// of an object made elsewhere.
class NodePoolEntry final : public engine::Component {
 public:
  bool parked = false;  // in a store, waiting to be taken
};

// An object from the pool in use under `key`; without a pool (a bare test world) a new
// instance of `templ` under `parent`.
engine::GameObject& TakeFromPool(engine::World& world, std::string_view key, std::string_view templ,
                                 engine::Transform* parent);
// Gives `obj` back to the pool in use under `key`; without a pool it is destroyed.
void GiveToPool(std::string_view key, engine::GameObject& obj);

}  // namespace game
