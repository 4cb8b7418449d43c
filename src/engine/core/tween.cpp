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
  t = Clamp01(t);
  constexpr float kPi = 3.14159265358979f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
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
      const float s = 1.70158f;
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::OutBounce: {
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
      if (t == 0 || t == 1) return t;
      return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
  }
  return t;
}

// --- Core ----------------------------------------------------------------------

struct TweenManager::Core {
  struct Entry {
    float at = 0;
    std::unique_ptr<Core> tween;      // or
    std::function<void()> callback;
    bool fired = false;
  };

  uint64_t id = 0;
  ObjectId target;
  float duration = 0;
  float delay = 0;
  float elapsed = 0;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  int loops = 1;
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  bool reversed = false;
  bool begun = false;
  bool ended = false;       // killed or completed: removed at the end of the update
  bool childDone = false;   // as a sequence child: its completion callback ran
  bool isSequence = false;
  std::function<void()> begin;
  std::function<void(float)> apply;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  std::vector<Entry> entries;
  float cursor = 0;     // end of the timeline so far
  float lastStart = 0;  // start of the last appended element (for Join)

  bool TargetGone() const { return target && !Object::Resolve(target); }

  float Span() const {
    if (!isSequence) return duration;
    float end = cursor;
    for (auto& e : entries)
      if (e.tween) end = std::max(end, e.at + e.tween->delay + e.tween->Span());
    return end;
  }

  // Puts the tween at `local` seconds into one loop (0..Span()).
  void Seek(float local) {
    if (!isSequence) {
      if (!begun) {
        begun = true;
        if (begin) begin();
      }
      float t = duration > 0 ? Clamp01(local / duration) : 1.f;
      if (apply) apply(Evaluate(ease, t));
      return;
    }
    for (size_t i = 0; i < entries.size() && !ended; ++i) {
      Entry& e = entries[i];
      if (!e.tween) {
        if (!e.fired && local + 1e-6f >= e.at) {
          e.fired = true;
          auto cb = e.callback;  // the callback may kill this sequence
          if (cb) cb();
        }
        continue;
      }
      Core& c = *e.tween;
      float childLocal = local - e.at - c.delay;
      if (childLocal < 0 || c.childDone) continue;
      if (c.TargetGone()) {
        c.childDone = true;
        continue;
      }
      c.Seek(std::min(childLocal, c.Span()));
      if (childLocal + 1e-6f >= c.Span()) {
        c.childDone = true;
        if (c.onComplete) c.onComplete();
      }
    }
  }

  void ResetChildren() {
    for (auto& e : entries) {
      e.fired = false;
      if (e.tween) {
        e.tween->childDone = false;
        e.tween->ResetChildren();
      }
    }
  }
};

