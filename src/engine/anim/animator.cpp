// Animator: the runtime of a controller on one object.
//
//   set-up       SetController, Rebind / Bind
//   parameters   Set* / Get* / ResetTrigger
//   states       Play, CrossFade, queries, layer weights
//   stepping     LateUpdate -> Advance -> StepLayer (transitions, time, exit crossings)
//   events       FireEvents, Dispatch (re-entrancy checks after every handler)
//   poses        PoseContext writers, EvaluatePose (fade and layer blending, write-back)
#include "engine/animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

namespace {

// A chain of exit-time transitions within one step (long frames, short clips); more than
// this in one step means states of (nearly) zero length feeding each other.
constexpr int kMaxChainPerStep = 8;
// Passes of a looping clip whose events fire in one step; a longer step fires those of the
// last passes only, so a huge time jump cannot flood the handlers.
constexpr double kMaxPassesPerStep = 16;

// GetCurrentStateName returns a reference, so its fallback needs a string that outlives the call.
const std::string kEmpty;

// Eases a fade in and out: 0.25 gives 0.15625, 0.5 gives 0.5, and values outside 0 to 1 are
// clamped. The slope is zero at both ends, so a blend starts and stops without a jerk.
float Smooth(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

Animator::~Animator() {
  // Keeps the controller's count of animators in balance with the increment in SetController.
  if (ctl_) --ctl_->users_;
}

// --- set-up ------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // The old controller's count has to go down before the pointer to it is replaced. Passing null
  // is allowed and leaves no parameters, layers or bones.
  if (ctl_) --ctl_->users_;
  ctl_ = std::move(controller);
  // Goes up even when the same controller is set again. FireEvents compares it to notice that a
  // handler has replaced the layers it was stepping.
  ++controllerSerial_;
  values_.clear();
  layers_.clear();
  // Drops the rest poses as well, so the next Bind reads them from the transforms. Rebind leaves
  // this list alone, which lets Bind carry them over.
  bones_.clear();
  bound_ = false;
  if (!ctl_) return;
  ++ctl_->users_;
  values_.reserve(ctl_->params_.size());
  // Each slot takes all three defaults; the parameter's type decides which one is read.
  for (const auto& p : ctl_->params_) values_.push_back({p.f, p.i, p.b});
  layers_.resize(ctl_->layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    layers_[i].state = ctl_->layers_[i].defaultState;
    layers_[i].weight = ctl_->layers_[i].weight;
  }
}

// Only sets a mark. The next Advance does the search, so several calls in between cost one Bind.
void Animator::Rebind() { bound_ = false; }

void Animator::Bind() {
  bound_ = true;
  const int n = ctl_->boneCount();
  // Keep the rest pose of bones that are still the same objects: their current values are
  // animated ones.
  std::vector<Bone> old = std::move(bones_);
  // Each path keeps its slot even when no child is found, so a BoneId is an index into this list
  // and into the sample buffers alike. A slot without an object is passed over when the pose is
  // written.
  bones_.assign(n, Bone{});
  Transform& self = gameObject().transform();
  for (int i = 0; i < n; ++i) {
    const std::string& path = ctl_->bones_[i];
    Transform* t = self.Find(path);
    if (!t) {
      LogWarning("Animator on '" + gameObject().name() + "' (controller '" + ctl_->name() + "'): no child '" + path +
                 "'; poses skip it");
      continue;
    }
    Bone& b = bones_[i];
    b.object = &t->gameObject();
    // Comparing by index is enough: the old list is not empty only after a Rebind of the same
    // controller, so slot i stood for the same path.
    if (i < static_cast<int>(old.size()) && old[i].object == b.object) {
      b = old[i];
      continue;
    }
    b.restPos = t->localPosition();
    b.restRot = t->localRotation();
    b.restScale = t->localScale();
  }
  pose_.assign(n, {});
  sampleA_.assign(n, {});
  sampleB_.assign(n, {});
  // Lets EvaluatePose return at once for a controller whose states have no pose function, one used
  // only for its events for example.
  anyPose_ = false;
  for (const auto& l : ctl_->layers_)
    for (const auto& s : l.states) anyPose_ |= static_cast<bool>(s.def.pose);
}

// --- parameters ---------------------------------------------------------------

int Animator::ParamIndex(std::string_view name, AnimParamType want, const char* what, bool triggerAsBool) const {
  // Each failure logs one warning under the caller's name in `what` and gives -1. The setters then
  // do nothing, and the getters return zero or false.
  const std::string& objName = gameObject().name();
  if (!ctl_) {
    LogWarning("Animator on '" + objName + "': " + what + "('" + std::string(name) + "') without a controller");
    return -1;
  }
  int i = ctl_->FindParameter(name);
  if (i < 0) {
    LogWarning("Animator on '" + objName + "': " + what + ": controller '" + ctl_->name() + "' has no parameter '" +
               std::string(name) + "'");
    return -1;
  }
  AnimParamType type = ctl_->params_[i].type;
  // GetBool is the one caller that asks for this: it can read whether a trigger is still pending,
  // while SetBool cannot write one.
  bool ok = type == want || (triggerAsBool && type == AnimParamType::Trigger);
  if (!ok) {
    LogWarning("Animator on '" + objName + "': " + what + ": parameter '" + std::string(name) + "' of controller '" +
               ctl_->name() + "' has another type");
    return -1;
  }
  return i;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it.
// Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
  if (int i = ParamIndex(name, AnimParamType::Trigger, "SetTrigger"); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = ParamIndex(name, AnimParamType::Trigger, "ResetTrigger"); i >= 0) values_[i].b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = ParamIndex(name, AnimParamType::Bool, "SetBool"); i >= 0) values_[i].b = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = ParamIndex(name, AnimParamType::Float, "SetFloat"); i >= 0) values_[i].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = ParamIndex(name, AnimParamType::Int, "SetInteger"); i >= 0) values_[i].i = value;
}
float Animator::GetFloat(std::string_view name) const {
  int i = ParamIndex(name, AnimParamType::Float, "GetFloat");
  return i >= 0 ? values_[i].f : 0.f;
}
bool Animator::GetBool(std::string_view name) const {
  int i = ParamIndex(name, AnimParamType::Bool, "GetBool", true);
  return i >= 0 && values_[i].b;
}
int Animator::GetInteger(std::string_view name) const {
  int i = ParamIndex(name, AnimParamType::Int, "GetInteger");
  return i >= 0 ? values_[i].i : 0;
}
// Ignores the type and logs nothing, so it suits a check before a Set or Get call.
bool Animator::HasParameter(std::string_view name) const { return ctl_ && ctl_->FindParameter(name) >= 0; }

