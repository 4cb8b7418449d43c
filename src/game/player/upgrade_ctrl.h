// The upgrade stations: where ore raises the weapon, pick and helper levels.
//
//   StationPreview   the floating look of the next helper tier over a station
//   UpgradeCtrl      one station: its cost panel, lock, effects and the level it raises
//   UpgradeTrigger   the station's circle: opens the panel while the character stands in it
//
// A station is idle, open (its panel shown while the character is inside and within
// kStationReach of the circle's centre) or locked (`lockObj` active: entering does nothing).
// Each completed payment raises the level once; the panel then shows the next level's cost
// until the table's last row ("MAX"). The panel pays by itself (MaterialLockPop); the
// station only opens and closes it and applies the level when it is paid.
//
// Scene wiring (upgrade_station.h builds it): every reference below is set by the station's
// builder; `gameCamera` comes with Init. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "game/core/enums.h"

namespace engine {
class Camera;
class Collider;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class MaterialLockPop;

// Children named by texture or sprite; Show(name) shows the one of that name and hides the
// rest (an unknown name shows none).
class StationPreview : public engine::Component {
 public:
  void Show(const std::string& name);
  const std::string& shown() const { return shown_; }

 private:
  std::string shown_;
};

class UpgradeCtrl : public engine::Component {
 public:
  // Units from the circle's centre beyond which the panel closes, inside the volume or not.
  static constexpr float kStationReach = 2.0f;
  // Preview index of the weapon and pick stations: past every list, so never a preview.
  static constexpr int kNoPreview = 999;

  ElementType elementType = ElementType::Empty;
  engine::WeakRef<MaterialLockPop> materialLockPop;  // the station's own cost panel
  engine::WeakRef<engine::ParticleSystem> upgrade_effect;  // played on each upgrade
  // Next-look preview: the sparkle whose "texture" (a child of that name) previews the
  // next tier, and the floating model of that tier (a child per sprite name).
  engine::WeakRef<StationPreview> next_up_partical;
  engine::WeakRef<engine::GameObject> lockObj;  // active while the station is locked
  engine::WeakRef<engine::GameObject> fly_target;  // paid ore flies here
  engine::WeakRef<StationPreview> next_upgrade_img;
  engine::WeakRef<engine::Camera> gameCamera;
  bool is_hide_img = false;  // no further preview for this station

  // Level construction: keeps the camera and the next-look preview up to date. The panel is
  // set up (its remaining list forgotten) only the first time, so a half-paid upgrade keeps
  // what was paid when the next level is built.
  void Init(engine::Camera* camera);
  // Opens the panel (nothing while locked). The weapon station puts the weapon in hand.
  void ShowUpgradePop();
  // Closes an open panel, puts the weapon away and moves the tutorial on from the step that
  // asked for this station.
  void HideUpgradePop();
  // Raises this station's level by one, applies it (PlayerController) and saves.
  void UpgradeManaer();
  // The next-look preview for `type` at the current level.
  void setNextImg(ElementType type);
  // The panel's completion: effect, level, tutorial, sound, preview.
  void OnUpgradePaid();

  bool panelShown() const;

  void Update() override;

 private:
  bool panelSetUp_ = false;
};

class UpgradeTrigger : public engine::Component {
 public:
  engine::WeakRef<UpgradeCtrl> upgradeCtrl;
  engine::WeakRef<engine::GameObject> player;  // MapController's character, taken on first need
  bool is_trigger = false;  // the character is inside

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;

 private:
  engine::GameObject* Player();
};

}  // namespace game
