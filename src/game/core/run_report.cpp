/*
 * Gathers the problems met during a session and condenses the session's state into one JSON
 * object. Start errors, save warnings and save failures each sit in their own singleton of the
 * current GameSession; the Report functions fill them and the readers hand them back.
 * BuildRunReport combines the warnings with the game's own singletons and the caller's RunStats,
 * asking whether a singleton exists before reading it, since a run may end before the game has
 * created it. The readers work without a session; ReportStartError and ReportSaveWarning need one.
 */
#include "game/core/run_report.h"

#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/map/map_controller.h"
#include "game/agents/base_enemy.h"
#include "game/map/map_model.h"
#include "game/map/portal_controller.h"
#include "game/map/map_view.h"
#include "game/progression/task_controller.h"
#include "game/progression/skin_controller.h"
#include "game/mining/mining_model.h"
#include "game/services/toast.h"
#include "game/ui/popup_controller.h"
#include "engine/world.h"

namespace game {
namespace {
// Singleton is asked for by type, so this and SaveWarningList are two types although their fields
// match; one shared type would mix the two lists.
struct StartErrorList {
  std::vector<std::string> lines;
};
struct SaveWarningList {
  std::vector<std::string> lines;
};
struct SaveFailures {
  int count = 0;
  std::string first;
  // Far in the past, so the first failure passes the interval test even at time 0: 0 - (-1e9) is
  // well above 5.
  double toastAt = -1e9;
};
// Long enough that a store failing on every write does not cover the game in toasts.
constexpr double kSecondsBetweenFailureToasts = 5;
}  // namespace

// Needs a current session: unlike ReportSaveFailure, it does not ask HasCurrent() first.
void ReportStartError(std::string line) {
  GameSession::Current().Singleton<StartErrorList>().lines.push_back(std::move(line));
}

// The static empty list gives the reference something to point at when there is no session.
const std::vector<std::string>& StartErrors() {
  static const std::vector<std::string> none;
  return GameSession::HasCurrent() ? GameSession::Current().Singleton<StartErrorList>().lines : none;
}

void ReportSaveWarning(std::string line) {
  GameSession::Current().Singleton<SaveWarningList>().lines.push_back(std::move(line));
}

const std::vector<std::string>& SaveWarnings() {
  static const std::vector<std::string> none;
  return GameSession::HasCurrent() ? GameSession::Current().Singleton<SaveWarningList>().lines : none;
}

// Counts each failure but limits the toasts. With failures at 10, 12 and 16 seconds the count
// reaches 3, and toasts appear at 10 and 16, because 12 - 10 is below 5. Without a session the
// failure is dropped.
void ReportSaveFailure(const std::string& line) {
  if (!GameSession::HasCurrent()) return;
  GameSession& session = GameSession::Current();
  SaveFailures& f = session.Singleton<SaveFailures>();
  if (f.count++ == 0) f.first = line;
  const double now = session.world().time().unscaledTime;
  if (now - f.toastAt < kSecondsBetweenFailureToasts) return;
  // Set only when a toast is shown, so suppressed failures do not push the next toast back.
  f.toastAt = now;
  ShowToast("存档失败，进度可能丢失\nProgress could not be saved");
}

int SaveFailureCount() {
  return GameSession::HasCurrent() ? GameSession::Current().Singleton<SaveFailures>().count : 0;
}

const std::string& FirstSaveFailure() {
  static const std::string none;
  return GameSession::HasCurrent() ? GameSession::Current().Singleton<SaveFailures>().first : none;
}

nlohmann::ordered_json BuildRunReport(const RunStats& stats) {
  using Json = nlohmann::ordered_json;
  // ordered_json keeps insertion order, so the assignments below also fix the order of the keys in
  // the report.
  Json r = Json::object();
  // GameData stands for a started game: without it the sections below fall back to 0, empty or
  // null, even if a session exists.
  const bool live = GameSession::HasCurrent() && GameSession::Current().HasSingleton<GameData>();
  GameData* data = live ? &GameData::Instantce() : nullptr;
  r["level"] = data ? data->level : 0;
  r["gmaeState"] = data ? Json(EnumName(data->gmaeState)) : Json(nullptr);
  Json wallet = Json::object();
  if (data)
    for (const auto& [ore, amount] : data->current_data) wallet[ore] = amount;
  r["wallet"] = wallet;
  const bool mapped = live && GameSession::Current().HasSingleton<MapModel>();
  // The view reference can be empty while the model exists, hence the second null test on map.
  const MapView* map = mapped ? MapModel::Instantce().mapView.Get() : nullptr;
  r["blocks_total"] = map ? map->total_count : 0;
  r["blocks_destroyed"] = map ? map->des_count : 0;
  const bool flowing = live && GameSession::Current().HasSingleton<MapController>();
  r["mining_progress"] = flowing ? MapController::Instantce().getMiningProgress() : 0.f;
  r["levels_cleared"] = flowing ? MapController::Instantce().levels_cleared : 0;
  // Each entry is a brace list of pairs that start with a string, which nlohmann turns into an
  // object.
  Json levelLog = Json::array();
  if (flowing)
    for (const MapController::LevelLeft& l : MapController::Instantce().level_log)
      levelLog.push_back({{"level", l.level}, {"seconds", l.seconds}, {"doors_opened", l.doors_opened},
                          {"player_deaths", l.player_deaths}, {"wallet_total", l.wallet_total},
                          {"weapon_lv", l.weapon_lv}, {"mining_pick_lv", l.mining_pick_lv},
                          {"helper_lv", l.helper_lv}});
  r["level_log"] = levelLog;
  r["buffs_granted"] = live && GameSession::Current().HasSingleton<MiningModel>()
                           ? MiningModel::Instantce().buffs_granted
                           : 0;
  r["doors_opened"] = data ? Json(data->lock_door) : Json::array();
  r["weapon_lv"] = data ? data->weapon_lv : 0;
  r["mining_pick_lv"] = data ? data->mining_pick_lv : 0;
  r["helper_lv"] = data ? data->helper_lv : 0;
  const bool fought = live && GameSession::Current().HasSingleton<CombatStats>();
  r["enemies_killed"] = fought ? CombatStats::Instantce().enemies_killed : 0;
  r["player_deaths"] = fought ? CombatStats::Instantce().player_deaths : 0;
  const PortalController* portal = live ? PortalController::Instance.Get() : nullptr;
  r["portal_open"] = portal && !portal->is_lock;
  r["skins_owned"] = live ? Json(SkinController::OwnedSkins()) : Json::array();
  r["skins_worn"] = data ? Json{{"player", data->player_skin_id}, {"weapon", data->weapon_skin_id},
                                {"minipick", data->minipick_skin_id}}
                         : Json::object();
  // Asks only for a session, not for GameData, so events logged before the game data exists still
  // reach the report.
  r["analytics"] = GameSession::HasCurrent() ? Json(GameSession::Current().analyticsLog()) : Json::array();
  r["frames"] = stats.frames;
  r["sim_seconds"] = stats.sim_seconds;
  r["wall_seconds"] = stats.wall_seconds;
  r["error"] = stats.error.empty() ? Json(nullptr) : Json(stats.error);
  r["warnings"] = SaveWarnings();
  Json popups = Json::array();
  if (live && GameSession::Current().HasSingleton<PopupController>())
    for (PopupTag tag : PopupController::Instantce().shown) popups.push_back(EnumName(tag));
  r["popups"] = popups;
  const bool tasked = live && GameSession::Current().HasSingleton<TaskModel>();
  r["task_index"] = tasked ? TaskModel::Instantce().task_index : 0;
  r["tasks_claimed"] = live && GameSession::Current().HasSingleton<TaskController>()
                           ? TaskController::Instantce().tasks_claimed
                           : 0;
  return r;
}

}  // namespace game
