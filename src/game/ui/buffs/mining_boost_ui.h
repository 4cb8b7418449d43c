// MiningBoostUI: the streak gauge of MiningBoost. It fills with the streak, shows the time
// left while the boost runs (the active look: a lit icon and a glow), and drains after it.
// Main thread only.
#pragma once

#include <array>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "game/core/enums.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

namespace widgets {
class ProgressBar;
}

class MiningBoostUI : public engine::Component {
 public:
  engine::WeakRef<widgets::ProgressBar> fillBar;  // its value is the gauge
  engine::WeakRef<engine::GameObject> boostActiveObj;
  engine::WeakRef<engine::Image> boostar_icon;
  std::array<std::string, 2> boostbar_spr_list;  // 0 idle, 1 active

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnFill(float fill);
  void OnBoost(bool active, SpecialEffectType powers);

  engine::Subscription fill_, boost_;
};

}  // namespace game
