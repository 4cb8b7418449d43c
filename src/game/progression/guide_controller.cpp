#include "game/progression/guide_controller.h"

#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {

GuideController& GuideController::Instantce() { return GameSession::Current().Singleton<GuideController>(); }
GuideModel& GuideModel::Instantce() { return GameSession::Current().Singleton<GuideModel>(); }

void GuideController::onSetUp() {
  view = FindView<GuideView>("game/GuideView");
  if (GameData::Instantce().level == 1) ShowGuideByStep(1);
}

void GuideController::ShowGuideByStep(int step) {
  current_step = step;
  GuideModel::Instantce().guide_step = step;
}

}  // namespace game
