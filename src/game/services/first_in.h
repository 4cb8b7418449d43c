// FirstIn: the entry scene's component. Installs the login and SDK-start handlers, asks
// for the splash ad once per run, and loads the game scene 1.5 s (game time) after its
// creation. A single instance is kept across scene loads; should the entry scene load again,
// the kept one hands over to the game scene again and the new one removes itself.
#pragma once

#include "engine/component.h"

namespace game {

class FirstIn : public engine::Component {
 public:
  static constexpr float kGameSceneDelay = 1.5f;
  void Awake() override;

 private:
  void InstallHandlers();
  void ScheduleGameScene();
};

}  // namespace game
