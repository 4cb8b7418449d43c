/*
 * Links the wallet's events to the main UI, guide, skills and skins; each link lasts as long as
 * its token in out.
 */
#include "game/session_links.h"

#include <string>

#include "game/core/current_manager.h"
#include "game/core/game_session.h"
#include "game/progression/guide_controller.h"
#include "game/progression/skin_controller.h"
#include "game/skills/skill_controller.h"
#include "game/ui/main_ui_controller.h"

namespace game {

void ConnectSubsystems(GameSession& session, std::vector<engine::Subscription>& out) {
  CurrentManager& wallet = session.Singleton<CurrentManager>();
  out.push_back(wallet.OnOreCurrentChanged.Subscribe([](const std::string& id, bool is_up_ui) {
    // Changes raised with is_up_ui false are left off the screen here; the listener then does not
    // even touch the UI singleton.
    if (is_up_ui) MainUiController::Instantce().UpdateCurrentUi(id);
  }));
  out.push_back(wallet.OnWalletChanged.Subscribe(&GuideController::OnWalletChanged));
  out.push_back(wallet.OnLevelStarted.Subscribe([] {
    MainUiController::Instantce().StartLevel();
    SkillModel::Instantce().StartLevel();
    SkinModel::Instantce().StartLevel();
  }));
}

}  // namespace game
