// Constants: game-wide lists that level flow rotates through.
#pragma once

#include <vector>

#include "game/core/enums.h"

namespace game {

class Constants {
 public:
  // Created as [Strength, Speed, Magnet]; level flow rotates and reshuffles it. One list per
  // game session.
  static std::vector<SpecialEffectType>& specialEffectTypes();
};

}  // namespace game
