// GuideController: the tutorial guide of the first levels; GuideView draws its masks and arrows.
#pragma once

#include "engine/component.h"

namespace game {

class GuideView : public engine::Component {
 public:
};

class GuideModel {
 public:
  static GuideModel& Instantce();
  int guide_step = 0;  // the tutorial step shown
};

class GuideController {
 public:
  static GuideController& Instantce();
  // Finds the view at "game/GuideView".
  void onSetUp();
  // Moves the tutorial to `step` (no-op for steps without content).
  void ShowGuideByStep(int step);
  int current_step = 0;

  GuideView* view = nullptr;
};

}  // namespace game
