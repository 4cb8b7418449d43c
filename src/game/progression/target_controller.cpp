#include "game/progression/target_controller.h"

#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {

TargetController& TargetController::Instantce() { return GameSession::Current().Singleton<TargetController>(); }

void TargetController::onSetUp() {
  view = FindView<TargetView>("game/TargetView");
}

}  // namespace game
