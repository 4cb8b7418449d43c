// PortalController: the component on the level's portal. It stays closed until enough of
// the level is mined (level flow calls Unlock), then opens: the camera flies to it, its
// visuals (the portal's first child) come on, its trigger shrinks from 3.5 to 1.3 and the
// level's enemies switch to their late revive delay (and all wake on level 2). Walking into
// the open portal ends the level: the first time the result screen opens 0.5 s later (go on,
// or close it and mine more); a later entry spins the character in and builds the next level
// at once. Level flow also calls EnemyActive half-way, which wakes the boss.
//
// The portal's opening and the boss's wake are arrival actions of camera flights; a flight
// that replaces another still runs the replaced one's action (guide_controller.h), so neither
// is lost when both thresholds fall in one frame.
//
// Scene wiring (map_scene.cpp, portal_look.cpp): the tip, its label, the guide arrow and the
// ribbon effect; the capsule trigger on this object.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Camera;
class Collider;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class PortalController : public engine::Component {
 public:
  // The current level's portal (set by Init), or null.
  static inline engine::WeakRef<PortalController> Instance;

  static constexpr float kClosedRadius = 3.5f;
  static constexpr float kOpenRadius = 1.3f;
  static constexpr float kResultDelay = 0.5f;
  static constexpr float kGuideStay = 3.f;
  // Where the camera rig flies, from the portal or the boss: the rig stands where the
  // character would to see it framed as the character is.
  static constexpr engine::Vec3 kGuideOffset{-0.2f, 0, -2.5f};

  // --- fields, in the design's order ---
  engine::WeakRef<engine::GameObject> unlock_tip;  // shown while closed: mine more
  engine::WeakRef<engine::Text> unlock_tip_txt;
  engine::WeakRef<engine::GameObject> guide_arrow;        // tutorial arrow at the portal
  engine::WeakRef<engine::GameObject> ribbon_effect_obj;  // while the result screen is up
  bool is_show_result_pop = false;  // the result screen was shown in this level
  bool is_lock = true;              // the portal is closed
  engine::Vec3 boss_pos{0};         // written by the boss when it is set up
  bool boss_enemy_is_active = false;  // the boss was woken
  float progress = 0;                 // the progress of the latest Unlock
  std::vector<int> custom_list{1, 2, 3, 4, 5, 6};
  bool is_next = false;  // the character entered the open portal; the level is ending
  std::vector<int> custom_pro_100_list{5, 6};
  std::vector<int> custom_pro_90_list{1, 2, 3, 4, 5, 6};
  std::vector<int> custom_pro_80_list{3, 4, 5, 6};

  // Set up for a new level (MapView::SetPortal).
  void Init();
  // Opens the portal (the first call) and records the newest progress (every call).
  void Unlock(float _progress);
  // Wakes the boss, once per level.
  void EnemyActive();
  // Flies the camera to the portal, runs callBack on arrival, stays delay_time + 3 s.
  void ShowPortalGuide(float delay_time, std::function<void()> callBack);
  // Every enemy of the level to its late revive delay; on level 2 every sleeper wakes.
  void UpdateEnemyData();
  // The result screen (0.5 s after the first entry), with the two actions below.
  void ShowWinResultPop();
  // The screen's continue: the next level, the character spinning in.
  void OnResultContinue();
  // The screen's close: back to mining; the next entry skips the screen.
  void OnResultClose();
  // The trigger's radius now (3.5 closed, 1.3 open).
  float triggerRadius() const;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  // Keeps the tip over the portal on the screen.
  void LateUpdate() override;

 private:
  void SetRadius(float r);
};

}  // namespace game
