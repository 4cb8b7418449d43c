// The bot's paying: when the wallet holds all that a closed door still asks, the bot walks
// into the door's trigger along the grid and stands there while the cost panel pays, until
// the door opens. Perception reads the level's doors and the wallet; action is only the
// direction the Autoplayer holds.
//
// Main thread only; owned by the Autoplayer.
#pragma once

#include <cstddef>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/pathfinding.h"

namespace engine {
class GameObject;
}

namespace game {

class DoorView;

class AutoplayerPay {
 public:
  // Distance in front of a door (its -z side) at which the bot stands to pay.
  static constexpr float kStandInFront = 1.2f;

  // While a door is being walked to or paid, sets `dir` (a unit vector, or zero to stand
  // still) and returns true; false leaves the bot to its other work. `pathfinder` may be
  // null (no grid yet: walks straight); `region` is the character's area on it.
  bool Steer(const engine::Vec3& pos, float dt, engine::Pathfinder* pathfinder, int region, engine::Vec2& dir);

  // The door being walked to or paid, or null.
  const DoorView* door() const;
  // The front of the nearest door the wallet can pay that cannot be walked to yet (blocks
  // stand in the way), or null: the bot digs towards it.
  const engine::Vec3* goal() const { return hasGoal_ ? &goal_ : nullptr; }

 private:
  // The nearest closed door the wallet can pay in full whose stand point lies in `region`.
  bool Choose(const engine::Vec3& pos, engine::Pathfinder* pathfinder, int region);

  engine::WeakRef<DoorView> door_;
  engine::Vec3 stand_{0};
  engine::Path path_;
  size_t waypoint_ = 0;
  engine::Vec3 goal_{0};
  bool hasGoal_ = false;
  float look_ = 0;     // seconds until the next look for a door to pay
  float elapsed_ = 0;  // seconds spent on the current door
};

}  // namespace game
