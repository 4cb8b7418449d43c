// Animation controller: state machines of named clips that drive procedural poses and clip
// events.
//
//   AnimatorController  the definition (data, shareable between many Animators): parameters,
//                       layers, states with clip length / loop / speed / events / pose, the
//                       transitions between them, and the bones (child transform paths) that
//                       poses write
//   TransitionBuilder   fluent set-up of one transition right after AddTransition
//   PoseContext         what a state's pose callback sees: its clip time and weight, and
//                       writers for the bones' local position / rotation / scale
//   Animator            the component: parameters, the current state per layer, stepping,
//                       clip events, pose blending
//
// Model. Each layer is in exactly one state at a time (GetCurrentStateName). A transition
// switches the layer to its destination at once; with a fade, the state it left keeps playing
// for the fade's duration only as a pose that blends out — it fires no events and takes no
// transitions. Time is normalised: 0 is the clip start, 1 one full pass; a looping state wraps,
// a one-shot state runs on past 1 and holds its last pose.
//
// Stepping. The Animator steps in its LateUpdate, after every Update of the frame, with the
// frame's game delta (so it is frozen while timeScale is 0) times `speed`. Per layer and step:
//   1. the first transition whose conditions hold is taken — any-state transitions first,
//      then those of the current state, in the order they were added; a transition with an
//      exit time only counts here on a one-shot state already past that time;
//   2. the state's time advances; the clip events it passes fire, in time order, once per
//      crossing (a loop wrap crosses again; a long step may cross several times); an
//      exit-time transition whose time is passed and whose conditions hold is taken at that
//      moment and the rest of the step goes to the next state.
// A step covers the times [from, to): an event at 0 fires on the first step after the state
// is entered, and an event exactly at an exit time still fires before the state is left.
// A step longer than 16 passes of a looping clip fires only the last 16 passes' events.
// Triggers stay set until a taken transition uses them (or ResetTrigger). Play and CrossFade
// jump without firing the events in between; an event exactly at the time jumped to fires
// on the next step. While the step is 0 (timeScale 0, speed 0) nothing changes state, but the
// pose is still evaluated, so a Play while frozen shows. State, time and parameters persist
// while the object is inactive.
//
// Events. A clip event calls OnAnimationEvent(name) on every active, enabled component of the
// Animator's own GameObject, in component order. A handler may change parameters, Play,
// deactivate or destroy the object: once the object is inactive or being destroyed no further
// events go out and the step stops; after a Play on that layer the layer's step stops.
// Pitfall: a component removed with World::Destroy(component) in the same frame still hears
// events until the end of the frame.
//
// Poses. Each state may have a Pose callback. Every LateUpdate the animator starts from the
// rest pose (the bones' local values when they were first bound), layer by layer lets the
// current state (and, during a fade, the outgoing one) write bones, blends them by fade and
// layer weight, and writes the result to the transforms; only changed values are written, so
// a still model costs no matrix invalidation. Bones no state writes return to rest. The
// animator owns its bones' local values: other code should not move them. A pose callback
// only reads and writes its pose: it must not Play, set parameters or change the scene.
//
// Main thread only. Steady-state stepping allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Animator;
class AnimatorController;
class GameObject;

enum class AnimParamType : uint8_t { Float, Int, Bool, Trigger };
enum class AnimCompare : uint8_t { Greater, Less, Equal, NotEqual };
// Override: the layer's pose replaces the layers below by its weight. Additive: its offset
// from the rest pose is added on top of them, scaled by its weight.
enum class LayerBlend : uint8_t { Override, Additive };

// Index of a bone declared with AnimatorController::AddBone; kNoBone when none.
using BoneId = int;
inline constexpr BoneId kNoBone = -1;