// --- states -------------------------------------------------------------------

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

// During a fade this is the incoming state, because Enter replaces the current one at once. The
// reference points into the controller and is good only as long as that lives.
const std::string& Animator::GetCurrentStateName(int layer) const {
  if (layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return kEmpty;
  return ctl_->layers_[layer].states[layers_[layer].state].def.name;
}

bool Animator::IsInState(int layer, std::string_view name) const {
  // Tested here as well, so that a layer without a state is never matched against the fallback
  // name.
  if (layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return false;
  return GetCurrentStateName(layer) == name;
}

// Counts passes of the clip and does not wrap for a loop: 2.25 is a quarter into the third pass.
float Animator::GetNormalizedTime(int layer) const {
  return layer >= 0 && layer < layerCount() ? static_cast<float>(layers_[layer].time) : 0.f;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].prevState >= 0;
}

float Animator::GetLayerWeight(int layer) const {
  // The base layer has full weight whatever the controller says; EvaluatePose does the same, and
  // SetLayerWeight ignores layer 0.
  if (layer == 0) return 1;
  return layer > 0 && layer < layerCount() ? layers_[layer].weight : 0.f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer > 0 && layer < layerCount()) layers_[layer].weight = std::clamp(weight, 0.f, 1.f);
}

bool Animator::Resolve(std::string_view state, int layer, int* li, int* si, const char* what) const {
  if (!ctl_) {
    LogWarning("Animator on '" + gameObject().name() + "': " + what + "('" + std::string(state) + "') without a controller");
    return false;
  }
  *si = -1;
  // A negative layer searches from layer 0 upwards and takes the first that has the state. A layer
  // past the end leaves -1 and ends in the warning below. The outputs are meant for use only when
  // this returns true.
  if (layer < 0) {
    for (int l = 0; l < layerCount() && *si < 0; ++l)
      if ((*si = ctl_->FindState(l, state)) >= 0) *li = l;
  } else if (layer < layerCount()) {
    *li = layer;
    *si = ctl_->FindState(layer, state);
  }
  if (*si >= 0) return true;
  LogWarning("Animator on '" + gameObject().name() + "': " + what + ": controller '" + ctl_->name() +
             "' has no state '" + std::string(state) + "' on layer " + std::to_string(layer));
  return false;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  int li, si;
  // Enters the state even if it is already current, which restarts it, and looks at no transition
  // or condition. A negative start time counts as 0.
  if (Resolve(state, layer, &li, &si, "Play")) Enter(li, si, normalizedTime >= 0 ? normalizedTime : 0, 0);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer) {
  int li, si;
  // With zero or negative seconds Enter does not fade, so this acts like Play from the start.
  if (Resolve(state, layer, &li, &si, "CrossFade")) Enter(li, si, 0, seconds);
}

