/*
 * Puts skins on, counts trial skins down and draws a body skin the player lacks. All of this reads
 * the time value in the skin table's records, and the countdown writes it back. onSetUp has to
 * come first: it finds the view, whose Init wears the stored body skin and collects the ids that
 * the per-frame countdown walks. When a trial runs out on a worn skin, the view calls
 * PlayerSkinChange again, so the slot's default goes on by the same path as a player's choice.
 */
#include "game/progression/skin_controller.h"

#include <algorithm>

#include "engine/random.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/tables/table_records.h"
#include "game/core/view_lookup.h"
#include "game/player/player_character_controller.h"
#include "game/player/player_controller.h"
#include "game/services/quix_sdk_manager.h"

namespace game {
namespace {

SkinTable* Table() {
  DataManager* tables = DataManager::Instance.Get();
  return tables ? tables->skinTable : nullptr;
}

}  // namespace

SkinController& SkinController::Instantce() { return GameSession::Current().Singleton<SkinController>(); }
SkinModel& SkinModel::Instantce() { return GameSession::Current().Singleton<SkinModel>(); }

const char* DefaultSkinOf(SkinType type) {
  switch (type) {
    case SkinType::Player: return kDefaultPlayerSkin;
    case SkinType::Weapon: return kDefaultWeaponSkin;
    case SkinType::MiningPick: return kDefaultMiniPickSkin;
    default: return nullptr;
  }
}

namespace {
// Points straight into GameData, so writing through it changes the worn id in place. WornSkinOf
// gives out the same pointer as const.
std::string* WornSlot(SkinType type) {
  GameData& data = GameData::Instantce();
  switch (type) {
    case SkinType::Player: return &data.player_skin_id;
    case SkinType::Weapon: return &data.weapon_skin_id;
    case SkinType::MiningPick: return &data.minipick_skin_id;
    default: return nullptr;
  }
}
}  // namespace

const std::string* WornSkinOf(SkinType type) { return WornSlot(type); }

bool IsSkinHeld(const SkinData& skin) {
  const char* fallback = DefaultSkinOf(skin.skin_type);
  return skin.time != 0 || (fallback && skin.skin_id == fallback);
}

bool SkinController::IsCounted(int level, int count) { return level >= 2 && level <= 6 && (count == 1 || count == 2); }

SkinData* SkinController::Find(const std::string& skin_id) {
  SkinTable* t = Table();
  return t ? t->skinDatas.Find(skin_id) : nullptr;
}

std::vector<std::string> SkinController::OwnedSkins() {
  std::vector<std::string> ids;
  if (const SkinTable* t = Table())
    for (const auto& [id, skin] : t->skinDatas)
      if (skin.time == -1) ids.push_back(id);
  return ids;
}

void SkinController::onSetUp() {
  view = FindView<SkinView>("game/SkinView");
  if (view) view->Init();
}

void SkinController::PlayerSkinChange(SkinType skinType, const std::string& skin_id) {
  // Works on a copy: Init passes the GameData string itself, which may be rewritten while the skin
  // is put on.
  std::string id = skin_id;
  if (const SkinData* skin = Find(skin_id)) {
    const char* fallback = DefaultSkinOf(skinType);
    if (skin->time == 0 && fallback) {
      id = fallback;
    } else if (skin->time > 0) {
      SkinModel& model = SkinModel::Instantce();
      // Raised before the test, so counts start at 1. On level 3 the first two trials send
      // "level3_limitSkin_1" and "level3_limitSkin_2", the third sends nothing.
      ++model.use_try_skin_count;
      const int level = GameData::Instantce().level;
      if (IsCounted(level, model.use_try_skin_count))
        if (QuixSDKManager* sdk = QuixSDKManager::Instance())
          sdk->UmCustomeEvent("level" + std::to_string(level) + "_limitSkin_" + std::to_string(model.use_try_skin_count));
    }
  }
  if (PlayerCharacterController* c = PlayerController::Instantce().character()) {
    c->PlayerSkinChange(skinType, id);
  } else if (std::string* worn = WornSlot(skinType)) {
    *worn = id;  // the character wears the slot's id when it is made
  }
  // Stored at every change, so the next start wears what the player last chose.
  GameData::Instantce().SaveUseSkinId();
}

const SkinData* SkinController::getUnGetSkin() const {
  const SkinTable* t = Table();
  if (!t) return nullptr;
  std::vector<const SkinData*> lacking;
  for (const auto& [id, skin] : t->skinDatas)
    if (!IsSkinHeld(skin) && skin.skin_type == SkinType::Player) lacking.push_back(&skin);
  if (lacking.empty()) return nullptr;
  // Relies on Range leaving out its upper bound: 3 candidates need an index from 0 to 2. The
  // result points into the table and is not a copy.
  return lacking[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(lacking.size())))];
}

void SkinView::Init() {
  SkinController& skins = SkinController::Instantce();
  // PlayerSkinChange checks the stored id against the table, so a body skin whose time is 0 by now
  // becomes the default.
  skins.PlayerSkinChange(SkinType::Player, GameData::Instantce().player_skin_id);
  // A weapon or pick trial that ran out while the game was closed gives its slot back.
  if (const DataManager* tables = DataManager::Instance.Get())
    for (SkinType type : {SkinType::Weapon, SkinType::MiningPick}) {
      // Both types in this loop have a slot and a default, so neither lookup below gives nullptr.
      const std::vector<std::string>& ended = tables->trialsEndedWhileClosed;
      if (std::find(ended.begin(), ended.end(), *WornSkinOf(type)) != ended.end())
        skins.PlayerSkinChange(type, DefaultSkinOf(type));
    }
  // Without the clear, a second Init would list each id twice and trials would run down at double
  // speed.
  skin_key_list.clear();
  if (const SkinTable* t = Table())
    for (const auto& [id, skin] : t->skinDatas) skin_key_list.push_back(id);
}

void SkinView::Update() {
  // Trials are real time: a window's pause does not stop them.
  const float dt = world().time().unscaledDeltaTime;
  for (const std::string& id : skin_key_list) {
    SkinData* skin = SkinController::Find(id);
    // Leaves out owned skins (-1) and skins not held (0). Subtracting from 0 would make the time
    // negative, which IsSkinHeld takes as held.
    if (!skin || skin->time <= 0) continue;
    skin->time -= dt;
    if (skin->time > 0) continue;
    // The last step overshoots, for example 0.01 - 0.02 = -0.01, so the time is set to exactly 0
    // before the slot changes.
    skin->time = 0;
    const std::string* worn = WornSkinOf(skin->skin_type);
    if (worn && *worn == id) SkinController::Instantce().PlayerSkinChange(skin->skin_type, DefaultSkinOf(skin->skin_type));
  }
  // The pause between trial drops runs on the same unscaled seconds and stops at 0.
  float& pause = SkinModel::Instantce().next_get_try_skin_time;
  if (pause > 0) pause = std::max(0.f, pause - dt);
}

}  // namespace game
