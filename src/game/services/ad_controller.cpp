#include "game/services/ad_controller.h"

#include "game/core/game_session.h"

namespace game {

AdController& AdController::Instantce() { return GameSession::Current().Singleton<AdController>(); }

}  // namespace game
