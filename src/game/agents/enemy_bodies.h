// The collision side of the enemy templates, apart from the render side (enemy_templates.cpp)
// because the collision and render headers cannot meet in one file.
#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

namespace game::enemy_bodies {

inline constexpr std::string_view kEnemyLayer = "Enemy";

// On the root: a kinematic body and a trigger capsule of `radius` and `height` (what the
// character's side volume and weapon volumes find), tagged "Enemy", on the "Enemy" layer,
// which meets neither blocks nor the map's solid pieces.
void AddEnemyBody(engine::GameObject& root, float radius, float height);
// On `side`: the trigger sphere of `radius` in which the enemy notices the character.
void AddSideVolume(engine::GameObject& side, float radius);

}  // namespace game::enemy_bodies
