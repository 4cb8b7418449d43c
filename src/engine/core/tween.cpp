// Tweens and sequences.
//
//   eases        Evaluate
//   Core         one tween or sequence: timing, loops, callbacks, children
//   builders     Move, LocalMove, Scale, LocalRotate, Jump, Path, Float, Color, Fade, Sequence
//   update       Update, Seek, kill and completion
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace engine {

// --- eases -------------------------------------------------------------------

float Evaluate(Ease ease, float t) {
  // Input outside 0..1 is clamped first, so every ease starts and ends on its own end values. The
  // output is not clamped: the Back and Elastic cases leave 0..1 on purpose, and callers must cope
  // with that.
  t = Clamp01(t);
  constexpr float kPi = 3.14159265358979f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // Both halves meet at 0.5: at t = 0.5 the second gives -1 + (4 - 1) * 0.5 = 0.5, the same as 2
    // * t * t.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 + 4 * (t - 1) * (t - 1) * (t - 1);
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InBack: {
      const float s = 1.70158f;
      return t * t * ((s + 1) * t - s);
    }
    case Ease::OutBack: {
      // s sets how far the curve overshoots. At t = 0.5, u is -0.5 and the result is 0.25 *
      // (-1.35079 + 1.70158) + 1, about 1.088, before it settles back to 1.
      const float s = 1.70158f;
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::OutBounce: {
      // Four parabolas, each shifted to its own centre and lifted so that neighbours meet at 1.
      // For t = 0.5 the second applies: t becomes about -0.0455 and the result is 0.0156 + 0.75 =
      // 0.7656.
      if (t < 1 / 2.75f) return 7.5625f * t * t;
      if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
      }
      if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
      }
      t -= 2.625f / 2.75f;
      return 7.5625f * t * t + 0.984375f;
    }
    case Ease::OutElastic: {
      // The formula does not land exactly on 1: at t = 1 it still has about 0.0005 of swing left.
      // Returning the ends directly makes the tween stop on its target.
      if (t == 0 || t == 1) return t;
      return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
  }
  return t;
}

// --- Core ----------------------------------------------------------------------

struct TweenManager::Core {
  // One element of a sequence's timeline: a child tween that the entry owns, or a callback. A null
  // tween pointer marks the callback kind.
  struct Entry {
    float at = 0;
    std::unique_ptr<Core> tween;      // or
    std::function<void()> callback;
    bool fired = false;
  };
  // The transform tweens are built in, so that they need no callbacks of their own.
  enum class Kind : uint8_t { Custom, Position, LocalPosition, Scale, LocalRotation, Jump };

  uint64_t id = 0;
  ObjectId target;
  float duration = 0;
  float delay = 0;
  // Seconds into the current loop, not in total: Update takes one span off for each loop that
  // wraps.
  float elapsed = 0;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  // A negative count repeats forever. SetLoops stores 0 as 1.
  int loops = 1;
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  bool reversed = false;
  // Set by the first Seek, when the start values are read. It stays set across loops, so each loop
  // replays from the same start.
  bool begun = false;
  bool ended = false;       // killed or completed: removed at the end of the update
  bool childDone = false;   // as a sequence child: its completion callback ran
  bool isSequence = false;
  Kind kind = Kind::Custom;
  Transform* transform = nullptr;  // built-in kinds; alive while the target is
  Vec3 from{0}, to{0};
  Quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
  float power = 0;
  int jumps = 1;
  std::function<void()> begin;     // Custom only
  std::function<void(float)> apply;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  std::vector<Entry> entries;
  float cursor = 0;     // end of the timeline so far
  float lastStart = 0;  // start of the last appended element (for Join)

  // Back to a fresh tween, keeping the capacity of its timeline.
  void Reset() {
    // Assigning a fresh Core would throw the vector's buffer away, so it is moved aside, emptied
    // and put back.
    std::vector<Entry> e = std::move(entries);
    e.clear();
    *this = Core{};
    entries = std::move(e);
  }

  // A tween without a target is never gone; it runs until it completes or is killed.
  bool TargetGone() const { return target && !Object::Resolve(target); }