namespace detail {
// One bone's local values as a pose is built; `mask` says which of them were written.
struct PoseSample {
  Vec3 pos{0, 0, 0};
  Quat rot{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  uint8_t mask = 0;  // kPos | kRot | kScale
  static constexpr uint8_t kPos = 1, kRot = 2, kScale = 4;
};
}  // namespace detail

// What a pose callback sees. Valid only during the call.
class PoseContext {
 public:
  const Animator& animator;  // to read parameters (GetFloat, ...)
  float normalizedTime;      // 0..1 within the current pass (a one-shot past its end holds 1)
  int loop;                  // completed passes of a looping state (0 for one-shots)
  float seconds;             // normalizedTime * clip length
  float weight;              // 0..1 share of this state in its layer (fades)
  int layer;

  // Bone declared in the controller under this path, or kNoBone (compares strings: cache the
  // id returned by AddBone instead in hot poses).
  BoneId Find(std::string_view path) const;

  // Absolute local values. Writes to kNoBone, to an unknown id or to a bone missing on the
  // object are ignored.
  void SetLocalPosition(BoneId bone, const Vec3& p);
  void SetLocalRotation(BoneId bone, const Quat& q);
  void SetLocalScale(BoneId bone, const Vec3& s);
  // Relative to the rest pose: position = rest + offset, rotation = rest * delta,
  // scale = rest * factor (per axis), Euler in degrees (see math.h).
  void SetPositionFromRest(BoneId bone, const Vec3& offset);
  void SetRotationFromRest(BoneId bone, const Quat& delta);
  void SetEulerFromRest(BoneId bone, const Vec3& degrees) { SetRotationFromRest(bone, EulerToQuat(degrees)); }
  void SetScaleFromRest(BoneId bone, const Vec3& factor);
  // The rest pose of a bone (identity values for an unbound bone).
  Vec3 restPosition(BoneId bone) const;
  Quat restRotation(BoneId bone) const;

 private:
  friend class Animator;
  PoseContext(const Animator& a, detail::PoseSample* out, int boneCount, float t, int lp, float sec, float w, int l)
      : animator(a), normalizedTime(t), loop(lp), seconds(sec), weight(w), layer(l), out_(out), boneCount_(boneCount) {}
  detail::PoseSample* Slot(BoneId bone) const;
  detail::PoseSample* out_;
  int boneCount_;
};

using PoseFn = std::function<void(PoseContext&)>;

struct AnimEvent {
  float normalizedTime = 0;  // 0..1 in the clip; values outside are clamped (with a warning)
  std::string name;          // passed to OnAnimationEvent
};

// Definition of one state: fields with documented defaults, and chainable setters for
// building one in an expression:
//   AnimStateDef("Mine", 0.4f, false).SpeedBy("mineSpeed").Event(0.45f, "Mine").Pose(swing)
struct AnimStateDef {
  std::string name;             // unique within its layer
  float length = 1;             // seconds of one pass at speed 1; must be > 0 (else 1, logged)
  bool loop = true;             // wraps at 1; false: a one-shot that holds its end
  float speed = 1;              // multiplier of the clip rate; negative counts as 0
  std::string speedParameter;   // a float parameter that also multiplies the rate; empty: none
  std::vector<AnimEvent> events;
  PoseFn pose;                  // may be empty: the state writes no bone

