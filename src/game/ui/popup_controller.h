// PopupController: opens popups by tag; PopupView holds them (all hidden at set-up).
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace game {

class PopupView : public engine::Component {
 public:
  void HideAll() {}
};

class PopupController {
 public:
  static PopupController& Instantce();
  // Finds the view at "game/PopupView".
  void onSetUp();

  engine::WeakRef<PopupView> view;  // null once the scene is gone
};

}  // namespace game
