#include "game/progression/skin_controller.h"

#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {

SkinController& SkinController::Instantce() { return GameSession::Current().Singleton<SkinController>(); }
SkinModel& SkinModel::Instantce() { return GameSession::Current().Singleton<SkinModel>(); }

void SkinController::onSetUp() {
  view = FindView<SkinView>("game/SkinView");
  if (view) view->Init();
}

}  // namespace game
