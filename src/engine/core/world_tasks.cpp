// Timed tasks (coroutines owned by components) and delayed calls by name.
//
//   frame memory   TaskFrameAllocate / TaskFrameFree: the free lists behind coroutine frames
//   tasks          start, stop, step, sweep
//   delayed calls  Invoke, InvokeRepeating, cancel, run
#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/log.h"
#include "world_internals.h"

namespace engine {

using detail::TaskHandle;
using detail::TaskPromise;
using detail::WaitKind;

// --- frame memory --------------------------------------------------------------

namespace detail {
namespace {
// Size classes of 64 bytes up to 2 KiB: a coroutine frame holds its arguments and the locals
// that live across a suspension, a few hundred bytes for the tasks of the game.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;
struct FreeBlock {
  FreeBlock* next;
};
thread_local FreeBlock* tFreeFrames[kFrameClasses] = {};
// Frames made so far per class: an empty list is refilled with as many again (at least
// kFirstFrames), so the lists grow geometrically ahead of the most tasks ever alive at once
// and a new peak of flights seldom meets an empty list.
thread_local std::size_t tFramesMade[kFrameClasses] = {};
constexpr std::size_t kFirstFrames = 8;

std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain - 1; }
}  // namespace

// Under AddressSanitizer frames go straight to the heap, so a use after the end is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

void* TaskFrameAllocate(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (!kPoolFrames || c >= kFrameClasses) return ::operator new(size);
  if (!tFreeFrames[c]) {
    const std::size_t bytes = (c + 1) * kFrameGrain;
    const std::size_t n = std::max(kFirstFrames, tFramesMade[c]);
    auto* chunk = static_cast<char*>(::operator new(n * bytes));
    for (std::size_t i = n; i-- > 0;) {
      auto* b = reinterpret_cast<FreeBlock*>(chunk + i * bytes);
      b->next = tFreeFrames[c];
      tFreeFrames[c] = b;
    }
    tFramesMade[c] += n;
  }
  FreeBlock* b = tFreeFrames[c];
  tFreeFrames[c] = b->next;
  return b;
}

void TaskFrameFree(void* p, std::size_t size) noexcept {
  if (!p) return;
  const std::size_t c = FrameClass(size);
  if (!kPoolFrames || c >= kFrameClasses) return ::operator delete(p);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = tFreeFrames[c];
  tFreeFrames[c] = b;
}
}  // namespace detail

// --- tasks -------------------------------------------------------------------

TaskId World::Internals::Start(Component& owner, Task task) {
  if (!task.valid()) return 0;
  if (!owner.gameObject().activeInHierarchy() || owner.gameObject().destroyPending()) {
    LogWarning("[Task] '" + owner.gameObject().name() + "' is inactive; the task was not started");
    return 0;
  }
  TaskId id = ++nextTask_;
  TaskHandle h = task.release();
  tasks_.push_back({id, owner.id(), h, false});
  owner.ownsTasks_ = true;
  ++running_;
  bool done = StepTask(h, Phase::Update);
  --running_;
  if (done) Stop(id);
  return id;
}

void World::Internals::Stop(TaskId id) {
  for (auto& t : tasks_)
    if (t.id == id) t.stopped = true;
  if (running_ == 0) Sweep();
}

// Deactivating a pooled object stops the tasks of each of its components: most never started
// one, and those skip the search through every task.
void World::Internals::StopTasksOf(Component& owner) {
  if (!owner.ownsTasks_) return;
  owner.ownsTasks_ = false;
  bool any = false;
  for (auto& t : tasks_)
    if (t.owner == owner.id()) any = t.stopped = true;
  if (any && running_ == 0) Sweep();
}

size_t World::Internals::TaskCount() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t.stopped; }));
}

// Frames are numbered from 1 while they run; work scheduled between frames belongs to the
// last finished one, so "next frame" is the very next Step either way.
uint64_t World::Internals::CurrentFrame() const {
  return world.time().frameCount + (world.inFrame_ ? 1 : 0);
}

void World::Internals::Arm(TaskPromise& p) const {
  const Time& t = world.time();
  p.frame = CurrentFrame();
  if (p.wait == WaitKind::GameTime) p.wakeTime = t.time + p.waitSeconds;
  if (p.wait == WaitKind::RealTime) p.wakeTime = t.unscaledTime + p.waitSeconds;
}

bool World::Internals::Ready(TaskPromise& p, Phase phase) const {
  const Time& t = world.time();
  if (p.wait == WaitKind::EndOfFrame) return phase == Phase::EndOfFrame;
  if (phase != Phase::Update || CurrentFrame() <= p.frame) return false;
  switch (p.wait) {
    case WaitKind::GameTime: return t.time + 1e-9 >= p.wakeTime;
    case WaitKind::RealTime: return t.unscaledTime + 1e-9 >= p.wakeTime;
    case WaitKind::Until: return !p.until || p.until();
    default: return true;
  }
}

