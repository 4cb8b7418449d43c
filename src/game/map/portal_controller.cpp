#include "game/map/portal_controller.h"

namespace game {

// Interim: the portal's look, trigger and camera flight come with the portal itself.
void PortalController::Init() {
  Instance = this;
  is_lock = true;
  boss_enemy_is_active = false;
  progress = 0;
}

void PortalController::Unlock(float _progress) {
  progress = _progress;
  is_lock = false;
}

void PortalController::EnemyActive() { boss_enemy_is_active = true; }

}  // namespace game
