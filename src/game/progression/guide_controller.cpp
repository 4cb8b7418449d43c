#include "game/progression/guide_controller.h"

#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/view_lookup.h"
#include "game/services/quix_sdk_manager.h"

namespace game {

GuideController& GuideController::Instantce() { return GameSession::Current().Singleton<GuideController>(); }
GuideModel& GuideModel::Instantce() { return GameSession::Current().Singleton<GuideModel>(); }

void GuideController::onSetUp() {
  view = FindView<GuideView>("game/GuideView");
  const int level = GameData::Instantce().level;
  is_show_guide = level >= 1 && level <= 3;
  if (level == 1) ShowGuideByStep(1);
}

void GuideController::OnWalletChanged(bool firstPositive) {
  if (GuideModel::Instantce().guide_step != 2 || !firstPositive ||
      GameData::Instantce().current_data.Get("Ore01") <= 3)
    return;
  QuixSDKManager::Instance()->UmCustomeEvent("guide_level1_Ore");
  Instantce().ShowGuideByStep(3);
}

void GuideController::ShowGuideByStep(int step) {
  if (!is_show_guide || step == GuideModel::Instantce().guide_step) return;
  current_step = step;
  GuideModel::Instantce().guide_step = step;
  for (const PassedStep& p : kPassedSteps)
    if (p.step == step) return ShowGuideByStep(p.next);
}

}  // namespace game