  // Length of one loop in seconds, without the tween's own delay or loop count. For a sequence the
  // children are measured again on each call, because a delay can change after Insert: with the
  // cursor at 1, a child at 0.5 with delay 0.2 and duration 1 gives 1.7.
  float Span() const {
    if (!isSequence) return duration;
    float end = cursor;
    for (auto& e : entries)
      if (e.tween) end = std::max(end, e.at + e.tween->delay + e.tween->Span());
    return end;
  }

  // Reads the start value at the first Seek rather than when the tween is built, so a delayed or
  // appended tween starts from wherever the earlier ones left the transform.
  void Begin() {
    switch (kind) {
      case Kind::Custom:
        if (begin) begin();
        break;
      case Kind::Position:
      case Kind::Jump: from = transform->position(); break;
      case Kind::LocalPosition: from = transform->localPosition(); break;
      case Kind::Scale: from = transform->localScale(); break;
      case Kind::LocalRotation: fromRot = transform->localRotation(); break;
    }
  }

  // Takes the eased value, which may lie outside 0..1; the interpolation then carries on past `to`
  // or before `from`.
  void Apply(float e) {
    switch (kind) {
      case Kind::Custom:
        if (apply) apply(e);
        break;
      case Kind::Position: transform->SetPosition(from + (to - from) * e); break;
      case Kind::LocalPosition: transform->SetLocalPosition(from + (to - from) * e); break;
      case Kind::Scale: transform->SetLocalScale(from + (to - from) * e); break;
      case Kind::LocalRotation: transform->SetLocalRotation(glm::slerp(fromRot, toRot, e)); break;
      case Kind::Jump: {
        Vec3 p = from + (to - from) * e;
        // The whole part of phase counts finished hops and the fraction is the place within the
        // current one. 4 * f * (1 - f) is a parabola that is 0 at both ends and 1 in the middle:
        // with 2 jumps, e = 0.25 gives f = 0.5 and the full height of power.
        const float phase = e * static_cast<float>(jumps);
        // From e = 1 on there is no hop, so an ease that overshoots does not begin an extra one.
        const float frac = e >= 1 ? 0.f : phase - std::floor(phase);
        p.y += power * 4 * frac * (1 - frac);
        transform->SetPosition(p);
        break;
      }
    }
  }

  // Puts the tween at `local` seconds into one loop (0..Span()).
  void Seek(float local) {
    if (!isSequence) {
      if (!begun) {
        begun = true;
        Begin();
      }
      // A tween with no duration goes straight to its end value, which also avoids dividing by
      // zero.
      float t = duration > 0 ? Clamp01(local / duration) : 1.f;
      Apply(Evaluate(ease, t));
      return;
    }
    // Walks by index and reads the size each time, since a callback may append entries. The ended
    // test stops the walk once a callback has killed this sequence.
    for (size_t i = 0; i < entries.size() && !ended; ++i) {
      Entry& e = entries[i];
      if (!e.tween) {
        // The small tolerance lets a callback at the very end of the timeline fire even when
        // rounding leaves local just short of it.
        if (!e.fired && local + 1e-6f >= e.at) {
          e.fired = true;
          // Held aside while it runs: the callback may add to this timeline (and move the
          // entries); it goes back for the next loop.
          std::function<void()> cb = std::move(e.callback);
          if (cb) cb();
          // Put back only if the slot is still an empty callback entry, so that anything now
          // stored there is not overwritten.
          if (i < entries.size() && !entries[i].tween && !entries[i].callback) entries[i].callback = std::move(cb);
        }
        continue;
      }
      // Refers to the child itself, not to its entry, so it stays valid when a callback makes the
      // entries vector grow.
      Core& c = *e.tween;
      // A child's delay is not counted down as in Update but shifts its start: at 1 with delay
      // 0.5, local 2 is 0.5 seconds into the child.
      float childLocal = local - e.at - c.delay;
      if (childLocal < 0 || c.childDone) continue;
      // A child whose target has died is skipped for the rest of this loop; the sequence itself
      // goes on.
      if (c.TargetGone()) {
        c.childDone = true;
        continue;
      }
      // Capped at the child's span, so that a long step still puts it exactly on its end value
      // before its completion runs.
      c.Seek(std::min(childLocal, c.Span()));
      if (childLocal + 1e-6f >= c.Span()) {
        c.childDone = true;
        // Called in place, not moved out as in Complete, because it must run again in the
        // sequence's next loop.
        if (c.onComplete) c.onComplete();
      }
    }
  }

