// ScreenShaker: every block hit shakes the cameras for `time` seconds. A hit during a shake
// lifts the amplitude again, but the reset of the first hit still ends the shake: the
// resets run in order, each `time` after its own hit. A barrel's blast shakes them harder,
// fading out over `blastTime`, whatever the hits do meanwhile.
//
// Main thread only; no allocation per hit (a fixed queue of pending resets).
#pragma once

#include <array>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Camera;
}

namespace game {

class MiningBlock;

class ScreenShaker : public engine::Component {
 public:
  bool hittingBlocks = true;
  // Shaken cameras (the rig's own camera); the scene's main camera when left empty.
  std::vector<engine::WeakRef<engine::Camera>> shakingCameras;
  float intensity = 0.6f;  // amplitude gain during a shake (1: a gentle hit)
  float time = 0.12f;      // s
  float blastIntensity = 6.f;  // amplitude gain at a blast next to the cameras, fading to 0
  float blastTime = 0.6f;      // s
  float blastReach = 18.f;     // a blast this far from the shaker (or farther) is not felt

  void OnBlockHit(MiningBlock& block);
  void OnBlast(const engine::Vec3& at);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Hits ask for `gain`; a running blast may shake harder.
  void SetGain(float gain);
  float BlastGain() const;

  std::vector<engine::WeakRef<engine::Camera>> noises_;  // the cameras found at creation
  static constexpr int kPending = 32;
  std::array<double, kPending> resets_{};  // game times of the pending resets, oldest at head_
  int head_ = 0, pending_ = 0;
  float hitGain_ = 0;
  double blastStart_ = -1;  // game time of the last blast; < 0: none yet
  float blastGain_ = 0;     // its gain at the start, after its distance
  engine::Subscription hitSubscription_, blastSubscription_;
};

}  // namespace game
