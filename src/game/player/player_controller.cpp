#include "game/player/player_controller.h"

#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {

PlayerController& PlayerController::Instantce() { return GameSession::Current().Singleton<PlayerController>(); }

void PlayerController::onSetUp() {
  view = FindView<PlayerView>("game/PlayerView");
}

}  // namespace game
