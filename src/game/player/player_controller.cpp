/*
 * Applies the weapon, pick and helper levels held in GameData to the live character and its
 * helpers, and passes healing, the portal spin and timed boosts on to them or to the miner. Each
 * upgrade call reads the level as it stands, so it must be raised in GameData first; the call then
 * sends progress events, looks up a table row, hands it to the component and counts a task. The
 * character is looked up from the bound player object at each use, so BindObject has to come
 * before anything that should reach it.
 */
#include "game/player/player_controller.h"

#include <charconv>

#include "engine/log.h"
#include "engine/random.h"
#include "game/agents/helper_controller.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/view_lookup.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/miner.h"
#include "game/mining/mining_block.h"
#include "game/player/player_character_controller.h"
#include "game/progression/guide_controller.h"
#include "game/progression/task_controller.h"
#include "game/ui/sound_manager.h"
#include "game/services/quix_sdk_manager.h"

namespace game {

namespace {
// Turns a skin id into a zero-based model index by subtracting the first id of its kind: "2003"
// with first 2001 gives 2. The whole string must be a number, so an empty id, trailing characters
// or an overflow give -1. An id below first also comes out negative, without a warning.
int SkinIndex(const std::string& id, int first, const char* field) {
  int n = 0;
  auto [p, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  if (ec != std::errc() || p != id.data() + id.size()) {
    engine::LogWarning(std::string("[PlayerController] GameData.") + field + " \"" + id +
                       "\" is not a number; no model is shown");
    return -1;
  }
  return n - first;
}

void SendEvent(const std::string& id) { QuixSDKManager::Instance()->UmCustomeEvent(id); }

// Row `row` of a level table, clamped to it (logged), or null for an empty table.
template <class Row>
const Row* TableRow(const std::vector<Row>* rows, int row, const char* table) {
  // A missing table and an empty one both give null, which keeps last from becoming -1 below.
  if (!rows || rows->empty()) return nullptr;
  const int last = static_cast<int>(rows->size()) - 1;
  if (row < 0 || row > last)
    engine::LogWarning(std::string("[PlayerController] ") + table + " has no row " + std::to_string(row) +
                       "; its nearest row is used");
  // With 10 rows, row 12 gives row 9 and row -1 gives row 0. The pointer refers into the table
  // itself, so it holds only while the table is left unchanged.
  return &(*rows)[static_cast<size_t>(row < 0 ? 0 : row > last ? last : row)];
}
}  // namespace

// Looked up on each call, so the result follows whichever session is current.
PlayerController& PlayerController::Instantce() { return GameSession::Current().Singleton<PlayerController>(); }

void PlayerController::onSetUp() { view = FindView<PlayerView>("game/PlayerView"); }

// Replaces the earlier player and helpers completely; helpers from a previous binding are dropped
// from the list, not deactivated.
void PlayerController::BindObject(engine::GameObject* player, const std::vector<engine::GameObject*>& helper_list) {
  player_ = player;
  Helper_list.clear();
  for (engine::GameObject* h : helper_list) Helper_list.emplace_back(h);
}

// Null when no player is bound, when it is gone or when it lacks the component; callers then skip
// the character's part without a message.
PlayerCharacterController* PlayerController::character() const {
  engine::GameObject* p = player_.Get();
  return p ? p->GetComponent<PlayerCharacterController>() : nullptr;
}

// The level is ignored: the model follows the worn skin, and -1 means there is none to show.
int PlayerController::getWeaponIndex(int /*lv*/) const {
  return SkinIndex(GameData::Instantce().weapon_skin_id, 2001, "weapon_skin_id");
}

int PlayerController::getMiniPickIndex(int /*lv*/) const {
  return SkinIndex(GameData::Instantce().minipick_skin_id, 3001, "minipick_skin_id");
}

// Each bound is exclusive, so level 17 still gives 1 and level 18 gives 2; from 50 on the index
// stays 5.
int PlayerController::getHelperIndex(int lv) const {
  if (lv < 3) return 0;
  if (lv < 18) return 1;
  if (lv < 24) return 2;
  if (lv < 30) return 3;
  if (lv < 50) return 4;
  return 5;
}

bool PlayerController::InCustomList(int level) const {
  for (int l : custom_list)
    if (l == level) return true;
  return false;
}

void PlayerController::UpdateWeapon() {
  const GameData& data = GameData::Instantce();
  if (InCustomList(data.level)) SendEvent("upgrade_Weapon_" + std::to_string(data.level));
  if (data.weapon_lv <= kLevelEventCap) SendEvent("WeaponLevel_" + std::to_string(data.weapon_lv));
  const DataManager* dm = DataManager::Instance.Get();
  const auto* rows = dm && dm->weaponUpgrade ? &dm->weaponUpgrade->weaponUpgradeDatas : nullptr;
  // Levels count from 1 and rows from 0, so weapon_lv 1 reads row 0. Without a row or a character
  // the models stay as they are, but the task below is still counted.
  if (const WeaponUpgradeData* row = TableRow(rows, data.weapon_lv - 1, "the weapon table"))
    if (PlayerCharacterController* c = character()) c->WeaponUpgrade(*row);
  TaskController::Instantce().SaveTaskCount(TaskType::UpWeapon, 1, SkillTask::All, "");
}

void PlayerController::UpdateMiniPick() {
  const GameData& data = GameData::Instantce();
  if (data.level == 1 && data.mining_pick_lv == 2) SendEvent("guide_level1_MiningPick2");
  if (data.level == 1 && data.mining_pick_lv == 4) SendEvent("guide_level1_MiningPick4");
  if (InCustomList(data.level)) SendEvent("upgrade_MiningPick_" + std::to_string(data.level));
  if (data.mining_pick_lv <= kLevelEventCap) SendEvent("MiningPick_" + std::to_string(data.mining_pick_lv));
  const DataManager* dm = DataManager::Instance.Get();
  const auto* rows = dm && dm->miningPickUpgrade ? &dm->miningPickUpgrade->miningPickUpgradeDatas : nullptr;
  if (const MiningPickUpgradeData* row = TableRow(rows, data.mining_pick_lv - 1, "the pick table"))
    if (PlayerCharacterController* c = character()) c->MiningPickUpgrade(*row);
  TaskController::Instantce().SaveTaskCount(TaskType::UpMiningPick, 1, SkillTask::All, "");
}

void PlayerController::UpdateHelper() {
  const GameData& data = GameData::Instantce();
  if (InCustomList(data.level)) SendEvent("upgrade_Helper_" + std::to_string(data.level));
  if (data.helper_lv <= kLevelEventCap) SendEvent("Helper_" + std::to_string(data.helper_lv));
  engine::GameObject* p = player();
  // Level 1 is the hiring: helpers are switched on, placed beside the player and initialised, and
  // no table row is applied. Later levels only upgrade helpers already in play.
  if (data.helper_lv == 1) {
    for (const auto& ref : Helper_list) {
      engine::GameObject* h = ref.Get();
      if (!h) continue;
      h->SetActive(true);
      // Done before Init, so a helper is already at its starting place when it initialises. All
      // helpers get the same point, offset along world x.
      if (p) h->transform().SetPosition(p->transform().position() + engine::Vec3(kHireOffset, 0, 0));
      if (HelperController* hc = h->GetComponent<HelperController>()) hc->Init(p);
    }
  } else {
    const DataManager* dm = DataManager::Instance.Get();
    const auto* rows = dm && dm->helperUpgrade ? &dm->helperUpgrade->upgradeDatas : nullptr;
    // The row here is the level itself, not the level less one as for weapon and pick: helper_lv 2
    // reads row 2.
    if (const HelperUpgradeData* row = TableRow(rows, data.helper_lv, "the helper table"))
      for (const auto& ref : Helper_list)
        if (engine::GameObject* h = ref.Get())
          if (HelperController* hc = h->GetComponent<HelperController>()) hc->Upgrade(*row);
  }
  TaskController::Instantce().SaveTaskCount(TaskType::UpHelper, 1, SkillTask::All, "");
}

void PlayerController::PlayerRecoverHp() {
  if (PlayerCharacterController* c = character()) c->RecoverHp();
}

// With no character bound, nothing spins and over_call is dropped without being run.
void PlayerController::visualsRotate(const engine::Vec3& center_pos, std::function<void()> over_call) {
  if (PlayerCharacterController* c = character()) c->visualsRotate(center_pos, std::move(over_call));
}

void PlayerController::SetUpGradeArrowGuideActive(bool active) {
  const int step = GuideModel::Instantce().guide_step;
  // During these guide steps the arrows are left exactly as they are: a request to hide them is
  // ignored as well as one to show them.
  if (step == 3 || step == 6 || step == 8 || !view) return;
  auto& arrows = view->upgrade_arrow_list;
  if (!active) {
    for (auto& a : arrows)
      if (engine::GameObject* o = a.Get()) o->SetActive(false);
    return;
  }
  if (arrows.empty()) return;
  // One arrow is picked at random per call. Arrows shown by earlier calls stay on until a call
  // with false hides them all.
  engine::GameObject* arrow = arrows[engine::Random::Range(0, static_cast<int>(arrows.size()))].Get();
  if (!arrow) return;
  arrow->SetActive(true);
  if (engine::GameObject* text = arrow->Find("text")) text->SetActive(false);
}

}  // namespace game

namespace game {

void PlayerController::ShowTipFly(const std::string& str, float pos_y) {
  if (view) view->ShowTipFly(str, pos_y);
}

namespace {
constexpr int kBoostSeconds = 30;
constexpr int kMagnetSeconds = 2;
constexpr float kBoostStrength = 4, kBoostReach = 2, kBoostSpeed = 2;
}  // namespace

// Starts the effect of a special pick on the miner; with no miner in the world even the magnet
// collects nothing. Speed and MoveSpeed give the same boost, and types without a case are ignored.
void PlayerController::ReceiveSpecialPickaxe(SpecialEffectType currentSpecialType) {
  Miner* miner = Miner::Instance(GameSession::Current().world());
  if (!miner) return;
  switch (currentSpecialType) {
    case SpecialEffectType::Strength: miner->ChangeStrengthForTime(kBoostStrength, kBoostSeconds); break;
    case SpecialEffectType::Reach: miner->ChangeReachForTime(kBoostReach, kBoostSeconds); break;
    case SpecialEffectType::DoubleOres: miner->ChangeDoubleOresForTime(kBoostSeconds); break;
    case SpecialEffectType::Speed:
    case SpecialEffectType::MoveSpeed: miner->ChangeSpeedForTime(kBoostSpeed, kBoostSeconds); break;
    case SpecialEffectType::Magnet: {
      miner->ApplyMagnetBuffForTime(kMagnetSeconds);
      // Collecting takes a pickup out of the container: walk a copy, last first.
      std::vector<engine::WeakRef<CollectableOre>> ores;
      // Only direct children of the container that carry a CollectableOre are taken.
      for (engine::Transform* t : MiningBlock::GetContainer().transform().children())
        if (auto* ore = t->gameObject().GetComponent<CollectableOre>()) ores.emplace_back(ore);
      // The weak references let an ore that has gone by its turn be skipped instead of being
      // reached through a dangling pointer.
      for (auto it = ores.rbegin(); it != ores.rend(); ++it)
        if (CollectableOre* ore = it->Get()) ore->BeCollected(true);
      if (SoundManager* sound = SoundManager::Instantce()) sound->PlayAudioByTag(AudioTag::magent);
      // Among the boosts handled here, only the magnet counts a UseSkill task in this function.
      TaskController::Instantce().SaveTaskCount(TaskType::UseSkill, 1, SkillTask::Magnet, "");
      break;
    }
    default: break;
  }
}

}  // namespace game
