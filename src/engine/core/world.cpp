// World: object ownership, activation and destruction, the frame loop, scenes and templates.
//
//   objects      CreateObject, Destroy, FlushDestroyed, Find
//   activation   Activate / Deactivate walks, component enable and update lists
//   frame        Step and the per-hook lists
//   scenes       RegisterScene, LoadScene, templates and Instantiate
// The task runner and invoke scheduler live in world_tasks.cpp.
#include "engine/world.h"

#include <algorithm>
#include <cassert>

#include "engine/clock.h"
#include "engine/log.h"
#include "world_internals.h"

namespace engine {

World::World() : internals_(std::make_unique<Internals>(*this)) {}

World::~World() {
  // Tear down without running hooks into a half-dead world: tasks first (their frames may
  // hold handles), then every object.
  internals_->Clear();
  tweens_.KillAll();
  for (auto& list : lists_) list.clear();
  pendingStart_.clear();
  roots_.clear();
  // Children before parents so no transform outlives its parent.
  while (!objects_.empty()) objects_.pop_back();
}

// --- objects ---------------------------------------------------------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *obj;
  ref.slot_ = objects_.size();
  ref.sceneIndex_ = activeScene_;
  objects_.push_back(std::move(obj));
  if (parent) {
    ref.transform_.parent_ = parent;
    parent->children_.push_back(&ref.transform_);
    ref.surviveSceneLoad_ = parent->gameObject().surviveSceneLoad_;
  } else {
    roots_.push_back(&ref);
  }
  if (constructionDepth_ > 0) constructed_.push_back(&ref);
  return ref;
}

void World::Destroy(GameObject& obj) {
  if (obj.destroyPending_) return;
  // The whole subtree is pending: lookups skip it from now on.
  std::vector<Transform*> stack{&obj.transform_};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject().destroyPending_ = true;
    for (Transform* c : t->children()) stack.push_back(c);
  }
  destroyQueue_.push_back(&obj);
  if (!inFrame_) FlushDestroyed();
}

void World::Destroy(Component& c) {
  if (c.destroyPending_) return;
  c.destroyPending_ = true;
  componentDestroyQueue_.push_back(&c);
  if (!inFrame_) FlushDestroyed();
}

