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
  int lv_get_skill_count = 0;      // skills taken this level
  int lv_get_skill_box_count = 0;  // skill packages opened this level
  // What the digging reads of the running skills (idle values until a skill runs).
  float qlyj_del_time = 0;     // seconds left of the line-mining skill
  float syjb_del_time = 0;     // seconds left of the double-credit skill
  float js_multiplier = 1;     // mining speed factor
  float ltgm_multiplier = 1;   // mining reach factor
  int qlyj_length = 5;         // line length of the line-mining skill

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