  // Makes the timeline ready for another loop, nested sequences included. The begun flags are left
  // alone, so children replay from their first start values.
  void ResetChildren() {
    for (auto& e : entries) {
      e.fired = false;
      if (e.tween) {
        e.tween->childDone = false;
        e.tween->ResetChildren();
      }
    }
  }

  // Ends the tween and runs its completion callback once. The callback is moved out first:
  // it may reach this tween again (set a new callback, kill it).
  void Complete() {
    // Marked first, so that a Kill from inside the callback finds an ended tween and returns at
    // once.
    ended = true;
    if (!onComplete) return;
    std::function<void()> done = std::move(onComplete);
    onComplete = nullptr;
    done();
  }
};

// Room for a busy scene's tweens up front, so that the lists do not grow during play.
TweenManager::TweenManager() {
  constexpr size_t kReserved = 256;
  running_.reserve(kReserved);
  added_.reserve(kReserved);
  spare_.reserve(kReserved);
}
// Defined here because destroying the owned cores needs the complete Core type.
TweenManager::~TweenManager() = default;

// An id holds the slot number plus one in its low 32 bits and the slot's generation in the high
// 32. Slot 4 in generation 3 has low half 5 and high half 3. Children of a sequence keep their
// slots, so their ids still resolve.
TweenManager::Core* TweenManager::Find(uint64_t id) const {
  const uint64_t slot = (id & 0xffffffffu) - 1;
  if (id == 0 || slot >= slots_.size()) return nullptr;
  Core* c = slots_[static_cast<size_t>(slot)].core;
  // The full id must match: a slot is reused with a higher generation, and a handle to its former
  // tween then finds nothing.
  return c && c->id == id ? c : nullptr;
}

// Pooled cores were reset by Release, so they start out like new ones but may already have
// timeline capacity.
std::unique_ptr<TweenManager::Core> TweenManager::Acquire() {
  if (spare_.empty()) return std::make_unique<Core>();
  std::unique_ptr<Core> c = std::move(spare_.back());
  spare_.pop_back();
  return c;
}

// Gives the core a slot and an id, then queues it. During an update it goes to added_, so that
// running_ does not grow under the walk; it first advances in the next update.
TweenRef TweenManager::Add(std::unique_ptr<Core> core) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[slot];
  s.core = core.get();
  core->id = (static_cast<uint64_t>(++s.generation) << 32) | (static_cast<uint64_t>(slot) + 1);
  uint64_t id = core->id;
  (updating_ ? added_ : running_).push_back(std::move(core));
  return TweenRef(this, id);
}

// Frees the ids of a core and its children. The check that the slot still points at this core
// makes a repeated call harmless: Release reaches each child a second time, and its slot must not
// enter freeSlots_ twice.
void TweenManager::Forget(const Core& c) {
  const uint64_t slot = (c.id & 0xffffffffu) - 1;
  if (c.id != 0 && slot < slots_.size() && slots_[static_cast<size_t>(slot)].core == &c) {
    slots_[static_cast<size_t>(slot)].core = nullptr;
    freeSlots_.push_back(static_cast<uint32_t>(slot));
  }
  for (auto& e : c.entries)
    if (e.tween) Forget(*e.tween);
}

// Order matters: Forget needs the id that Reset clears, and the children must be moved out to the
// pool before Reset empties the entries and destroys them.
void TweenManager::Release(std::unique_ptr<Core> core) {
  if (!core) return;
  Forget(*core);
  for (auto& e : core->entries)
    if (e.tween) Release(std::move(e.tween));
  core->Reset();
  spare_.push_back(std::move(core));
}

