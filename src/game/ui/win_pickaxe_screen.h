// WinPickaxeScreen: the reward screen of a special pickaxe box — take the boost, or (for an
// ore box) watch a video for five times the ore.
#pragma once

#include <functional>

#include "game/core/enums.h"
#include "game/ui/popup_controller.h"

namespace game {

class WinPickaxeScreen : public BasePop {
 public:
  // The opener's data: the box's kind, its ore amount and the reward action, which gets the
  // multiplier (1, or 5 after a video).
  void InitView(SpecialEffectType _specialEffectType, int count, std::function<void(int)> action);

  int count = 0;
  SpecialEffectType specialEffectType = SpecialEffectType::None;
  std::function<void(int)> getAction;
};

}  // namespace game
