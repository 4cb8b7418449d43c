/*
 * Looks up the renderer in Awake and raises the creation event later, in Start, so listeners
 * handed the object can already ask for its renderer.
 */
#include "game/mining/terrain.h"

#include "engine/game_object.h"
#include "engine/render.h"

namespace game {

void Mountain::Awake() { renderer_ = gameObject().GetComponentInChildren<engine::MeshRenderer>(true); }
void Mountain::Start() { OnMountainCreated.Raise(*this); }
void Mountain::OnDestroy() { OnMountainDestroyed.Raise(*this); }

void Ground::Awake() { renderer_ = GetComponent<engine::MeshRenderer>(); }
void Ground::Start() { OnGroundCreated.Raise(*this); }
void Ground::OnDestroy() { OnGroundDestroyed.Raise(*this); }

}  // namespace game
