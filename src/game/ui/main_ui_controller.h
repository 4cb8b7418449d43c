// MainUiController: the main HUD; MainUiView shows the wallet, levels and progress.
#pragma once

#include <string>

#include "engine/component.h"

namespace game {

class MainUiView : public engine::Component {
 public:
  // Fills the HUD from GameData.
  void Init() {}
};

class MainUiController {
 public:
  static MainUiController& Instantce();
  // Finds the view at "game/MainUiView".
  void onSetUp();

  // HUD refreshes (filled in with the HUD).
  void UpdateCurrentUi(const std::string& /*ore_id*/) {}
  void StarGame() {}
  void UpdateMineProgressBox(float /*progress*/) {}

  MainUiView* view = nullptr;
};

}  // namespace game
