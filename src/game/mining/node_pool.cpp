#include "game/mining/node_pool.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace game {

void NodePool::onSetUp() {
  instance = this;
  if (!CatchBox) CatchBox = world().CreateObject("CatchBox");
}

NodePool::Store& NodePool::StoreFor(std::string_view name) {
  if (lastStore_ && name == lastKey_) return *lastStore_;
  auto it = obj_pool.find(name);
  if (it == obj_pool.end()) it = obj_pool.emplace(std::string(name), Store{}).first;
  lastKey_.assign(name.data(), name.size());
  lastStore_ = &it->second;
  return it->second;
}

engine::GameObject& NodePool::getObj(std::string_view name, std::string_view obj, engine::Transform* parent) {
  Store& store = StoreFor(name);
  engine::GameObject* go = nullptr;
  NodePoolEntry* entry = nullptr;
  while (!go && !store.empty()) {
    go = store.back().object.Get();
    entry = store.back().entry.Get();
    store.pop_back();
    if (go && go->destroyPending()) go = nullptr;  // destroyed while parked
  }
  // Pools hand out long runs (a level's blocks), and what switching an object on reads is
  // scattered over the heap: the next few objects are fetched one pointer step deeper on
  // each call, so that each is in the cache by the time it is handed out.
  for (size_t d = 1; d <= kPrefetchAhead && d <= store.size(); ++d)
    if (const engine::GameObject* ahead = store[store.size() - d].object.Get())
      engine::World::PrefetchActivation(*ahead, static_cast<int>(kPrefetchAhead - d));
  if (go) {
    // The kept marker only misses when someone removed it while the object was parked.
    if (!entry || entry->destroyPending()) entry = go->GetComponent<NodePoolEntry>();
    if (entry) entry->parked = false;
  }
  if (!go) {
    go = &world().Instantiate(obj, parent);
    // The marker comes with the object, so that parking it later (a block mined during
    // play) allocates nothing.
    go->AddComponent<NodePoolEntry>();
  }
  go->SetActive(true);
  return *go;
}

void NodePool::putObj(std::string_view name, engine::GameObject& obj) {
  Store& store = StoreFor(name);
  obj.SetActive(false);
  engine::GameObject* box = CatchBox.Get();
  if (!box) {
    engine::LogError("[NodePool] putObj(\"" + std::string(name) + "\") before onSetUp: '" + obj.name() +
                     "' is only deactivated");
    return;
  }
  if (obj.transform().parent() != &box->transform()) obj.transform().SetParent(&box->transform());
  // Whether it is stored is kept on the object, not read from its parent: an object taken
  // and handed back without being re-parented is still stored, and one moved away while
  // parked is not stored twice.
  auto* entry = obj.GetComponent<NodePoolEntry>();
  if (!entry) entry = &obj.AddComponent<NodePoolEntry>();
  if (entry->parked) return;
  entry->parked = true;
  store.push_back({obj, *entry});
}

size_t NodePool::StoredCount(std::string_view name) const {
  auto it = obj_pool.find(name);
  if (it == obj_pool.end()) return 0;
  return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(), [](const Stored& s) {
    engine::GameObject* g = s.object.Get();
    return g && !g->destroyPending();
  }));
}

engine::GameObject& TakeFromPool(engine::World& world, std::string_view key, std::string_view templ,
                                 engine::Transform* parent) {
  if (NodePool* pool = NodePool::instance.Get()) return pool->getObj(key, templ, parent);
  return world.Instantiate(templ, parent);
}

void GiveToPool(std::string_view key, engine::GameObject& obj) {
  if (NodePool* pool = NodePool::instance.Get()) {
    pool->putObj(key, obj);
    return;
  }
  obj.transform().SetParent(nullptr);
  obj.world().Destroy(obj);
}

}  // namespace game
