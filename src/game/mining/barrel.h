// Barrel: an explosive barrel standing among the blocks. Mining it (one swing) sets it off:
// the blocks within its blast sphere preload their ore over the fuse and are destroyed
// together. On the first level barrels stay inert until the tutorial arms them.
//
//   fields       editor values, the blast query's result, the armed flag, the after-blast action
//   set-up       Init, setHitActive
//   hits         GetHit (setting off, the tutorial steps, the first-level analytics),
//                SetStateAndHit, SetState
//   fuse, blast  the per-frame preload task and the blast (barrel.cpp)
//
// Life: inert (first level, until armed) -> armed -> fused (0 HP, the "explode" animation
// running, ore being preloaded for explodingTime) -> blasted (inactive). A barrel is not
// pooled: it lives under the map's pickup container and goes with it. The template
// (barrel_template.cpp) sets startingHP 1 and oreWorth 0 before the barrel wakes. An armed
// barrel is on the "Block" layer so that anything that mines blocks hits it; its own
// collider is left out of its blast. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/task.h"
#include "game/mining/mining_block.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

namespace game {

// What the level's barrels did this session (the run report reads it).
struct BarrelStats {
  static BarrelStats& Instantce();
  int barrels_blasted = 0;  // blasts that found blocks
  int blocks_blasted = 0;   // blocks they destroyed
};

class Barrel : public MiningBlock {
 public:
  // Analytics ids (and, for the last two, the stored once-per-installation guards).
  static constexpr const char* kFirstHitEvent = "guide_level1_Barel1";
  static constexpr const char* kSecondEvent = "guide_level1_Barel2";
  static constexpr const char* kThirdEvent = "guide_level1_Barel3";
  // The animation trigger of the fuse.
  static constexpr const char* kExplodeTrigger = "explode";
  // The animation's rate (1: the clip lasts kDefaultFuse), set to fit explodingTime.
  static constexpr const char* kFuseRate = "fuseRate";
  static constexpr float kDefaultFuse = 1.2f;
  // The blast sphere is centred this far above the barrel and swept this far upwards.
  static constexpr float kBlastHeight = 1.f;
  static constexpr float kBlastSweep = 0.11f;

  // --- fields, in their authored order ---
  uint32_t explodingLayer = 0;  // layers the blast reaches; the "Block" layer when left 0
  float radius = 2.2f;          // blast sphere radius (world units)
  float explodingTime = kDefaultFuse;  // fuse: seconds from the hit to the blast
  engine::WeakRef<engine::Animator> animator;
  engine::WeakRef<engine::ParticleSystem> explodingFX;  // the blast; particle systems under it play too
  int interstitialNumber = 0;   // not read
  std::vector<engine::RaycastHit> hitInfo;  // the blast query (the barrel itself left out)
  // Blocks the blast query found, in hitInfo's order; weak, since the fuse outlives a frame.
  std::vector<engine::WeakRef<MiningBlock>> hitBlocks;
  int hitBlockOresQty = 0;      // sum of the oreWorth of hitBlocks
  bool is_hit = false;          // armed: an unarmed barrel ignores hits
  std::function<void()> action;  // run once after the blast

  // --- static members ---
  static inline int BarrelISQuantity = 0;  // not read
  // Once per barrel, when it is removed: after its blast, or a frame after the hit when the
  // blast found nothing.
  static inline engine::Event<> OnExplode;
  // At the blast, before the blocks go: the camera shake and anything else that wants to feel it.
  static inline engine::Event<Barrel&> OnBlast;

  // Armed above the first level; the tutorial arms first-level barrels one by one.
  void Init();
  // Arms or disarms. An unarmed barrel also leaves the "Block" layer (it stays solid), so
  // that diggers do not take it for something to mine.
  void setHitActive(bool active);

  // Sets the barrel off when armed and not yet set off; damage, point and normal are not used.
  void GetHit(double damage, const engine::Vec3& point, const engine::Vec3& normal) override;
  // Keeps `callBack` for after the blast, applies state 0 and sets the barrel off as a hit
  // would, but armed or not and without the tutorial steps and analytics.
  void SetStateAndHit(std::function<void()> callBack);
  // CurrentState = state, currentHP = round(1 - state); exactly 1 also deactivates the barrel.
  void SetState(float state) override;

  // Preload calls per frame of the running (or last) fuse; 0 before any.
  int preloadQuota() const { return preloadQuota_; }

 private:
  // Steps 4 to 7 of a hit: effect detached, HP 0, "explode", events, blast query, fuse.
  void SetOff();
  void FindBlastBlocks();
  engine::Task Fuse();
  void Blast();
  // The tutorial's steps for a barrel that is gone (blasted, or found nothing).
  void GuideAfterBlast();
  void Remove();

  int preloadQuota_ = 0;
};

}  // namespace game
