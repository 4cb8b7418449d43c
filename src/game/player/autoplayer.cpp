// The bot's steering. Perception reads the level (positions, the block layer); action is
// only ever keys fed into Input.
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
constexpr float kStuckSeconds = 0.6f;      // no progress this long: sidestep
constexpr float kSidestepSeconds = 0.5f;
constexpr float kGiveUpSeconds = 6.f;      // walking to one block this long: try another
constexpr float kSkipForgetSeconds = 12.f;
constexpr float kOreGiveUpSeconds = 1.5f;
constexpr float kNoDamageSeconds = 2.f;    // leaning on a block that takes no damage this long: next
constexpr float kSearchRadii[] = {3.f, 8.f, 20.f, 45.f};

float Flat(const engine::Vec3& a, const engine::Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
// The block's ground position (the block's object is at its base; the centre is above).
engine::Vec3 BlockPos(const engine::GameObject& g) { return g.transform().position(); }
}  // namespace

bool Autoplayer::Skipped(const engine::GameObject& g) const {
  return std::any_of(skipped_.begin(), skipped_.end(), [&g](const auto& s) { return s.Get() == &g; });
}

engine::GameObject* Autoplayer::FindTarget(engine::World& world, const engine::Vec3& from) {
  const uint32_t mask = 1u << EnsureBlockLayer();
  auto& physics = engine::PhysicsWorld::Get(world);
  for (float r : kSearchRadii) {
    physics.OverlapSphere(from, r, mask, found_, engine::QueryTriggers::Ignore);
    engine::GameObject* best = nullptr;
    float bestD = 1e9f;
    for (engine::Collider* c : found_) {
      MiningBlock* b = c->gameObject().GetComponent<MiningBlock>();
      if (!b || b->currentHP <= 0 || !b->gameObject().activeInHierarchy()) continue;
      engine::GameObject* g = &b->gameObject();
      if (Skipped(*g)) continue;
      const float d = Flat(BlockPos(*g), from);
      if (d < bestD) bestD = d, best = g;
    }
    if (best) return best;
  }
  // No block left in sight: sweep up the loose ore. (Detours for ore between blocks cost
  // more blocks than they bring in: the ore waits on the ground.)
  engine::GameObject* ore = nullptr;
  float oreD = 1e9f;
  for (const engine::Transform* t : MiningBlock::OresContainer().transform().children()) {
    const CollectableOre* o = t->gameObject().GetComponent<CollectableOre>();
    if (!o || !o->CanBeCollected() || !t->gameObject().activeInHierarchy() || Skipped(t->gameObject())) continue;
    const float d = Flat(t->position(), from);
    if (d < oreD) oreD = d, ore = &t->gameObject();
  }
  return ore;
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
  engine::GameObject* player = player_.Get();
  if (!player || !player->activeInHierarchy()) {
    auto* pcc = world.FindObjectOfType<PlayerCharacterController>();
    player = pcc ? &pcc->gameObject() : nullptr;
    player_ = player;
    if (!player) return Hold(world, engine::Vec2(0));
  }
  const engine::Vec3 pos = player->transform().position();

  if ((skipClear_ -= dt) <= 0) {
    skipped_.clear();
    skipClear_ = kSkipForgetSeconds;
  }

  engine::GameObject* target = target_.Get();
  const MiningBlock* tb = target ? target->GetComponent<MiningBlock>() : nullptr;
  const CollectableOre* to = target && !tb ? target->GetComponent<CollectableOre>() : nullptr;
  const bool live = target && target->activeInHierarchy() && ((tb && tb->currentHP > 0) || (to && to->CanBeCollected()));
  if (!live) {
    target = FindTarget(world, pos);
    target_ = target;
    tb = target ? target->GetComponent<MiningBlock>() : nullptr;
    to = target && !tb ? target->GetComponent<CollectableOre>() : nullptr;
    lastHp_ = -1;
    targetTime_ = 0;
    stuckTime_ = 0;
  }
  if (!target) return Hold(world, engine::Vec2(0));

  const engine::Vec3 tp = BlockPos(*target);
  const float dist = Flat(tp, pos);
  engine::Vec2 dir(tp.x - pos.x, tp.z - pos.z);
  dir /= std::max(1e-4f, glm::length(dir));
  if (tb && dist <= kReach) {
    // In reach: lean into the block, so that the model faces it and the pick lands. A
    // block that does not lose hit points for a while is out of the pick's way: next.
    if (tb->currentHP != lastHp_) lastHp_ = tb->currentHP, targetTime_ = 0;
    stuckTime_ = 0;
    lastPos_ = pos;
    if ((targetTime_ += dt) > kNoDamageSeconds) {
      skipped_.emplace_back(*target);
      target_ = nullptr;
    }
    return Hold(world, dir);
  }

  targetTime_ += dt;
  // Ore that a walk over does not pick up (out of the touch's reach) is left behind soon.
  if (targetTime_ > (to ? kOreGiveUpSeconds : kGiveUpSeconds) || (to && dist < 0.2f)) {
    skipped_.emplace_back(*target);
    target_ = nullptr;
    return Hold(world, engine::Vec2(0));
  }

  const float moved = Flat(pos, lastPos_);
  lastPos_ = pos;
  if (sidestep_ > 0) {
    sidestep_ -= dt;
    dir = engine::Vec2(-dir.y, dir.x) * sideSign_;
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
