/*
 * Puts colliders, bodies and layers on the objects that the template builders hand in. Both box
 * helpers take their layer from EnsureBlockLayer, so they work whether or not it was named
 * beforehand.
 */
#include "game/mining/mining_template_bodies.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "game/mining/mining_templates.h"

namespace game {

// Looks the name up first: a "Block" layer already named at another index keeps that index, so use
// the returned value, not kBlockLayerIndex.
int EnsureBlockLayer() {
  int layer = engine::LayerMask::NameToLayer("Block");
  if (layer >= 0) return layer;
  if (!engine::LayerMask::DefineLayer(kBlockLayerIndex, "Block")) {
    engine::LogError("[MiningBlock] cannot name layer " + std::to_string(kBlockLayerIndex) +
                     " \"Block\"; blocks stay on the default layer");
    return 0;
  }
  return kBlockLayerIndex;
}

namespace template_bodies {

namespace {
constexpr float kPickupRadius = 0.11f;   // solid sphere, before the pickup's 1.5 scale
constexpr float kTouchRadius = 0.55f;    // trigger sphere of the touch child: forgiving, ore often rests against a block
}  // namespace

void AddBlockCollider(engine::GameObject& root) {
  auto& box = root.AddComponent<engine::BoxCollider>();
  // Half the height as centre makes the unit box span y 0 to 1.
  box.SetCenter(engine::Vec3(0, 0.5f, 0));
  box.SetSize(engine::Vec3(1));
  root.SetLayer(EnsureBlockLayer());
}

void AddBarrelCollider(engine::GameObject& root, const engine::Vec3& center, const engine::Vec3& size) {
  auto& box = root.AddComponent<engine::BoxCollider>();
  box.SetCenter(center);
  box.SetSize(size);
  root.SetLayer(EnsureBlockLayer());
}

void AddPickupBody(engine::GameObject& root, engine::GameObject& touch) {
  auto& rb = root.AddComponent<engine::Rigidbody>();
  rb.SetDrag(1.f);
  root.AddComponent<engine::SphereCollider>().SetRadius(kPickupRadius);
  // Being on the child, which BuildOre switches off, the trigger can be off while the root's solid
  // sphere still collides.
  auto& trigger = touch.AddComponent<engine::SphereCollider>();
  trigger.SetRadius(kTouchRadius);
  trigger.SetTrigger(true);
}

}  // namespace template_bodies
}  // namespace game
