// The collision side of the map's templates and scene objects: solid boxes on the map's
// layers and the trigger volumes. Kept apart from the render side (map_templates.cpp,
// map_scene.cpp) so that neither needs the other's engine headers.
//
// Layers: "Wall", "Door", "Mountain" and "Ground" are named on first use at the first free layer
// from 9 up (8 is the blocks' "Block"); a layer already named so is reused.
#pragma once

#include <string_view>

#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace game::map_bodies {

inline constexpr std::string_view kWallLayer = "Wall";
inline constexpr std::string_view kDoorLayer = "Door";
inline constexpr std::string_view kMountainLayer = "Mountain";
inline constexpr std::string_view kGroundLayer = "Ground";

// The index of the named layer, naming it when nobody has (0 with a logged error when
// every layer is taken).
int EnsureLayer(std::string_view name);

// A solid box collider (centre and size in the object's local units); the object moves to
// `layer`.
void AddSolidBox(engine::GameObject& obj, const engine::Vec3& center, const engine::Vec3& size, std::string_view layer);
// A trigger box on the object's own layer.
void AddTriggerBox(engine::GameObject& obj, const engine::Vec3& center, const engine::Vec3& size);
// An upright trigger capsule (the portal's volume).
void AddTriggerCapsule(engine::GameObject& obj, const engine::Vec3& center, float radius, float height);

}  // namespace game::map_bodies
