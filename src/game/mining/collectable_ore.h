// The ore pickup: the pooled object "BaseOre" that blocks release, level drops show and the
// backpack swallows.
//
//   CollectableOre   the pickup component: value, look, ground and backpack modes
//   Collectable      the component on the pickup's touch child (a trigger volume)
//
// A pickup is collected once (`collected` guards it while it flies): collecting raises
// OnBlockCollected (the miner flies it into the backpack), credits the wallet with `value`
// and plays the sound. Touches come from the touch child (Collectable) and the magnet
// (ore_magnet.h).
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "game/mining/game_piece.h"

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
class Rigidbody;
}  // namespace engine

namespace game {

struct OreTable;
class Collectable;

class CollectableOre : public GamePiece {
 public:
  // Object-pool id (and template name) of the pickup.
  static constexpr std::string_view kPoolId = "BaseOre";
  // Uniform local scale every pickup gets from GetOre.
  static constexpr float kScale = 1.5f;

  int value = 0;                     // ore units credited on collection; 0: for show only
  const OreTable* oreTable = nullptr;  // null: the scene's table (DataManager)
  float timeBeforeCollect = 0.7f;    // seconds after ground mode starts; GetOre overwrites it
  engine::WeakRef<engine::MeshRenderer> backpackRenderer;  // shows the ore's material
  engine::WeakRef<Collectable> collectable;                // the touch child
  engine::Event<> stackFullEvent;    // raised only by BeNotCollected (not built: nothing calls it)
  engine::WeakRef<engine::Rigidbody> rb;  // found on the object at creation
  engine::WeakRef<engine::Collider> col;  // found on the object at creation
  bool collected = false;
  bool onGround = false;

  // Raised with a collected pickup (the miner subscribes).
  static inline engine::Event<CollectableOre&> OnBlockCollected;

  bool CanBeCollected() const { return onGround && !collected; }

  // A pickup from the object pool: activated at position/rotation, scaled to kScale, with
  // `_timeBeforeCollect`, in backpack or ground mode, looking like ore `name`. `value` is
  // left as the pooled object had it. Null (and the pool's error) when the pool lacks it.
  static CollectableOre* GetOre(std::string_view name, const engine::Vec3& position, const engine::Quat& rotation,
                                bool isBackpack, float _timeBeforeCollect);

  // id and the ore material; an ore the table lacks logs "[CollectableOre] There is not a
  // definition for ore with name: <name>" and changes nothing.
  void SetAsOre(std::string_view name);
  // Dynamic body, solid collider on, touch child off; after timeBeforeCollect (game time,
  // a task of this pickup that dies with it): with MiningModel::AutoCollect set at the start of ground
  // mode it becomes onGround and collects itself; otherwise the touch child comes on, the
  // body freezes (kinematic) and it becomes onGround.
  void SetAsGround();
  // Kinematic body, collider off, touch child off.
  void SetAsBackpack();
  // Turns the touch child on or off.
  void SetCollectable(bool b);

  // Collects the pickup: unless `is_can`, only when CanBeCollected. Sets collected, clears
  // onGround, raises OnBlockCollected, credits `value` of `id` to the wallet (value > 0)
  // and plays the collection sound (also for value 0).
  void BeCollected(bool is_can);
  // The touch child's handler: BeCollected(false), the argument is ignored.
  void BeCollected(int value);

  void Awake() override;
  // Listens to the touch child while active.
  void OnEnable() override;
  // Back in the pool: delayed steps stop (with the object), velocity zeroed, flags cleared.
  void OnDisable() override;

 private:
  engine::Task GroundDelay(float seconds, bool autoCollect);
  engine::Subscription touchSubscription_;
};

class Collectable : public engine::Component {
 public:
  // Raised with `value` when the pickup is touched (no listener in the game).
  static inline engine::Event<int> OnCollectableCollected;
  // Raised with `value` when this pickup is touched; the pickup listens.
  engine::Event<int> OnCollectableInstanceCollected;
  int value = 1;
  engine::WeakRef<engine::GameObject> collectFX;  // collection effect (none yet)
  engine::WeakRef<engine::GameObject> BaseOre;    // the pickup root; not read

  // A touch by an object tagged "Player" or "Helper" (not the character's "SideTrigger"):
  // shows collectFX where it is and raises both events.
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
