// ObjectPool: pre-created objects handed out first in, first out, that come back by being
// deactivated. It serves the ore pickups ("BaseOre") and the block hit effects.
//
//   ObjectPool::ObjectDefinition   an authored entry: pool id, template, how many to pre-create
//   ObjectPool                     the scene component; static GetObject / PoolObject
//   PoolObjectDeactivationCaller   the watcher on every handed-out object: deactivating an
//                                  armed object returns it to the pool
//
// Lifecycle: `objects` must be set before the pool wakes (its Awake pre-creates them). The
// first pool to wake in a scene is the instance; a later one destroys its own object. A
// returned object is deactivated at once, re-parented under the pool's node 0.1 s later and
// waits in the free list named like the object. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/core/ordered_map.h"

namespace engine {
class GameObject;
}

namespace game {

class ObjectPool : public engine::Component {
 public:
  struct ObjectDefinition {
    std::string id;          // pool id; also the name of every object of this kind
    std::string go;          // template name
    int qty = 0;             // created when the pool wakes
    int instantiations = 0;  // created later on demand (counted only)
  };

  // The pool in use (null when none is awake).
  static inline engine::WeakRef<ObjectPool> instance;

  std::vector<ObjectDefinition> objects;  // set before Awake; ids unique

  // Becomes the instance (or removes itself when another pool is), then pre-creates the
  // objects: `qty` of each, named by id, under the pool's node, inactive.
  void Awake() override;
  void OnDestroy() override;

  // An object of pool id `name`, placed at `position`/`rotation` and with its active state
  // set to `activate`; the oldest free one, or a new one when the list is empty. Logs
  // "There is not an Object of name <name> in pool." and returns null for an unknown id.
  static engine::GameObject* GetObject(std::string_view name, const engine::Vec3& position,
                                       const engine::Quat& rotation, bool activate);
  static engine::GameObject* GetObject(std::string_view name, const engine::Vec3& position,
                                       const engine::Quat& rotation = engine::Quat(1, 0, 0, 0)) {
    return GetObject(name, position, rotation, true);
  }
  // Returns `go`: deactivates it and, when a pool is awake, files it in the free list of its
  // name (created when missing; an object already waiting there is not added twice).
  static void PoolObject(engine::GameObject& go);

  // --- inspection (tests, the developer panel) ---
  // Objects waiting in the free list of `id` (0 for an unknown id).
  size_t FreeCount(std::string_view id) const;
  const ObjectDefinition* Definition(std::string_view id) const;

 private:
  // Oldest first; a ring so that taking from the front and returning to the back allocate
  // nothing once the list has grown to its working size.
  struct FreeList {
    std::vector<engine::WeakRef<engine::GameObject>> ring;
    size_t head = 0;
    size_t count = 0;
    void Push(engine::WeakRef<engine::GameObject> go);
    engine::GameObject* PopLiveFront();  // skips objects destroyed while waiting
  };

  FreeList& ListFor(std::string_view name);
  void Return(engine::GameObject& go);
  void ReparentLater(engine::GameObject& go);

  std::unordered_map<std::string, FreeList, detail::DictHash<std::string>, std::equal_to<>> pool;
  std::unordered_map<std::string, size_t, detail::DictHash<std::string>, std::equal_to<>> templates;  // id -> objects index
};

class PoolObjectDeactivationCaller : public engine::Component {
 public:
  bool activated = false;  // armed while the object is out of the pool
  void Activate() { activated = true; }

  // An armed watcher disarms itself and returns its object to the pool.
  void OnDisable() override;

  // The pool's bookkeeping: true while the object waits in a free list.
  bool waiting = false;
};

}  // namespace game
