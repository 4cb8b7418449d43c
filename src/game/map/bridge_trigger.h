// The entry bridge's two features:
//   BridgeTrigger       the volume over the deck: while the character stands in it
//                       GameData::player_is_bridge is true (enemies stop chasing and walk
//                       home) and the camera rig glides out to target_pos
//   BridgeMine          the ore cart beside the bridge: one reward is ten pickups of each ore
//                       kind of the level flying to the character, 50 of each credited
//   BridgeMineTrigger   the cart's volume: the character near it shows the cart's button
//   BridgeMineTip       that button, following the cart on the screen: a free reward every
//                       300 s (its cooldown a radial fill and a mm:ss count), and during the
//                       cooldown a rewarded video pays one more
// The cooldown lives in the button and survives level changes.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Camera;
class Collider;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class CameraManager;
class BridgeMineTip;

class BridgeTrigger : public engine::Component {
 public:
  engine::WeakRef<CameraManager> cameraManager;  // taken from the character when missing
  engine::Vec3 target_pos{0, 5, -3};             // the rig's local target while on the bridge

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  CameraManager* Rig(engine::Collider& other);
};

class BridgeMine : public engine::Component {
 public:
  engine::WeakRef<engine::Camera> game_camera;  // scene references, not read
  engine::WeakRef<engine::GameObject> OreBox;
  engine::WeakRef<engine::GameObject> player;
  std::vector<std::string> custom_list{"2_1", "2_2", "3_1", "3_2", "4_1", "4_2", "5_1", "5_2", "6_1", "6_2"};

  // One reward: GameData::bridgeMine_count + 1, its analytics pair, then `count` pickups of
  // each ore kind worth `value` each (MapController::getMinerOreByCount).
  void getMinerOreByCount(int count, int value);
};

class BridgeMineTip : public engine::Component {
 public:
  static constexpr float kCoolSeconds = 300.f;
  static constexpr float kReferenceHeight = 1334.f;
  static constexpr int kRewardCount = 10, kRewardValue = 5;

  engine::WeakRef<BridgeMine> bridgeMine;
  engine::WeakRef<engine::RectTransform> rectTrans;  // the button
  engine::Vec2 offset{0, 0};                         // from the followed object, pixels, y up
  engine::WeakRef<engine::GameObject> follow_obj;
  engine::WeakRef<engine::Camera> Game_Camera;
  engine::WeakRef<engine::Image> image;  // radial cooldown fill
  engine::WeakRef<engine::Text> text;    // the cooldown left, mm:ss
  engine::WeakRef<engine::GameObject> adImg;  // video badge during the cooldown
  bool is_follow = false;
  float cool_time = -1;  // seconds of cooldown left; -1 ready
  engine::Subscription clickSub;  // the button's onClick -> GetClick

  // The button was pressed.
  void GetClick();
  void setFollowActive(bool b);

  void Awake() override;
  void Update() override;

 private:
  void PayOne();
  void OffScreen();
  int shownSeconds_ = -1;
};

class BridgeMineTrigger : public engine::Component {
 public:
  static constexpr float kLeaveDistance = 2.f;
  engine::WeakRef<BridgeMineTip> bridgeMineTip;
  engine::WeakRef<engine::GameObject> player;  // from MapController when missing

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;
};

}  // namespace game
