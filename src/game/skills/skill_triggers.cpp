// Index: QLYJ_Collider (probe, growth, wall), FWGJTrigger, MiniBlockTrigger, the bodies
#include "game/skills/skill_triggers.h"

#include <algorithm>
#include <utility>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/agents/base_enemy.h"
#include "game/map/map_bodies.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_templates.h"
#include "game/skills/player_skill.h"

namespace game {
namespace {

using engine::Vec3;

constexpr std::string_view kAuraLayer = "SkillAura";
const Vec3 kRestScale(QLYJ_Collider::kWidth, 1, 0);

// The nearest distance along `dir` from `origin` of a box's corners (0 when it reaches behind).
float NearestAlong(const engine::ColliderBounds& b, const Vec3& origin, const Vec3& dir) {
  float best = 1e30f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    best = std::min(best, glm::dot(c - origin, dir));
  }
  return std::max(best, 0.f);
}

}  // namespace

// --- QLYJ_Collider -------------------------------------------------------------------------

void QLYJ_Collider::Awake() {
  block_list.reserve(kCapacity);
  wallLayer_ = map_bodies::EnsureLayer(map_bodies::kWallLayer);
  doorLayer_ = map_bodies::EnsureLayer(map_bodies::kDoorLayer);
  blockLayer_ = EnsureBlockLayer();
}

void QLYJ_Collider::CheckUpSetBlock(float length, std::function<void(const BlockRefList&)> answer) {
  action = std::move(answer);
  block_list.clear();
  target_ = 2 * length;
  elapsed_ = 0;
  growing_ = true;
  transform().SetLocalScale(kRestScale);
  gameObject().SetActive(true);
}

void QLYJ_Collider::Update() {
  if (!growing_) return;
  elapsed_ += world().time().deltaTime;
  // Full length one collision step before the answer, so the blocks at the far end are met
  // first, and the answer still comes by kGrowSeconds: a swing at the doubled clip speed lands
  // soon after that, and hits what was delivered.
  const float grow = std::max(kGrowSeconds - world().time().fixedDeltaTime, 1e-3f);
  const float u = std::min(elapsed_ / grow, 1.f);
  // Fast at first, settling at the end, as the engine's default tween eases.
  const float eased = u * (2 - u);
  transform().SetLocalScale(Vec3(kWidth, 1, target_ * eased));
  if (elapsed_ >= kGrowSeconds - 1e-4f) End();
}

void QLYJ_Collider::OnTriggerEnter(engine::Collider& other) {
  if (!growing_) return;
  engine::GameObject& obj = other.gameObject();
  const int layer = obj.layer();
  if (layer == wallLayer_ || layer == doorLayer_) {
    // Blocks met in the same step as the wall but beyond it are behind the wall.
    const Vec3 origin = transform().position();
    const Vec3 dir = transform().forward();
    const float wall = NearestAlong(other.bounds(), origin, dir);
    std::erase_if(block_list, [&](const engine::WeakRef<engine::GameObject>& r) {
      const engine::GameObject* b = r.Get();
      return !b || glm::dot(b->transform().position() - origin, dir) > wall;
    });
    End();
    return;
  }
  if (layer != blockLayer_ || !obj.GetComponent<MiningBlock>()) return;
  block_list.emplace_back(&obj);
}

void QLYJ_Collider::End() {
  growing_ = false;
  gameObject().SetActive(false);
  transform().SetLocalScale(kRestScale);
  if (action) action(block_list);
}

// --- FWGJTrigger ---------------------------------------------------------------------------

void FWGJTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Enemy")) return;
  if (BaseEnemy* e = other.gameObject().GetComponent<BaseEnemy>()) e->beAttack(PlayerSkill::kFwgjDamage);
}

// --- MiniBlockTrigger ----------------------------------------------------------------------

void MiniBlockTrigger::Awake() {
  side_block_list.reserve(kCapacity);
  blockLayer_ = EnsureBlockLayer();
}

void MiniBlockTrigger::OnEnable() { side_block_list.clear(); }

void MiniBlockTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& obj = other.gameObject();
  if (obj.layer() != blockLayer_ || !obj.GetComponent<MiningBlock>()) return;
  side_block_list.emplace_back(&obj);
}

// --- bodies --------------------------------------------------------------------------------

namespace skill_bodies {

int EnsureAuraLayer() { return map_bodies::EnsureLayer(kAuraLayer); }

namespace {
// The aura meets enemies only: pairs with blocks and the map's bodies would cost trigger checks.
void IgnoreMapLayers(engine::GameObject& obj) {
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Get(obj.world());
  const int layer = EnsureAuraLayer();
  physics.IgnoreLayerCollision(layer, EnsureBlockLayer());
  for (std::string_view name : {map_bodies::kWallLayer, map_bodies::kDoorLayer, map_bodies::kMountainLayer,
                                map_bodies::kGroundLayer})
    physics.IgnoreLayerCollision(layer, map_bodies::EnsureLayer(name));
  physics.IgnoreLayerCollision(layer, layer);
  physics.IgnoreLayerCollision(layer, 0);  // the character and the loose ore
}
}  // namespace

void AddProbeVolume(engine::GameObject& obj) {
  auto& box = obj.AddComponent<engine::BoxCollider>();
  box.SetTrigger(true);
  box.SetCenter(Vec3(0, 0.5f, 0.5f));
  box.SetSize(Vec3(1, 0.9f, 1));
}

void AddAuraVolume(engine::GameObject& obj, float radius) {
  obj.SetLayer(EnsureAuraLayer());
  IgnoreMapLayers(obj);
  auto& sphere = obj.AddComponent<engine::SphereCollider>();
  sphere.SetTrigger(true);
  sphere.SetRadius(radius);
  sphere.SetCenter(Vec3(0, 0.6f, 0));
}

void AddVortexVolume(engine::GameObject& obj, float radius) {
  auto& sphere = obj.AddComponent<engine::SphereCollider>();
  sphere.SetTrigger(true);
  sphere.SetRadius(radius);
  sphere.SetCenter(Vec3(0, 0.5f, 0));
}

}  // namespace skill_bodies

}  // namespace game
