/*
 * Takes the bot to a door whose whole remaining cost the wallet covers and holds it still there.
 * While no door is held, Steer calls Choose about once a second; Choose sets the door, stand
 * point, path and give-up clock together, and Steer follows them on later frames. Sides of payable
 * doors that cannot be reached yet leave a goal behind instead.
 */
#include "game/player/autoplayer_pay.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "game/core/game_data.h"
#include "game/map/door_view.h"
#include "game/map/map_model.h"

namespace game {
namespace pay {

constexpr float kLookSeconds = 1.f;      // between looks for a door the wallet can pay
constexpr float kGiveUpSeconds = 25.f;   // walking to and paying one door
constexpr float kArrived = 0.35f;        // ground distance to the stand point
constexpr float kWaypointReached = 0.3f;

float Ground(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Each material still owed must be covered in full: owing 10 and 5 while holding 12 and 4 gives
// false. A door that owes nothing gives false too, so the bot does not walk to it.
bool WalletPays(const DoorView& door) {
  const auto& wallet = GameData::Instantce().current_data;
  bool owes = false;
  for (const ConsumeMaterial& m : door.now_consumeMaterials) {
    if (m.count <= 0) continue;
    owes = true;
    const int* held = wallet.Find(m.id);
    if (!held || *held < m.count) return false;
  }
  return owes;
}

// Accepts null, so Steer can pass a weak reference whose door is gone.
bool Closed(const DoorView* door) { return door && !door->is_locked && door->gameObject().activeInHierarchy(); }

}  // namespace pay


const DoorView* AutoplayerPay::door() const { return door_.Get(); }

bool AutoplayerPay::Choose(const engine::Vec3& pos, engine::Pathfinder* pathfinder, int region) {
  door_ = nullptr;
  hasGoal_ = false;
  float best = 0, bestGoal = 0;
  for (const auto& [id, ref] : MapModel::Instantce().door_id_list) {
    engine::GameObject* obj = ref.Get();
    DoorView* door = obj ? obj->GetComponent<DoorView>() : nullptr;
    if (!pay::Closed(door) || !pay::WalletPays(*door)) continue;
    // Either side of the door, whichever lies in the character's area.
    engine::Vec3 stand(0);
    bool reachable = false;
    for (float side : {-1.f, 1.f}) {
      const engine::Vec3 front = obj->transform().TransformPoint(engine::Vec3(0, 0, side * kStandInFront));
      if (!pathfinder || region == 0) {
        stand = front, reachable = true;
        break;
      }
      const engine::GridGraph& grid = pathfinder->grid();
      const auto node = grid.NearestWalkable(front, region);
      const engine::Vec3 at = node ? grid.NodeToWorld(*node) : front;
      // The nearest walkable node of the area can lie far off, for instance on the wrong side of a
      // wall, so it counts only within half of kStandInFront of the wanted point.
      if (node && pay::Ground(at, front) <= kStandInFront * 0.5f) {
        stand = engine::Vec3(at.x, front.y, at.z), reachable = true;
        break;
      }
      // Keeps the nearest unreachable side over all payable doors; it can be set even when a door
      // is chosen.
      if (const float d = pay::Ground(front, pos); !hasGoal_ || d < bestGoal) goal_ = front, bestGoal = d, hasGoal_ = true;
    }
    if (!reachable) continue;
    const float d = pay::Ground(stand, pos);
    // The first candidate is taken whatever its distance, since best means nothing until a door is
    // held.
    if (door_.Get() && d >= best) continue;
    door_ = door;
    stand_ = stand;
    best = d;
  }
  if (!door_.Get()) return false;
  path_.waypoints.clear();
  waypoint_ = 0;
  elapsed_ = 0;
  if (pathfinder && region != 0) {
    // Drops the door but keeps goal_; a partial path is accepted.
    if (pathfinder->FindPath(pos, stand_, path_) == engine::PathStatus::None) return door_ = nullptr, false;
    waypoint_ = 1;
  }
  return true;
}

bool AutoplayerPay::Steer(const engine::Vec3& pos, float dt, engine::Pathfinder* pathfinder, int region,
                          engine::Vec2& dir) {
  // Checked every frame, so a door that opens or disappears ends the walk; the wallet is not
  // checked again.
  if (!pay::Closed(door_.Get())) {
    door_ = nullptr;
    if ((look_ -= dt) > 0) return false;
    look_ = pay::kLookSeconds;
    if (!Choose(pos, pathfinder, region)) return false;
  }
  // Counts walking and standing together from the moment Choose picked the door.
  if ((elapsed_ += dt) > pay::kGiveUpSeconds) {
    door_ = nullptr;
    return false;
  }
  if (pay::Ground(pos, stand_) <= pay::kArrived) {
    dir = engine::Vec2(0);  // in the trigger: the panel pays
    return true;
  }
  engine::Vec3 to = stand_;
  const auto& wp = path_.waypoints;
  while (waypoint_ < wp.size()) {
    // The last waypoint is never passed over, so the bot keeps heading for it until it is within
    // kArrived of stand_.
    if (waypoint_ + 1 == wp.size() || pay::Ground(pos, wp[waypoint_]) > pay::kWaypointReached) {
      to = wp[waypoint_];
      break;
    }
    ++waypoint_;
  }
  engine::Vec2 d(to.x - pos.x, to.z - pos.z);
  dir = d / std::max(1e-4f, glm::length(d));
  return true;
}

}  // namespace game
