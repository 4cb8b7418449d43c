// AutoplayerCombat: the bot's fighting sense and its way out of a level. The character fights
// by itself; what the bot decides is where to stand:
//   * the open portal comes first: it walks there (and the level ends);
//   * it keeps away from danger it cannot win: an awake boss while its hit points are below
//     60 %, two or more enemies at once below 50 %, any enemy below 25 %: it walks back to
//     the bridge, where enemies give up the chase, and waits there until none is near (for
//     30 s at most). Hit points do not come back by waiting, so after a retreat it does not
//     run again until something has healed it: it fights on (and may fall, and respawn);
//   * with one enemy in reach it stands and lets the fight run.
// Otherwise it says nothing and the mining bot goes on. Perception only; the Autoplayer turns
// the direction into keys.
//
// Main thread only. Allocates nothing once its path buffer is warm.
#pragma once

#include "engine/math.h"
#include "engine/pathfinding.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class PlayerCharacterController;

class AutoplayerCombat {
 public:
  static constexpr float kBossFear = 0.6f, kCrowdFear = 0.5f, kAnyFear = 0.25f;
  static constexpr float kBossRange = 7.f, kNearRange = 4.5f, kSafeRange = 8.f;
  static constexpr float kFightRange = 2.0f;
  static constexpr float kRetreatSeconds = 30.f;  // the longest retreat

  // Fills `dir` (x right, y forward; zero = stand) and returns true when combat or the
  // portal decides this frame; false leaves the frame to the mining bot.
  bool Steer(engine::World& world, PlayerCharacterController& pcc, float dt, engine::Vec2& dir);

 private:
  // Walks a path to `goal` (replanned every second); false when no path exists.
  bool WalkTo(engine::World& world, const engine::Vec3& from, const engine::Vec3& goal, float dt, engine::Vec2& dir);

  engine::Path path_;
  size_t waypoint_ = 0;
  engine::Vec3 goal_{0};
  float replan_ = 0;
  bool retreating_ = false;
  float retreatTime_ = 0;  // seconds into the current retreat
  float woundedAt_ = 2.f;  // hit point share when the last retreat ended (above any share at first)
};

}  // namespace game
