#include "game/services/quix_sdk_manager.h"

#include "game/core/game_session.h"

namespace game {

QuixSDKManager* QuixSDKManager::Instance() { return &GameSession::Current().Singleton<QuixSDKManager>(); }

// Until the native bridge is attached, events are recorded in-process for the run report.
void QuixSDKManager::UmCustomeEvent(const std::string& eventId) {
  GameSession::Current().analyticsLog().push_back(eventId);
}

}  // namespace game
