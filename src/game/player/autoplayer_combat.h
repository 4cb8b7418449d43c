// AutoplayerCombat: the bot's fighting sense and its way out of a level. The character fights
// by itself; what the bot decides is where to stand:
//   * the open portal comes first: it walks there (and the level ends); when 30 s pass
//     without getting a unit closer (a door still shut between) it leaves the portal for a
//     minute and the rest goes on;
//   * it keeps away from danger it cannot win: an awake boss while its hit points are below
//     60 %, two or more enemies at once below 50 %, any enemy below 25 %: it walks back to
//     the bridge, where enemies give up the chase, and waits there until none is near
//     (straight away from an enemy in its way home, unless that enemy has left it unhurt
//     for a while: then it is no chase, and running from it could corner the bot);
//   * a retreat that heals nothing for a while is given up until the hit points rise again;
//   * with one enemy in reach it stands and lets the fight run;
//   * a boss worn down further than the character is fought to the end.
// Enemies beyond a wall or a closed door (another area of the pathfinding grid) do not
// count: they can neither be fought nor come over.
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
  // Not hit for this long while backing off: the enemy near is not chasing (it cannot reach
  // or has lost interest), so the way home is taken even when it passes that enemy.
  static constexpr float kUnchasedSeconds = 5.f;
  // Backed off this long in all since it last healed: nothing will heal it (only health packs do), so it
  // goes back to work and takes the fights as they come until its hit points rise again (a
  // health pack, or the full hit points it comes back with after a defeat).
  static constexpr float kHopelessRetreatSeconds = 20.f;
  static constexpr float kPortalStallSeconds = 30.f, kPortalRestSeconds = 60.f;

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
  float lastHp_ = -1;     // the character's share of hit points last frame
  float unhurt_ = 0;      // seconds since it last lost hit points
  float retreatTime_ = 0;  // seconds spent backing off since it last healed
  float braveBelow_ = -1;  // fears nothing while its share of hit points stays at or below this
  float portalBest_ = 1e9f, portalStall_ = 0, portalRest_ = 0;  // the walk to the portal
};

}  // namespace game