// The one place where a layer changes its state.
void Animator::Enter(int li, int state, double time, float fade) {
  LayerState& L = layers_[li];
  // The outgoing state has to be saved before it is overwritten below. Only one is kept: a fade
  // that starts during another drops the older outgoing state and blends from the one that was
  // fading in.
  if (fade > 0 && L.state >= 0) {
    L.prevState = L.state;
    L.prevTime = L.time;
    L.fade = fade;
    L.fadeElapsed = 0;
  } else {
    L.prevState = -1;
  }
  L.state = state;
  L.time = time;
  // Goes up even when the same state is entered again, so FireEvents can tell that a handler has
  // called Play or CrossFade.
  ++L.serial;
}

// --- stepping -----------------------------------------------------------------

void Animator::LateUpdate() {
  if (!ctl_) return;
  Advance(world().time().deltaTime * speed);
}

bool Animator::StillRunning() const {
  return isActiveAndEnabled() && !gameObject().destroyPending();
}

void Animator::Advance(float dt) {
  // A handler may drop the last other reference to the controller; event names live in it.
  std::shared_ptr<const AnimatorController> keep = ctl_;
  if (!bound_) Bind();
  // A paused or negative step moves no state and fires no event, but the pose is still evaluated,
  // so a Play made while paused shows up.
  if (dt > 0) {
    // After Stopped a handler may have destroyed this animator or replaced its controller, so
    // nothing here may be touched any more. LayerChanged ends the step of that layer only.
    for (int li = 0; li < layerCount(); ++li)
      if (StepLayer(li, dt) == StepResult::Stopped) return;
  }
  EvaluatePose();
}

double Animator::StateRate(int layer, int state) const {
  const auto& s = ctl_->layers_[layer].states[state];
  // Passes per second: speed 2 on a clip of length 4 gives 0.5. A negative speed parameter counts
  // as 0 and holds the state still.
  double rate = s.def.speed / s.def.length;
  if (s.speedParam >= 0) rate *= std::max(0.f, values_[s.speedParam].f);
  return rate;
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  using Op = AnimatorController::Condition::Op;
  // The conditions are joined by "and"; an empty list holds.
  for (const auto& c : t.conditions) {
    const Value& v = values_[c.param];
    const bool isInt = ctl_->params_[c.param].type == AnimParamType::Int;
    // Integers are compared as floats, since the condition stores one float for both types. Equal
    // is an exact comparison.
    const float x = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.op) {
      case Op::IsSet: ok = v.b; break;
      case Op::IsFalse: ok = !v.b; break;
      case Op::Greater: ok = x > c.value; break;
      case Op::Less: ok = x < c.value; break;
      case Op::Equal: ok = x == c.value; break;
      case Op::NotEqual: ok = x != c.value; break;
    }
    if (!ok) return false;
  }
  return true;
}

