// The pickup: its creation, modes and look.
#include "game/mining/collectable_ore.h"

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "game/core/current_manager.h"
#include "game/mining/mining_model.h"
#include "game/mining/object_pool.h"
#include "game/mining/ore_looks.h"
#include "game/progression/task_controller.h"
#include "game/skills/skill_controller.h"
#include "game/ui/sound_manager.h"

namespace game {

// Readies a pooled object for one use and returns null if the pool yields none or it lacks the
// component. The delay is stored before the mode is chosen, because SetAsGround starts its timer
// from timeBeforeCollect at once.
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

// Drops any earlier subscription before making a new one, so running this again from SetAsGround
// cannot make one touch collect twice. While no touch child is linked, nothing is subscribed.
void CollectableOre::OnEnable() {
  touchSubscription_.Reset();
  if (Collectable* c = collectable.Get()) {
    // The handler holds a weak reference, so a touch event that outlives the pickup finds null and
    // does nothing.
    engine::WeakRef<CollectableOre> self(this);
    touchSubscription_ = c->OnCollectableInstanceCollected.Subscribe([self](int v) {
      if (CollectableOre* o = self.Get()) o->BeCollected(v);
    });
  }
}

void CollectableOre::BeCollected(int /*value*/) { BeCollected(false); }

// Passing true skips the CanBeCollected check. A pickup whose value is 0 or less still raises
// OnBlockCollected and plays the sound, but credits no ore and counts no task.
void CollectableOre::BeCollected(bool is_can) {
  if (!is_can && !CanBeCollected()) return;
  collected = true;
  onGround = false;
  OnBlockCollected.Raise(*this);
  if (value > 0) {
    if (SkillModel::Instantce().syjb_del_time > 0) value *= 2;
    CurrentManager::Instantce().ChangeOneOreCurrent(id, value, true);
    TaskController::Instantce().SaveTaskCount(TaskType::MiniPick, 1, SkillTask::All, id);
  }
  if (SoundManager* sm = SoundManager::Instantce()) sm->PlayAudioByTag(AudioTag::CollectOre);
}

void CollectableOre::SetCollectable(bool b) {
  if (Collectable* c = collectable.Get()) c->gameObject().SetActive(b);
}

void CollectableOre::SetAsGround() {
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(false);
  if (engine::Collider* c = col.Get()) c->SetEnabled(true);
  SetCollectable(false);
  if (!touchSubscription_.active()) OnEnable();  // the template links the touch child after creation
  // The branch is chosen now: a pickup released just before the magnet starts rests as usual.
  StartTask(GroundDelay(timeBeforeCollect, MiningModel::Instantce().AutoCollect));
}

// Until the wait ends the touch child is off, so a touch cannot collect the pickup. Then it is
// either collected at once, with that child still off, or made touchable and frozen where it lies.
engine::Task CollectableOre::GroundDelay(float seconds, bool autoCollect) {
  co_await engine::WaitForSeconds{seconds};
  if (autoCollect) {
    onGround = true;
    BeCollected(false);
    co_return;
  }
  SetCollectable(true);
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
  onGround = true;
}

// Carried ore has no physics, no collider and no touch child, and no timer is started that would
// turn them on.
void CollectableOre::SetAsBackpack() {
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
  if (engine::Collider* c = col.Get()) c->SetEnabled(false);
  SetCollectable(false);
}

// Clears what one use leaves behind, since the pool can hand the object out again. Stopping the
// tasks matters most: with a 2 second delay disabled after 1, the remaining second would otherwise
// run into the next use.
void CollectableOre::OnDisable() {
  touchSubscription_.Reset();
  StopAllTasks();
  if (engine::Rigidbody* body = rb.Get()) {
    body->SetVelocity(engine::Vec3(0));
    body->SetAngularVelocity(engine::Vec3(0));
  }
  collected = false;
  onGround = false;
}

}  // namespace game

namespace game {

void Collectable::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& o = other.gameObject();
  // Tested before the tags, so a collider of this name is ignored even when tagged Player or
  // Helper.
  if (o.name() == "SideTrigger") return;
  if (!o.CompareTag("Player") && !o.CompareTag("Helper")) return;
  if (engine::GameObject* fx = collectFX.Get()) {
    // Detached first, so that switching off the pickup does not switch off the effect with it.
    fx->transform().SetParent(nullptr, true);
    fx->SetActive(true);
  }
  OnCollectableCollected.Raise(value);
  // CollectableOre subscribes to this event, which leads to its BeCollected.
  OnCollectableInstanceCollected.Raise(value);
}


void CollectableOre::SetAsOre(std::string_view name) {
  // A table set on the pickup itself takes precedence over the active one. If neither has the
  // name, id and material stay as they were.
  const OreTable* table = oreTable ? oreTable : ActiveOreTable();
  const OreDefinition* def = table ? table->definitionsDictionary.Find(name) : nullptr;
  if (!def) {
    engine::LogWarning("[CollectableOre] There is not a definition for ore with name: " + std::string(name));
    return;
  }
  id = name;
  if (engine::MeshRenderer* r = backpackRenderer.Get()) r->SetMaterial(OreMaterial(def->oreMaterial, name, "oreMaterial"));
}

}  // namespace game
