// Autoplayer: the `--bot` player. Each frame, before the world steps, it looks at the
// level (the nearest live block around the character) and holds the WASD keys that point
// the character there, through the same Input path as a person at the keyboard. It stops
// leaning on a block so that the miner swings at it, sidesteps when a wall holds it up, and gives
// up on a block it cannot reach for a while. It never calls game logic.
//
// Main thread only; one per world.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Collider;
class GameObject;
class World;
}  // namespace engine

namespace game {

class Autoplayer {
 public:
  // Call once per frame before the world's step, with that step's frame time (seconds).
  void Tick(engine::World& world, float dt);

  // Keys the bot holds now, as a direction (x right = world +x, y up = world +z).
  engine::Vec2 heldDirection() const { return held_; }

 private:
  void Hold(engine::World& world, engine::Vec2 dir);
  bool Skipped(const engine::GameObject& g) const;
  engine::GameObject* FindTarget(engine::World& world, const engine::Vec3& from);

  engine::WeakRef<engine::GameObject> player_;
  engine::WeakRef<engine::GameObject> target_;
  std::vector<engine::Collider*> found_;
  std::vector<engine::WeakRef<engine::GameObject>> skipped_;  // unreachable for now
  float skipClear_ = 0;     // seconds until the skipped list is forgotten
  float stuckTime_ = 0;     // seconds without progress towards the target
  float sidestep_ = 0;      // seconds left of a sidestep
  float sideSign_ = 1;
  float targetTime_ = 0;    // seconds spent walking to the current target
  engine::Vec3 lastPos_{0};
  double lastHp_ = -1;      // the target's hit points when last seen dropping
  engine::Vec2 held_{0};
};

}  // namespace game
