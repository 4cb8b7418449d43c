#include "game/agents/anim_controller.h"

#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {

AnimController& AnimController::Instantce() { return GameSession::Current().Singleton<AnimController>(); }

void AnimController::onSetUp() {
  view = FindView<AnimView>("game/AnimView");
}

}  // namespace game
