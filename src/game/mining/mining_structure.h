// MiningStructure: a mineable object that breaks apart in a fixed number of hits, whatever
// their damage. Each hit knocks the highest remaining parts off (partsPerHit of them); the
// broken parts fall outwards, then sink into the ground and vanish; the last hit destroys
// the structure, which is removed (destroyed, not pooled) timeAfterBreak later.
//
// Its state runs from 0 to 1 (not to 4 like a block). Set the fields and build the parts
// (objects with a Rigidbody under partsParent) before the structure wakes: Awake moves it to
// the "Block" layer, collects and sorts the parts once, and remembers where they were.
// The hit effect object `hitVFX` is shown for durationHitVFX after each hit by a short task,
// so an idle structure has no per-frame work. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "game/mining/mining_block.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class MiningStructure : public MiningBlock {
 public:
  MiningStructure();
  ~MiningStructure() override;

  // --- fields, in their authored order ---
  int hitsToBreak = 3;              // hits that destroy the structure
  float forceToFall = 2.f;          // units/s given to a part that breaks off, outwards
  float timeAfterBreak = 2.f;       // seconds before broken parts sink and before removal
  engine::Event<> onDestroyedEvent;  // raised by the destroying hit
  engine::Event<> onRemovedEvent;    // raised just before the structure is removed
  engine::WeakRef<engine::GameObject> partsParent;  // root of the breakable parts
  bool isObelisk = false;           // not read by the game
  int interstitialNumber = 0;       // not read by the game
  std::string Obelisk_type;         // not read by the game
  float durationHitVFX = 0.5f;      // seconds the hit effect stays visible
  engine::WeakRef<engine::GameObject> hitVFX;  // hit effect object (optional)
  float hitTimer = 0;               // remaining visibility of the hit effect
  engine::WeakRef<engine::Collider> mineCollider;  // the structure's own collider
  std::vector<engine::WeakRef<engine::Rigidbody>> parts;  // unbroken parts, highest first
  std::vector<engine::Vec3> parts_pos_list;  // world positions of all parts at set-up
  int partsPerHit = 0;              // ceil(parts / hitsToBreak)

  bool IsObelisk() const { return isObelisk; }

  // --- static members ---
  // Raised when a structure is destroyed (after its own onDestroyedEvent).
  static inline engine::Event<> OnDestroyed;

  // Every hit counts as one; `damage` is not used.
  void GetHit(double damage, const engine::Vec3& point, const engine::Vec3& normal) override;
  // State 0..1: the first round(hitsToBreak × state) parts are hidden (they stay in
  // `parts`), the hit points follow, and a structure left without any is deactivated.
  void SetState(float state) override;
  // No hit points left, object deactivated.
  void SetAsBroken();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetUpParts();
  void ShowHitVFX();
  engine::Task HitVFXTask();
  engine::Task DespawnParts(float delay, std::vector<engine::WeakRef<engine::Rigidbody>> broken);
  engine::Task RemoveAfter(float delay);

  engine::TaskId vfxTask_ = 0;
};

}  // namespace game
