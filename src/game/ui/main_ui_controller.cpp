#include "game/ui/main_ui_controller.h"

#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {

MainUiController& MainUiController::Instantce() { return GameSession::Current().Singleton<MainUiController>(); }

void MainUiController::onSetUp() {
  view = FindView<MainUiView>("game/MainUiView");
  if (view) view->Init();
}

}  // namespace game
