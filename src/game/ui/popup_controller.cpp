#include "game/ui/popup_controller.h"

#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {

PopupController& PopupController::Instantce() { return GameSession::Current().Singleton<PopupController>(); }

void PopupController::onSetUp() {
  view = FindView<PopupView>("game/PopupView");
  if (view) view->HideAll();
}

}  // namespace game
