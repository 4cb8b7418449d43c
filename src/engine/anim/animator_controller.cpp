// AnimatorController: building and checking the definition.
//
//   parameters    AddFloat / AddInt / AddBool / AddTrigger
//   layers        AddLayer, AddState, SetDefaultState
//   transitions   AddTransition, AddAnyStateTransition, TransitionBuilder
//   bones         AddBone
//   queries       FindState, FindParameter, FindBone
//
// Every name is resolved when it is added, so a typo is reported once, at build time, with
// the controller and the item it belongs to, instead of silently never matching at runtime.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/animator.h"
#include "engine/log.h"

namespace engine {

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

// Gate for the calls that change the definition. With asserts enabled a late edit stops the
// program; with NDEBUG it is logged and refused, so callers must return without touching anything
// when this gives false.
bool AnimatorController::Editable(const char* what) const {
  assert(users_ == 0 && "AnimatorController changed while an Animator uses it");
  if (users_ == 0) return true;
  LogError("AnimatorController '" + name_ + "': " + what + " after an Animator took it; ignored");
  return false;
}

// Accepts 0 up to layerCount() - 1, so with three layers 2 passes while 3 and -1 are logged. The
// -1 that a refused AddLayer returns is therefore caught here when it is passed on.
bool AnimatorController::ValidLayer(int layer, const char* what) const {
  if (layer >= 0 && layer < layerCount()) return true;
  LogError("AnimatorController '" + name_ + "': " + what + " on missing layer " + std::to_string(layer));
  return false;
}

// --- parameters --------------------------------------------------------------

void AnimatorController::AddParam(std::string name, AnimParamType type, float f, int i, bool b) {
  if (!Editable("AddParameter")) return;
  // Unique names keep lookups unambiguous. A duplicate changes neither the type nor the default of
  // the entry already stored.
  if (FindParameter(name) >= 0) {
    LogError("AnimatorController '" + name_ + "': parameter '" + name + "' added twice; the first one stays");
    return;
  }
  // The position in params_ becomes the parameter's index, which states and conditions store
  // instead of the name. Entries must not be removed or reordered once something refers to them.
  params_.push_back({std::move(name), type, f, i, b});
}

// Each wrapper fills the one value slot that matches its type and zeroes the others; a trigger
// starts unset.
void AnimatorController::AddFloat(std::string name, float v) { AddParam(std::move(name), AnimParamType::Float, v, 0, false); }
void AnimatorController::AddInt(std::string name, int v) { AddParam(std::move(name), AnimParamType::Int, 0, v, false); }
void AnimatorController::AddBool(std::string name, bool v) { AddParam(std::move(name), AnimParamType::Bool, 0, 0, v); }
void AnimatorController::AddTrigger(std::string name) { AddParam(std::move(name), AnimParamType::Trigger, 0, 0, false); }

// Linear scan with an exact, case-sensitive match; -1 means not found.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return static_cast<int>(i);
  return -1;
}

// --- layers and states ---------------------------------------------------------

int AnimatorController::AddLayer(std::string name, float weight, LayerBlend blend) {
  if (!Editable("AddLayer")) return -1;
  Layer l;
  l.name = std::move(name);
  // A weight outside 0..1 is pulled to the nearest end without a message, so 1.5 is stored as 1.
  l.weight = std::clamp(weight, 0.f, 1.f);
  l.blend = blend;
  layers_.push_back(std::move(l));
  return layerCount() - 1;
}