// Does nothing while busy_ is above zero, because a core in the lists may have a callback on the
// stack. The outermost caller sweeps later. Null slots left by Adopt are dropped here too.
void TweenManager::RemoveEnded() {
  if (busy_ > 0) return;
  for (auto* list : {&running_, &added_})
    std::erase_if(*list, [this](std::unique_ptr<Core>& c) {
      if (c && !c->ended) return false;
      Release(std::move(c));
      return true;
    });
}

// --- builders --------------------------------------------------------------------

namespace {
using Kind = TweenManager::Core::Kind;
}  // namespace

// A built-in tween of one property of a transform, from its value at start to `to`.
static std::unique_ptr<TweenManager::Core> TransformTween(std::unique_ptr<TweenManager::Core> c, Kind kind,
                                                         Transform& t, float duration) {
  c->kind = kind;
  c->transform = &t;
  // Binding to the game object's id lets Update end the tween before it touches a transform that
  // no longer exists.
  c->target = t.gameObject().id();
  c->duration = duration;
  return c;
}

TweenRef TweenManager::Move(Transform& t, const Vec3& to, float duration) {
  auto c = TransformTween(Acquire(), Kind::Position, t, duration);
  c->to = to;
  return Add(std::move(c));
}

TweenRef TweenManager::LocalMove(Transform& t, const Vec3& to, float duration) {
  auto c = TransformTween(Acquire(), Kind::LocalPosition, t, duration);
  c->to = to;
  return Add(std::move(c));
}

TweenRef TweenManager::Scale(Transform& t, const Vec3& to, float duration) {
  auto c = TransformTween(Acquire(), Kind::Scale, t, duration);
  c->to = to;
  return Add(std::move(c));
}

TweenRef TweenManager::LocalRotate(Transform& t, const Vec3& eulerDegrees, float duration) {
  auto c = TransformTween(Acquire(), Kind::LocalRotation, t, duration);
  c->toRot = EulerToQuat(eulerDegrees);
  return Add(std::move(c));
}

TweenRef TweenManager::Jump(Transform& t, const Vec3& to, float power, int numJumps, float duration) {
  auto c = TransformTween(Acquire(), Kind::Jump, t, duration);
  c->to = to;
  c->power = power;
  c->jumps = std::max(1, numJumps);
  return Add(std::move(c));
}

TweenRef TweenManager::Path(Transform& t, std::vector<Vec3> waypoints, float duration) {
  auto c = Acquire();
  struct P {
    std::vector<Vec3> points;
    std::vector<float> cumulative;
  };
  // Shared by both callbacks: begin fills it in and apply reads it.
  auto state = std::make_shared<P>();
  state->points = std::move(waypoints);
  Transform* tr = &t;
  c->target = t.gameObject().id();
  c->duration = duration;
  c->begin = [tr, state] {
    // The current position becomes the first point, so the path starts where the object is when
    // the tween begins. cumulative holds the distance to each point: legs of 3 and 4 give 0, 3, 7.
    state->points.insert(state->points.begin(), tr->position());
    state->cumulative.assign(1, 0.f);
    for (size_t i = 1; i < state->points.size(); ++i)
      state->cumulative.push_back(state->cumulative.back() + glm::length(state->points[i] - state->points[i - 1]));
  };
  c->apply = [tr, state](float e) {
    const auto& pts = state->points;
    const auto& cum = state->cumulative;
    // With no distance to cover, the object goes straight to the last point.
    if (pts.size() < 2 || cum.back() <= 0) {
      if (!pts.empty()) tr->SetPosition(pts.back());
      return;
    }
    float d = e * cum.back();
    // Finds the leg by distance, so speed does not depend on how the waypoints are spaced. With 0,
    // 3, 7 and d = 5 the first larger entry is index 2, and f = (5 - 3) / 4 = 0.5, halfway along
    // the second leg.
    size_t seg = static_cast<size_t>(std::upper_bound(cum.begin(), cum.end(), d) - cum.begin());
    // At the end d equals the total and the search runs off the list; the clamp keeps the last
    // leg. It also keeps seg - 1 valid when an ease gives a negative d.
    seg = std::clamp<size_t>(seg, 1, pts.size() - 1);
    float len = cum[seg] - cum[seg - 1];
    float f = len > 0 ? (d - cum[seg - 1]) / len : 1.f;
    tr->SetPosition(pts[seg - 1] + (pts[seg] - pts[seg - 1]) * Clamp01(f));
  };
  return Add(std::move(c));
}

