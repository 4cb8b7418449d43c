// UI pointer handling: pointer events, the handler base and Button.
//
// A press goes to the topmost raycast-target graphic under it; the nearest active,
// enabled PointerHandler on that object or its ancestors (up to the canvas) then gets
// OnPointerDown, OnDrag for each move of that pointer, OnPointerUp at release, and
// OnPointerClick when the release lands on the same handler. A press on a graphic with no
// handler is still taken by the UI (panels block the game behind them).
#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace engine {

enum class PointerPhase { Down, Move, Up, Cancel };

// Screen pixels, origin top-left, y down. id 0 is the mouse; touches use other ids.
struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  Vec2 position{0, 0};
};

class PointerHandler : public Component {
 public:
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
};

// A pressable control. While interactable, a press raises onPress and bounces the node's
// scale down to pressScale; the release raises onRelease and bounces back; a release on the
// button raises onClick. Not interactable: no events and no bounce, but presses are still
// taken (they do not fall through to the game).
class Button : public PointerHandler {
 public:
  Event<> onClick;
  Event<> onPress;
  Event<> onRelease;

  bool interactable = true;
  float pressScale = 0.9f;       // fraction of the resting scale while held
  float bounceSeconds = 0.08f;   // each way, unscaled time (works while paused)

  bool isPressed() const { return pressed_; }

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  void OnDisable() override;

 private:
  void BounceTo(float factor);

  bool pressed_ = false;
  Vec3 restScale_{1, 1, 1};
  TweenRef bounce_;
};

}  // namespace engine
