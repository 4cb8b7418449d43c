// Pathfinder: request slots with generations, the per-frame drain on the main-thread queue,
// and the scan source / navigation surface switches.
#include <cassert>

#include "engine/log.h"
#include "engine/pathfinding.h"

namespace engine {

Pathfinder::Pathfinder(World& world) : world_(world) {}

Pathfinder::~Pathfinder() = default;

PathRequest Pathfinder::RequestPath(Vec3 start, Vec3 goal, PathCallback done, WeakRef<Object> owner) {
  assert(done && "RequestPath needs a callback");
  if (!done) {
    LogError("[Pathfinder] RequestPath without a callback; ignored");
    return {};
  }
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.pending = true;
  s.start = start;
  s.goal = goal;
  s.done = std::move(done);
  s.owner = owner;
  s.hasOwner = static_cast<bool>(owner.id());
  ++live_;
  const PathRequest request{index, s.generation};
  queue_.push_back(request);
  PostDrain();
  return request;
}

bool Pathfinder::IsPending(PathRequest request) const {
  if (!request || request.index >= slots_.size()) return false;
  const Slot& s = slots_[request.index];
  return s.pending && s.generation == request.generation && !OwnerGone(s);
}

bool Pathfinder::Cancel(PathRequest& request) {
  const bool wasPending = IsPending(request);
  if (request && request.index < slots_.size()) {
    const Slot& s = slots_[request.index];
    if (s.pending && s.generation == request.generation) Release(request.index);
  }
  request = {};
  return wasPending;
}

void Pathfinder::Release(uint32_t index) {
  Slot& s = slots_[index];
  s.pending = false;
  s.done = nullptr;  // frees what the callback captured now, not at slot reuse
  s.owner.Reset();
  s.hasOwner = false;
  if (++s.generation == 0) s.generation = 1;  // 0 reads as "no request"
  freeSlots_.push_back(index);
  --live_;
}

void Pathfinder::PostDrain() {
  if (drainPosted_) return;
  drainPosted_ = true;
  // The world owns its systems and drops its queue with them, so `this` outlives the post.
  world_.mainThread().Post([this] { Drain(); });
}

// Runs at the start of a frame. Requests added by the callbacks land behind `end` and wait for
// the next drain, which their RequestPath has already posted.
void Pathfinder::Drain() {
  drainPosted_ = false;
  const size_t end = queue_.size();
  int spent = 0;
  size_t i = 0;
  for (; i < end; ++i) {
    if (frameBudget_ > 0 && spent >= frameBudget_) break;
    const PathRequest request = queue_[i];
    Slot& s = slots_[request.index];
    if (!s.pending || s.generation != request.generation) continue;  // cancelled
    if (OwnerGone(s)) {
      Release(request.index);
      continue;
    }
    if (surfaceRemoved_) {
      answer_.status = PathStatus::None;
      answer_.waypoints.clear();
      answer_.length = 0;
      answer_.expandedNodes = 0;
    } else {
      search_.FindPath(grid_, s.start, s.goal, answer_);
    }
    spent += answer_.expandedNodes;
    // Released before the call: inside its callback the request already reads as answered,
    // and the callback may request again, cancel others or destroy its owner.
    PathCallback done = std::move(s.done);
    Release(request.index);
    done(answer_);
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(i));
  if (!queue_.empty()) PostDrain();  // the budget ran out, or callbacks queued more
}

PathStatus Pathfinder::FindPath(Vec3 start, Vec3 goal, Path& out) {
  if (!surfaceRemoved_) return search_.FindPath(grid_, start, goal, out);
  out.status = PathStatus::None;
  out.waypoints.clear();
  out.length = 0;
  out.expandedNodes = 0;
  return out.status;
}

void Pathfinder::Rescan() {
  if (!scanSource_) {
    LogWarning("[Pathfinder] Rescan: no scan source set; the grid keeps its marks");
    return;
  }
  scanSource_(grid_);
}

void Pathfinder::BakeSurface() {
  surfaceRemoved_ = false;
  Rescan();
}

void Pathfinder::RemoveSurface() {
  grid_.ClearBlocked();
  surfaceRemoved_ = true;
}

}  // namespace engine