void World::DontDestroyOnLoad(GameObject& obj) {
  Transform& root = obj.transform_.root();
  std::vector<Transform*> stack{&root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject().surviveSceneLoad_ = true;
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

GameObject* World::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots_) {
    if (r->name() != first || r->destroyPending_) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform_.Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

void World::AddRoot(GameObject& obj) { roots_.push_back(&obj); }
void World::RemoveRoot(GameObject& obj) {
  auto it = std::find(roots_.rbegin(), roots_.rend(), &obj);
  if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

void World::FlushDestroyed() {
  // Destruction hooks may destroy more; keep going until both queues are empty.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    while (!componentDestroyQueue_.empty()) {
      Component* c = componentDestroyQueue_.back();
      componentDestroyQueue_.pop_back();
      GameObject& owner = *c->owner_;
      if (owner.destroyPending_) continue;  // goes with its object
      if (c->enabledCalled_) DisableComponent(*c);
      internals_->StopTasksOf(*c);
      if (c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
      }
      Unregister(*c);
      auto& list = owner.components_;
      auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    if (destroyQueue_.empty()) break;
    // Take the queue: a parent may have been queued after its child, so go by handles.
    std::vector<WeakRef<GameObject>> batch;
    batch.reserve(destroyQueue_.size());
    for (GameObject* o : destroyQueue_) batch.emplace_back(o);
    destroyQueue_.clear();
    for (auto& ref : batch)
      if (GameObject* o = ref.Get()) DestroyNow(*o);
  }
}

void World::DestroyNow(GameObject& obj) {
  ++hierarchyChanges_;
  WeakRef<GameObject> self(obj);
  if (obj.activeInHierarchy()) {
    obj.activeSelf_ = false;  // so the walk sees the subtree as inactive
    Deactivate(obj);
  }
  if (!self) return;
  // OnDestroy children first.
  std::vector<GameObject*> order;
  std::vector<std::pair<GameObject*, size_t>> stack{{&obj, 0}};
  while (!stack.empty()) {
    auto& [o, next] = stack.back();
    if (next < o->transform_.children_.size()) {
      GameObject* child = &o->transform_.children_[next++]->gameObject();
      stack.push_back({child, 0});
    } else {
      order.push_back(o);
      stack.pop_back();
    }
  }
  for (GameObject* o : order)
    for (auto& c : o->components_) {
      internals_->StopTasksOf(*c);
      if (c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
      }
    }
  // Detach, then delete children before parents.
  if (obj.transform_.parent_)
    obj.transform_.parent_->RemoveChild(&obj.transform_);
  else
    RemoveRoot(obj);
  obj.transform_.parent_ = nullptr;
  for (GameObject* o : order) {
    for (auto& c : o->components_) Unregister(*c);
    std::erase(destroyQueue_, o);
    size_t slot = o->slot_;
    assert(objects_[slot].get() == o);
    if (slot != objects_.size() - 1) {
      std::swap(objects_[slot], objects_.back());
      objects_[slot]->slot_ = slot;
    }
    o->transform_.children_.clear();
    objects_.pop_back();
  }
}

// --- activation ------------------------------------------------------------

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  bool was = activeInHierarchy();
  activeSelf_ = on;
  world_.SetActiveInternal(*this, was);
}

void World::SetActiveInternal(GameObject& obj, bool wasActive) {
  ++hierarchyChanges_;  // an activation walk in progress must look again
  if (constructionDepth_ > 0) return;  // the construction pass looks at the final state
  bool now = obj.activeInHierarchy();
  if (now == wasActive || obj.destroyPending_) return;
  if (now)
    Activate(obj);
  else
    Deactivate(obj);
}

void World::Activate(GameObject& obj) { ActivateTree(obj, hierarchyChanges_ - 1); }

namespace {
// The object around a transform, found without reading it (reading would wait for the very
// miss this hides): the flags just before the embedded transform, the transform with its
// child list, and the component list just after it. Prefetches never fault.
void PrefetchAround(const Transform& t) {
  const char* p = reinterpret_cast<const char*>(&t);
  __builtin_prefetch(p - 64);
  __builtin_prefetch(p);
  __builtin_prefetch(p + sizeof(Transform) - 32);
  __builtin_prefetch(p + sizeof(Transform));
}
}  // namespace

void World::PrefetchActivation(const Transform& t) { PrefetchAround(t); }

void World::PrefetchActivation(const GameObject& obj, int level) {
  const auto& children = obj.transform_.children_;
  switch (level) {
    case 0:
      PrefetchAround(obj.transform_);
      return;
    case 1:
      __builtin_prefetch(obj.components_.data());
      __builtin_prefetch(children.data());
      return;
    case 2:
      for (const auto& c : obj.components_) __builtin_prefetch(c.get());
      for (const Transform* t : children) PrefetchAround(*t);
      return;
    default:
      for (const Transform* t : children) PrefetchActivation(t->gameObject(), level - 2);
  }
}

// `known` is the change count at which obj was last seen alive and active in the hierarchy.
// While no activation, re-parenting or destruction has happened since, that still holds, so
// the walk up to the root and the handle lookup are only redone after a hook changed
// something (a pooled block is five objects and six components deep in one activation).
void World::ActivateTree(GameObject& obj, uint64_t known) {
  // Every component and child is read below, one after the other; asking for all of them
  // first lets their cache misses overlap instead of queueing behind each other.
  for (const auto& c : obj.components_) __builtin_prefetch(c.get());
  for (const Transform* t : obj.transform_.children_) PrefetchAround(*t);
  const WeakRef<GameObject> self(obj);
  auto stillActive = [&] {
    if (known == hierarchyChanges_) return true;
    if (!self || !obj.activeInHierarchy()) return false;
    known = hierarchyChanges_;
    return true;
  };
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    if (!stillActive()) return;  // a hook turned it off again
    Component& c = *obj.components_[i];
    if (c.destroyPending_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
      if (!stillActive()) return;
    }
    if (c.enabled_ && !c.enabledCalled_) EnableComponent(c);
  }
  for (size_t i = 0; i < obj.transform_.children_.size(); ++i) {
    // A child of an object that a hook switched off (or destroyed) has nothing to do.
    if (!stillActive()) return;
    GameObject& child = obj.transform_.children_[i]->gameObject();
    if (child.activeSelf_ && !child.destroyPending_) ActivateTree(child, known);
  }
}