namespace {
// First exit point of a transition in [from, to), or -1. Loops exit at exitTime + k.
double ExitCrossing(double exitTime, bool loop, double from, double to) {
  double x = exitTime;
  // Moves the exit to the first pass not before `from`: exit 0.75 with from 1.5 adds ceil(0.75) =
  // 1 and gives 1.75. A one-shot keeps its single exit point.
  if (loop && x < from) x += std::ceil(from - x);
  // The end is left out, so an exit exactly at `to` is found by the next step, which starts there.
  return x >= from && x < to ? x : -1;
}
}  // namespace

// Transitions are tried in a fixed order: any-state ones, then those of the current state.
// `crossFrom`/`crossTo` < 0: the step-start check (conditions only; exit time only for
// one-shots already past it). Otherwise the earliest exit crossing in [crossFrom, crossTo).
int Animator::PickTransition(int li, double crossFrom, double crossTo, double* at) const {
  const auto& layer = ctl_->layers_[li];
  const LayerState& L = layers_[li];
  const auto& state = layer.states[L.state];
  const bool crossing = crossFrom >= 0;
  int best = -1;
  // Starts at the end of the range, so the first crossing found is accepted and later ones have to
  // be strictly earlier. On a tie the transition tried first wins.
  double bestAt = crossTo;
  auto consider = [&](int index) {
    const auto& t = layer.transitions[index];
    if (t.broken) return;
    // A negative `from` marks an any-state transition. Without toSelf it is skipped while its
    // target is current; otherwise it would restart that state on each step in which its
    // conditions hold.
    if (t.from < 0 && t.to == L.state && !t.toSelf) return;
    if (crossing) {
      if (!t.hasExitTime) return;
      double x = ExitCrossing(t.exitTime, state.def.loop, crossFrom, crossTo);
      if (x < 0 || x >= bestAt || !ConditionsHold(t)) return;
      best = index;
      bestAt = x;
    } else if (best < 0) {
      // Serves one-shots whose conditions became true only after the exit point was passed. A loop
      // waits for the next crossing instead.
      if (t.hasExitTime && (state.def.loop || L.time < t.exitTime)) return;
      if (ConditionsHold(t)) best = index;
    }
  };
  for (int i : layer.anyState) consider(i);
  for (int i : state.transitions) consider(i);
  if (at) *at = bestAt;
  return best;
}

void Animator::Take(int li, int index) {
  // Clears just the triggers this transition tested; others stay pending for a later one. The new
  // state starts at 0.
  const auto& t = ctl_->layers_[li].transitions[index];
  for (const auto& c : t.conditions)
    if (ctl_->params_[c.param].type == AnimParamType::Trigger) values_[c.param].b = false;
  Enter(li, t.to, 0, t.fade);
}

