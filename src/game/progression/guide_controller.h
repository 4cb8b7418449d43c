// GuideController: the tutorial guide of the first levels; GuideView draws its masks and arrows.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace game {

class GuideView : public engine::Component {
 public:
};

class GuideModel {
 public:
  static GuideModel& Instantce();
  int guide_step = -1;  // the tutorial step shown; -1 before the first
};

class GuideController {
 public:
  static GuideController& Instantce();
  // Finds the view at "game/GuideView". Level 1 shows the guide from step 1; levels 2 and 3
  // take step requests too.
  void onSetUp();
  // Moves the tutorial to `step`. Ignored while the guide is off and for the step already
  // shown. A step the game offers no way out of yet passes on at once (kPassedSteps).
  void ShowGuideByStep(int step);
  // The wallet changed: at step 2, a first credit above 0 with more than 3 "Ore01" held
  // moves the tutorial to step 3.
  static void OnWalletChanged(bool firstPositive);
  // Puts the scene in the state after every step up to `level` (the developer jump).
  // Interim: the guide's scene objects come with the guide.
  void hideGuideByLevel(int level) { (void)level; }
  int current_step = -1;
  bool is_show_guide = false;

  // Step 3 stops the digging until the pick is upgraded at its station; until the stations
  // are in the game it would stop it for good, so it passes on to step 4 at once.
  struct PassedStep {
    int step, next;
  };
  static constexpr PassedStep kPassedSteps[] = {{3, 4}};

  engine::WeakRef<GuideView> view;  // null once the scene is gone
};

}  // namespace game
