// FirstIn: the entry scene's component. It hands over to the game scene 1.5 s after it
// is created.
#pragma once

#include "engine/component.h"

namespace game {

class FirstIn : public engine::Component {
 public:
  static constexpr float kGameSceneDelay = 1.5f;
  void Awake() override;
};

}  // namespace game
