// The pickup's creation and modes. Its look (SetAsOre) is in collectable_ore_look.cpp, the
// render side: this file works with the collision world's components.
#include "game/mining/collectable_ore.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "game/mining/object_pool.h"

namespace game {

CollectableOre* CollectableOre::GetOre(std::string_view name, const engine::Vec3& position,
                                       const engine::Quat& rotation, bool isBackpack, float _timeBeforeCollect) {
  engine::GameObject* go = ObjectPool::GetObject(kPoolId, position, rotation, true);
  if (!go) return nullptr;
  auto* ore = go->GetComponent<CollectableOre>();
  if (!ore) {
    engine::LogError("[CollectableOre] the pool object \"" + go->name() + "\" has no CollectableOre");
    return nullptr;
  }
  go->transform().SetLocalScale(engine::Vec3(kScale));
  ore->timeBeforeCollect = _timeBeforeCollect;
  if (isBackpack)
    ore->SetAsBackpack();
  else
    ore->SetAsGround();
  ore->SetAsOre(name);
  return ore;
}

void CollectableOre::Awake() {
  rb = GetComponent<engine::Rigidbody>();
  col = GetComponent<engine::Collider>();
}

void CollectableOre::SetCollectable(bool b) {
  if (Collectable* c = collectable.Get()) c->gameObject().SetActive(b);
}

void CollectableOre::SetAsGround() {
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(false);
  if (engine::Collider* c = col.Get()) c->SetEnabled(true);
  SetCollectable(false);
  // The branch is chosen now: a pickup released just before the magnet starts rests as usual.
  StartTask(GroundDelay(timeBeforeCollect, AutoCollect));
}

engine::Task CollectableOre::GroundDelay(float seconds, bool autoCollect) {
  co_await engine::WaitForSeconds{seconds};
  if (autoCollect) {
    onGround = true;  // collecting itself arrives with BeCollected
    co_return;
  }
  SetCollectable(true);
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
  onGround = true;
}

void CollectableOre::SetAsBackpack() {
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
  if (engine::Collider* c = col.Get()) c->SetEnabled(false);
  SetCollectable(false);
}

void CollectableOre::OnDisable() {
  StopAllTasks();
  if (engine::Rigidbody* body = rb.Get()) {
    body->SetVelocity(engine::Vec3(0));
    body->SetAngularVelocity(engine::Vec3(0));
  }
  collected = false;
  onGround = false;
}

}  // namespace game
