/*
 * Gives an enemy its collision shapes, all of them triggers. The root gets a kinematic body with a
 * capsule, and a separate child gets the sphere whose contacts drive the AI. Both objects go on
 * one layer, and AddEnemyBody switches off that layer's pairs with blocks, map pieces and itself,
 * which covers the sphere as well.
 */
#include "game/agents/enemy_bodies.h"

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/rigidbody.h"
#include "game/map/map_bodies.h"
#include "game/mining/mining_templates.h"

namespace game::enemy_bodies {

void AddEnemyBody(engine::GameObject& root, float radius, float height) {
  root.SetTag("Enemy");
  const int layer = map_bodies::EnsureLayer(kEnemyLayer);
  root.SetLayer(layer);
  auto& rb = root.AddComponent<engine::Rigidbody>();
  rb.SetKinematic(true);
  rb.SetConstraints(engine::kFreezeRotation);
  auto& capsule = root.AddComponent<engine::CapsuleCollider>();
  capsule.SetTrigger(true);
  capsule.SetRadius(radius);
  capsule.SetHeight(height);
  // The root's origin is at the feet, so the centre sits at half the height: 1.2 for a capsule 2.4
  // high.
  capsule.SetCenter(engine::Vec3(0, height * 0.5f, 0));
  // An enemy walks its paths through nothing solid: pairs with blocks and walls would only
  // cost trigger checks.
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Get(root.world());
  physics.IgnoreLayerCollision(layer, EnsureBlockLayer());
  for (std::string_view name : {map_bodies::kWallLayer, map_bodies::kDoorLayer, map_bodies::kMountainLayer,
                                map_bodies::kGroundLayer})
    physics.IgnoreLayerCollision(layer, map_bodies::EnsureLayer(name));
  physics.IgnoreLayerCollision(layer, layer);
}

void AddSideVolume(engine::GameObject& side, float radius) {
  side.SetLayer(map_bodies::EnsureLayer(kEnemyLayer));
  auto& sphere = side.AddComponent<engine::SphereCollider>();
  sphere.SetTrigger(true);
  sphere.SetRadius(radius);
  sphere.SetCenter(engine::Vec3(0, 0.6f, 0));
}

}  // namespace game::enemy_bodies
