// AutoplayerSkills: the bot's choice in the skill window. While the window is open it reads
// the cards as a player reads them (the badge, the button's word) and takes, in this order:
// a card into a free slot, else a card that raises an equipped skill, else it gives the
// offer up for its ore — it never replaces a slot, which would trade a raised skill for a
// fresh one. Under the first-time hint only the card the finger points at can be pressed,
// so that is the one it takes. Each choice is a press and release of a touch at the
// button's place on screen, after a moment to read; a press that changes nothing (the
// hint still closing, the pop still settling) is made again a little later.
//
// Main thread only; one per Autoplayer; allocates nothing per frame.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class WinSkillPop;

class AutoplayerSkills {
 public:
  // Call once per frame before the world's step. True while the skill window is open (the
  // bot then leaves the movement keys alone).
  bool Tick(engine::World& world, float dt);

  int presses() const { return presses_; }

  // The button the rule takes on `pop` now (a card's or the give-up's), or null.
  static engine::GameObject* Choice(const WinSkillPop& pop);

 private:
  engine::WeakRef<engine::GameObject> window_;
  float looked_ = 0;       // seconds the window has been open, less the presses' waits
  bool down_ = false;      // a press is held, released next frame
  engine::Vec2 at_{0, 0};  // where it was pressed
  int presses_ = 0;
};

}  // namespace game
