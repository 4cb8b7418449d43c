// TargetController: chooses the next door or upgrade to aim for; TargetView points at it.
#pragma once

#include "engine/component.h"

namespace game {

class TargetView : public engine::Component {
 public:
};

class TargetController {
 public:
  static TargetController& Instantce();
  // Finds the view at "game/TargetView".
  void onSetUp();

  TargetView* view = nullptr;
};

}  // namespace game
