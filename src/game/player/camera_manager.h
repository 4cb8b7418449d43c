// CameraManager: the camera rig, a child of the character whose child is the game camera.
// It glides the rig's local position to a target (level start, portal, bridge) and shakes
// the camera on request.
//
// Main thread only.
#pragma once

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace game {

class CameraManager : public engine::Component {
 public:
  bool is_move = false;     // gliding toward target_pos
  bool guide_move = false;  // the tutorial drives the camera: this component does nothing
  engine::Vec3 target_pos{0, 0, 0};  // local position to reach
  float speed = 6.f;        // units per second
  engine::WeakRef<engine::Camera> camera;  // the rig's camera (shaken by Shake)

  // Local position zero, not moving, not driven by the guide.
  void Init();
  // Glides to `pos` (local).
  void SetTargetPos(const engine::Vec3& pos);
  // Shakes the camera with `amplitude` (Camera::shakeAmplitude) for `seconds` of game time; a
  // new shake replaces a running one.
  void Shake(float amplitude, float seconds);

  // Moves speed x frame time toward the target, in the rig's own axes; within 0.1 it snaps
  // there and stops. A step never passes the target, so a long frame cannot make the rig
  // swing to and fro around it.
  void Update() override;
};

}  // namespace game