// Refuses on a bad layer or duplicate name, but repairs bad numbers and still adds the state. The
// result is the state's index within its layer, or -1 when nothing was added.
int AnimatorController::AddState(int layer, AnimStateDef def) {
  if (!Editable("AddState") || !ValidLayer(layer, "AddState")) return -1;
  Layer& l = layers_[layer];
  // Built up front because the later checks share this prefix and def is moved away at the end.
  const std::string where = "AnimatorController '" + name_ + "' layer '" + l.name + "' state '" + def.name + "': ";
  if (FindState(layer, def.name) >= 0) {
    LogError(where + "added twice; the first one stays");
    return -1;
  }
  // Written as a negated comparison so that NaN fails along with zero and negatives; infinity
  // needs the separate test.
  if (!(def.length > 0) || !std::isfinite(def.length)) {
    LogError(where + "length must be > 0 seconds; using 1");
    def.length = 1;
  }
  if (!(def.speed >= 0)) def.speed = 0;  // also NaN
  for (AnimEvent& e : def.events) {
    if (!(e.normalizedTime >= 0 && e.normalizedTime <= 1)) {
      LogWarning(where + "event '" + e.name + "' time " + std::to_string(e.normalizedTime) + " outside 0..1; clamped");
      // NaN needs its own branch because std::clamp would hand it back unchanged, and a NaN key
      // would break the ordering the sort below relies on. Otherwise 1.2 becomes 1 and -0.5
      // becomes 0.
      e.normalizedTime = std::isnan(e.normalizedTime) ? 0 : std::clamp(e.normalizedTime, 0.f, 1.f);
    }
  }
  // Firing walks events in time order; equal times keep the order they were given.
  std::stable_sort(def.events.begin(), def.events.end(),
                   [](const AnimEvent& a, const AnimEvent& b) { return a.normalizedTime < b.normalizedTime; });
  // The parameter must already exist when the state is added, as the name is looked up just once
  // here. On a missing or non-float parameter the state is kept with -1, meaning no speed
  // parameter.
  int speedParam = -1;
  if (!def.speedParameter.empty()) {
    speedParam = FindParameter(def.speedParameter);
    if (speedParam < 0 || params_[speedParam].type != AnimParamType::Float) {
      LogError(where + "speed parameter '" + def.speedParameter + "' is not a float parameter of this controller; ignored");
      speedParam = -1;
    }
  }
  State& s = l.states.emplace_back(std::move(def));
  s.speedParam = speedParam;
  // The first state added becomes the default, so a layer with states has one even if
  // SetDefaultState is not called.
  if (l.defaultState < 0) l.defaultState = 0;
  return static_cast<int>(l.states.size()) - 1;
}

void AnimatorController::SetDefaultState(int layer, std::string_view state) {
  if (!Editable("SetDefaultState") || !ValidLayer(layer, "SetDefaultState")) return;
  int s = FindState(layer, state);
  // An unknown name leaves the previous default in place.
  if (s < 0) {
    LogError("AnimatorController '" + name_ + "': SetDefaultState: no state '" + std::string(state) + "' on layer '" +
             layers_[layer].name + "'");
    return;
  }
  layers_[layer].defaultState = s;
}

// A bad layer counts as having no states and, unlike ValidLayer, logs nothing.
int AnimatorController::stateCount(int layer) const {
  return layer >= 0 && layer < layerCount() ? static_cast<int>(layers_[layer].states.size()) : 0;
}

// State names are looked up per layer, so two layers may use the same name. A bad layer gives -1,
// the same as an unknown name.
int AnimatorController::FindState(int layer, std::string_view name) const {
  if (layer < 0 || layer >= layerCount()) return -1;
  const auto& states = layers_[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].def.name == name) return static_cast<int>(i);
  return -1;
}

// --- transitions ---------------------------------------------------------------

TransitionBuilder AnimatorController::AddTransition(int layer, std::string_view from, std::string_view to) {
  // Index -1 makes an inert builder: the chained calls still compile and run but change nothing,
  // so one mistake gives one error instead of one per chained call.
  if (!Editable("AddTransition") || !ValidLayer(layer, "AddTransition")) return {this, layer, -1};
  int f = FindState(layer, from);
  if (f < 0) {
    LogError("AnimatorController '" + name_ + "': transition from missing state '" + std::string(from) + "' on layer '" +
             layers_[layer].name + "'");
    return {this, layer, -1};
  }
  return NewTransition(layer, f, to);
}

TransitionBuilder AnimatorController::AddAnyStateTransition(int layer, std::string_view to) {
  if (!Editable("AddAnyStateTransition") || !ValidLayer(layer, "AddAnyStateTransition")) return {this, layer, -1};
  return NewTransition(layer, -1, to);
}

// Shared tail of both Add calls, which have already checked editability, the layer and the source
// state. A from of -1 marks an any-state transition. The target must already have been added, so
// states come before the transitions that lead to them.
TransitionBuilder AnimatorController::NewTransition(int layer, int from, std::string_view to) {
  Layer& l = layers_[layer];
  int t = FindState(layer, to);
  if (t < 0) {
    LogError("AnimatorController '" + name_ + "': transition to missing state '" + std::string(to) + "' on layer '" +
             l.name + "'");
    return {this, layer, -1};
  }
  Transition tr;
  tr.from = from;
  tr.to = t;
  l.transitions.push_back(std::move(tr));
  // The transition itself lives in the layer's single list, while the source state or the
  // any-state list holds its index. The layer's third transition, leaving state 0, is stored at 2,
  // and 2 is appended to that state's list.
  int index = static_cast<int>(l.transitions.size()) - 1;
  (from < 0 ? l.anyState : l.states[from].transitions).push_back(index);
  // The builder carries indices rather than a pointer, so it stays usable when later additions
  // make the vectors reallocate.
  return {this, layer, index};
}