TweenRef TweenManager::Float(const Object* target, float from, float to, float duration,
                             std::function<void(float)> set) {
  auto c = Acquire();
  if (target) c->target = target->id();
  c->duration = duration;
  // There is no begin step: from is fixed by the caller, not read when the tween starts.
  c->apply = [from, to, set = std::move(set)](float e) {
    if (set) set(from + (to - from) * e);
  };
  return Add(std::move(c));
}

TweenRef TweenManager::Color(const Object* target, std::function<engine::Color()> get,
                             std::function<void(engine::Color)> set, engine::Color to, float duration) {
  auto c = Acquire();
  auto from = std::make_shared<engine::Color>();
  if (target) c->target = target->id();
  c->duration = duration;
  c->begin = [from, get = std::move(get)] {
    if (get) *from = get();
  };
  c->apply = [from, to, set = std::move(set)](float e) {
    if (set)
      set({Lerp(from->r, to.r, e), Lerp(from->g, to.g, e), Lerp(from->b, to.b, e), Lerp(from->a, to.a, e)});
  };
  return Add(std::move(c));
}

TweenRef TweenManager::Fade(const Object* target, std::function<engine::Color()> get,
                            std::function<void(engine::Color)> set, float alpha, float duration) {
  auto c = Acquire();
  auto from = std::make_shared<engine::Color>();
  if (target) c->target = target->id();
  c->duration = duration;
  // get is copied here, not moved, because apply needs it as well.
  c->begin = [from, get] {
    if (get) *from = get();
  };
  c->apply = [from, alpha, get, set = std::move(set)](float e) {
    if (!set) return;
    // Reads the colour afresh at each step and replaces only alpha, so changes made to red, green
    // and blue during the fade are kept.
    engine::Color now = get ? get() : *from;
    now.a = Lerp(from->a, alpha, e);
    set(now);
  };
  return Add(std::move(c));
}

// The sequence is queued while still empty. Fill it before the update that first runs it: an empty
// timeline has span 0 and completes there.
SequenceRef TweenManager::Sequence() {
  auto c = Acquire();
  c->isSequence = true;
  c->ease = Ease::Linear;
  TweenRef r = Add(std::move(c));
  return SequenceRef(this, r.id());
}

// --- update ------------------------------------------------------------------------

void TweenManager::Update(float dt, float unscaledDt) {
  // The two flags do different jobs: updating_ sends new tweens to added_, and busy_ holds back
  // the removal of ended ones.
  updating_ = true;
  ++busy_;
  for (size_t i = 0; i < running_.size(); ++i) {
    Core* c = running_[i].get();
    if (!c || c->ended) continue;
    if (c->TargetGone()) {
      // Ended without its completion callback, as nothing is left to complete on.
      c->ended = true;
      continue;
    }
    float step = c->unscaled ? unscaledDt : dt;
    if (c->delay > 0) {
      c->delay -= step;
      if (c->delay > 0) continue;
      // Time left over after the delay counts towards the tween: delay 0.1 with a step of 0.25
      // leaves 0.15 to play.
      step = -c->delay;
      c->delay = 0;
    }
    c->elapsed += step;
    float span = c->Span();
    // Finished loops wrap around; the last loop stops at its end.
    while (span > 0 && c->elapsed >= span && (c->loops < 0 || c->loopsDone + 1 < c->loops)) {
      // Visits the end of the loop before wrapping, so that end values are applied and late
      // callbacks fire even when one step covers several loops. With span 1, 3 loops and elapsed
      // 2.5, two loops wrap and the third continues at 0.5.
      c->Seek(c->reversed ? 0.f : span);
      if (c->ended) break;
      ++c->loopsDone;
      c->elapsed -= span;
      // Only plain tweens play backwards; a sequence set to Yoyo starts again from the front.
      if (c->loopType == LoopType::Yoyo && !c->isSequence) c->reversed = !c->reversed;
      c->ResetChildren();
    }
    if (c->ended) continue;
    float local = std::min(c->elapsed, span);
    c->Seek(c->reversed ? span - local : local);
    if (c->ended) continue;
    if (c->onUpdate) c->onUpdate();
    // Tested again because onUpdate may have killed the tween.
    if (c->elapsed >= span && !c->ended) c->Complete();
  }
  updating_ = false;
  --busy_;
  // Retire ended tweens (and the children they own) to the pool, then take in the new ones.
  RemoveEnded();
  for (auto& c : added_) running_.push_back(std::move(c));
  added_.clear();
}

