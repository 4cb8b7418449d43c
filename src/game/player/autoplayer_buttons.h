// AutoplayerButtons: the bot's finger on the windows. When a window popup is open it looks
// for the button a player would take — next level on the result screen, collect on the
// pickaxe screen, close elsewhere — reads where it is on screen, and after a moment to read
// the window presses and releases a pointer there through Input, as a touch would. It never
// calls window code: a button that does not answer is simply pressed again later.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class AutoplayerButtons {
 public:
  // Call once per frame before the world's step. True while a window is open (the bot
  // then leaves the movement keys alone).
  bool Tick(engine::World& world, float dt);

  int presses() const { return presses_; }

 private:
  engine::WeakRef<engine::GameObject> window_;  // the window being looked at
  float looked_ = 0;        // seconds the window has been open
  bool down_ = false;       // a press is held, released next frame
  engine::Vec2 at_{0, 0};   // where it was pressed
  int presses_ = 0;
};

}  // namespace game
