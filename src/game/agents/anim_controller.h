// AnimController: death and reward effects of agents, played through AnimView.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace game {

class AnimView : public engine::Component {
 public:
};

class AnimController {
 public:
  static AnimController& Instantce();
  // Finds the view at "game/AnimView".
  void onSetUp();

  engine::WeakRef<AnimView> view;  // null once the scene is gone
};

}  // namespace game
