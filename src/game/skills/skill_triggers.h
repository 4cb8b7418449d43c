// The skills' trigger volumes on the character:
//
//   QLYJ_Collider     the QLYJ line probe: a flat box ahead of the model that grows to its
//                     length in kGrowSeconds, gathering the blocks it touches, and stops at
//                     once at a wall or a closed door (only the blocks before it count)
//   FWGJTrigger       the FWGJ aura: every enemy it touches takes a killing hit
//   MiniBlockTrigger  TJSB's collector: the blocks inside the vortex, gathered from its showing on
//
// Each component sits on the object of its collider (the body builders are below, the looks
// are skill_looks.cpp). Trigger pairs are the collision world's (engine/physics.h): they need
// the character's body above them. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

using BlockRefList = std::vector<engine::WeakRef<engine::GameObject>>;

class QLYJ_Collider : public engine::Component {
 public:
  static constexpr float kGrowSeconds = 0.15f;
  static constexpr float kWidth = 2.5f;    // across the line, local x scale
  static constexpr size_t kCapacity = 96;  // blocks kept without growing

  // Blocks touched by the running probe, nearest first as they were met.
  BlockRefList block_list;
  // Receives block_list when the probe ends (its length reached or a wall met).
  std::function<void(const BlockRefList&)> action;

  // Starts a probe `2 * length` long (a running one starts over, unanswered). Shows the probe.
  // Keep `answer` small (a pointer or two): it is stored, and the miner calls this every swing.
  void CheckUpSetBlock(float length, std::function<void(const BlockRefList&)> answer);
  bool probing() const { return growing_; }

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // Hides, scales back and answers.
  void End();
  float target_ = 0, elapsed_ = 0;
  bool growing_ = false;
  int wallLayer_ = -1, doorLayer_ = -1, blockLayer_ = -1;
};

class FWGJTrigger : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

class MiniBlockTrigger : public engine::Component {
 public:
  static constexpr size_t kCapacity = 96;
  BlockRefList side_block_list;  // the blocks inside, in the order they entered

  void Awake() override;
  void OnEnable() override;  // empties the list
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  int blockLayer_ = -1;
};

// The bodies (skill_triggers.cpp keeps the collision side apart from the looks).
namespace skill_bodies {
// The layer of the FWGJ aura: it meets enemies only, never blocks or the map's walls.
int EnsureAuraLayer();
// The probe's box: along local +z from the object's origin, one unit tall.
void AddProbeVolume(engine::GameObject& obj);
void AddAuraVolume(engine::GameObject& obj, float radius);
void AddVortexVolume(engine::GameObject& obj, float radius);
}  // namespace skill_bodies

}  // namespace game
