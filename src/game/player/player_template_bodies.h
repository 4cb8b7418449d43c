// The collision side of the "Player" template, apart from its render side because the
// collision and render headers cannot meet in one file today (both define engine::Bounds).
#pragma once

#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace game::player_bodies {

// A dynamic body that never tips over and a solid upright capsule 1.5 tall on the feet.
void AddCharacterBody(engine::GameObject& root);
// A trigger sphere (the side volume that senses enemies).
void AddSideVolume(engine::GameObject& obj, float radius, const engine::Vec3& center);

}  // namespace game::player_bodies
