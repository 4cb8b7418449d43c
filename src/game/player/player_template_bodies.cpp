/*
 * Gives already created player objects their physics: a rotation-locked body with a solid capsule
 * for the root, and trigger spheres for sensing.
 */
#include "game/player/player_template_bodies.h"

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/rigidbody.h"

namespace game::player_bodies {

void AddCharacterBody(engine::GameObject& root) {
  auto& rb = root.AddComponent<engine::Rigidbody>();
  // The model turns, the body never does.
  rb.SetConstraints(engine::kFreezeRotation);
  auto& capsule = root.AddComponent<engine::CapsuleCollider>();
  capsule.SetRadius(0.32f);
  capsule.SetHeight(1.5f);
  // Half of the 1.5 height, so the capsule's lowest point is at the object's origin.
  capsule.SetCenter(engine::Vec3(0, 0.75f, 0));
}

void AddSideVolume(engine::GameObject& obj, float radius, const engine::Vec3& center) {
  auto& sphere = obj.AddComponent<engine::SphereCollider>();
  sphere.SetTrigger(true);
  sphere.SetRadius(radius);
  sphere.SetCenter(center);
}

}  // namespace game::player_bodies