Animator::StepResult Animator::StepLayer(int li, float dt) {
  LayerState& L = layers_[li];
  if (L.state < 0) return StepResult::Done;

  // How much of this step a fade has been running: all of it, unless a transition taken at
  // an exit crossing started a new one part way.
  double fadeDt = dt;
  // At most one transition is taken here. Its fade counts from the start of the step, so it gets
  // the whole dt.
  if (int t = PickTransition(li, -1, -1, nullptr); t >= 0) Take(li, t);

  double remaining = dt;
  // Plays dt piece by piece. At time 0.8 with rate 1, dt 0.5 and an exit at 0.9, the old state
  // uses 0.1 and the new one gets the other 0.4. When the chain limit is reached, the rest of dt
  // is dropped.
  for (int chain = 0; chain < kMaxChainPerStep && remaining > 0; ++chain) {
    const double rate = StateRate(li, L.state);
    // A state that stands still crosses nothing, and the division by the rate below needs it above
    // zero.
    if (rate <= 0) break;
    const double a = L.time;
    const double b = a + remaining * rate;
    double at = b;
    int t = PickTransition(li, a, b, &at);
    if (t < 0) {
      // The end is left out: an event exactly at b belongs to the next step, which starts there.
      StepResult r = FireEvents(li, a, b, false);
      // The handler may have put the layer into another state; writing b now would overwrite that
      // state's time.
      if (r != StepResult::Done) return r;
      L.time = b;
      break;
    }
    // Here the end is included, because the state is left at this point and no later step would
    // fire an event that sits on it.
    StepResult r = FireEvents(li, a, at, true);
    if (r != StepResult::Done) return r;
    remaining -= (at - a) / rate;
    Take(li, t);
    fadeDt = remaining;
  }

  // The outgoing state of a fade only moves its pose along.
  if (L.prevState >= 0) {
    // Fades run on the animator's scaled time, not on the rate of either state, so a state that is
    // held still does not hold up its fade.
    L.fadeElapsed += static_cast<float>(fadeDt);
    if (L.fadeElapsed >= L.fade)
      L.prevState = -1;
    else
      L.prevTime += fadeDt * StateRate(li, L.prevState);
  }
  return StepResult::Done;
}

// --- events -------------------------------------------------------------------

Animator::StepResult Animator::FireEvents(int li, double from, double to, bool inclusiveEnd) {
  const auto& state = ctl_->layers_[li].states[layers_[li].state];
  const auto& events = state.def.events;
  if (events.empty()) return StepResult::Done;
  // Both serials are noted before the first handler runs; a difference afterwards means the
  // handler changed this layer or the controller.
  const uint32_t layerSerial = layers_[li].serial;
  const uint32_t ctlSerial = controllerSerial_;

  auto fire = [&](double x, const std::string& name) {
    layers_[li].time = x;  // handlers see the moment of their event
    // Dispatch has to be asked first: when it returns false this object may be gone, and || then
    // keeps the member from being read.
    if (!Dispatch(name) || controllerSerial_ != ctlSerial) return StepResult::Stopped;
    if (layers_[li].serial != layerSerial) return StepResult::LayerChanged;
    return StepResult::Done;
  };
  // The start is included and the end normally is not, so two steps that meet at an event fire it
  // once.
  auto inRange = [&](double x) { return x >= from && (x < to || (inclusiveEnd && x == to)); };

  if (!state.def.loop) {
    for (const AnimEvent& e : events)
      if (inRange(e.normalizedTime))
        if (StepResult r = fire(e.normalizedTime, e.name); r != StepResult::Done) return r;
    return StepResult::Done;
  }
  // A step from 2.5 to 40 is cut to start at 24.
  if (to - from > kMaxPassesPerStep) from = to - kMaxPassesPerStep;
  // Starts at the pass that holds `from`. With events at 0.1 and 0.8, a step from 1.7 to 2.3 skips
  // 1.1, fires 1.8 and 2.1, and stops at 2.8.
  for (double pass = std::floor(from); pass <= to; ++pass) {
    for (const AnimEvent& e : events) {
      double x = pass + e.normalizedTime;
      if (x < from) continue;
      if (!inRange(x)) return StepResult::Done;  // events are sorted: the rest are later
      if (StepResult r = fire(x, e.name); r != StepResult::Done) return r;
    }
  }
  return StepResult::Done;
}

