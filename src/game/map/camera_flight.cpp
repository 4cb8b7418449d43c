/*
 * Flies the rig as one tween sequence and parks the arrival action in pending_, so that landing, a
 * replacing flight or a missing rig each run it through RunPending, and no action runs twice.
 */
#include "game/map/camera_flight.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/player/camera_manager.h"

namespace game {

CameraFlight& CameraFlight::Instantce() { return GameSession::Current().Singleton<CameraFlight>(); }

void CameraFlight::RunPending() {
  // The action is moved out and pending_ cleared before the call, so an action that itself starts
  // a flight does not find itself still pending.
  std::function<void()> fn = std::move(pending_);
  pending_ = nullptr;
  if (fn) fn();
}

void CameraFlight::Fly(const engine::Vec3& rig_pos, float stay, std::function<void()> arrive) {
  RunPending();
  pending_ = std::move(arrive);
  MapView* map = MapModel::Instantce().mapView.Get();
  engine::Camera* cam = map ? map->game_camera.Get() : nullptr;
  engine::Transform* rig = cam ? cam->transform().parent() : nullptr;
  if (!rig) {
    RunPending();
    return;
  }
  engine::GameObject& rigObj = rig->gameObject();
  rig_ = &rigObj;
  engine::TweenManager& tw = rigObj.world().tweens();
  tw.Kill(rigObj);
  CameraManager* manager = rigObj.GetComponent<CameraManager>();
  // guide_move is raised for the whole flight and dropped by the last callback, through a weak
  // reference because the rig may be gone by then.
  if (manager) manager->guide_move = true;
  flying_ = true;
  engine::WeakRef<engine::GameObject> ref(&rigObj);
  engine::SequenceRef s = tw.Sequence();
  s.SetTarget(rigObj);
  s.Append(tw.Move(*rig, rig_pos, kFlySeconds))
      .AppendCallback([this] { RunPending(); })
      .AppendInterval(stay)
      .Append(tw.LocalMove(*rig, manager ? manager->target_pos : engine::Vec3(0), kFlySeconds))
      .AppendCallback([this, ref] {
        flying_ = false;
        if (engine::GameObject* o = ref.Get())
          if (auto* m = o->GetComponent<CameraManager>()) m->guide_move = false;
      });
}

}  // namespace game