// Matches top-level tweens only: a sequence is found by its own target, not by those of its
// children. Returns how many were killed.
int TweenManager::Kill(const Object& target, bool complete) {
  int n = 0;
  ++busy_;  // completion callbacks may add or kill tweens while the lists are walked
  // Only the tweens running now: a completion that starts the next tween on the same target
  // (a pulse) would otherwise be killed and completed again, forever.
  std::vector<std::unique_ptr<Core>>* lists[2] = {&running_, &added_};
  const size_t counts[2] = {running_.size(), added_.size()};
  for (int k = 0; k < 2; ++k)
    for (size_t i = 0; i < counts[k]; ++i)
      if (Core* c = (*lists[k])[i].get(); c && !c->ended && c->target == target.id()) {
        // Removal inside this call is held back by busy_, so the indices and counts stay valid.
        TweenRef(this, c->id).Kill(complete);
        ++n;
      }
  --busy_;
  RemoveEnded();
  return n;
}

// Runs no completion callbacks. Called from within an update it only marks the tweens, and the
// update removes them at its end.
void TweenManager::KillAll() {
  for (auto* list : {&running_, &added_})
    for (auto& c : *list)
      if (c) c->ended = true;
  RemoveEnded();
}

// A sequence counts as one, since its children are no longer in these lists.
size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (auto* list : {&running_, &added_})
    for (auto& c : *list) n += c && !c->ended;
  return n;
}

// --- handles ----------------------------------------------------------------------

TweenRef& TweenRef::SetEase(Ease e) {
  // As in the other setters, a handle whose tween has gone is ignored, and the chain can go on.
  if (auto* c = mgr_ ? mgr_->Find(id_) : nullptr) c->ease = e;
  return *this;
}
TweenRef& TweenRef::SetDelay(float s) {
  if (auto* c = mgr_ ? mgr_->Find(id_) : nullptr) c->delay = std::max(0.f, s);
  return *this;
}
TweenRef& TweenRef::SetUpdate(bool unscaledTime) {
  if (auto* c = mgr_ ? mgr_->Find(id_) : nullptr) c->unscaled = unscaledTime;
  return *this;
}
TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
  if (auto* c = mgr_ ? mgr_->Find(id_) : nullptr) {
    c->loops = loops == 0 ? 1 : loops;
    c->loopType = type;
  }
  return *this;
}
TweenRef& TweenRef::SetTarget(const Object& target) {
  if (auto* c = mgr_ ? mgr_->Find(id_) : nullptr) c->target = target.id();
  return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> fn) {
  if (auto* c = mgr_ ? mgr_->Find(id_) : nullptr) c->onComplete = std::move(fn);
  return *this;
}
TweenRef& TweenRef::OnUpdate(std::function<void()> fn) {
  if (auto* c = mgr_ ? mgr_->Find(id_) : nullptr) c->onUpdate = std::move(fn);
  return *this;
}

bool TweenRef::IsActive() const {
  auto* c = mgr_ ? mgr_->Find(id_) : nullptr;
  return c && !c->ended;
}

