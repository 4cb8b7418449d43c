// Joystick: a floating virtual stick for touch, fed by Input.
//
// A press inside the zone (this object's RectTransform unless `zone` is set) that the UI did
// not take becomes the stick's: the base appears with its pivot at the press point and the
// knob follows the pointer, held within `radius` of it. direction() is the knob's offset
// over radius: x right, y up, each axis in -1..1, never longer than 1, zero inside the dead
// zone and zero once released. While no pointer holds the stick, WASD/arrow keys drive the
// same vector.
// Disable() (or disabling the component) lets go of the pointer and reads zero until
// Enable(). The stick turns off raycastTarget on the graphics of its zone, base and knob,
// so the UI never swallows its presses; buttons over the zone still win.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_rect.h"

namespace engine {

class Joystick : public Component {
 public:
  WeakRef<RectTransform> zone;  // empty: this object's RectTransform
  WeakRef<RectTransform> base;  // optional visuals
  WeakRef<RectTransform> knob;
  float radius = 0;             // canvas units; 0: half the base's width (100 without base)
  float deadZone = 0.1f;        // fraction of radius
  bool keyboard = true;         // WASD/arrows feed the vector when no pointer holds it
  bool hideWhenReleased = true; // base and knob inactive while not held

  Vec2 direction() const;
  bool isHeld() const { return pointerId_ >= 0; }
  void Enable() { SetEnabled(true); }
  void Disable() { SetEnabled(false); }

  // From Input. OnPress returns whether the stick took the press.
  bool OnPress(int id, Vec2 screenPx);
  void OnMove(int id, Vec2 screenPx);
  void OnRelease(int id);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  RectTransform* Zone() const;
  float Radius() const;
  void ShowVisuals(bool on);

  int pointerId_ = -1;
  Vec2 origin_{0, 0};  // canvas space
  Vec2 stick_{0, 0};   // offset / radius, clamped to the unit circle
};

}  // namespace engine