  explicit AnimStateDef(std::string stateName, float lengthSeconds = 1, bool looping = true)
      : name(std::move(stateName)), length(lengthSeconds), loop(looping) {}
  AnimStateDef& Speed(float multiplier) { speed = multiplier; return *this; }
  AnimStateDef& SpeedBy(std::string floatParameter) { speedParameter = std::move(floatParameter); return *this; }
  AnimStateDef& Event(float normalizedTime, std::string eventName) {
    events.push_back({normalizedTime, std::move(eventName)});
    return *this;
  }
  AnimStateDef& Pose(PoseFn fn) { pose = std::move(fn); return *this; }
};

// Configures the transition just added. Valid until the controller is next changed.
class TransitionBuilder {
 public:
  // A trigger that is set, or a bool that is true.
  TransitionBuilder& When(std::string_view parameter);
  // A bool that is false.
  TransitionBuilder& WhenNot(std::string_view parameter);
  // A float or int parameter compared with `value`.
  TransitionBuilder& When(std::string_view parameter, AnimCompare op, float value);
  // Also requires the current state to reach this normalised time (1 = clip end). A one-shot
  // leaves once it is there and the other conditions hold; a looping state tests the
  // conditions each time it passes exitTime, exitTime + 1, exitTime + 2, ...
  TransitionBuilder& AtExit(float exitTime = 1);
  // Cross-fade from the state being left over `seconds` of animator time (0: cut).
  TransitionBuilder& Fade(float seconds);
  // Any-state transitions only: may re-enter the state the layer is in (default: no).
  TransitionBuilder& CanTransitionToSelf(bool on = true);

 private:
  friend class AnimatorController;
  TransitionBuilder(AnimatorController* c, int layer, int index) : ctl_(c), layer_(layer), index_(index) {}
  AnimatorController* ctl_;
  int layer_;
  int index_;  // -1: a transition that failed to be created (calls are ignored)
};

// The definition. Build it completely, then hand it to Animators (as a shared pointer to
// const); changing it while an Animator uses it is a programmer error (asserted). Names of
// parameters, states and bones are resolved when added; a mistake is logged with the
// controller's name and the call has no effect (a transition with a bad condition never fires).
class AnimatorController {
 public:
  explicit AnimatorController(std::string name);
  const std::string& name() const { return name_; }

  // --- parameters (defaults apply when an Animator takes the controller) ---
  void AddFloat(std::string name, float defaultValue = 0);
  void AddInt(std::string name, int defaultValue = 0);
  void AddBool(std::string name, bool defaultValue = false);
  void AddTrigger(std::string name);

  // --- layers and states ---
  // Returns the layer index (0 is the base layer; its weight is always 1).
  int AddLayer(std::string name, float weight = 1, LayerBlend blend = LayerBlend::Override);
  // Returns the state's index in the layer, or -1 (bad layer or duplicate name; logged).
  // The first state of a layer is its default until SetDefaultState.
  int AddState(int layer, AnimStateDef def);
  void SetDefaultState(int layer, std::string_view state);

  // --- transitions ---
  TransitionBuilder AddTransition(int layer, std::string_view from, std::string_view to);
  TransitionBuilder AddAnyStateTransition(int layer, std::string_view to);

  // --- bones: child transforms of the animated object, by "a/b" path from it ---
  // The same path returns the same id.
  BoneId AddBone(std::string path);

  // --- queries ---
  int layerCount() const { return static_cast<int>(layers_.size()); }
  int stateCount(int layer) const;
  // Index of a state in a layer, or -1.
  int FindState(int layer, std::string_view name) const;
  // Index of a parameter, or -1.
  int FindParameter(std::string_view name) const;
  BoneId FindBone(std::string_view path) const;
  int boneCount() const { return static_cast<int>(bones_.size()); }

 private:
  friend class Animator;
  friend class TransitionBuilder;

  struct Param {
    std::string name;
    AnimParamType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Condition {
    int param = -1;  // -1: broken (the transition never fires)
    enum class Op : uint8_t { IsSet, IsFalse, Greater, Less, Equal, NotEqual } op = Op::IsSet;
    float value = 0;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = -1;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float fade = 0;
    bool toSelf = false;
    bool broken = false;
  };
  struct State {
    explicit State(AnimStateDef d) : def(std::move(d)) {}
    AnimStateDef def;
    int speedParam = -1;
    std::vector<int> transitions;  // indices into the layer's transitions, in order
  };
  struct Layer {
    std::string name;
    float weight = 1;
    LayerBlend blend = LayerBlend::Override;
    int defaultState = -1;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<int> anyState;  // indices of any-state transitions, in order
  };

