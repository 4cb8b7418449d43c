// TargetController: chooses the next door or upgrade to aim for; TargetView points at it.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace game {

class TargetView : public engine::Component {
 public:
};

class TargetController {
 public:
  static TargetController& Instantce();
  // Finds the view at "game/TargetView".
  void onSetUp();

  engine::WeakRef<TargetView> view;  // null once the scene is gone
};

}  // namespace game
