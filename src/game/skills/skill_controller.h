// SkillModel: the running skills' times and multipliers, read by the miner, the ore pickups,
// the character, the enemies and the skill effects. SkillController: the equipment slots
// (SkillTable's Equipment_skill_list/_lv, stored by DataManager) and the boost's start/stop of
// every equipped skill. SkillView (skill_view.h): the slot icons on the HUD and the per-frame
// count-down.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/core/enums.h"
#include "game/core/ordered_map.h"
#include "game/skills/skill_view.h"

namespace game {

struct SkillInfo;
struct SkillTable;

class SkillModel {
 public:
  static SkillModel& Instantce();
  // Stores the view; every kind's level back to 0, then read from the slots.
  void Init(SkillView* view);
  // skill_lv_list from the slots: the level of the first slot holding each kind, else 0.
  void UpdateSkillLevel();
  // The level of `tag` in the slots (0 when not equipped).
  int LevelOf(SkillTag tag) const;
  // The time left of `tag` (0 for Enemy).
  float& DelTime(SkillTag tag);
  float DelTime(SkillTag tag) const { return const_cast<SkillModel*>(this)->DelTime(tag); }

  // A level starts: the per-level counts go back to 0 and the gauge follows its rule again.
  void StartLevel();

  // Seconds left of each running skill; > 0 means running.
  float wd_del_time = 0, qlyj_del_time = 0, ltgm_del_time = 0, js_del_time = 0, syjb_del_time = 0,
        jskg_del_time = 0, tjsb_del_time = 0, fwgj_del_time = 0;
  float js_multiplier = 1;    // mining speed factor while JS runs
  float ltgm_multiplier = 1;  // mining reach factor while LTGM runs
  float jskg_multiplier = 1;  // attack-speed factor while JSKG runs
  int qlyj_length = 5;        // line length of QLYJ
  OrderedMap<SkillTag, int> skill_lv_list;  // each kind's level in the slots, 0 when not equipped
  // The skills rest; equipping while false restarts the equipped skills at once.
  bool skill_is_cool = true;
  int lv_get_skill_count = 0;      // skills taken this level
  int lv_get_skill_box_count = 0;  // boss skill boxes dropped this level

  // The slots of the loaded skill table (empty lists when no table is loaded).
  std::vector<SkillTag>& Equipment_skill_list();
  std::vector<int>& Equipment_skill_lv();

  engine::WeakRef<SkillView> skillView;
};

class SkillController {
 public:
  static SkillController& Instantce();
  // Finds the view at "game/SkillView", initialises it, then the model.
  void onSetUp();

  // The slot for `tag`: the slot holding it (when below its top level), -2 when it is held at
  // its top level, else the first free slot, -1 when none is free.
  int getEquipmentEmptyIndex(SkillTag tag) const;
  // Puts `tag` into slot `index` at level 1, or raises it there when the slot holds it.
  void EquipmentSkill(SkillTag tag, int index);
  // The offer of a skill package: `count` different kinds (at most eight).
  static constexpr int kPackageOffer = 3;  // the kinds a skill package offers
  std::vector<SkillTag> getSkillTagListByCount(int count);
  // Starts every equipped skill (the walk stops at the first empty slot). Only a walk over
  // every slot counts a UseSkill task.
  void ResetEquipSillTime();
  // Stops every equipped skill.
  void StopEquipSkill();
  void StopSkill(SkillTag tag);
  // Starts `tag` with row lv - 1 of `infos`.
  void InitSkillData(SkillTag tag, int lv, const std::vector<SkillInfo>& infos);
  // Stops every kind no longer in a slot.
  void UpdateSkillData();
  // Empties every slot.
  void UnbindSill();
  engine::Vec3 getFlySillPos(int index) const;
  void setSkillBoxState(int state);

  // The skill table's record of `tag` (null when unknown or no table is loaded).
  static const struct ListSkill* Skill(SkillTag tag);
  // The number of levels of `tag` (0 when unknown).
  static int TopLevel(SkillTag tag);

  // Level and count pairs ("3_2": the second skill taken on level 3) that send an event.
  std::vector<std::string> custom_list{"2_1", "2_2", "3_1", "3_2", "4_1", "4_2", "5_1", "5_2", "6_1", "6_2"};
  std::vector<SkillTag> skillTags{SkillTag::QLYJ, SkillTag::LTGM, SkillTag::JS,   SkillTag::WD,
                                  SkillTag::SYJB, SkillTag::JSKG, SkillTag::TJSB, SkillTag::FWGJ};

  engine::WeakRef<SkillView> view;  // null once the scene is gone
};

}  // namespace game