bool Animator::Dispatch(const std::string& name) {
  // A handler may destroy this animator or its object, so both are watched through weak references
  // instead of being used directly.
  WeakRef<Animator> self(this);
  WeakRef<GameObject> obj(gameObject());
  // Components added by a handler hear the next event, not this one.
  const size_t n = gameObject().components().size();
  for (size_t i = 0; i < n; ++i) {
    GameObject* go = obj.Get();
    // Asked again before each component, since the handler just called may have ended the object
    // or switched it off.
    if (!self || !go || go->destroyPending() || !go->activeInHierarchy()) return false;
    const auto& list = go->components();
    // A handler may also have removed components, which makes the list shorter than the count
    // taken above.
    if (i >= list.size()) break;
    Component* c = list[i].get();
    if (c->isActiveAndEnabled()) c->OnAnimationEvent(name);
  }
  // The weak reference is tested first because StillRunning reads this object.
  return self && StillRunning();
}

// --- poses --------------------------------------------------------------------

detail::PoseSample* PoseContext::Slot(BoneId bone) const {
  // An id out of range gives null, which turns the writers below into no-ops, so a pose function
  // need not check for a bone that was not found.
  return bone >= 0 && bone < boneCount_ ? out_ + bone : nullptr;
}

BoneId PoseContext::Find(std::string_view path) const {
  return animator.controller() ? animator.controller()->FindBone(path) : kNoBone;
}

void PoseContext::SetLocalPosition(BoneId bone, const Vec3& p) {
  // The mask records which channels were written; blending leaves the others to what lies below.
  if (auto* s = Slot(bone)) s->pos = p, s->mask |= detail::PoseSample::kPos;
}
void PoseContext::SetLocalRotation(BoneId bone, const Quat& q) {
  if (auto* s = Slot(bone)) s->rot = q, s->mask |= detail::PoseSample::kRot;
}
void PoseContext::SetLocalScale(BoneId bone, const Vec3& v) {
  if (auto* s = Slot(bone)) s->scale = v, s->mask |= detail::PoseSample::kScale;
}
void PoseContext::SetPositionFromRest(BoneId bone, const Vec3& offset) {
  if (Slot(bone)) SetLocalPosition(bone, animator.bones_[bone].restPos + offset);
}
void PoseContext::SetRotationFromRest(BoneId bone, const Quat& delta) {
  // The rest rotation stands on the left, so delta turns about the bone's own axes at rest.
  if (Slot(bone)) SetLocalRotation(bone, animator.bones_[bone].restRot * delta);
}
void PoseContext::SetScaleFromRest(BoneId bone, const Vec3& factor) {
  if (Slot(bone)) SetLocalScale(bone, animator.bones_[bone].restScale * factor);
}
Vec3 PoseContext::restPosition(BoneId bone) const { return Slot(bone) ? animator.bones_[bone].restPos : Vec3(0); }
Quat PoseContext::restRotation(BoneId bone) const {
  return Slot(bone) ? animator.bones_[bone].restRot : Quat(1, 0, 0, 0);
}

void Animator::EvaluateState(int li, int state, double time, float weight, detail::PoseSample* out) {
  const auto& s = ctl_->layers_[li].states[state];
  // The masks stay clear, so a state without a pose function leaves the layers below visible.
  if (!s.def.pose) return;
  double whole = s.def.loop ? std::floor(time) : 0;
  // A loop at 2.25 gives pass 2 and t 0.25; the subtraction is done in double so that a
  // long-running loop keeps its precision. A one-shot at 1.7 gives t 1 and so holds its last pose.
  float t = s.def.loop ? static_cast<float>(time - whole) : static_cast<float>(std::min(time, 1.0));
  PoseContext ctx(*this, out, static_cast<int>(bones_.size()), t, static_cast<int>(whole), t * s.def.length, weight, li);
  s.def.pose(ctx);
}

