// The buff HUD: one icon with a seconds countdown per running buff, stacked down the right
// edge, and the rewarded buff box above them.
//
//   BuffInfo     one listed entry: its kind, start (game time), duration, label and node
//   BuffIconHUD  one icon: it appears at the screen's centre and flies to its slot
//   BuffOnUI     listens to the miner's six start events; a new grant of a listed kind
//                replaces its entry; entries count down and leave when they reach 0
//
// The nodes come from buffs_layout.cpp (BuildBuffHud). Main thread only; a frame with
// buffs running allocates nothing (labels change once a second, from a stack buffer).
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/core/enums.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class RVCalloutUI;  // the video callout: never made, its list is only kept

struct BuffInfo {
  SpecialEffectType buffType = SpecialEffectType::None;
  float startTime = 0;  // game time
  int duration = 0;     // s
  engine::WeakRef<engine::Text> timerText;
  engine::WeakRef<engine::RectTransform> rect;
  bool ended = false;
  bool used = false;
  RVCalloutUI* rvCalloutUI = nullptr;
  int shown = -1;  // the number on the label, so it is set only when it changes
};

class BuffIconHUD : public engine::Component {
 public:
  engine::WeakRef<engine::Image> mainIcon, movingImage;  // both show the buff's icon
  engine::WeakRef<engine::RectTransform> animationParent, movingIcon;
  engine::WeakRef<engine::Text> timerText;
  float animationTime = 0.35f;  // s at the centre before the flight
  float moveTime = 0.45f;       // s of the flight to the slot

  // Places the icon at `anchoredPos`, shows `icon`, starts the arrival from `centerTransf`.
  void Setup(const std::string& icon, const engine::Vec2& anchoredPos, engine::RectTransform* centerTransf);
  void Update() override;

 private:
  float age_ = -1;  // s since Setup; < 0: no arrival running
  engine::Vec2 from_{0};
};

class BuffOnUI : public engine::Component {
 public:
  std::string boostTemplate;  // template of one buff icon (a BuffIconHUD)
  std::string speedIcon, strengthIcon, reachIcon, doubleOresIcon, magnetIcon, randomIcon;
  float buffsDistance = 96, calloutsDistance = 96;  // vertical spacing of entries
  engine::WeakRef<engine::RectTransform> buffsPosition, calloutsPosition, centerPosition;
  engine::WeakRef<engine::GameObject> buffBox;
  std::vector<BuffInfo> activeBuffs, activeCallouts;
  bool screenIsOpen = false;
  static constexpr float kBuffBoxSeconds = 20;   // a buff from the box
  static constexpr float kBuffBoxHidden = 60;    // s until the box shows again
  static inline engine::Event<SpecialEffectType> OnMustShowBuffScreen;

  // A rewarded video, then mining speed, double ore or strength (one in three) for 20 s; the
  // box hides for 60 s. A failed video changes nothing.
  void BuffBoxClick();
  const std::string& IconOf(SpecialEffectType type) const;
  // The box's button runs BuffBoxClick.
  void BindBox(engine::Button& button);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnBuffStarted(SpecialEffectType type, int time);
  static void Tick(std::vector<BuffInfo>& list, float distance, float now);

  std::vector<engine::Subscription> subscriptions_;
};

}  // namespace game