// Resolves the parameter and checks that the operator suits its type. A condition that fails is
// not stored; the transition is marked broken instead, because merely dropping the condition would
// leave it easier to satisfy than was asked.
void AnimatorController::AddCondition(int layer, int index, std::string_view param, Condition::Op op, float value) {
  Transition& tr = layers_[layer].transitions[index];
  const Layer& l = layers_[layer];
  // Built lazily, so the string work happens just on the error paths.
  auto where = [&] {
    return "AnimatorController '" + name_ + "' layer '" + l.name + "' transition " +
           (tr.from < 0 ? std::string("any state") : "'" + l.states[tr.from].def.name + "'") + " -> '" +
           l.states[tr.to].def.name + "': ";
  };
  Condition c;
  c.param = FindParameter(param);
  c.op = op;
  c.value = value;
  if (c.param < 0) {
    LogError(where() + "no parameter '" + std::string(param) + "'; the transition never fires");
    tr.broken = true;
    return;
  }
  const AnimParamType type = params_[c.param].type;
  bool fits = false;
  // IsSet takes a bool or trigger, IsFalse a bool alone, and the four comparisons a float or int.
  // Calling When with just the name of a float parameter therefore breaks the transition.
  switch (op) {
    case Condition::Op::IsSet: fits = type == AnimParamType::Bool || type == AnimParamType::Trigger; break;
    case Condition::Op::IsFalse: fits = type == AnimParamType::Bool; break;
    default: fits = type == AnimParamType::Float || type == AnimParamType::Int; break;
  }
  if (!fits) {
    LogError(where() + "condition does not suit the type of parameter '" + std::string(param) +
             "'; the transition never fires");
    tr.broken = true;
    return;
  }
  tr.conditions.push_back(c);
}

TransitionBuilder& TransitionBuilder::When(std::string_view parameter) {
  // The index is tested first so that an inert builder stays quiet. Editable is asked again
  // because a builder can be kept until after an Animator has taken the controller.
  if (index_ >= 0 && ctl_->Editable("When"))
    ctl_->AddCondition(layer_, index_, parameter, AnimatorController::Condition::Op::IsSet, 0);
  return *this;
}

TransitionBuilder& TransitionBuilder::WhenNot(std::string_view parameter) {
  if (index_ >= 0 && ctl_->Editable("WhenNot"))
    ctl_->AddCondition(layer_, index_, parameter, AnimatorController::Condition::Op::IsFalse, 0);
  return *this;
}

TransitionBuilder& TransitionBuilder::When(std::string_view parameter, AnimCompare op, float value) {
  using Op = AnimatorController::Condition::Op;
  // Indexed by the numeric value of AnimCompare, so the order here must match that enum's order;
  // adding or moving an enumerator means changing this table too.
  static constexpr Op kOps[] = {Op::Greater, Op::Less, Op::Equal, Op::NotEqual};
  if (index_ >= 0 && ctl_->Editable("When"))
    ctl_->AddCondition(layer_, index_, parameter, kOps[static_cast<int>(op)], value);
  return *this;
}

TransitionBuilder& TransitionBuilder::AtExit(float exitTime) {
  if (index_ >= 0 && ctl_->Editable("AtExit")) {
    auto& tr = ctl_->layers_[layer_].transitions[index_];
    tr.hasExitTime = true;
    // Negative values and NaN become 0. There is no upper limit, so 1.5 is kept as given.
    tr.exitTime = exitTime >= 0 ? exitTime : 0;
  }
  return *this;
}

TransitionBuilder& TransitionBuilder::Fade(float seconds) {
  // Negative values and NaN become 0 here as well.
  if (index_ >= 0 && ctl_->Editable("Fade")) ctl_->layers_[layer_].transitions[index_].fade = seconds > 0 ? seconds : 0;
  return *this;
}

TransitionBuilder& TransitionBuilder::CanTransitionToSelf(bool on) {
  if (index_ >= 0 && ctl_->Editable("CanTransitionToSelf")) ctl_->layers_[layer_].transitions[index_].toSelf = on;
  return *this;
}

// --- bones -----------------------------------------------------------------------

BoneId AnimatorController::AddBone(std::string path) {
  // The lookup comes before the edit check, so asking again for a known path returns its id even
  // while an Animator uses the controller. Only a new path is refused then.
  if (BoneId b = FindBone(path); b != kNoBone) return b;
  if (!Editable("AddBone")) return kNoBone;
  bones_.push_back(std::move(path));
  // The id is the position in bones_, which is only appended to here, so ids already handed out
  // stay valid.
  return static_cast<BoneId>(bones_.size()) - 1;
}

BoneId AnimatorController::FindBone(std::string_view path) const {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i] == path) return static_cast<BoneId>(i);
  return kNoBone;
}

}  // namespace engine
