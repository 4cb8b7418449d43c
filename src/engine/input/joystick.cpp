// Joystick: press capture in the zone, knob placement, direction with dead zone.
#include "engine/joystick.h"

#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui_graphic.h"
#include "engine/world.h"

namespace engine {

RectTransform* Joystick::Zone() const {
  if (RectTransform* z = zone.Get()) return z;
  return GetComponent<RectTransform>();
}

// OnMove divides by this, so it must stay above zero: a set radius wins, then half the base's
// width (160 wide gives 80), then 100.
float Joystick::Radius() const {
  if (radius > 0) return radius;
  if (RectTransform* b = base.Get()) {
    float w = b->rect().width * 0.5f;
    if (w > 0) return w;
  }
  return 100;
}

void Joystick::Start() {
  // Start, not Awake: the parts are assigned right after AddComponent.
  // They are for the stick: the UI must not take presses on them.
  std::vector<Graphic*> graphics;
  for (RectTransform* rt : {Zone(), base.Get(), knob.Get()})
    if (rt) rt->gameObject().GetComponentsInChildren<Graphic>(graphics, true);
  for (Graphic* g : graphics) g->raycastTarget = false;
  // A press can arrive between OnEnable and Start; its visuals must then stay on.
  if (pointerId_ < 0) ShowVisuals(!hideWhenReleased);
}

void Joystick::OnEnable() {
  if (Input* in = world().GetSystem<Input>()) in->AddJoystick(*this);
}

void Joystick::OnDisable() {
  // Input may still route the old pointer here, but its id no longer matches, so those calls do
  // nothing.
  pointerId_ = -1;
  stick_ = {0, 0};
  if (Input* in = world().GetSystem<Input>()) in->RemoveJoystick(*this);
  if (hideWhenReleased) ShowVisuals(false);
}

void Joystick::ShowVisuals(bool on) {
  if (RectTransform* b = base.Get()) b->gameObject().SetActive(on);
  if (RectTransform* k = knob.Get()) k->gameObject().SetActive(on);
}

bool Joystick::OnPress(int id, Vec2 screenPx) {
  // One pointer at a time: false lets Route offer a second finger to another stick.
  if (pointerId_ >= 0 || !isActiveAndEnabled()) return false;
  RectTransform* z = Zone();
  if (!z || !z->ContainsScreenPoint(screenPx)) return false;
  Canvas* c = z->canvas();
  // The press point becomes the centre. OnMove has to convert in the same way, or the offset would
  // be wrong.
  origin_ = c ? c->ScreenToCanvas(screenPx) : Vec2(screenPx.x, 1334 - screenPx.y);
  pointerId_ = id;
  stick_ = {0, 0};
  ShowVisuals(true);
  if (RectTransform* b = base.Get()) b->SetCanvasPosition(origin_);
  if (RectTransform* k = knob.Get()) k->SetCanvasPosition(origin_);
  return true;
}

void Joystick::OnMove(int id, Vec2 screenPx) {
  if (id != pointerId_) return;
  RectTransform* z = Zone();
  Canvas* c = z ? z->canvas() : nullptr;
  Vec2 p = c ? c->ScreenToCanvas(screenPx) : Vec2(screenPx.x, 1334 - screenPx.y);
  const float r = Radius();
  // With radius 100, a drag of (150, 200) becomes (1.5, 2), length 2.5, and is cut to (0.6, 0.8);
  // the knob stops at the rim, (60, 80) from the centre.
  Vec2 v = (p - origin_) / r;
  float len = glm::length(v);
  if (len > 1) v /= len;
  stick_ = v;
  if (RectTransform* k = knob.Get()) k->SetCanvasPosition(origin_ + v * r);
}

void Joystick::OnRelease(int id) {
  if (id != pointerId_) return;
  pointerId_ = -1;
  stick_ = {0, 0};
  // The knob returns to the last press point, not to where it was before the press.
  if (RectTransform* k = knob.Get()) k->SetCanvasPosition(origin_);
  if (hideWhenReleased) ShowVisuals(false);
}

Vec2 Joystick::direction() const {
  if (!isActiveAndEnabled()) return {0, 0};
  // A held stick overrides the keyboard even inside the dead zone. Values are not rescaled: with a
  // dead zone of 0.2, 0.19 reads as zero and 0.2 as 0.2.
  if (pointerId_ >= 0) return glm::length(stick_) < deadZone ? Vec2(0, 0) : stick_;
  if (keyboard)
    if (Input* in = world().GetSystem<Input>()) return in->KeyboardVector();
  return {0, 0};
}

}  // namespace engine
