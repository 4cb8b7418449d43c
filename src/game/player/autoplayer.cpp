// The bot's choices and steering. Perception reads the level (positions, the block layer,
// the pathfinding grid); action is only ever keys fed into Input.
#include "game/player/autoplayer.h"

#include <algorithm>
#include <cmath>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_templates.h"
#include "game/player/player_character_controller.h"

namespace game {

namespace {
constexpr float kReach = 1.25f;            // ground distance to a block's centre at which the pick reaches it
constexpr float kBlockHalf = 0.5f;
constexpr float kOreGround = 1.f;  // open ground this near loose ore: the character can touch it
constexpr float kNearOre = 3.f;            // loose ore this close comes before the next block
constexpr float kWaypointReached = 0.3f;
constexpr float kReplanSeconds = 0.5f;     // how often a walk to a block looks for ore close by
constexpr float kStuckSeconds = 0.6f;      // no progress this long: sidestep and plan again
constexpr float kSidestepSeconds = 0.4f;
constexpr float kBlockGiveUpSeconds = 8.f; // walking to one block this long: try another
constexpr float kOreGiveUpSeconds = 4.f;
constexpr float kNoDamageSeconds = 2.f;    // leaning on a block that takes no damage this long: next
constexpr float kSkipForgetSeconds = 10.f;
constexpr float kSearchRadii[] = {4.f, 10.f, 25.f, 60.f};
// Stand-point checks per search, all rings together (bounds the cost): a shut area near the
// character holds many blocks nearer than the open ones, and each of them fails its check.
constexpr size_t kChecksPerSearch = 2000;
constexpr size_t kChecksPerRadius = 48;  // stand-point checks per ring on the way to a goal

float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool LiveBlock(const MiningBlock* b) { return b && b->currentHP > 0 && b->gameObject().activeInHierarchy(); }
bool LiveOre(const CollectableOre* o) { return o && o->CanBeCollected() && o->gameObject().activeInHierarchy(); }
}  // namespace

bool Autoplayer::Skipped(const engine::GameObject& g) const {
  return std::any_of(skipped_.begin(), skipped_.end(), [&g](const auto& s) { return s.Get() == &g; });
}

void Autoplayer::Skip(engine::GameObject& g) {
  skipped_.emplace_back(g);
  target_ = nullptr;
  path_.waypoints.clear();
}

bool Autoplayer::StandPoint(const engine::GameObject& target, bool block, engine::Vec3& out) const {
  const engine::Vec3 at = target.transform().position();
  if (!pathfinder_ || region_ == 0) {
    out = at;
    return true;
  }
  // A node is blocked as soon as its square overlaps a block, so the last free node in front
  // of a face can lie up to one and a half nodes off it: that is as close as the grid gets.
  // Loose ore is taken by touch, so its ground must be nearer: ore heaped on a wall or across
  // one has none. The last steps are walked straight at the target (Steer). Only the nodes
  // that near are looked at, so an unreachable block costs a few dozen reads, not a search.
  const engine::GridGraph& grid = pathfinder_->grid();
  const float reach = block ? kBlockHalf + 1.5f * grid.nodeSize() : kOreGround;
  const engine::NodeCoord lo = grid.WorldToNode(at - engine::Vec3(reach, 0, reach));
  const engine::NodeCoord hi = grid.WorldToNode(at + engine::Vec3(reach, 0, reach));
  float best = reach;
  bool found = false;
  for (int z = lo.z; z <= hi.z; ++z)
    for (int x = lo.x; x <= hi.x; ++x) {
      if (grid.RegionOf(x, z) != region_) continue;
      const engine::Vec3 p = grid.NodeToWorld(x, z);
      if (const float d = Flat(p, at); d <= best) {
        best = d, found = true;
        out = engine::Vec3(p.x, at.y, p.z);
      }
    }
  return found;
}

bool Autoplayer::NearOre(const engine::Vec3& from) {
  replan_ = kReplanSeconds;
  for (const engine::Transform* t : MiningBlock::OresContainer().transform().children()) {
    const engine::GameObject& g = t->gameObject();
    if (Flat(t->position(), from) <= kNearOre && LiveOre(g.GetComponent<CollectableOre>()) && !Skipped(g)) return true;
  }
  return false;
}

template <class Pick>
void Autoplayer::PickTowards(engine::World& world, const engine::Vec3& goal, Pick& pick) {
  const uint32_t mask = 1u << EnsureBlockLayer();
  auto& physics = engine::PhysicsWorld::Get(world);
  const size_t ores = candidates_.size();
  for (float r : kSearchRadii) {
    physics.OverlapSphere(goal, r, mask, found_, engine::QueryTriggers::Ignore);
    candidates_.resize(ores);
    for (engine::Collider* c : found_) {
      MiningBlock* b = c->gameObject().GetComponent<MiningBlock>();
      if (LiveBlock(b) && !Skipped(b->gameObject())) candidates_.push_back({&b->gameObject(), Flat(b->transform().position(), goal), true});
    }
    std::sort(candidates_.begin() + static_cast<std::ptrdiff_t>(ores), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    const size_t end = std::min(candidates_.size(), ores + kChecksPerRadius);
    for (size_t i = ores; i < end && !target_.Get(); ++i) pick(candidates_[i]);
    if (target_.Get()) break;
  }
  candidates_.resize(ores);
}

bool Autoplayer::Choose(engine::World& world, const engine::Vec3& from) {
  target_ = nullptr;
  path_.waypoints.clear();
  waypoint_ = 0;
  targetTime_ = 0;
  lastHp_ = -1;
  replan_ = kReplanSeconds;

  // Loose ore, nearest first.
  candidates_.clear();
  for (const engine::Transform* t : MiningBlock::OresContainer().transform().children()) {
    engine::GameObject& g = t->gameObject();
    if (!LiveOre(g.GetComponent<CollectableOre>()) || Skipped(g)) continue;
    candidates_.push_back({&g, Flat(t->position(), from), false});
  }
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  const size_t ores = candidates_.size();

  engine::Vec3 stand(0);
  auto pick = [&](const Candidate& c) {
    if (!StandPoint(*c.object, c.block, stand)) return false;
    target_ = c.object;
    targetIsBlock_ = c.block;
    stand_ = stand;
    return true;
  };
  for (size_t i = 0; i < ores && candidates_[i].distance <= kNearOre; ++i)
    if (pick(candidates_[i])) break;

  // The tutorial points at a place not walkable yet: the block nearest to it that can be
  // walked to, so that the digging runs straight there.
  if (!target_.Get() && guide_.goal()) PickTowards(world, *guide_.goal(), pick);

  // Else the nearest block the character can walk to, ring by ring.
  if (!target_.Get()) {
    const uint32_t mask = 1u << EnsureBlockLayer();
    auto& physics = engine::PhysicsWorld::Get(world);
    float inner = -1;  // each ring checks only the blocks the rings inside it did not hold
    size_t checks = 0;
    for (float r : kSearchRadii) {
      physics.OverlapSphere(from, r, mask, found_, engine::QueryTriggers::Ignore);
      candidates_.resize(ores);
      for (engine::Collider* c : found_) {
        MiningBlock* b = c->gameObject().GetComponent<MiningBlock>();
        if (!LiveBlock(b) || Skipped(b->gameObject())) continue;
        const engine::Vec3 at = b->transform().position();
        if (Flat(at, from) <= inner) continue;
        // A door the wallet can pay but not reach: the blocks on the way to it come first.
        const engine::Vec3* goal = guide_.goal() ? guide_.goal() : pay_.goal();
        candidates_.push_back({&b->gameObject(), Flat(at, from) + (goal ? Flat(at, *goal) : 0.f), true});
      }
      std::sort(candidates_.begin() + static_cast<std::ptrdiff_t>(ores), candidates_.end(),
                [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
      for (size_t i = ores; i < candidates_.size() && !target_.Get() && checks < kChecksPerSearch; ++i, ++checks)
        pick(candidates_[i]);
      if (target_.Get()) break;
      inner = r;
    }
  }

  // Else any ore left in the area.
  for (size_t i = 0; !target_.Get() && i < ores; ++i) pick(candidates_[i]);

  engine::GameObject* target = target_.Get();
  if (!target) return false;
  if (pathfinder_ && region_ != 0) {
    if (pathfinder_->FindPath(from, stand_, path_) == engine::PathStatus::None) {
      Skip(*target);
      return false;
    }
    waypoint_ = 1;
  }
  return true;
}

engine::Vec2 Autoplayer::Steer(const engine::Vec3& pos) {
  engine::Vec3 to = stand_;
  const auto& wp = path_.waypoints;
  while (waypoint_ < wp.size()) {
    const bool last = waypoint_ + 1 == wp.size();
    if (last || Flat(pos, wp[waypoint_]) > kWaypointReached) {
      to = wp[waypoint_];
      break;
    }
    ++waypoint_;
  }
  // At the stand point the grid has no more to say: walk on into the block (or onto the ore).
  if (const engine::GameObject* target = target_.Get(); target && Flat(pos, stand_) <= kWaypointReached)
    to = target->transform().position();
  engine::Vec2 dir(to.x - pos.x, to.z - pos.z);
  return dir / std::max(1e-4f, glm::length(dir));
}

void Autoplayer::Hold(engine::World& world, engine::Vec2 dir) {
  engine::Input* in = world.GetSystem<engine::Input>();
  if (!in) return;
  // Eight directions: the keyboard's own resolution.
  const bool right = dir.x > 0.38f, left = dir.x < -0.38f, up = dir.y > 0.38f, down = dir.y < -0.38f;
  auto set = [&](engine::Key k, bool on) {
    if (on != in->GetKey(k)) on ? in->KeyDown(k) : in->KeyUp(k);
  };
  set(engine::Key::D, right);
  set(engine::Key::A, left);
  set(engine::Key::W, up);
  set(engine::Key::S, down);
  held_ = engine::Vec2(right ? 1.f : left ? -1.f : 0.f, up ? 1.f : down ? -1.f : 0.f);
}

void Autoplayer::Tick(engine::World& world, float dt) {
  const bool choosingSkill = skills_.Tick(world, dt);
  if (buttons_.Tick(world, dt) || choosingSkill) return Hold(world, engine::Vec2(0));
  tasks_.Tick(world, dt);
  engine::GameObject* player = player_.Get();
  if (!player || !player->activeInHierarchy()) {
    auto* pcc = world.FindObjectOfType<PlayerCharacterController>();
    player = pcc ? &pcc->gameObject() : nullptr;
    player_ = player;
    if (!player) return Hold(world, engine::Vec2(0));
  }
  const engine::Vec3 pos = player->transform().position();
  if (auto* pcc = player->GetComponent<PlayerCharacterController>()) {
    engine::Vec2 dir(0);
    if (combat_.Steer(world, *pcc, dt, dir)) return Hold(world, dir);
  }

  if ((skipClear_ -= dt) <= 0) {
    skipped_.clear();
    skipClear_ = kSkipForgetSeconds;
  }

  // The character's area on the grid (none before the level's grid exists).
  pathfinder_ = world.GetSystem<engine::Pathfinder>();
  region_ = 0;
  if (pathfinder_ && pathfinder_->hasSurface() && !pathfinder_->grid().empty()) {
    const engine::GridGraph& grid = pathfinder_->grid();
    const engine::NodeCoord n = grid.WorldToNode(pos);
    region_ = grid.RegionOf(n);
    if (region_ == 0)
      if (const auto near = grid.NearestWalkable(pos)) region_ = grid.RegionOf(*near);
  }
  if (region_ == 0) pathfinder_ = nullptr;

  engine::Vec2 guideDir(0);
  if (guide_.Steer(world, pos, dt, pathfinder_, region_, guideDir)) return Hold(world, guideDir);
  // The highlighted barrel is the next block, once it can be reached.
  if (engine::GameObject* barrel = guide_.goal() ? guide_.Barrel(world) : nullptr;
      barrel && target_.Get() != barrel && !Skipped(*barrel))
    if (StandPoint(*barrel, true, stand_) && (!pathfinder_ || pathfinder_->FindPath(pos, stand_, path_) != engine::PathStatus::None)) {
      target_ = barrel, targetIsBlock_ = true, waypoint_ = 1, targetTime_ = 0, lastHp_ = -1;
    }
  engine::Vec2 payDir(0);
  if (pay_.Steer(pos, dt, pathfinder_, region_, payDir)) return Hold(world, payDir);
  engine::Vec2 shop(0);
  // While the tutorial points at a door or a barrel, that comes first: ore spent at a
  // station on the way would keep the door shut.
  if (!guide_.goal() && shopper_.Tick(world, pos, dt, pathfinder_, shop)) return Hold(world, shop);
  engine::Vec2 pickup(0);
  if (pickups_.Tick(world, pos, dt, pathfinder_, pickup)) return Hold(world, pickup);

  engine::GameObject* target = target_.Get();
  const bool live = target && (target == guide_.Barrel(world) ||
                               (targetIsBlock_ ? LiveBlock(target->GetComponent<MiningBlock>())
                                               : LiveOre(target->GetComponent<CollectableOre>())));
  const MiningBlock* block = live && targetIsBlock_ ? target->GetComponent<MiningBlock>() : nullptr;
  const bool leaning = block && Flat(target->transform().position(), pos) <= kReach;
  // On the way to a block, loose ore that turns up close by is picked up first.
  const bool oreNearby = live && block && !leaning && (replan_ -= dt) <= 0 && NearOre(pos);
  if (!live || oreNearby) {
    if (!Choose(world, pos)) return Hold(world, engine::Vec2(0));
    target = target_.Get();
    block = targetIsBlock_ ? target->GetComponent<MiningBlock>() : nullptr;
  }

  if (block && Flat(target->transform().position(), pos) <= kReach) {
    // In reach: lean into the block, so that the model faces it and the pick lands. A
    // block that does not lose hit points for a while is out of the pick's way: next.
    if (block->currentHP != lastHp_) lastHp_ = block->currentHP, targetTime_ = 0;
    stuckTime_ = 0;
    lastPos_ = pos;
    const engine::Vec3 tp = target->transform().position();
    engine::Vec2 dir(tp.x - pos.x, tp.z - pos.z);
    if ((targetTime_ += dt) > kNoDamageSeconds) Skip(*target);
    return Hold(world, dir / std::max(1e-4f, glm::length(dir)));
  }

  if ((targetTime_ += dt) > (block ? kBlockGiveUpSeconds : kOreGiveUpSeconds)) {
    Skip(*target);
    return Hold(world, engine::Vec2(0));
  }

  engine::Vec2 dir = Steer(pos);
  const float moved = Flat(pos, lastPos_);
  lastPos_ = pos;
  if (sidestep_ > 0) {
    sidestep_ -= dt;
    dir = engine::Vec2(-dir.y, dir.x) * sideSign_;
    if (sidestep_ <= 0 && pathfinder_) {  // walk on from where the sidestep ended
      pathfinder_->FindPath(pos, stand_, path_);
      waypoint_ = 1;
    }
  } else if (dt > 0 && moved < 0.2f * dt) {
    if ((stuckTime_ += dt) > kStuckSeconds) {
      stuckTime_ = 0;
      sidestep_ = kSidestepSeconds;
      sideSign_ = -sideSign_;
    }
  } else {
    stuckTime_ = 0;
  }
  Hold(world, dir);
}

}  // namespace game