// Advances h as far as it can go in this phase; true once it has finished.
// A nested task starts as soon as it is awaited, like the outer one did.
bool World::Internals::StepTask(TaskHandle h, Phase phase) {
  TaskPromise& p = h.promise();
  if (!p.started) {
    p.started = true;
  } else if (p.wait == WaitKind::Child) {
    if (!StepTask(p.child, phase)) return false;
  } else if (!Ready(p, phase)) {
    return false;
  }
  for (;;) {
    if (p.wait == WaitKind::Child && p.child) {
      if (p.child.done()) {
        p.child.destroy();
        p.child = {};
      } else {
        return false;
      }
    }
    p.wait = WaitKind::None;
    h.resume();
    if (h.done()) return true;
    Arm(p);
    if (p.wait != WaitKind::Child) return false;
    if (!StepTask(p.child, phase)) return false;
  }
}

void World::Internals::RunTasks(Phase phase) {
  ++running_;
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    if (tasks_[i].stopped) continue;
    auto* owner = static_cast<Component*>(Object::Resolve(tasks_[i].owner));
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      tasks_[i].stopped = true;
      continue;
    }
    TaskHandle h = tasks_[i].handle;  // tasks_ may grow while it runs
    if (StepTask(h, phase)) tasks_[i].stopped = true;
  }
  --running_;
  Sweep();
}

void World::Internals::Sweep() {
  // Destroying a frame can release handles and run destructors, never task code. A stop
  // from such a destructor is swept by the next pass (the scratch list is in use).
  if (sweeping_) return;
  sweeping_ = true;
  std::erase_if(tasks_, [&](TaskEntry& t) {
    if (t.stopped) dead_.push_back(t.handle);
    return t.stopped;
  });
  for (TaskHandle h : dead_) h.destroy();
  dead_.clear();
  sweeping_ = false;
}

// --- delayed calls -------------------------------------------------------------

void World::Internals::AddInvoke(Component& owner, std::string name, float delay, float repeat,
                                 std::function<void()> fn) {
  if (!fn) return;
  invokes_.push_back({owner.id(), std::move(name), world.time().time + std::max(0.f, delay), repeat,
                      CurrentFrame(), std::move(fn), false});
}

void World::Internals::CancelInvoke(const Component& owner, std::string_view name, bool all) {
  for (auto& e : invokes_)
    if (e.owner == owner.id() && (all || e.name == name)) e.dead = true;
  if (!invoking_) std::erase_if(invokes_, [](auto& e) { return e.dead; });
}

bool World::Internals::IsInvoking(const Component& owner, std::string_view name) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](auto& e) { return !e.dead && e.owner == owner.id() && e.name == name; });
}

size_t World::Internals::InvokeCount() const {
  return static_cast<size_t>(std::count_if(invokes_.begin(), invokes_.end(), [](auto& e) { return !e.dead; }));
}

void World::Internals::RunInvokes() {
  invoking_ = true;
  const Time& t = world.time();
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].dead) continue;
    if (!Object::Resolve(invokes_[i].owner)) {
      invokes_[i].dead = true;
      continue;
    }
    if (invokes_[i].frame >= CurrentFrame() || t.time + 1e-9 < invokes_[i].fireAt) continue;
    // Called from a local: the call may add invokes (and move the vector). A one-shot call
    // is moved out (a copy of a large closure would allocate every time).
    std::function<void()> fn;
    if (invokes_[i].repeat > 0) {
      fn = invokes_[i].fn;
      invokes_[i].fireAt += invokes_[i].repeat;
    } else {
      fn = std::move(invokes_[i].fn);
      invokes_[i].dead = true;
    }
    fn();
  }
  invoking_ = false;
  std::erase_if(invokes_, [](auto& e) { return e.dead; });
}

void World::Internals::Clear() {
  running_ = 0;
  // A frame's destructors may stop (or start) tasks while the sweep runs: go again.
  for (int pass = 0; pass < 8 && !tasks_.empty(); ++pass) {
    for (auto& t : tasks_) t.stopped = true;
    Sweep();
  }
  invokes_.clear();
}

// --- Component front ends ---------------------------------------------------------

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> fn) {
  world().internals_->AddInvoke(*this, std::move(name), delaySeconds, 0, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds, std::function<void()> fn) {
  world().internals_->AddInvoke(*this, std::move(name), delaySeconds, std::max(repeatSeconds, 1e-4f), std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { world().internals_->CancelInvoke(*this, name, false); }
void Component::CancelInvoke() { world().internals_->CancelInvoke(*this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return world().internals_->IsInvoking(*this, name); }

TaskId Component::StartTask(Task task) { return world().internals_->Start(*this, std::move(task)); }
void Component::StopTask(TaskId id) { world().internals_->Stop(id); }
void Component::StopAllTasks() { world().internals_->StopTasksOf(*this); }

}  // namespace engine
