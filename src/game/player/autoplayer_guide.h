// The bot following the tutorial as a new player does: it looks at what the guide shows and
// does that. What it reads is what is on screen: the arrow at the character's feet (shown,
// and the place it points at) and the gold arrow over a highlighted barrel. It never reads
// the step number.
//
// - The character's arrow points at a place (a station, the door, the portal): walk there
//   over the pathfinding grid and stand in it a moment (a station's panel pays what it can
//   by itself), then step away, as a player does once the panel is seen. A place that
//   cannot be walked to yet is a goal for digging: blocks towards it come first.
// - The barrel arrow is shown: the barrel under it is the block to mine next.
// - Nothing shown: the bot plays on as it would without the guide.
//
// Main thread only; one per Autoplayer.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/pathfinding.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class AutoplayerGuide {
 public:
  static constexpr float kStandSeconds = 1.5f;  // in a place this long, then step away
  static constexpr float kInPlace = 0.6f;       // ground distance counted as there
  static constexpr float kWalkSeconds = 40.f;   // a walk that takes longer: play on instead
  // Digging towards one goal this long without the guide moving on: play on for a while, as
  // a player who cannot get there yet would.
  static constexpr float kGoalSeconds = 60.f;
  static constexpr float kGoalRestSeconds = 60.f;

  // True while the bot should walk to (or stand at) the place the arrow points at; `dir` is
  // then the direction to hold (zero while standing).
  bool Steer(engine::World& world, const engine::Vec3& pos, float dt, engine::Pathfinder* pathfinder, int region,
             engine::Vec2& dir);
  // The barrel under the barrel arrow, while it is shown; null otherwise.
  engine::GameObject* Barrel(engine::World& world) const;
  // Where digging should lead while the guide's place or barrel cannot be walked to yet;
  // null while there is none, or while a goal that took too long rests.
  const engine::Vec3* goal() const { return hasGoal_ && resting_ <= 0 ? &goal_ : nullptr; }

 private:
  bool ArrowPlace(engine::World& world, engine::Vec3& out) const;
  bool SteerTo(engine::World& world, const engine::Vec3& pos, float dt, engine::Pathfinder* pathfinder, int region,
               engine::Vec2& dir);

  engine::Vec3 place_{0};
  bool hasPlace_ = false;   // a place the arrow pointed at, not yet visited
  float standing_ = 0;
  float walking_ = 0;
  engine::Vec3 done_{1e9f};  // the place last visited: not walked to again
  engine::Vec3 goal_{0};
  bool hasGoal_ = false;
  engine::Vec3 lastGoal_{1e9f};
  float goalTime_ = 0;  // seconds spent on lastGoal_
  float resting_ = 0;   // seconds left before a goal that took too long counts again
  engine::Path path_;
  size_t waypoint_ = 0;
};

}  // namespace game
