// The bot's shopping at the upgrade stations: when the wallet holds what a station still
// asks for its next level (the whole cost, or what its panel shows as left once paying has
// begun there) it walks into that station's circle and stands there until the level rises
// (the panel pays by itself). Stations are tried in the order pick, weapon, helpers. A
// station whose level does not rise within kPaySeconds of standing in it (or at once when the
// wallet no longer holds what is left), or that it cannot reach within kWalkSeconds, is left
// alone for kRetrySeconds. Walking over another station on the way pays into that one, so
// a purchase can fall short and be finished later.
// Perception reads the tables, the wallet, the panels' counts and the stations' positions;
// action is only the direction the Autoplayer holds.
//
// Main thread only; one per Autoplayer.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/pathfinding.h"
#include "game/core/enums.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class UpgradeCtrl;

class UpgradeShopper {
 public:
  static constexpr float kPaySeconds = 15.f;   // standing this long without a new level: give up
  static constexpr float kShortSeconds = 0.5f;  // standing this long while short of what is left: give up
  static constexpr float kWalkSeconds = 30.f;  // a walk to a station that takes longer is dropped too
  static constexpr float kRetrySeconds = 60.f;
  static constexpr float kInCircle = 0.6f;     // ground distance to the station's centre counted as there

  // True while the bot should be at a station; `dir` is then the direction to hold (zero
  // while standing in the circle). `pathfinder` may be null (walks straight).
  bool Tick(engine::World& world, const engine::Vec3& pos, float dt, engine::Pathfinder* pathfinder,
            engine::Vec2& dir);

  // Whether the wallet holds what `station` still asks for its next level (false at the
  // top level).
  static bool CanPay(const UpgradeCtrl& station);
  // The equipment level a station of `type` raises.
  static int LevelOf(ElementType type);

 private:
  bool Choose(engine::World& world);

  engine::WeakRef<engine::GameObject> station_;
  ElementType type_ = ElementType::Empty;
  int startLevel_ = 0;
  float standing_ = 0;
  float walking_ = 0;
  float retry_[3] = {0, 0, 0};  // by station order: seconds before it is tried again
  int order_ = 0;
  engine::Path path_;
  size_t waypoint_ = 0;
};

}  // namespace game
