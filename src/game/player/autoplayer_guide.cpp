/*
 * Turns the arrows the guide shows into a direction to hold or a goal for digging. SteerTo keeps
 * the last place pointed at in place_ and walks a grid path to it; when the place is a door or no
 * path gets near it, it returns false and leaves goal_ set instead. Steer wraps it each frame and
 * runs a clock over that goal, so that goal() hides one that has been pursued too long. A visited
 * or abandoned place moves to done_, which keeps a still visible arrow from starting the same walk
 * again.
 */
#include "game/player/autoplayer_guide.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/map/map_model.h"
#include "game/mining/miner.h"
#include "game/progression/guide_controller.h"

namespace game {

namespace {

constexpr float kSamePlace = 0.5f;
constexpr float kGuideWaypointReached = 0.3f;
constexpr float kNearEnd = 1.5f;

float GuideFlat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A door stands at `at`: its cost panel (autoplayer_pay) takes the bot there once the wallet
// can pay, so the arrow only says where digging should lead.
bool DoorAt(const engine::Vec3& at) {
  for (const auto& [id, ref] : MapModel::Instantce().door_id_list) {
    const engine::GameObject* d = ref.Get();
    if (d && d->activeInHierarchy() && GuideFlat(d->transform().position(), at) < kSamePlace) return true;
  }
  return false;
}

}  // namespace

bool AutoplayerGuide::ArrowPlace(engine::World& world, engine::Vec3& out) const {
  const Miner* miner = Miner::Instance(world);
  const engine::GameObject* arrow = miner ? miner->Arrow_3d.Get() : nullptr;
  if (!arrow || !arrow->activeInHierarchy()) return false;
  out = miner->arrow_target_pos;
  return true;
}

// Undoes the arrow's offset to get the point beneath it, then returns the first active barrel
// within 0.5 of that point on the ground.
engine::GameObject* AutoplayerGuide::Barrel(engine::World&) const {
  const GuideView* view = GuideController::Instantce().view.Get();
  const engine::GameObject* arrow = view ? view->gameObject().Find("barel_arrow") : nullptr;
  engine::GameObject* box = MapModel::Instantce().buffBox.Get();
  if (!arrow || !arrow->activeInHierarchy() || !box) return nullptr;
  const engine::Vec3 under = arrow->transform().position() - GuideView::kBarrelArrowOffset;
  for (engine::Transform* t : box->transform().children()) {
    engine::GameObject& g = t->gameObject();
    if (g.activeInHierarchy() && g.name().starts_with(kBarrelNamePrefix) && GuideFlat(t->position(), under) < kSamePlace)
      return &g;
  }
  return nullptr;
}

bool AutoplayerGuide::Steer(engine::World& world, const engine::Vec3& pos, float dt, engine::Pathfinder* pathfinder,
                            int region, engine::Vec2& dir) {
  // SteerTo runs first because it rebuilds goal_ and hasGoal_, which the clock below compares with
  // lastGoal_.
  const bool steering = SteerTo(world, pos, dt, pathfinder, region, dir);
  // The clock of the goal: a new goal starts it again.
  resting_ = std::max(0.f, resting_ - dt);
  if (!hasGoal_) {
    goalTime_ = 0;
  } else if (GuideFlat(goal_, lastGoal_) > kSamePlace) {
    // A goal more than 0.5 away from the last one also ends a running rest, so it counts at once.
    lastGoal_ = goal_, goalTime_ = 0, resting_ = 0;
  } else if (resting_ <= 0 && (goalTime_ += dt) > kGoalSeconds) {
    goalTime_ = 0, resting_ = kGoalRestSeconds;
  }
  return steering;
}

bool AutoplayerGuide::SteerTo(engine::World& world, const engine::Vec3& pos, float dt, engine::Pathfinder* pathfinder,
                              int region, engine::Vec2& dir) {
  // Set anew each frame; a door or unreachable place further down overwrites the barrel's goal.
  hasGoal_ = false;
  if (const engine::GameObject* barrel = Barrel(world)) {
    goal_ = barrel->transform().position();
    hasGoal_ = true;
  }
  engine::Vec3 at(0);
  if (ArrowPlace(world, at) && GuideFlat(at, done_) > kSamePlace && (!hasPlace_ || GuideFlat(at, place_) > kSamePlace)) {
    place_ = at;
    hasPlace_ = true;
    standing_ = walking_ = 0;
    path_.waypoints.clear();
    waypoint_ = 0;
  }
  // Entering a station puts the arrow away; the place is kept until it has been visited.
  if (!hasPlace_ || GuideFlat(place_, done_) <= kSamePlace) return false;
  // The place stays pending here, so the goal holds until DoorAt no longer finds an active door
  // there.
  if (DoorAt(place_)) {
    goal_ = place_;
    hasGoal_ = true;
    return false;
  }

  if (GuideFlat(pos, place_) <= kInPlace) {
    dir = engine::Vec2(0);
    if ((standing_ += dt) >= kStandSeconds) {
      done_ = place_;
      hasPlace_ = false;
      return false;
    }
    return true;
  }
  if ((walking_ += dt) > kWalkSeconds) {
    done_ = place_;
    hasPlace_ = false;
    return false;
  }
  // A path found once is kept until the place changes; while none is found, the search repeats
  // every frame. Without a grid the path stays empty and the walk goes straight to place_.
  if (path_.waypoints.empty() && pathfinder && region != 0) {
    const engine::PathStatus status = pathfinder->FindPath(pos, place_, path_);
    // A station's own pieces may block its centre node: a path ending next to it will do.
    const bool nearEnough = status == engine::PathStatus::Partial && !path_.waypoints.empty() &&
                            GuideFlat(path_.waypoints.back(), place_) <= kNearEnd;
    if (status != engine::PathStatus::Complete && !nearEnough) {
      // Not walkable yet: dig towards it.
      path_.waypoints.clear();
      goal_ = place_;
      hasGoal_ = true;
      return false;
    }
    waypoint_ = 1;
  }
  engine::Vec3 to = place_;
  while (waypoint_ < path_.waypoints.size()) {
    if (waypoint_ + 1 == path_.waypoints.size() || GuideFlat(pos, path_.waypoints[waypoint_]) > kGuideWaypointReached) {
      to = path_.waypoints[waypoint_];
      break;
    }
    ++waypoint_;
  }
  // The last waypoint gives way to the place itself, as a grid point may lie further from it than
  // kInPlace: with 5 waypoints, index 4 already steers to place_.
  if (waypoint_ + 1 >= path_.waypoints.size()) to = place_;
  const engine::Vec2 d(to.x - pos.x, to.z - pos.z);
  dir = d / std::max(1e-4f, glm::length(d));
  return true;
}

}  // namespace game
