// The bot's pickup of rewards near its path: a landed package, crate or chest, or a magnet,
// within kNear of the character (a skill package within kSkillNear) is walked to and stepped on (the touch does the rest; the
// window it opens is the buttons' work). A pickup still there after kWalkSeconds, or after
// kStandSeconds of standing on it (a touch needs a fresh step in), is left alone for
// kRetrySeconds. One with no open ground of the character's area of the pathfinding grid
// beside it (behind a wall or a closed door, or come down on a block) is not walked to.
// Perception reads the drop containers; action is only the direction held.
//
// Main thread only; one per Autoplayer; no allocation per frame once its lists have grown.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/pathfinding.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class PickupSeeker {
 public:
  static constexpr float kNear = 7.f;          // ground distance a pickup is noticed at
  static constexpr float kSkillNear = 40.f;    // a skill package is worth a longer walk
  static constexpr float kWalkSeconds = 8.f;
  static constexpr float kStandSeconds = 1.5f;
  static constexpr float kRetrySeconds = 20.f;
  static constexpr float kOnIt = 0.5f;         // ground distance counted as standing on it

  // True while the bot walks to a pickup; `dir` is then the direction to hold.
  bool Tick(engine::World& world, const engine::Vec3& pos, float dt, engine::Pathfinder* pathfinder,
            engine::Vec2& dir);

 private:
  bool Choose(const engine::Vec3& pos, const engine::Pathfinder* pathfinder);
  bool Skipped(const engine::GameObject& g) const;

  struct Skip {
    engine::WeakRef<engine::GameObject> drop;
    float left;
  };
  engine::WeakRef<engine::GameObject> target_;
  float walking_ = 0, standing_ = 0;
  std::vector<Skip> skipped_;
  engine::Path path_;
  size_t waypoint_ = 0;
};

}  // namespace game
