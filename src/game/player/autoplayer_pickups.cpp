#include "game/player/autoplayer_pickups.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/map/drops.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"

namespace game {
namespace {

constexpr float kPickupWaypointReached = 0.3f;
// A node of open ground this close to a drop: the character can stand there and touch it.
constexpr float kOpenGroundBeside = 0.6f;

float PickupFlat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A pickup a touch would take now: landed (or a magnet, which never jumps).
bool Takeable(const engine::GameObject& g) {
  if (!g.activeInHierarchy() || g.destroyPending()) return false;
  if (const auto* d = g.GetComponent<LandingDrop>()) return d->reachedDestination;
  return g.GetComponent<SpecialMagnet>() != nullptr;
}

}  // namespace

bool PickupSeeker::Skipped(const engine::GameObject& g) const {
  for (const Skip& s : skipped_)
    if (s.drop.Get() == &g) return true;
  return false;
}

bool PickupSeeker::Choose(const engine::Vec3& pos, const engine::Pathfinder* pathfinder) {
  if (!GameSession::Current().HasSingleton<MapModel>()) return false;
  const MapView* view = MapModel::Instantce().mapView.Get();
  if (!view) return false;
  // A drop can fly over a wall or come down on a block, and a reward waits behind its door:
  // one with no open ground of the character's area of the grid beside it cannot be reached
  // yet (until the door opens or the block is mined).
  const engine::GridGraph* grid =
      pathfinder && pathfinder->hasSurface() && !pathfinder->grid().empty() ? &pathfinder->grid() : nullptr;
  const int region = grid ? grid->RegionNear(pos) : 0;
  auto reachable = [grid, region](const engine::Vec3& at) {
    if (region == 0) return true;
    const auto node = grid->NearestWalkable(at, region);
    return node && PickupFlat(grid->NodeToWorld(node->x, node->z), at) <= kOpenGroundBeside;
  };
  engine::GameObject* best = nullptr;
  float bestDistance = kSkillNear;
  for (const engine::GameObject* box : {view->specialBox.Get(), view->buff_box.Get()}) {
    if (!box) continue;
    for (engine::Transform* t : box->transform().children()) {
      engine::GameObject& g = t->gameObject();
      if (!Takeable(g) || Skipped(g)) continue;
      const float d = PickupFlat(pos, t->position());
      if (d < bestDistance && (d < kNear || g.GetComponent<SkillPackage>()) && reachable(t->position()))
        bestDistance = d, best = &g;
    }
  }
  target_ = best;
  walking_ = standing_ = 0;
  path_.waypoints.clear();
  return best != nullptr;
}

bool PickupSeeker::Tick(engine::World& /*world*/, const engine::Vec3& pos, float dt, engine::Pathfinder* pathfinder,
                        engine::Vec2& dir) {
  for (Skip& s : skipped_) s.left -= dt;
  std::erase_if(skipped_, [](const Skip& s) { return s.left <= 0 || !s.drop.Get(); });
  engine::GameObject* target = target_.Get();
  if (!target || !Takeable(*target)) {
    if (!Choose(pos, pathfinder)) return false;
    target = target_.Get();
  }
  const engine::Vec3 at = target->transform().position();
  const bool onIt = PickupFlat(pos, at) <= kOnIt;
  if ((onIt && (standing_ += dt) > kStandSeconds) || (walking_ += dt) > kWalkSeconds) {
    skipped_.push_back({target_, kRetrySeconds});
    target_ = nullptr;
    return false;
  }
  if (path_.waypoints.empty() && pathfinder) {
    if (pathfinder->FindPath(pos, at, path_) == engine::PathStatus::None) path_.waypoints.clear();
    waypoint_ = 1;
  }
  engine::Vec3 to = at;
  while (waypoint_ < path_.waypoints.size()) {
    if (waypoint_ + 1 == path_.waypoints.size() ||
        PickupFlat(pos, path_.waypoints[waypoint_]) > kPickupWaypointReached) {
      to = path_.waypoints[waypoint_];
      break;
    }
    ++waypoint_;
  }
  const engine::Vec2 d(to.x - pos.x, to.z - pos.z);
  dir = onIt ? engine::Vec2(0) : d / std::max(1e-4f, glm::length(d));
  return true;
}

}  // namespace game
