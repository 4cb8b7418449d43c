// PortalController: the component on the level's portal. It stays closed until enough of
// the level is mined, then opens; walking into the open portal ends the level. It also
// wakes the level's sleeping boss half-way through the mining.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace game {

class PortalController : public engine::Component {
 public:
  // The current level's portal (set by Init), or null.
  static inline engine::WeakRef<PortalController> Instance;

  // Set up for a new level (MapView::SetPortal).
  void Init();
  // Opens the portal (the first call) and records the newest progress (every call).
  void Unlock(float _progress);
  // Wakes the boss, once per level.
  void EnemyActive();

  bool is_lock = true;                // the portal is closed
  bool boss_enemy_is_active = false;  // the boss was woken
  float progress = 0;                 // the progress of the latest Unlock
  engine::Vec3 boss_pos{0};           // written by the boss when it is set up
};

}  // namespace game
