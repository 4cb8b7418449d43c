#include "game/core/game_main.h"

#include <functional>

#include "engine/store.h"
#include "game/agents/anim_controller.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/run_report.h"
#include "game/map/map_controller.h"
#include "game/mining/node_pool.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/progression/skin_controller.h"
#include "game/progression/target_controller.h"
#include "game/progression/task_controller.h"
#include "game/services/ad_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/skills/skill_controller.h"
#include "game/ui/main_ui_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/save_notice.h"

namespace game {

// The order matters: each step relies on the ones before it (tables before player state,
// player state before every controller, the map before the player controller's set-up).
void GameMain::Start() {
  const std::function<void()> steps[] = {
      [this] { nodePool->onSetUp(); },
      [] { DataManager::Instance->InitData(); },
      [] { GameData::Instantce().onSetUp(); },
      [] { TaskController::Instantce().onSetUp(); },
      [] { SkinController::Instantce().onSetUp(); },
      [] { SkillController::Instantce().onSetUp(); },
      [] { AnimController::Instantce().onSetUp(); },
      [] { AdController::Instantce(); },  // created; it has no set-up step
      [] { TargetController::Instantce().onSetUp(); },
      [] { MapController::Instantce().onSetUp(); },
      [] { PopupController::Instantce().onSetUp(); },
      [] { PlayerController::Instantce().onSetUp(); },
      [] { MainUiController::Instantce().onSetUp(); },
      [] { GuideController::Instantce().onSetUp(); },
      [] {
        if (GameData::Instantce().level == 1) QuixSDKManager::Instance()->UmCustomeEvent("loading_level_1");
      },
  };
  // The steps write the first start's records one key after another: committed together, a
  // start cut short leaves the store as it was and the next start does it all again.
  engine::KeyValueStore& store = GameSession::Current().store();
  const bool batch = !store.InBatch() && store.BeginBatch();
  for (const auto& step : steps) {
    step();
    ++stepsDone_;
  }
  if (batch) store.EndBatch();
  if (!SaveWarnings().empty()) ShowSaveNotice(world(), SaveWarnings());
}

}  // namespace game
