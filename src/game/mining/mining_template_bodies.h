// The collision side of the mining templates, built apart from their render side (the
// engine's render and collision headers do not yet go into one file: both define
// engine::Bounds). Internal to game/mining.
#pragma once

#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace game::template_bodies {

// A solid box over the block's cell (1 × 1 × 1, standing on y = 0) on the "Block" layer.
void AddBlockCollider(engine::GameObject& root);
// A solid box (centre and size in the object's local units) on the "Block" layer: a barrel.
void AddBarrelCollider(engine::GameObject& root, const engine::Vec3& center, const engine::Vec3& size);
// The pickup's dynamic body with a small solid sphere on `root`, and the trigger sphere on
// its touch child.
void AddPickupBody(engine::GameObject& root, engine::GameObject& touch);

}  // namespace game::template_bodies
