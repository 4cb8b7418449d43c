// AnimController: death and reward effects of agents, played through AnimView.
#pragma once

#include "engine/component.h"

namespace game {

class AnimView : public engine::Component {
 public:
};

class AnimController {
 public:
  static AnimController& Instantce();
  // Finds the view at "game/AnimView".
  void onSetUp();

  AnimView* view = nullptr;
};

}  // namespace game
