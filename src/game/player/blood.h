// Blood: a health bar that floats over a character on the screen (the player's and the
// enemies'): a rounded back with a horizontal fill, placed each frame at the camera
// projection of the followed object plus an offset.
//
//   Blood            the component on the bar
//   BuildHealthBar   builds a canvas with one bar under a scene object (the bar's object and its
//                    canvas are children of `owner` and go with it)
//
// Main thread only.
#pragma once

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_graphic.h"
#include "engine/ui_rect.h"

namespace game {

class Blood : public engine::Component {
 public:
  engine::WeakRef<engine::RectTransform> rectTrans;  // the bar's screen rectangle
  // Offset of the bar from the followed point in screen pixels, y up, for a 1334-pixel-tall
  // screen; the creation hook scales y to the screen the bar wakes on.
  engine::Vec2 offset{0, 0};
  engine::WeakRef<engine::GameObject> follow_obj;   // whose world position the bar follows
  engine::WeakRef<engine::Image> blood_img;         // fill amount = hit-point fraction
  engine::WeakRef<engine::Camera> Game_Camera;      // projects follow_obj

  // Full bar, the camera to project with, shown.
  void Init(engine::Camera* camera);
  // Fill amount = precent (clamped to 0..1).
  void UpdateBlood(float precent);
  // Shows or hides the bar's object.
  void setAcitve(bool active);

  void Awake() override;
  // After every Update, so the bar sits on this frame's camera and character.
  void LateUpdate() override;
};

// A bar `size` canvas units wide and tall, filled with `fill`, following `owner` at
// `followHeight` units above it. The canvas draws at `sortingOrder`.
Blood& BuildHealthBar(engine::GameObject& owner, const engine::Color& fill, float followHeight,
                      engine::Vec2 size = engine::Vec2(110, 18), int sortingOrder = -10);

}  // namespace game
