// MainUiController: the main HUD; MainUiView shows the wallet, levels and progress.
//
// Until the full HUD lands the view shows a compact wallet readout at the top of the
// screen: every ore held, by name, refreshed whenever the wallet changes.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Text;
}

namespace game {

class MainUiView : public engine::Component {
 public:
  // Builds the readout and fills it from GameData.
  void Init();
  // Shows the wallet as it is now.
  void RefreshWallet();

 private:
  engine::WeakRef<engine::Text> wallet_;
  std::string walletLine_;  // RefreshWallet's buffer
};

class MainUiController {
 public:
  static MainUiController& Instantce();
  // Finds the view at "game/MainUiView" and initialises the HUD from GameData.
  void onSetUp();

  void UpdateCurrentUi(const std::string& ore_id);
  void StarGame() {}
  void UpdateMineProgressBox(float /*progress*/) {}
  // Moves the portal icon to the displayed progress and returns it (interim: 0).
  float AtOnceLock() { return 0; }
  // The map-clearing button: shown once the portal opens, hidden at level start (interim: no button yet).
  void setBlockClearBtnActive(bool active) { (void)active; }
  // A level starts: the HUD's level parts start over.
  void StartLevel() {
    StarGame();
    UpdateMineProgressBox(0);
  }

  engine::WeakRef<MainUiView> view;  // null once the scene is gone
};

}  // namespace game