namespace {
void ForgetIds(std::unordered_map<uint64_t, TweenManager::Core*>& byId, const TweenManager::Core& c) {
  byId.erase(c.id);
  for (auto& e : c.entries)
    if (e.tween) ForgetIds(byId, *e.tween);
}
}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager::Core* TweenManager::Find(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

TweenRef TweenManager::Add(std::unique_ptr<Core> core) {
  core->id = ++nextId_;
  byId_[core->id] = core.get();
  uint64_t id = core->id;
  (updating_ ? added_ : running_).push_back(std::move(core));
  return TweenRef(this, id);
}

// --- builders --------------------------------------------------------------------

namespace {
struct Lerp3 {
  Vec3 from, to;
  Vec3 at(float e) const { return from + (to - from) * e; }
};
}  // namespace

// A tween of one Vec3 property of a transform, from its value at start to `to`.
template <class Get, class Set>
std::unique_ptr<TweenManager::Core> VectorTween(Transform& t, const Vec3& to, float duration, Get get, Set set) {
  auto c = std::make_unique<TweenManager::Core>();
  auto state = std::make_shared<Lerp3>(Lerp3{{}, to});
  Transform* tr = &t;
  c->target = t.gameObject().id();
  c->duration = duration;
  c->begin = [tr, state, get] { state->from = get(*tr); };
  c->apply = [tr, state, set](float e) { set(*tr, state->at(e)); };
  return c;
}

TweenRef TweenManager::Move(Transform& t, const Vec3& to, float duration) {
  return Add(VectorTween(
      t, to, duration, [](Transform& x) { return x.position(); }, [](Transform& x, Vec3 v) { x.SetPosition(v); }));
}

TweenRef TweenManager::LocalMove(Transform& t, const Vec3& to, float duration) {
  return Add(VectorTween(
      t, to, duration, [](Transform& x) { return x.localPosition(); },
      [](Transform& x, Vec3 v) { x.SetLocalPosition(v); }));
}

TweenRef TweenManager::Scale(Transform& t, const Vec3& to, float duration) {
  return Add(VectorTween(
      t, to, duration, [](Transform& x) { return x.localScale(); }, [](Transform& x, Vec3 v) { x.SetLocalScale(v); }));
}

TweenRef TweenManager::LocalRotate(Transform& t, const Vec3& eulerDegrees, float duration) {
  auto c = std::make_unique<Core>();
  struct R {
    Quat from, to;
  };
  auto state = std::make_shared<R>(R{{1, 0, 0, 0}, EulerToQuat(eulerDegrees)});
  Transform* tr = &t;
  c->target = t.gameObject().id();
  c->duration = duration;
  c->begin = [tr, state] { state->from = tr->localRotation(); };
  c->apply = [tr, state](float e) { tr->SetLocalRotation(glm::slerp(state->from, state->to, e)); };
  return Add(std::move(c));
}

TweenRef TweenManager::Jump(Transform& t, const Vec3& to, float power, int numJumps, float duration) {
  auto c = std::make_unique<Core>();
  auto state = std::make_shared<Lerp3>(Lerp3{{}, to});
  Transform* tr = &t;
  int jumps = std::max(1, numJumps);
  c->target = t.gameObject().id();
  c->duration = duration;
  c->begin = [tr, state] { state->from = tr->position(); };
  c->apply = [tr, state, power, jumps](float e) {
    Vec3 p = state->at(e);
    float phase = e * static_cast<float>(jumps);
    float frac = e >= 1 ? 0.f : phase - std::floor(phase);
    p.y += power * 4 * frac * (1 - frac);
    tr->SetPosition(p);
  };
  return Add(std::move(c));
}

TweenRef TweenManager::Path(Transform& t, std::vector<Vec3> waypoints, float duration) {
  auto c = std::make_unique<Core>();
  struct P {
    std::vector<Vec3> points;
    std::vector<float> cumulative;
  };
  auto state = std::make_shared<P>();
  state->points = std::move(waypoints);
  Transform* tr = &t;
  c->target = t.gameObject().id();
  c->duration = duration;
  c->begin = [tr, state] {
    state->points.insert(state->points.begin(), tr->position());
    state->cumulative.assign(1, 0.f);
    for (size_t i = 1; i < state->points.size(); ++i)
      state->cumulative.push_back(state->cumulative.back() + glm::length(state->points[i] - state->points[i - 1]));
  };
  c->apply = [tr, state](float e) {
    const auto& pts = state->points;
    const auto& cum = state->cumulative;
    if (pts.size() < 2 || cum.back() <= 0) {
      if (!pts.empty()) tr->SetPosition(pts.back());
      return;
    }
    float d = e * cum.back();
    size_t seg = static_cast<size_t>(std::upper_bound(cum.begin(), cum.end(), d) - cum.begin());
    seg = std::clamp<size_t>(seg, 1, pts.size() - 1);
    float len = cum[seg] - cum[seg - 1];
    float f = len > 0 ? (d - cum[seg - 1]) / len : 1.f;
    tr->SetPosition(pts[seg - 1] + (pts[seg] - pts[seg - 1]) * Clamp01(f));
  };
  return Add(std::move(c));
}

TweenRef TweenManager::Float(const Object* target, float from, float to, float duration,
                             std::function<void(float)> set) {
  auto c = std::make_unique<Core>();
  if (target) c->target = target->id();
  c->duration = duration;
  c->apply = [from, to, set = std::move(set)](float e) {
    if (set) set(from + (to - from) * e);
  };
  return Add(std::move(c));
}

TweenRef TweenManager::Color(const Object* target, std::function<engine::Color()> get,
                             std::function<void(engine::Color)> set, engine::Color to, float duration) {
  auto c = std::make_unique<Core>();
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
  auto c = std::make_unique<Core>();
  auto from = std::make_shared<engine::Color>();
  if (target) c->target = target->id();
  c->duration = duration;
  c->begin = [from, get] {
    if (get) *from = get();
  };
  c->apply = [from, alpha, get, set = std::move(set)](float e) {
    if (!set) return;
    engine::Color now = get ? get() : *from;
    now.a = Lerp(from->a, alpha, e);
    set(now);
  };
  return Add(std::move(c));
}

SequenceRef TweenManager::Sequence() {
  auto c = std::make_unique<Core>();
  c->isSequence = true;
  c->ease = Ease::Linear;
  TweenRef r = Add(std::move(c));
  return SequenceRef(this, r.id());
}

// --- update ------------------------------------------------------------------------

void TweenManager::Update(float dt, float unscaledDt) {
  updating_ = true;
  for (size_t i = 0; i < running_.size(); ++i) {
    Core* c = running_[i].get();
    if (!c || c->ended) continue;
    if (c->TargetGone()) {
      c->ended = true;
      continue;
    }
    float step = c->unscaled ? unscaledDt : dt;
    if (c->delay > 0) {
      c->delay -= step;
      if (c->delay > 0) continue;
      step = -c->delay;
      c->delay = 0;
    }
    c->elapsed += step;
    float span = c->Span();
    // Finished loops wrap around; the last loop stops at its end.
    while (span > 0 && c->elapsed >= span && (c->loops < 0 || c->loopsDone + 1 < c->loops)) {
      c->Seek(c->reversed ? 0.f : span);
      if (c->ended) break;
      ++c->loopsDone;
      c->elapsed -= span;
      if (c->loopType == LoopType::Yoyo && !c->isSequence) c->reversed = !c->reversed;
      c->ResetChildren();
    }
    if (c->ended) continue;
    float local = std::min(c->elapsed, span);
    c->Seek(c->reversed ? span - local : local);
    if (c->ended) continue;
    if (c->onUpdate) c->onUpdate();
    if (c->elapsed >= span && !c->ended) {
      c->ended = true;
      if (c->onComplete) {
        auto done = c->onComplete;
        done();
      }
    }
  }
  updating_ = false;
  // Retire ended tweens (and the children they own), then take in the new ones.
  std::erase_if(running_, [this](std::unique_ptr<Core>& c) {
    if (c && !c->ended) return false;
    if (c) ForgetIds(byId_, *c);
    return true;
  });
  for (auto& c : added_) running_.push_back(std::move(c));
  added_.clear();
}

int TweenManager::Kill(const Object& target, bool complete) {
  int n = 0;
  for (auto* list : {&running_, &added_})
    for (auto& c : *list)
      if (c && !c->ended && c->target == target.id()) {
        TweenRef(this, c->id).Kill(complete);
        ++n;
      }
  return n;
}

void TweenManager::KillAll() {
  for (auto* list : {&running_, &added_})
    for (auto& c : *list)
      if (c) c->ended = true;
  if (!updating_) {
    running_.clear();
    added_.clear();
    byId_.clear();
  }
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (auto* list : {&running_, &added_})
    for (auto& c : *list) n += c && !c->ended;
  return n;
}

// --- handles ----------------------------------------------------------------------

TweenRef& TweenRef::SetEase(Ease e) {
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

void TweenRef::Kill(bool complete) {
  auto* c = mgr_ ? mgr_->Find(id_) : nullptr;
  if (!c || c->ended) return;
  if (complete && !c->TargetGone()) {
    float span = c->Span();
    c->Seek(c->reversed ? 0.f : span);
    if (!c->ended) {
      c->ended = true;
      if (c->onComplete) {
        auto done = c->onComplete;
        done();
      }
    }
  }
  c->ended = true;
  if (!mgr_->updating_) {
    // Outside an update the tween can go at once.
    for (auto* list : {&mgr_->running_, &mgr_->added_})
      std::erase_if(*list, [&](std::unique_ptr<TweenManager::Core>& p) {
        if (p.get() != c) return false;
        ForgetIds(mgr_->byId_, *c);
        return true;
      });
  }
}

// --- sequences ----------------------------------------------------------------------

namespace {
// Takes a top-level tween out of the manager's lists so that a sequence can own it.
std::unique_ptr<TweenManager::Core> Adopt(std::vector<std::unique_ptr<TweenManager::Core>>& a,
                                          std::vector<std::unique_ptr<TweenManager::Core>>& b, uint64_t id) {
  for (auto* list : {&a, &b})
    for (auto& p : *list)
      if (p && p->id == id) return std::move(p);  // leaves a null slot, swept next update
  return nullptr;
}
}  // namespace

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

SequenceRef& SequenceRef::Join(TweenRef t) {
  auto* seq = mgr_ ? mgr_->Find(id_) : nullptr;
  if (!seq) return *this;
  return Insert(seq->lastStart, t);
}

SequenceRef& SequenceRef::AppendInterval(float seconds) {
  if (auto* seq = mgr_ ? mgr_->Find(id_) : nullptr) {
    seq->lastStart = seq->cursor;
    seq->cursor += std::max(0.f, seconds);
  }
  return *this;
}

SequenceRef& SequenceRef::PrependInterval(float seconds) {
  if (auto* seq = mgr_ ? mgr_->Find(id_) : nullptr) {
    float s = std::max(0.f, seconds);
    for (auto& e : seq->entries) e.at += s;
    seq->cursor += s;
    seq->lastStart += s;
  }
  return *this;
}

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
