#include "game/core/current_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/log.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/util.h"
#include "game/map/map_controller.h"

namespace game {

namespace {
constexpr int kBlocksPerDrop = 30;
constexpr int kMaxDropIndex = 7;  // drops 0..7: eight a level
constexpr int64_t kSecondsBetweenDrops = 30;
}  // namespace

CurrentManager& CurrentManager::Instantce() { return GameSession::Current().Singleton<CurrentManager>(); }

void CurrentManager::ChangeOreCurrent(const std::vector<std::string>& ore_id_list, const std::vector<int>& value_list,
                                      bool is_up_ui) {
  if (value_list.size() < ore_id_list.size())
    engine::LogError("[CurrentManager] " + std::to_string(ore_id_list.size()) + " ore ids but only " +
                     std::to_string(value_list.size()) + " values; the extra ids are ignored");
  const size_t n = std::min(ore_id_list.size(), value_list.size());
  for (size_t i = 0; i < n; ++i) Credit(ore_id_list[i], value_list[i], is_up_ui);
  AfterCredit(!value_list.empty() && value_list[0] > 0);
}

void CurrentManager::ChangeOneOreCurrent(const std::string& ore_id, int value, bool is_up_ui) {
  Credit(ore_id, value, is_up_ui);
  AfterCredit(value > 0);
}

void CurrentManager::Credit(const std::string& id, int value, bool is_up_ui) {
  GameData& data = GameData::Instantce();
  // Held amounts stay within 0 .. INT_MAX: a long run saturates instead of wrapping negative,
  // and a stored negative amount would not read back.
  if (int* amount = data.current_data.Find(id))
    *amount = static_cast<int>(std::clamp<long long>(static_cast<long long>(*amount) + value, 0, INT_MAX));
  else
    data.current_data[id] = std::max(value, 0);
  OnOreCurrentChanged.Raise(id, is_up_ui);
}

void CurrentManager::AfterCredit(bool firstPositive) {
  OnWalletChanged.Raise(firstPositive);
  GameData::Instantce().SaveCurrentData();
}

void CurrentManager::StartGame() {
  minig_count = 0;
  show_count = 0;
  last_show_box_time = 0;
  GameData& data = GameData::Instantce();
  data.level_ore_list.clear();
  data.level_skin_list.clear();
  data.bridgeMine_count = 0;
  data.lv_des_enemy_count = 0;
  OnLevelStarted.Raise();
}

void CurrentManager::CheckShowBox(const engine::Vec3& pos) {
  ++minig_count;
  if (minig_count < kBlocksPerDrop || show_count > kMaxDropIndex) return;
  // Unscaled game time: it runs on through popups as a clock on the wall would, yet a
  // headless run with a seed drops at the same frames on any machine.
  const double seconds = GameSession::Current().world().time().unscaledTime;
  const int64_t now = Util::RoundMillisToSeconds(static_cast<int64_t>(std::llround(seconds * 1000)));
  // The first drop of a level waits only for the blocks.
  if (show_count > 0 && now - last_show_box_time <= kSecondsBetweenDrops) return;
  last_show_box_time = now;
  minig_count = 0;
  ++show_count;
  MapController::Instantce().ShowSpecialPickaxe(pos);
}

}  // namespace game