void Animator::EvaluatePose() {
  using S = detail::PoseSample;
  const size_t n = bones_.size();
  if (n == 0 || !anyPose_) return;
  // Starts from rest each time, so additive layers do not pile up from frame to frame and a
  // channel that no state writes returns to rest.
  for (size_t i = 0; i < n; ++i) pose_[i] = {bones_[i].restPos, bones_[i].restRot, bones_[i].restScale, 0};

  for (int li = 0; li < layerCount(); ++li) {
    const LayerState& L = layers_[li];
    if (L.state < 0) continue;
    const float lw = li == 0 ? 1.f : L.weight;
    if (lw <= 0) continue;
    const bool additive = ctl_->layers_[li].blend == LayerBlend::Additive;
    // The buffers are shared by the layers; without this, a channel written by an earlier layer
    // would count again here.
    for (auto& s : sampleB_) s.mask = 0;
    const bool fading = L.prevState >= 0;
    const float w = fading ? Smooth(L.fadeElapsed / L.fade) : 1.f;
    EvaluateState(li, L.state, L.time, w, sampleB_.data());
    if (fading) {
      for (auto& s : sampleA_) s.mask = 0;
      EvaluateState(li, L.prevState, L.prevTime, 1 - w, sampleA_.data());
      // A channel only one of the two states writes blends against what lies under the layer.
      for (size_t i = 0; i < n; ++i) {
        S& a = sampleA_[i];
        S& b = sampleB_[i];
        const uint8_t both = a.mask | b.mask;
        if (!both) continue;
        // An additive layer adds its difference from rest, so for it the rest pose is the neutral
        // value. For an override layer with 0 below, where only the new state writes 4, w 0.25
        // gives 1.
        const S& under = additive ? S{bones_[i].restPos, bones_[i].restRot, bones_[i].restScale, 0} : pose_[i];
        if (both & S::kPos)
          b.pos = glm::mix(a.mask & S::kPos ? a.pos : under.pos, b.mask & S::kPos ? b.pos : under.pos, w);
        if (both & S::kRot)
          b.rot = glm::slerp(a.mask & S::kRot ? a.rot : under.rot, b.mask & S::kRot ? b.rot : under.rot, w);
        if (both & S::kScale)
          b.scale = glm::mix(a.mask & S::kScale ? a.scale : under.scale, b.mask & S::kScale ? b.scale : under.scale, w);
        // The blended result counts as written in each channel that either state wrote.
        b.mask = both;
      }
    }
    for (size_t i = 0; i < n; ++i) {
      const S& b = sampleB_[i];
      if (!b.mask) continue;
      S& p = pose_[i];
      const Bone& rest = bones_[i];
      // Adds the weighted difference from rest: rest 1, sample 3 and weight 0.5 add 1. For a
      // rotation the difference is taken relative to rest and scaled by slerp from the identity.
      if (additive) {
        if (b.mask & S::kPos) p.pos += (b.pos - rest.restPos) * lw;
        if (b.mask & S::kRot)
          p.rot = p.rot * glm::slerp(Quat(1, 0, 0, 0), glm::inverse(rest.restRot) * b.rot, lw);
        if (b.mask & S::kScale) p.scale += (b.scale - rest.restScale) * lw;
      } else if (lw >= 1) {
        if (b.mask & S::kPos) p.pos = b.pos;
        if (b.mask & S::kRot) p.rot = b.rot;
        if (b.mask & S::kScale) p.scale = b.scale;
      } else {
        if (b.mask & S::kPos) p.pos = glm::mix(p.pos, b.pos, lw);
        if (b.mask & S::kRot) p.rot = glm::slerp(p.rot, b.rot, lw);
        if (b.mask & S::kScale) p.scale = glm::mix(p.scale, b.scale, lw);
      }
    }
  }

  // Write only what changed: an unchanged transform keeps its cached matrix and version.
  for (size_t i = 0; i < n; ++i) {
    // Empty for a path that Bind did not find and for an object destroyed since then.
    GameObject* go = bones_[i].object.Get();
    if (!go) continue;
    Transform& t = go->transform();
    const S& p = pose_[i];
    if (t.localPosition() != p.pos) t.SetLocalPosition(p.pos);
    if (t.localRotation() != p.rot) t.SetLocalRotation(p.rot);
    if (t.localScale() != p.scale) t.SetLocalScale(p.scale);
  }
}

}  // namespace engine
