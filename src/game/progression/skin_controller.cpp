#include "game/progression/skin_controller.h"

#include "game/core/game_session.h"
#include "game/core/view_lookup.h"
#include "game/player/player_character_controller.h"
#include "game/player/player_controller.h"

namespace game {

SkinController& SkinController::Instantce() { return GameSession::Current().Singleton<SkinController>(); }
SkinModel& SkinModel::Instantce() { return GameSession::Current().Singleton<SkinModel>(); }

void SkinController::onSetUp() {
  view = FindView<SkinView>("game/SkinView");
  if (view) view->Init();
}

void SkinController::PlayerSkinChange(SkinType skinType, const std::string& skin_id) {
  if (PlayerCharacterController* c = PlayerController::Instantce().character()) c->PlayerSkinChange(skinType, skin_id);
}

}  // namespace game
