/*
 * Keeps the state of the player's skills: what is equipped at which level, how long each still
 * runs and with what multiplier. Equipped tags and levels are two parallel lists in DataManager's
 * SkillTable, where the tag Enemy marks an empty slot. EquipmentSkill changes a slot, refreshes
 * the model's level map, stops skills that have no slot and, unless skill_is_cool is set, starts
 * the equipped ones from their table rows. LevelOf reads the map, which follows the slots only
 * when UpdateSkillLevel runs.
 */
#include "game/skills/skill_controller.h"

#include <algorithm>

#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/util.h"
#include "game/core/view_lookup.h"
#include "game/progression/task_controller.h"
#include "game/services/quix_sdk_manager.h"

namespace game {

namespace {

SkillTable* Table() {
  DataManager* data = DataManager::Instance.Get();
  return data ? data->skillTable : nullptr;
}

}  // namespace

SkillController& SkillController::Instantce() { return GameSession::Current().Singleton<SkillController>(); }
SkillModel& SkillModel::Instantce() { return GameSession::Current().Singleton<SkillModel>(); }

// --- SkillModel -----------------------------------------------------------------------------

std::vector<SkillTag>& SkillModel::Equipment_skill_list() {
  // Fallback returned by reference when there is no table. It is emptied on each such call, so
  // nothing a caller wrote into it lasts.
  static std::vector<SkillTag> none;
  SkillTable* t = Table();
  return t ? t->Equipment_skill_list : (none.clear(), none);
}

std::vector<int>& SkillModel::Equipment_skill_lv() {
  static std::vector<int> none;
  SkillTable* t = Table();
  return t ? t->Equipment_skill_lv : (none.clear(), none);
}

void SkillModel::Init(SkillView* view) {
  skillView = view;
  skill_lv_list.Clear();
  // The map's keys are fixed here: UpdateSkillLevel only visits keys that exist, so it has to run
  // after this loop.
  for (SkillTag tag : SkillController::Instantce().skillTags) skill_lv_list.Add(tag, 0);
  UpdateSkillLevel();
}

void SkillModel::StartLevel() {
  lv_get_skill_count = lv_get_skill_box_count = 0;
  if (SkillView* v = skillView.Get()) v->ShowBoostBarByRule();
}

void SkillModel::UpdateSkillLevel() {
  const std::vector<SkillTag>& tags = Equipment_skill_list();
  const std::vector<int>& lvs = Equipment_skill_lv();
  for (auto& [tag, lv] : skill_lv_list) {
    lv = 0;
    auto it = std::find(tags.begin(), tags.end(), tag);
    // A tag that is not equipped gives i equal to tags.size(), hence the end test below. With tags
    // JS, LTGM and levels 2, 1 the map gets 2 and 1, and 0 for the other tags.
    size_t i = static_cast<size_t>(it - tags.begin());
    if (it != tags.end() && i < lvs.size()) lv = lvs[i];
  }
}

int SkillModel::LevelOf(SkillTag tag) const {
  const int* lv = skill_lv_list.Find(tag);
  return lv ? *lv : 0;
}

float& SkillModel::DelTime(SkillTag tag) {
  switch (tag) {
    case SkillTag::QLYJ: return qlyj_del_time;
    case SkillTag::LTGM: return ltgm_del_time;
    case SkillTag::JS: return js_del_time;
    case SkillTag::WD: return wd_del_time;
    case SkillTag::SYJB: return syjb_del_time;
    case SkillTag::JSKG: return jskg_del_time;
    case SkillTag::TJSB: return tjsb_del_time;
    case SkillTag::FWGJ: return fwgj_del_time;
    case SkillTag::Enemy: break;
  }
  // Enemy has no time of its own, so it gets a spare value set back to 0 on every such call; a
  // write to it is lost at the next one.
  static float none;
  none = 0;
  return none;
}

// --- SkillController ------------------------------------------------------------------------

void SkillController::onSetUp() {
  view = FindView<SkillView>("game/SkillView");
  if (view) view->Init();
  SkillModel::Instantce().Init(view.Get());
}

const ListSkill* SkillController::Skill(SkillTag tag) {
  SkillTable* t = Table();
  return t ? t->skillDatas.Find(tag) : nullptr;
}

int SkillController::TopLevel(SkillTag tag) {
  const ListSkill* s = Skill(tag);
  return s ? static_cast<int>(s->skillInfos.size()) : 0;
}

// Answers where tag can go: its own slot if it can still rise, -2 if it is at its top level, else
// the first empty slot, or -1 when none is free. With top level 3, a tag held at 2 in slot 1 gives
// 1, and held at 3 gives -2.
int SkillController::getEquipmentEmptyIndex(SkillTag tag) const {
  SkillModel& model = SkillModel::Instantce();
  const std::vector<SkillTag>& tags = model.Equipment_skill_list();
  const std::vector<int>& lvs = model.Equipment_skill_lv();
  auto held = std::find(tags.begin(), tags.end(), tag);
  if (held != tags.end()) {
    size_t i = static_cast<size_t>(held - tags.begin());
    return i < lvs.size() && lvs[i] < TopLevel(tag) ? static_cast<int>(i) : -2;
  }
  auto free = std::find(tags.begin(), tags.end(), SkillTag::Enemy);
  return free != tags.end() ? static_cast<int>(free - tags.begin()) : -1;
}

void SkillController::EquipmentSkill(SkillTag tag, int index) {
  SkillModel& model = SkillModel::Instantce();
  std::vector<SkillTag>& tags = model.Equipment_skill_list();
  std::vector<int>& lvs = model.Equipment_skill_lv();
  // The codes -1 and -2 of getEquipmentEmptyIndex end here without a change.
  if (index < 0 || static_cast<size_t>(index) >= std::min(tags.size(), lvs.size())) return;
  const size_t i = static_cast<size_t>(index);
  if (tags[i] == tag) {
    lvs[i] = std::min(lvs[i] + 1, TopLevel(tag));
  } else {
    tags[i] = tag;
    lvs[i] = 1;
  }
  model.UpdateSkillLevel();
  // A replaced skill is found by its absence from the slots, so this has to come after the slot
  // was written.
  UpdateSkillData();
  // Refills the time of the skills up to the first empty slot, not just of the one picked.
  if (!model.skill_is_cool) ResetEquipSillTime();
  if (SkillView* v = view.Get()) {
    v->InitSillUiBox();
    if (engine::GameObject* bar = v->BoostBar.Get()) bar->SetActive(true);
  }
  if (DataManager* data = DataManager::Instance.Get()) data->SaveSkillData();

  ++model.lv_get_skill_count;
  const int level = GameData::Instantce().level;
  // Level 3 and the second pick since StartLevel give the key 3_2; if custom_list holds it, the
  // event is level3_choice_Skill_2.
  const std::string key = std::to_string(level) + "_" + std::to_string(model.lv_get_skill_count);
  if (std::find(custom_list.begin(), custom_list.end(), key) != custom_list.end())
    if (QuixSDKManager* sdk = QuixSDKManager::Instance())
      sdk->UmCustomeEvent("level" + std::to_string(level) + "_choice_Skill_" + std::to_string(model.lv_get_skill_count));
}

std::vector<SkillTag> SkillController::getSkillTagListByCount(int count) {
  Util::Instantce().Outoforder(skillTags);
  const size_t n = static_cast<size_t>(std::clamp(count, 0, static_cast<int>(skillTags.size())));
  return {skillTags.begin(), skillTags.begin() + static_cast<std::ptrdiff_t>(n)};
}

void SkillController::ResetEquipSillTime() {
  SkillModel& model = SkillModel::Instantce();
  const std::vector<SkillTag>& tags = model.Equipment_skill_list();
  const std::vector<int>& lvs = model.Equipment_skill_lv();
  for (size_t i = 0; i < tags.size() && i < lvs.size(); ++i) {
    if (tags[i] == SkillTag::Enemy) return;  // the walk ends at the first empty slot
    if (const ListSkill* s = Skill(tags[i])) InitSkillData(tags[i], lvs[i], s->skillInfos);
  }
  TaskController::Instantce().SaveTaskCount(TaskType::UseSkill, 1, SkillTask::All, "");
}

void SkillController::InitSkillData(SkillTag tag, int lv, const std::vector<SkillInfo>& infos) {
  if (lv < 1 || static_cast<size_t>(lv) > infos.size()) return;
  // Levels count from 1 and rows from 0, so level 3 reads infos[2]; level 0 or one past the table
  // has already returned, leaving the skill as it was.
  const SkillInfo& row = infos[static_cast<size_t>(lv - 1)];
  SkillModel& m = SkillModel::Instantce();
  switch (tag) {
    case SkillTag::QLYJ:
      m.qlyj_length = static_cast<int>(row.multiplier);
      break;
    case SkillTag::LTGM:
      m.ltgm_multiplier = row.multiplier;
      break;
    case SkillTag::JS:
      m.js_multiplier = row.multiplier;
      break;
    case SkillTag::JSKG:
      m.jskg_multiplier = row.multiplier;
      break;
    case SkillTag::Enemy:
      return;
    default:
      break;
  }
  // Sets the time anew, so what was left of a running skill is not added.
  m.DelTime(tag) = row.cx_time;
}

void SkillController::StopSkill(SkillTag tag) {
  SkillModel& m = SkillModel::Instantce();
  m.DelTime(tag) = 0;
  // A time of 0 alone would leave the last level's multiplier in place, so these three go back to
  // 1.
  if (tag == SkillTag::LTGM) m.ltgm_multiplier = 1;
  if (tag == SkillTag::JS) m.js_multiplier = 1;
  if (tag == SkillTag::JSKG) m.jskg_multiplier = 1;
}

void SkillController::StopEquipSkill() {
  for (SkillTag tag : SkillModel::Instantce().Equipment_skill_list()) StopSkill(tag);
}

void SkillController::UpdateSkillData() {
  const std::vector<SkillTag>& tags = SkillModel::Instantce().Equipment_skill_list();
  for (SkillTag tag : skillTags)
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) StopSkill(tag);
}

void SkillController::UnbindSill() {
  SkillModel& model = SkillModel::Instantce();
  std::vector<SkillTag>& tags = model.Equipment_skill_list();
  std::vector<int>& lvs = model.Equipment_skill_lv();
  for (size_t i = 0; i < tags.size(); ++i) {
    // Slots are emptied, not removed, so the list keeps its length and getEquipmentEmptyIndex
    // finds them free.
    tags[i] = SkillTag::Enemy;
    if (i < lvs.size()) lvs[i] = 0;
  }
  StopEquipSkill();
}

engine::Vec3 SkillController::getFlySillPos(int index) const {
  const SkillView* v = view.Get();
  return v ? v->getFlySillPos(index) : engine::Vec3();
}

void SkillController::setSkillBoxState(int state) {
  if (SkillView* v = view.Get()) v->setSkillBoxState(state);
}

}  // namespace game
