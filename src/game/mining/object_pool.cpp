/*
 * Keeps a ring of free objects per pool id, hands out the oldest and creates from the definition
 * when the ring has none. An object comes back by being deactivated while its watcher is armed, or
 * through PoolObject; both ways end in Return, which files it under its current name, so renaming
 * an object changes the list it goes to. Two watcher flags steer this: `activated` turns a
 * deactivation into a return, and `waiting` stops a second filing.
 */
#include "game/mining/object_pool.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace game {
namespace {

constexpr float kReparentDelay = 0.1f;

// Lets Return accept objects made elsewhere: they get a watcher on first use, unarmed and not
// waiting.
PoolObjectDeactivationCaller& Watcher(engine::GameObject& go) {
  if (auto* w = go.GetComponent<PoolObjectDeactivationCaller>()) return *w;
  return go.AddComponent<PoolObjectDeactivationCaller>();
}

// The pool that may take objects back: awake, not being destroyed, active in the scene.
ObjectPool* LivePool() {
  ObjectPool* p = ObjectPool::instance.Get();
  if (!p || p->gameObject().destroyPending() || !p->gameObject().activeInHierarchy()) return nullptr;
  return p;
}

}  // namespace

// --- free lists -------------------------------------------------------------------

void ObjectPool::FreeList::Push(engine::WeakRef<engine::GameObject> go) {
  // A ring without slots also counts as full (0 == 0), so the first push allocates 8 before the
  // modulo below could divide by zero.
  if (count == ring.size()) {
    // Grow and unwrap so the oldest is at 0 again.
    std::vector<engine::WeakRef<engine::GameObject>> grown(ring.empty() ? 8 : ring.size() * 2);
    // With 8 full slots and head 3, slots 3 to 7 and then 0 to 2 land in 0 to 7.
    for (size_t i = 0; i < count; ++i) grown[i] = ring[(head + i) % ring.size()];
    ring.swap(grown);
    head = 0;
  }
  ring[(head + count) % ring.size()] = go;
  ++count;
}

engine::GameObject* ObjectPool::FreeList::PopLiveFront() {
  while (count > 0) {
    engine::GameObject* go = ring[head].Get();
    ring[head].Reset();
    head = (head + 1) % ring.size();
    --count;
    if (go && !go->destroyPending()) return go;
  }
  return nullptr;
}

ObjectPool::FreeList& ObjectPool::ListFor(std::string_view name) {
  auto it = pool.find(name);
  if (it == pool.end()) it = pool.emplace(std::string(name), FreeList{}).first;
  return it->second;
}

// --- the pool ---------------------------------------------------------------------

void ObjectPool::Awake() {
  if (ObjectPool* other = instance.Get(); other && other != this) {
    world().Destroy(gameObject());
    return;
  }
  instance = this;
  for (size_t i = 0; i < objects.size(); ++i) {
    ObjectDefinition& def = objects[i];
    if (templates.count(def.id)) {
      engine::LogError("[ObjectPool] the id \"" + def.id + "\" is listed twice; the second entry is ignored");
      continue;
    }
    ListFor(def.id);
    // Stores an index into `objects`, so entries must not be reordered or removed after this.
    templates.emplace(def.id, i);
    for (int n = 0; n < def.qty; ++n) {
      engine::GameObject& go = world().Instantiate(def.go, &transform());
      go.SetName(def.id);
      go.transform().SetPositionAndRotation(transform().position(), engine::Quat(1, 0, 0, 0));
      PoolObjectDeactivationCaller& w = Watcher(go);  // unarmed: deactivating it here returns nothing
      go.SetActive(false);
      // Set by hand because Push bypasses Return; otherwise a later PoolObject would file the
      // waiting object twice.
      w.waiting = true;
      ListFor(def.id).Push(go);
    }
  }
}

void ObjectPool::OnDestroy() {
  // A surplus pool destroys itself without having been the instance, and must not clear the
  // reference to the first one.
  if (instance.Get() == this) instance.Reset();
}

engine::GameObject* ObjectPool::GetObject(std::string_view name, const engine::Vec3& position,
                                          const engine::Quat& rotation, bool activate) {
  ObjectPool* self = instance.Get();
  FreeList* list = nullptr;
  if (self)
    if (auto it = self->pool.find(name); it != self->pool.end()) list = &it->second;
  if (!list) {
    engine::LogError("There is not an Object of name " + (name.empty() ? std::string("<empty>") : std::string(name)) +
                     " in pool.");
    return nullptr;
  }
  engine::GameObject* go = list->PopLiveFront();
  if (!go) {
    // A list made by returning an object no definition names has nothing to create from.
    auto def = self->templates.find(name);
    if (def == self->templates.end()) {
      engine::LogError("There is not an Object of name " + std::string(name) + " in pool.");
      return nullptr;
    }
    ObjectDefinition& d = self->objects[def->second];
    // Created without a parent; it moves under the pool's node only after a return.
    go = &self->world().Instantiate(d.go);
    go->SetName(d.id);
    go->transform().SetPositionAndRotation(position, rotation);
    ++d.instantiations;
  } else {
    go->transform().SetPositionAndRotation(position, rotation);
  }
  PoolObjectDeactivationCaller& w = Watcher(*go);
  w.waiting = false;
  go->SetActive(activate);
  // Armed last: with `activate` false, the SetActive above may disable a fresh object, and an
  // armed watcher would send it straight back to the pool.
  w.Activate();
  return go;
}

// For an active, armed object the nested call files it and the outer Return stops at `waiting`;
// otherwise the outer call does the filing. Without a live pool the object just stays deactivated.
void ObjectPool::PoolObject(engine::GameObject& go) {
  go.SetActive(false);  // fires an armed watcher, which comes back here first
  if (ObjectPool* p = LivePool()) p->Return(go);
}

void ObjectPool::Return(engine::GameObject& go) {
  if (go.destroyPending()) return;
  PoolObjectDeactivationCaller& w = Watcher(go);
  if (w.waiting) return;
  w.waiting = true;
  ListFor(go.name()).Push(go);
  ReparentLater(go);
}

void ObjectPool::ReparentLater(engine::GameObject& go) {
  engine::WeakRef<engine::GameObject> ref(go);
  // Only while it still waits: an object taken out again within the delay stays where its
  // new user put it.
  Invoke("Reparent", kReparentDelay, [this, ref] {
    engine::GameObject* g = ref.Get();
    if (!g) return;
    auto* w = g->GetComponent<PoolObjectDeactivationCaller>();
    if (w && w->waiting) g->transform().SetParent(&transform());
  });
}

size_t ObjectPool::FreeCount(std::string_view id) const {
  auto it = pool.find(id);
  if (it == pool.end()) return 0;
  size_t live = 0;
  const FreeList& l = it->second;
  // `count` can exceed the result, since destroyed objects keep their slots until PopLiveFront
  // reaches them.
  for (size_t i = 0; i < l.count; ++i)
    if (engine::GameObject* g = l.ring[(l.head + i) % l.ring.size()].Get(); g && !g->destroyPending()) ++live;
  return live;
}

// The pointer goes into `objects`, so it is valid only until that vector reallocates.
const ObjectPool::ObjectDefinition* ObjectPool::Definition(std::string_view id) const {
  auto it = templates.find(id);
  return it == templates.end() ? nullptr : &objects[it->second];
}

// --- the watcher ------------------------------------------------------------------

void PoolObjectDeactivationCaller::OnDisable() {
  if (!activated) return;
  // Disarmed before the return, so a further OnDisable cannot start another one.
  activated = false;
  ObjectPool::PoolObject(gameObject());
}

}  // namespace game