// With complete set, the tween jumps to the end of its current loop, which is the start value when
// it is reversed, and any remaining loops are skipped. If the target is gone nothing is applied
// and no callback runs.
void TweenRef::Kill(bool complete) {
  auto* c = mgr_ ? mgr_->Find(id_) : nullptr;
  if (!c || c->ended) return;
  if (complete && !c->TargetGone()) {
    // Keeps the core from being pooled while its own callbacks run, as one of them may kill
    // tweens.
    ++mgr_->busy_;
    float span = c->Span();
    c->Seek(c->reversed ? 0.f : span);
    if (!c->ended) c->Complete();
    --mgr_->busy_;
  }
  c->ended = true;
  // Outside an update (and its callbacks) the tween can go at once.
  mgr_->RemoveEnded();
}

// --- sequences ----------------------------------------------------------------------

namespace {
// Takes a top-level tween out of the manager's lists so that a sequence can own it.
std::unique_ptr<TweenManager::Core> Adopt(std::vector<std::unique_ptr<TweenManager::Core>>& a,
                                          std::vector<std::unique_ptr<TweenManager::Core>>& b, uint64_t id) {
  // Emptying the slot instead of erasing it keeps the indices steady for an update that is walking
  // the list.
  for (auto* list : {&a, &b})
    for (auto& p : *list)
      if (p && p->id == id) return std::move(p);  // leaves a null slot, swept next update
  return nullptr;
}
}  // namespace

// Takes ownership of the tween, so the manager no longer advances it by itself. Nothing changes if
// the tween is this sequence, has gone, or already belongs to a sequence.
SequenceRef& SequenceRef::Insert(float at, TweenRef t) {
  auto* seq = mgr_ ? mgr_->Find(id_) : nullptr;
  if (!seq || !seq->isSequence || t.id() == id_) return *this;
  auto child = Adopt(mgr_->running_, mgr_->added_, t.id());
  if (!child) return *this;
  seq->lastStart = at;
  seq->cursor = std::max(seq->cursor, at + child->delay + child->Span());
  TweenManager::Core::Entry e;
  e.at = at;
  e.tween = std::move(child);
  seq->entries.push_back(std::move(e));
  return *this;
}

SequenceRef& SequenceRef::Append(TweenRef t) {
  auto* seq = mgr_ ? mgr_->Find(id_) : nullptr;
  if (!seq) return *this;
  return Insert(seq->cursor, t);
}

// Starts together with the last element: after appending 1 second and then 2 seconds, lastStart is
// 1, and a joined tween starts at 1 too.
SequenceRef& SequenceRef::Join(TweenRef t) {
  auto* seq = mgr_ ? mgr_->Find(id_) : nullptr;
  if (!seq) return *this;
  return Insert(seq->lastStart, t);
}

SequenceRef& SequenceRef::AppendInterval(float seconds) {
  if (auto* seq = mgr_ ? mgr_->Find(id_) : nullptr) {
    // The gap counts as the last element, so a Join after it starts with the gap and not after it.
    seq->lastStart = seq->cursor;
    seq->cursor += std::max(0.f, seconds);
  }
  return *this;
}

// Shifts the whole timeline, lastStart included, so that a later Join still lines up with the same
// element.
SequenceRef& SequenceRef::PrependInterval(float seconds) {
  if (auto* seq = mgr_ ? mgr_->Find(id_) : nullptr) {
    float s = std::max(0.f, seconds);
    for (auto& e : seq->entries) e.at += s;
    seq->cursor += s;
    seq->lastStart += s;
  }
  return *this;
}

// A callback takes no time and leaves lastStart alone, so a Join after it still pairs with the
// element before. The cursor moves only if the callback lies beyond the current end.
SequenceRef& SequenceRef::InsertCallback(float at, std::function<void()> fn) {
  if (auto* seq = mgr_ ? mgr_->Find(id_) : nullptr) {
    TweenManager::Core::Entry e;
    e.at = at;
    e.callback = std::move(fn);
    seq->entries.push_back(std::move(e));
    seq->cursor = std::max(seq->cursor, at);
  }
  return *this;
}

SequenceRef& SequenceRef::AppendCallback(std::function<void()> fn) {
  auto* seq = mgr_ ? mgr_->Find(id_) : nullptr;
  if (!seq) return *this;
  return InsertCallback(seq->cursor, std::move(fn));
}

}  // namespace engine
