#include "game/player/autoplayer_combat.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/agents/base_enemy.h"
#include "game/core/game_data.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/map/portal_controller.h"
#include "game/player/player_character_controller.h"

namespace game {
namespace {

constexpr float kPathReplanSeconds = 1.f;
constexpr float kPathWaypointReach = 0.35f;

float GroundDistance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

engine::Vec2 Toward(const engine::Vec3& from, const engine::Vec3& to) {
  engine::Vec2 d(to.x - from.x, to.z - from.z);
  const float len = glm::length(d);
  return len > 1e-4f ? d / len : engine::Vec2(0);
}

}  // namespace

bool AutoplayerCombat::WalkTo(engine::World& world, const engine::Vec3& from, const engine::Vec3& goal, float dt,
                              engine::Vec2& dir) {
  auto* pf = world.GetSystem<engine::Pathfinder>();
  if ((replan_ -= dt) <= 0 || GroundDistance(goal, goal_) > 0.5f || path_.waypoints.empty()) {
    replan_ = kPathReplanSeconds;
    goal_ = goal;
    waypoint_ = 1;
    if (!pf || pf->FindPath(from, goal, path_) == engine::PathStatus::None) {
      path_.waypoints.clear();
      dir = Toward(from, goal);
      return true;
    }
  }
  const auto& wp = path_.waypoints;
  while (waypoint_ + 1 < wp.size() && GroundDistance(from, wp[waypoint_]) < kPathWaypointReach) ++waypoint_;
  dir = Toward(from, waypoint_ < wp.size() ? wp[waypoint_] : goal);
  return true;
}

bool AutoplayerCombat::Steer(engine::World& world, PlayerCharacterController& pcc, float dt, engine::Vec2& dir) {
  if (GameData::Instantce().gmaeState != GmaeState::Start || pcc.is_die) return false;
  const engine::Vec3 pos = pcc.transform().position();

  // The character's area of the pathfinding grid, 0 when there is none.
  auto* pf = world.GetSystem<engine::Pathfinder>();
  const engine::GridGraph* grid = pf && pf->hasSurface() && !pf->grid().empty() ? &pf->grid() : nullptr;
  const int region = grid ? grid->RegionNear(pos) : 0;

  // The open portal, walked to (through the blocks in the way: the pick clears them). When the
  // walk stops getting closer (a door still shut between), the portal waits a while and the
  // rest goes on: the door gets paid.
  portalRest_ = std::fmax(0.f, portalRest_ - dt);
  if (PortalController* portal = PortalController::Instance.Get();
      portal && !portal->is_lock && !portal->is_next && portal->gameObject().activeInHierarchy() && portalRest_ <= 0) {
    const float d = GroundDistance(pos, portal->transform().position());
    if (d < portalBest_ - 1.f) portalBest_ = d, portalStall_ = 0;
    if ((portalStall_ += dt) <= kPortalStallSeconds) return WalkTo(world, pos, portal->transform().position(), dt, dir);
    portalRest_ = kPortalRestSeconds;
    portalBest_ = 1e9f;
    portalStall_ = 0;
  }

  // What is around: awake, live enemies only, on the character's side of walls and closed
  // doors (one beyond them can neither be fought nor come over).
  int near = 0;
  bool boss = false;
  float nearest = 1e9f, safe = 1e9f;
  engine::Vec3 threat(0);
  float bossLife = 0;  // the share of its hit points the nearest awake boss has left
  if (engine::GameObject* box = MapModel::Instantce().enemyBox.Get())
    for (engine::Transform* t : box->transform().children()) {
      const BaseEnemy* e = t->gameObject().GetComponent<BaseEnemy>();
      if (!e || e->is_die || e->is_sleep || !t->gameObject().activeInHierarchy()) continue;
      const float d = GroundDistance(t->position(), pos);
      if (region != 0 && d <= 2 * kSafeRange && grid->RegionNear(t->position()) != region) continue;
      if (d < nearest) threat = t->position();
      safe = std::fmin(safe, d);
      nearest = std::fmin(nearest, d);
      if (d <= kNearRange) ++near;
      if (e->is_boss && d <= kBossRange) {
        boss = true;
        bossLife = std::fmax(bossLife, e->max_hp > 0 ? e->current_hp / e->max_hp : 1.f);
      }
    }
  const float hp = pcc.max_hp > 0 ? pcc.current_hp / pcc.max_hp : 1.f;
  if (hp > braveBelow_) braveBelow_ = -1;  // healed: careful again
  const bool danger = braveBelow_ < 0 &&
                      ((boss && hp < kBossFear && bossLife >= hp) || (near >= 2 && hp < kCrowdFear) || (near >= 1 && hp < kAnyFear));
  if (danger) retreating_ = true;
  unhurt_ = hp < lastHp_ ? 0 : unhurt_ + dt;
  if (hp > lastHp_) retreatTime_ = 0;  // retreats count as hopeless only while nothing heals
  lastHp_ = hp;
  if (retreating_) {
    // Over once nothing is near, or once healed (a health pack).
    if (!danger && (safe > kSafeRange || hp >= kBossFear)) {
      retreating_ = false;
      return false;
    }
    if ((retreatTime_ += dt) > kHopelessRetreatSeconds) {
      retreating_ = false;
      braveBelow_ = hp;
      return false;
    }
    MapView* map = MapModel::Instantce().mapView.Get();
    engine::GameObject* bridge = map ? map->Bridge_Large.Get() : nullptr;
    if (!bridge) return false;
    if (GameData::Instantce().player_is_bridge && GroundDistance(pos, bridge->transform().position()) < 1.f) {
      dir = engine::Vec2(0);
      return true;
    }
    WalkTo(world, pos, bridge->transform().position(), dt, dir);
    // A way home that leads past the enemy first is no escape: straight away from it instead.
    const engine::Vec2 toThreat = Toward(pos, threat);
    if (nearest <= kNearRange && unhurt_ < kUnchasedSeconds && glm::dot(dir, toThreat) > 0.3f) dir = -toThreat;
    return true;
  }
  if (nearest <= kFightRange) {
    dir = engine::Vec2(0);
    return true;
  }
  return false;
}

}  // namespace game
