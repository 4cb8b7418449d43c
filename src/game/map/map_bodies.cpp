/*
 * Gives objects supplied by the caller box or capsule colliders; a solid box also moves its object
 * to a named layer, which is looked up or defined on the spot.
 */
#include "game/map/map_bodies.h"

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"

namespace game::map_bodies {

int EnsureLayer(std::string_view name) {
  int layer = engine::LayerMask::NameToLayer(name);
  if (layer >= 0) return layer;
  // An empty index whose definition is refused is passed over too. With 9 named and 10 empty, a
  // new name lands on 10.
  for (int i = 9; i < engine::LayerMask::kLayerCount; ++i)
    if (engine::LayerMask::LayerToName(i).empty() && engine::LayerMask::DefineLayer(i, name)) return i;
  engine::LogError("[MapView] no free layer for \"" + std::string(name) + "\"; its colliders stay on Default");
  return 0;
}

void AddSolidBox(engine::GameObject& obj, const engine::Vec3& center, const engine::Vec3& size,
                 std::string_view layer) {
  auto& box = obj.AddComponent<engine::BoxCollider>();
  box.SetCenter(center);
  box.SetSize(size);
  // The layer belongs to the object, not to the box, so a second solid box on the same object
  // replaces the first one's layer.
  obj.SetLayer(EnsureLayer(layer));
}

void AddTriggerBox(engine::GameObject& obj, const engine::Vec3& center, const engine::Vec3& size) {
  auto& box = obj.AddComponent<engine::BoxCollider>();
  box.SetCenter(center);
  box.SetSize(size);
  box.SetTrigger(true);
}

void AddTriggerCapsule(engine::GameObject& obj, const engine::Vec3& center, float radius, float height) {
  auto& capsule = obj.AddComponent<engine::CapsuleCollider>();
  capsule.SetCenter(center);
  capsule.SetRadius(radius);
  capsule.SetHeight(height);
  capsule.SetTrigger(true);
}

}  // namespace game::map_bodies
