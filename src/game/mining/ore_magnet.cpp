/*
 * Collects a CollectableOre as its collider enters the trigger, provided CanBeCollected still
 * allows it; other colliders are ignored.
 */
#include "game/mining/ore_magnet.h"

#include "engine/collider.h"
#include "engine/game_object.h"
#include "game/mining/collectable_ore.h"

namespace game {

void OreMagnet::OnTriggerEnter(engine::Collider& other) {
  CollectableOre* ore = other.gameObject().GetComponent<CollectableOre>();
  if (ore && ore->CanBeCollected()) ore->BeCollected(false);
}

}  // namespace game
