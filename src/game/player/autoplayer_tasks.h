// AutoplayerTasks: the bot's finger on the task box. When the box pulses (its reward is
// ready) and no window is open, it presses the box at its place on screen through Input,
// as a touch would, and then waits a moment before looking again.
#pragma once

#include "engine/math.h"

namespace engine {
class World;
}

namespace game {

class AutoplayerTasks {
 public:
  // Call once per frame before the world's step, when no window is open.
  void Tick(engine::World& world, float dt);
  int presses() const { return presses_; }

 private:
  float wait_ = 0;          // seconds before the box is looked at again
  bool down_ = false;       // a press is held, released next frame
  engine::Vec2 at_{0, 0};
  int presses_ = 0;
};

}  // namespace game
