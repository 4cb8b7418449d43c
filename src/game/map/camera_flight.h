// CameraFlight: flies the camera rig to a point of the level, holds it there, and glides
// it back to the character. The portal's opening and the boss's wake are shown this way.
//
// A flight's arrival action is the game's business (the portal opens, the boss wakes), not
// the camera's: when a new flight replaces one still on its way, the replaced flight's
// action runs at once instead of being lost with it.
//
// A session singleton (Instantce()). Main thread only.
#pragma once

#include <functional>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class CameraFlight {
 public:
  static CameraFlight& Instantce();

  static constexpr float kFlySeconds = 1.0f;  // each way

  // Moves the rig (the game camera's parent) to the world point `rig_pos` in kFlySeconds,
  // runs `arrive`, holds `stay` seconds, then hands the rig back to its CameraManager.
  // Without a rig `arrive` runs at once.
  void Fly(const engine::Vec3& rig_pos, float stay, std::function<void()> arrive);
  bool flying() const { return flying_; }

 private:
  void RunPending();
  std::function<void()> pending_;  // the arrival action of the flight on its way
  engine::WeakRef<engine::GameObject> rig_;
  bool flying_ = false;
};

}  // namespace game
