// Autoplayer: the `--bot` player. Each frame, before the world steps, it looks at the
// level and holds the WASD keys that take the character where it wants to go, through the
// same Input path as a person at the keyboard. It never calls game logic.
//
// What it wants: loose ore close by first (ore is money), then the nearest block it can
// walk to, then loose ore anywhere in its area. "Can walk to" is read from the level's
// pathfinding grid (the connected area the character stands in), and the walk follows an
// A* path over that grid, so it goes round walls and blocks instead of into them. At a block
// it leans into it so that the miner swings at it; a block that takes no damage for a while,
// or a target it cannot get closer to, is skipped for some seconds. Without a pathfinding
// grid (bare test worlds) it walks straight and sidesteps when held up. When the wallet can
// pay a station's next level, it goes and stands in that station's circle first
// (autoplayer_upgrade.h); then it steps on rewards lying close by (autoplayer_pickups.h).
//
// Main thread only; one per world. Deterministic for a deterministic world.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/pathfinding.h"
#include "game/player/autoplayer_buttons.h"
#include "game/player/autoplayer_skills.h"
#include "game/player/autoplayer_tasks.h"
#include "game/player/autoplayer_pickups.h"
#include "game/player/autoplayer_upgrade.h"
#include "game/player/autoplayer_pay.h"
#include "game/player/autoplayer_combat.h"
#include "game/player/autoplayer_guide.h"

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
  // The presses on window buttons so far.
  int buttonPresses() const { return buttons_.presses(); }
  // The presses in the skill window so far.
  int skillPresses() const { return skills_.presses(); }

 private:
  struct Candidate {
    engine::GameObject* object;
    float distance;
    bool block;
  };

  void Hold(engine::World& world, engine::Vec2 dir);
  bool Skipped(const engine::GameObject& g) const;
  void Skip(engine::GameObject& g);
  // Picks the next target and plans the walk to it; false when there is nothing to do.
  bool Choose(engine::World& world, const engine::Vec3& from);
  // Picks the walkable block nearest to `goal` (the tutorial's place), ring by ring.
  template <class Pick>
  void PickTowards(engine::World& world, const engine::Vec3& goal, Pick& pick);
  // True when collectable ore lies close to `from` (restarts the look-out clock).
  bool NearOre(const engine::Vec3& from);
  // The point to walk to for `target` (a block, or loose ore) inside the character's area, if
  // it has one.
  bool StandPoint(const engine::GameObject& target, bool block, engine::Vec3& out) const;
  engine::Vec2 Steer(const engine::Vec3& pos);

  engine::WeakRef<engine::GameObject> player_;
  engine::WeakRef<engine::GameObject> target_;
  bool targetIsBlock_ = false;
  engine::Vec3 stand_{0};

  engine::Pathfinder* pathfinder_ = nullptr;
  int region_ = 0;  // the character's connected area on the grid, 0 = unknown
  engine::Path path_;
  size_t waypoint_ = 0;

  std::vector<engine::Collider*> found_;
  std::vector<Candidate> candidates_;
  std::vector<engine::WeakRef<engine::GameObject>> skipped_;  // unreachable for now
  float skipClear_ = 0;     // seconds until the skipped list is forgotten
  float replan_ = 0;        // seconds until the next look-out for ore close by
  float stuckTime_ = 0;     // seconds without progress
  float sidestep_ = 0;      // seconds left of a sidestep
  float sideSign_ = 1;
  float targetTime_ = 0;    // seconds spent on the current target without progress
  engine::Vec3 lastPos_{0};
  double lastHp_ = -1;      // the target block's hit points when last seen dropping
  engine::Vec2 held_{0};
  AutoplayerSkills skills_;    // the skill window: a card by its rule, or give up
  AutoplayerButtons buttons_;  // windows first: while one is open the bot only presses
  UpgradeShopper shopper_;  // the upgrade stations come before the next block
  AutoplayerPay pay_;  // doors the wallet can pay come before digging
  AutoplayerCombat combat_;  // fights, retreats and the portal come before mining
  AutoplayerTasks tasks_;   // claims a ready task reward
  PickupSeeker pickups_;    // then rewards lying close by
  AutoplayerGuide guide_;   // the tutorial's arrows come before paying, shopping and digging
};

}  // namespace game
