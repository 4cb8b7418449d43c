#include "game/core/current_manager.h"

#include "game/core/game_session.h"

namespace game {

CurrentManager& CurrentManager::Instantce() { return GameSession::Current().Singleton<CurrentManager>(); }

}  // namespace game
