// PlayerController: the character object and equipment upgrades; PlayerView holds the stations' UI.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"

namespace game {

class PlayerView : public engine::Component {
 public:
};

class PlayerController {
 public:
  static PlayerController& Instantce();
  // Finds the view at "game/PlayerView".
  void onSetUp();
  // The character scene object, handed over by the map before this controller's set-up.
  void BindObject(engine::GameObject* player) { player_ = player; }
  engine::GameObject* player() const { return player_.Get(); }

  PlayerView* view = nullptr;

 private:
  engine::WeakRef<engine::GameObject> player_;
};

}  // namespace game
