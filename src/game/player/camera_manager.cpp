/*
 * Glides a rig toward a local target one frame at a time and runs the camera's shake, which a
 * delayed call ends. SetTargetPos arms the movement flag, and Update works on it until arrival
 * clears it. The guide flag holds the glide without dropping the target.
 */
#include "game/player/camera_manager.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/world.h"

namespace game {

namespace {
constexpr float kSnapDistance = 0.1f;
constexpr const char* kShakeEnd = "shake_end";
}  // namespace

void CameraManager::Init() {
  transform().SetLocalPosition(engine::Vec3(0));
  is_move = false;
  guide_move = false;
}

void CameraManager::SetTargetPos(const engine::Vec3& pos) {
  target_pos = pos;
  is_move = true;
}

void CameraManager::Shake(float amplitude, float seconds) {
  engine::Camera* cam = camera.Get();
  if (!cam) return;
  cam->shakeAmplitude = amplitude;
  // Without this, the pending end of an earlier shake would cut the new one short.
  CancelInvoke(kShakeEnd);
  engine::WeakRef<engine::Camera> ref(cam);
  Invoke(kShakeEnd, seconds, [ref] {
    if (engine::Camera* c = ref.Get()) c->shakeAmplitude = 0;
  });
}

void CameraManager::Update() {
  if (guide_move || !is_move) return;
  engine::Transform& t = transform();
  const engine::Vec3 d = target_pos - t.localPosition();
  const float dist = glm::length(d);
  if (dist <= kSnapDistance) {
    t.SetLocalPosition(target_pos);
    is_move = false;
    return;
  }
  const float step = std::min(speed * world().time().deltaTime, dist);
  // The snap above leaves dist over 0.1 here, so the division never meets zero.
  t.Translate(d / dist * step, engine::Space::Self);
}

}  // namespace game
