// MainUiController: the main HUD; MainUiView shows the wallet, levels and progress.
#pragma once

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

  MainUiView* view = nullptr;
};

}  // namespace game