void World::Deactivate(GameObject& obj) {
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.enabledCalled_) DisableComponent(c);
    internals_->StopTasksOf(c);
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnObjectDeactivated(obj);
  for (size_t i = 0; i < obj.transform_.children_.size(); ++i) {
    GameObject& child = obj.transform_.children_[i]->gameObject();
    if (child.activeSelf_) Deactivate(child);
  }
}

// The empty default hooks are not called: most components of a pooled object have none.
void World::EnableComponent(Component& c) {
  c.enabledCalled_ = true;
  Register(c);
  if (c.hooks_ & detail::kEnableHook) c.OnEnable();
}

void World::DisableComponent(Component& c) {
  c.enabledCalled_ = false;
  Unregister(c);
  if (c.hooks_ & detail::kDisableHook) c.OnDisable();
}

void World::SetEnabledInternal(Component& c, bool on) {
  if (constructionDepth_ > 0 || c.destroyPending_ || !c.awoken_) return;
  if (!c.owner_->activeInHierarchy()) return;
  if (on && !c.enabledCalled_) EnableComponent(c);
  if (!on && c.enabledCalled_) DisableComponent(c);
}

void World::OnAttached(Component& c) {
  if (constructionDepth_ > 0) return;
  GameObject& obj = *c.owner_;
  if (!obj.activeInHierarchy()) return;
  WeakRef<Component> self(c);
  c.awoken_ = true;
  c.Awake();
  if (self && c.enabled_ && !c.enabledCalled_ && obj.activeInHierarchy()) EnableComponent(c);
}

void World::Register(Component& c) {
  for (int k = 0; k < 3; ++k)
    if ((c.hooks_ & (1 << k)) && c.slots_[k] < 0) {
      c.slots_[k] = static_cast<int>(lists_[k].size());
      lists_[k].push_back(&c);
    }
  if (c.started_) return;
  // Without Start and per-frame hooks, being started changes nothing but this flag.
  if (!(c.hooks_ & (detail::kStartHook | detail::kFixedHook | detail::kUpdateHook | detail::kLateHook)))
    c.started_ = true;
  else
    pendingStart_.push_back(&c);
}

void World::Unregister(Component& c) {
  for (int k = 0; k < 3; ++k)
    if (c.slots_[k] >= 0) {
      lists_[k][c.slots_[k]] = nullptr;
      c.slots_[k] = -1;
      listDirty_[k] = true;
    }
  if (!c.started_) std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
}

// --- frame -----------------------------------------------------------------

void World::RunStarts() {
  // Start hooks may enable more components; they start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_ || !c->enabledCalled_) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

void World::RunList(int k) {
  auto& list = lists_[k];
  const size_t n = list.size();  // components added by a hook wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->started_) continue;
    switch (k) {
      case 0: c->FixedUpdate(); break;
      case 1: c->Update(); break;
      default: c->LateUpdate(); break;
    }
  }
  if (listDirty_[k]) {
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (Component* c = list[i]) {
        c->slots_[k] = static_cast<int>(out);
        list[out++] = c;
      }
    list.resize(out);
    listDirty_[k] = false;
  }
}

double World::realSeconds() const { return clock_ ? clock_->Seconds() : time_.unscaledTime; }

