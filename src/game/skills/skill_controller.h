// SkillController: the equipped skills and their slots; SkillView shows the slots.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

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
  // A level starts: the per-level counts go back to 0.
  void StartLevel() { lv_get_skill_count = lv_get_skill_box_count = 0; }
  // The running skills' values the game reads (idle values until a skill runs).
  // What the digging reads.
  float qlyj_del_time = 0;     // seconds left of the line-mining skill
  float syjb_del_time = 0;     // seconds left of the double-credit skill
  float js_multiplier = 1;     // mining speed factor
  float ltgm_multiplier = 1;   // mining reach factor
  int qlyj_length = 5;         // line length of the line-mining skill
  // What the character's fight reads.
  float jskg_multiplier = 1;  // attack-speed skill: the attack cooldown runs this much faster
  float wd_del_time = 0;      // invincibility skill: seconds left; hits are ignored while > 0

 private:
  engine::WeakRef<SkillView> view_;
};

class SkillController {
 public:
  static SkillController& Instantce();
  // Finds the view at "game/SkillView".
  void onSetUp();

  engine::WeakRef<SkillView> view;  // null once the scene is gone
};

}  // namespace game