  bool Editable(const char* what) const;
  bool ValidLayer(int layer, const char* what) const;
  void AddParam(std::string name, AnimParamType type, float f, int i, bool b);
  TransitionBuilder NewTransition(int layer, int from, std::string_view to);
  void AddCondition(int layer, int index, std::string_view param, Condition::Op op, float value);

  std::string name_;
  std::vector<Param> params_;
  std::vector<Layer> layers_;
  std::vector<std::string> bones_;
  mutable int users_ = 0;  // Animators holding it
};

class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);
  ~Animator() override;

  // Takes a controller (nullptr: none). Parameters take their defaults, each layer enters its
  // default state at time 0, bones are bound again on the next step.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return ctl_.get(); }

  // Multiplies every state's rate and fade; 0 pauses (events and transitions wait too).
  float speed = 1;

  // --- parameters (an unknown name or a wrong type is logged and ignored; getters give 0) ---
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  float GetFloat(std::string_view name) const;
  bool GetBool(std::string_view name) const;  // also reads whether a trigger is set
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // --- states (a bad layer reads as "no state": empty name, time 0) ---
  int layerCount() const;
  const std::string& GetCurrentStateName(int layer) const;
  bool IsInState(int layer, std::string_view name) const;
  // Normalised time of the current state: completed passes + position in the pass
  // (a one-shot keeps counting past 1).
  float GetNormalizedTime(int layer) const;
  // True while the state the layer left is still blending out.
  bool IsInTransition(int layer) const;
  // Jumps to `state` at `normalizedTime`, cancelling any fade, firing no events. layer -1:
  // the first layer that has a state of that name. Unknown state: logged, nothing happens.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  // Like Play at time 0, but blends from the current pose over `seconds`.
  void CrossFade(std::string_view state, float seconds, int layer = -1);
  // Weight of a layer above the base (0..1); starts at the controller's value.
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Finds the bones again and takes their current local values as the new rest pose
  // (after the model was rebuilt). Otherwise binding happens once, on the first step.
  void Rebind();

  void LateUpdate() override;

 private:
  friend class PoseContext;
  struct LayerState {
    int state = -1;
    double time = 0;  // normalised, unwrapped
    int prevState = -1;  // blending out while >= 0
    double prevTime = 0;
    float fade = 0;       // seconds of the fade
    float fadeElapsed = 0;
    float weight = 1;
    uint32_t serial = 0;  // bumps on every state change
  };
  struct Bone {
    WeakRef<GameObject> object;
    Vec3 restPos{0, 0, 0};
    Quat restRot{1, 0, 0, 0};
    Vec3 restScale{1, 1, 1};
  };

  enum class StepResult { Done, LayerChanged, Stopped };

  void Advance(float dt);
  StepResult StepLayer(int li, float dt);
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  int PickTransition(int li, double crossFrom, double crossTo, double* at) const;
  bool Resolve(std::string_view state, int layer, int* li, int* si, const char* what) const;
  void Take(int li, int transitionIndex);
  void Enter(int li, int state, double time, float fade);
  double StateRate(int layer, int state) const;
  StepResult FireEvents(int li, double from, double to, bool inclusiveEnd);
  bool Dispatch(const std::string& name);
  bool StillRunning() const;
  void Bind();
  void EvaluatePose();
  void EvaluateState(int li, int state, double time, float weight, detail::PoseSample* out);
  int ParamIndex(std::string_view name, AnimParamType want, const char* what, bool triggerAsBool = false) const;

  std::shared_ptr<const AnimatorController> ctl_;
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  std::vector<Value> values_;
  std::vector<LayerState> layers_;
  std::vector<Bone> bones_;
  bool bound_ = false;
  bool anyPose_ = false;
  uint32_t controllerSerial_ = 0;  // bumps on SetController (a handler may swap it)
  // Pose scratch, sized at bind: the pose so far, and the two states of a fade.
  std::vector<detail::PoseSample> pose_, sampleA_, sampleB_;
};

}  // namespace engine
