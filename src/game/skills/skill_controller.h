// SkillController: the equipped skills and their slots; SkillView shows the slots.
#pragma once

#include "engine/component.h"

namespace game {

class SkillView : public engine::Component {
 public:
  void Init() {}
};

class SkillModel {
 public:
  static SkillModel& Instantce();
  void Init(SkillView* view) { view_ = view; }

 private:
  SkillView* view_ = nullptr;
};

class SkillController {
 public:
  static SkillController& Instantce();
  // Finds the view at "game/SkillView".
  void onSetUp();

  SkillView* view = nullptr;
};

}  // namespace game
