// Button: press bounce and click events.
#include "engine/ui_button.h"

#include "engine/game_object.h"
#include "engine/world.h"

namespace engine {

void Button::OnPointerDown(const PointerEvent&) {
  if (!interactable) return;
  // Only a button at rest has its resting scale; mid-bounce it is somewhere in between.
  if (!pressed_ && !bounce_.IsActive()) restScale_ = transform().localScale();
  pressed_ = true;
  BounceTo(pressScale);
  onPress.Raise();
}

void Button::OnPointerUp(const PointerEvent&) {
  if (!pressed_) return;
  pressed_ = false;
  BounceTo(1);
  onRelease.Raise();
}

void Button::OnPointerClick(const PointerEvent&) {
  if (interactable) onClick.Raise();
}

void Button::OnDisable() {
  // A button hidden while held must not come back shrunk.
  if (pressed_ || bounce_.IsActive()) {
    bounce_.Kill();
    transform().SetLocalScale(restScale_);
  }
  pressed_ = false;
}

void Button::BounceTo(float factor) {
  bounce_.Kill();
  bounce_ = world().tweens().Scale(transform(), restScale_ * factor, bounceSeconds);
  bounce_.SetUpdate(true).SetEase(factor < 1 ? Ease::OutQuad : Ease::OutBack);
}

}  // namespace engine
