// SkillController: the equipped skills and their slots; SkillView shows the slots.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/core/enums.h"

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
  bool skill_is_cool = false;  // the skills' cool-down is running

 private:
  engine::WeakRef<SkillView> view_;
};

class SkillController {
 public:
  static SkillController& Instantce();
  // Finds the view at "game/SkillView".
  void onSetUp();

  // Slots (interim until the skill slots land: no slot is ever free, nothing is equipped).
  // The slot for `tag`: a free one, -1 when none is free, -2 when `tag` is at its top level.
  int getEquipmentEmptyIndex(SkillTag /*tag*/) const { return -1; }
  void ResetEquipSillTime() {}
  void StopEquipSkill() {}  // the equipped skills stop (the boost's end)
  void UnbindSill() {}
  void EquipmentSkill(SkillTag /*tag*/, int /*slot*/) {}

  engine::WeakRef<SkillView> view;  // null once the scene is gone
};

}  // namespace game