void World::Step(float realDelta) {
  inFrame_ = true;
  float d = realDelta < 0 ? 0 : std::min(realDelta, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = d;
  time_.unscaledTime += d;
  time_.deltaTime = d * time_.timeScale;
  time_.time += time_.deltaTime;

  mainThread_.RunPending();
  RunStarts();

  fixedAccumulator_ += time_.deltaTime;
  const float frameDelta = time_.deltaTime;
  const int maxSteps = static_cast<int>(time_.maximumDeltaTime / time_.fixedDeltaTime) + 1;
  for (int steps = 0; fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime; ++steps) {
    if (steps == maxSteps) {  // never spiral: drop what a slow frame could not catch up
      fixedAccumulator_ = 0;
      break;
    }
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    RunList(0);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
    fixedAccumulator_ -= time_.fixedDeltaTime;
  }
  time_.deltaTime = frameDelta;

  RunList(1);
  internals_->RunTasks(Internals::Phase::Update);
  internals_->RunInvokes();
  tweens_.Update(time_.deltaTime, time_.unscaledDeltaTime);
  RunList(2);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateStep();
  internals_->RunTasks(Internals::Phase::EndOfFrame);
  FlushDestroyed();
  ++time_.frameCount;
  inFrame_ = false;

  if (pendingScene_ >= 0) {
    int index = std::exchange(pendingScene_, -1);
    DoLoadScene(index);
  }
}

size_t World::taskCount() const { return internals_->TaskCount(); }
size_t World::invokeCount() const { return internals_->InvokeCount(); }

// --- scenes and templates --------------------------------------------------

void World::RegisterTemplate(std::string name, TemplateBuilder builder) {
  templates_[std::move(name)] = std::move(builder);
}

bool World::HasTemplate(std::string_view name) const { return templates_.count(std::string(name)) != 0; }

void World::BeginConstruction() { ++constructionDepth_; }

void World::EndConstruction() {
  if (--constructionDepth_ > 0) return;
  // Awake/OnEnable the new objects in creation order, parents before their children.
  // The handle list is kept for its capacity; a hook that builds more while it is in use
  // finds it taken and makes its own.
  std::vector<WeakRef<GameObject>> built = std::move(builtScratch_);
  built.clear();
  built.reserve(constructed_.size());
  for (GameObject* o : constructed_) built.emplace_back(o);
  constructed_.clear();
  for (auto& ref : built) {
    GameObject* o = ref.Get();
    if (!o || o->destroyPending_ || !o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyPending_) continue;
      if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
      }
      if (!ref || !o->activeInHierarchy()) break;
      if (c.enabled_ && !c.enabledCalled_) EnableComponent(c);
    }
  }
  if (built.capacity() > builtScratch_.capacity()) builtScratch_ = std::move(built);
}

GameObject& World::Instantiate(std::string_view templateName, Transform* parent) {
  auto it = templates_.find(std::string(templateName));
  BeginConstruction();
  GameObject& root = CreateObject(std::string(templateName), parent);
  if (it == templates_.end())
    LogError("[World] no template named '" + std::string(templateName) + "'");
  else
    it->second(root);
  EndConstruction();
  return root;
}

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  scenes_[buildIndex] = {std::move(name), std::move(builder)};
}

const std::string& World::activeSceneName() const {
  static const std::string none;
  auto it = scenes_.find(activeScene_);
  return it == scenes_.end() ? none : it->second.name;
}

void World::LoadScene(int buildIndex) {
  if (!scenes_.count(buildIndex)) {
    LogError("[World] no scene with index " + std::to_string(buildIndex));
    return;
  }
  if (inFrame_)
    pendingScene_ = buildIndex;
  else
    DoLoadScene(buildIndex);
}

void World::DoLoadScene(int buildIndex) {
  std::vector<GameObject*> doomed;
  for (GameObject* r : roots_)
    if (!r->surviveSceneLoad_) doomed.push_back(r);
  for (GameObject* r : doomed) Destroy(*r);
  FlushDestroyed();
  activeScene_ = buildIndex;
  BeginConstruction();
  scenes_[buildIndex].builder(*this);
  EndConstruction();
}

// --- GameObject and Component ------------------------------------------------

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c, uint8_t hooks) {
  c->owner_ = this;
  c->hooks_ = hooks;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_.OnAttached(ref);
}

GameObject* GameObject::Find(std::string_view path) const {
  Transform* t = transform_.Find(path);
  return t ? &t->gameObject() : nullptr;
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  owner_->world().SetEnabledInternal(*this, on);
}

bool Component::isActiveAndEnabled() const { return enabled_ && enabledCalled_ && owner_->activeInHierarchy(); }

}  // namespace engine
