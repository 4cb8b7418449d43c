// Index: singletons, the controller (set-up, requests, the wallet rule), the view (set-up,
// targets, applying a step, camera flights, the developer jump)
#include "game/progression/guide_controller.h"

#include <cstdio>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/view_lookup.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/mining/barrel.h"
#include "game/mining/miner.h"
#include "game/player/camera_manager.h"
#include "game/player/upgrade_ctrl.h"
#include "game/services/quix_sdk_manager.h"

namespace game {

GuideController& GuideController::Instantce() { return GameSession::Current().Singleton<GuideController>(); }
GuideModel& GuideModel::Instantce() { return GameSession::Current().Singleton<GuideModel>(); }

namespace {

// Entering step 4 or 7 calls the camera home; the flight of step 5 hands over to step 6.
constexpr int kStepPastPick = 4, kStepPastWeapon = 7;
constexpr int kStepWeaponFlight = 5, kStepAtWeapon = 6;

// Null both when the rig is gone and when it has no CameraManager, so callers need only one test.
CameraManager* RigOf(const engine::WeakRef<engine::GameObject>& rig) {
  engine::GameObject* g = rig.Get();
  return g ? g->GetComponent<CameraManager>() : nullptr;
}

}  // namespace

// --- the controller ------------------------------------------------------------------------------

void GuideController::onSetUp() {
  view = FindView<GuideView>("game/GuideView");
  if (GuideView* v = view.Get()) v->SetUp();
  GuideModel& model = GuideModel::Instantce();
  // A developer reset starts the tutorial over, as a fresh start does.
  model.guide_step = current_step = -1;
  const int level = GameData::Instantce().level;
  if (level == 1) {
    // Set before the request, because ShowGuideByStep drops requests while this is false. The
    // reset to -1 above matters in the same way: with step 1 still stored, a repeated set-up would
    // be ignored as a duplicate.
    is_show_guide = true;
    ShowGuideByStep(1);
  } else {
    is_show_guide = level == 2 || level == 3;
  }
}

void GuideController::OnWalletChanged(bool firstPositive) {
  // With 3 "Ore01" held this returns, with 4 it goes on, in line with kGuidePickOre01. Once step 3
  // is stored, later credits stop at the first test, so the event is not sent again.
  if (GuideModel::Instantce().guide_step != 2 || !firstPositive ||
      GameData::Instantce().current_data.Get("Ore01") <= 3)
    return;
  QuixSDKManager::Instance()->UmCustomeEvent("guide_level1_Ore");
  Instantce().ShowGuideByStep(3);
}

// The step is stored before the view applies it, because applying can request another step from
// inside the call. If step 5 finds no usable camera it asks for step 6 at once; storing afterwards
// would put 5 back over 6.
void GuideController::ShowGuideByStep(int step) {
  if (!is_show_guide || step == GuideModel::Instantce().guide_step) return;
  current_step = step;
  GuideModel::Instantce().guide_step = step;
  if (GuideView* v = view.Get()) v->ShowGuideByStep(step);
}

// Without a view the order of a real flight is kept: arrival first, then either the request for
// step 6 or the over action. Either action may be empty.
void GuideController::CameraMove(int step, const engine::Vec3& move_pos, std::function<void()> arrive_action,
                                 std::function<void()> over_action, float stay_time) {
  if (GuideView* v = view.Get()) return v->CameraMove(step, move_pos, std::move(arrive_action), std::move(over_action), stay_time);
  if (arrive_action) arrive_action();
  if (step == kStepWeaponFlight) return ShowGuideByStep(kStepAtWeapon);
  if (over_action) over_action();
}

engine::Vec3 GuideController::CameraPosFor(const engine::Vec3& focus) const {
  const GuideView* v = view.Get();
  return v ? v->CameraPosFor(focus) : focus;
}

void GuideController::hideGuideByLevel(int level) {
  if (GuideView* v = view.Get()) v->hideGuideByLevel(level);
}

// --- the view: set-up and targets -------------------------------------------------------------

void GuideView::SetUp() {
  // Once both references are live nothing is read again. This also protects home_local: a second
  // read in mid-flight would record the camera's place under the flight's holder instead of on the
  // rig.
  if (game_camera.Get() && player.Get()) return;
  MapView* map = MapModel::Instantce().mapView.Get();
  engine::Camera* cam = map ? map->game_camera.Get() : nullptr;
  if (!cam) return;
  game_camera = cam;
  engine::Transform* rig = cam->transform().parent();
  if (rig) player = &rig->gameObject();
  home_local = cam->transform().localPosition();
}

// Takes the offset from the character to the camera in its home place and adds it to the focus.
// With an unturned, unscaled character at (10, 0, 5) and local positions summing to (0, 8, -6),
// the camera would stand at (10, 8, -1); a focus of (20, 0, 0) then gives (20, 8, -6). Without a
// rig or character the focus itself comes back.
engine::Vec3 GuideView::CameraPosFor(const engine::Vec3& focus) const {
  const engine::GameObject* rig = player.Get();
  const engine::Transform* character = rig ? rig->transform().parent() : nullptr;
  if (!rig || !character) return focus;
  // The rig may be gliding; frame from where it is headed, so that a flight started during
  // a level-start glide still looks as play does.
  engine::Vec3 rigLocal = rig->transform().localPosition();
  if (const auto* m = rig->GetComponent<CameraManager>(); m && m->is_move) rigLocal = m->target_pos;
  return focus + character->TransformPoint(rigLocal + home_local) - character->position();
}

// Writes `out` only when it returns true. Stations, the door and barrels must be active in the
// hierarchy to count; the portal is taken without that test.
bool GuideView::TargetPosition(GuideTarget target, int barel_index, engine::Vec3& out) const {
  const MapView* map = MapModel::Instantce().mapView.Get();
  engine::GameObject* obj = nullptr;
  auto station = [map](ElementType type) -> engine::GameObject* {
    if (!map) return nullptr;
    for (const auto& ref : map->upgrade_obj_list) {
      engine::GameObject* s = ref.Get();
      const UpgradeCtrl* ctrl = s ? s->GetComponent<UpgradeCtrl>() : nullptr;
      if (ctrl && ctrl->elementType == type && s->activeInHierarchy()) return s;
    }
    return nullptr;
  };
  switch (target) {
    case GuideTarget::None:
      return false;
    case GuideTarget::PickStation:
      obj = station(ElementType::MiniPick);
      break;
    case GuideTarget::WeaponStation:
      obj = station(ElementType::Weapon);
      break;
    case GuideTarget::HelperStation:
      obj = station(ElementType::Helper);
      break;
    case GuideTarget::Door:
      if (const auto* ref = MapModel::Instantce().door_id_list.Find(std::string(kGuideDoorId))) obj = ref->Get();
      if (obj && !obj->activeInHierarchy()) obj = nullptr;
      break;
    case GuideTarget::Portal:
      obj = map ? map->Portal.Get() : nullptr;
      break;
    case GuideTarget::Barrel:
      // Barrels are found by name under buffBox, so index 3 looks for "barel3".
      if (engine::GameObject* box = MapModel::Instantce().buffBox.Get())
        obj = box->Find(std::string(kBarrelNamePrefix) + std::to_string(barel_index));
      if (obj && !obj->activeInHierarchy()) obj = nullptr;
      break;
  }
  if (!obj) return false;
  out = obj->transform().position();
  return true;
}

// --- the view: applying a step -------------------------------------------------------------------

void GuideView::SetShown(const GuideStepData& data) {
  // Showing comes before hiding, so an object in both lists would end up hidden. References to
  // destroyed objects are skipped.
  for (const auto& ref : data.show_obj_list)
    if (engine::GameObject* g = ref.Get()) g->SetActive(true);
  for (const auto& ref : data.hide_obj_list)
    if (engine::GameObject* g = ref.Get()) g->SetActive(false);
}

void GuideView::ShowGuideByStep(int step) {
  SetUp();
  // The records of steps 4 and 7 ask for no flight of their own, so nothing further down replaces
  // this return.
  if (step == kStepPastPick || step == kStepPastWeapon) CameraHome(kHomeSeconds);
  auto it = guideStepDatas.find(std::to_string(step));
  if (it == guideStepDatas.end()) {
    engine::LogError("[GuideView] no record for guide step " + std::to_string(step));
    return;
  }
  GuideStepData& data = it->second;
  char line[64];
  std::snprintf(line, sizeof line, "[Guide] step %d at %.2f s", step, world().time().time);
  engine::Log(line);

  // Index 0 means that the step lights no barrel. The arrow switched on here survives SetShown
  // below because the records of barrel steps leave it out of their hide lists.
  if (data.barel_index != 0) {
    engine::GameObject* box = MapModel::Instantce().buffBox.Get();
    engine::GameObject* barrel = box ? box->Find(std::string(kBarrelNamePrefix) + std::to_string(data.barel_index)) : nullptr;
    if (barrel) {
      if (engine::GameObject* arrow = data.arrow_obj.Get()) {
        arrow->transform().SetPosition(barrel->transform().position() + kBarrelArrowOffset);
        arrow->SetActive(true);
      }
      if (auto* b = barrel->GetComponent<Barrel>()) b->setHitActive(true);
    }
  }

  // Runs for steps without a target too: TargetPosition then returns false and the arrow left by
  // the step before is switched off.
  if (Miner* miner = Miner::Instance(world())) {
    engine::Vec3 at(0);
    if (TargetPosition(data.arrow_target, data.barel_index, at))
      miner->SetArrowAcitve(true, at);
    else
      miner->SetArrowAcitve(false, engine::Vec3(0));
  }

  SetShown(data);

  engine::Vec3 focus(0);
  // The flight comes last because CameraMove can apply step 6 before it returns. If step 5's
  // SetShown ran after that, it would hide the weapon hand that step 6 had just shown.
  if (data.camera_is_move && TargetPosition(data.camera_target, data.barel_index, focus)) {
    data.camera_move_pos = CameraPosFor(focus);
    CameraMove(step, data.camera_move_pos, nullptr, nullptr, kGuideStay);
  }
}

// --- the view: camera flights --------------------------------------------------------------------

void GuideView::RunPendingArrival() {
  // The member is emptied before the call, so an arrival that starts another flight is not run a
  // second time, and the arrival stored by that new flight is not wiped out afterwards.
  std::function<void()> fn = std::move(pending_arrive_);
  pending_arrive_ = nullptr;
  if (fn) fn();
}

void GuideView::CameraMove(int step, const engine::Vec3& move_pos, std::function<void()> arrive_action,
                           std::function<void()> over_action, float stay_time) {
  SetUp();
  // The old sequence is stopped first; the callback that would have run its arrival goes with it,
  // so the arrival is run by hand.
  sequence.Kill();
  RunPendingArrival();
  engine::Camera* cam = game_camera.Get();
  engine::GameObject* holder = guideViewObj.Get();
  CameraManager* rig = RigOf(player);
  // A rig without a CameraManager counts as no camera. Step 5 still moves on to step 6 here, so
  // the tutorial does not stall.
  if (!cam || !holder || !rig) {
    away_ = false;
    if (arrive_action) arrive_action();
    if (step == kStepWeaponFlight) return GuideController::Instantce().ShowGuideByStep(kStepAtWeapon);
    if (over_action) over_action();
    return;
  }
  engine::Transform& eye = cam->transform();
  engine::TweenManager& tw = world().tweens();
  tw.Kill(cam->gameObject());
  // Under the holder the camera is no longer carried along by the rig and the character.
  eye.SetParent(&holder->transform(), true);
  // guide_move and away_ stay set until the closing callback, CameraHome or hideGuideByLevel
  // clears them.
  rig->guide_move = true;
  away_ = true;
  // Kept in a member so that it outlives a killed sequence; over_action is held only by the last
  // callback and is lost with it.
  pending_arrive_ = std::move(arrive_action);

  // The callbacks hold a weak reference because the view may be gone when they fire.
  engine::WeakRef<GuideView> self(this);
  sequence = tw.Sequence();
  sequence.SetTarget(cam->gameObject());
  sequence.Append(tw.Move(eye, move_pos, kFlySeconds)).AppendCallback([self] {
    if (GuideView* v = self.Get()) v->RunPendingArrival();
  });
  sequence.AppendInterval(stay_time);
  if (step == kStepWeaponFlight) {
    // The camera waits at the weapon station; step 7 brings it home.
    sequence.AppendCallback([] { GuideController::Instantce().ShowGuideByStep(kStepAtWeapon); });
    // No return leg is queued and over_action is not used. away_ stays true through the wait.
    return;
  }
  // The camera goes back under the rig only after the hold, so that the move to home_local is
  // measured from wherever the rig is by then.
  sequence.AppendCallback([self] {
    GuideView* v = self.Get();
    engine::Camera* c = v ? v->game_camera.Get() : nullptr;
    engine::GameObject* home = v ? v->player.Get() : nullptr;
    if (c && home) c->transform().SetParent(&home->transform(), true);
  });
  // A guide step's own flight takes 1 + 0.8 + 0.75 = 2.55 s in all.
  sequence.Append(tw.LocalMove(eye, home_local, kReturnSeconds));
  sequence.AppendCallback([self, over = std::move(over_action)] {
    if (GuideView* v = self.Get()) {
      v->away_ = false;
      if (CameraManager* m = RigOf(v->player)) {
        m->guide_move = false;
        m->is_move = true;
      }
    }
    // Runs even if the view is gone, and after the flags are cleared, so an over action that
    // starts a new flight does not have its state undone.
    if (over) over();
  });
}

void GuideView::CameraHome(float seconds) {
  engine::Camera* cam = game_camera.Get();
  engine::GameObject* home = player.Get();
  if (!cam || !home) return;
  engine::Transform& eye = cam->transform();
  // All three tests are needed: on the return leg the parent is already the rig while the sequence
  // still runs, and away_ covers the wait at the weapon.
  if (eye.parent() == &home->transform() && !sequence.IsActive() && !away_) return;
  sequence.Kill();
  RunPendingArrival();
  engine::TweenManager& tw = world().tweens();
  tw.Kill(cam->gameObject());
  eye.SetParent(&home->transform(), true);
  engine::WeakRef<GuideView> self(this);
  sequence = tw.Sequence();
  sequence.SetTarget(cam->gameObject());
  sequence.Append(tw.LocalMove(eye, home_local, seconds)).AppendCallback([self] {
    GuideView* v = self.Get();
    if (!v) return;
    v->away_ = false;
    if (CameraManager* m = RigOf(v->player)) {
      m->guide_move = false;
      m->is_move = true;
    }
  });
}

// --- the view: the developer jump ---------------------------------------------------------------

void GuideView::hideGuideByLevel(int level) {
  SetUp();
  // Replays the visibility of the records in step order, since each hide list undoes what earlier
  // steps showed. Level 1 skips the records of level 2. The stored guide step is not changed.
  for (int step : kGuideStepOrder) {
    auto it = guideStepDatas.find(std::to_string(step));
    if (it != guideStepDatas.end() && it->second.level <= level) SetShown(it->second);
  }
  sequence.Kill();
  // Unlike CameraMove and CameraHome, the jump discards a waiting arrival without running it.
  pending_arrive_ = nullptr;
  away_ = false;
  if (engine::Camera* cam = game_camera.Get())
    if (engine::GameObject* home = player.Get()) {
      world().tweens().Kill(cam->gameObject());
      // The camera snaps home: its local position is overwritten on the next line, so there is no
      // glide.
      cam->transform().SetParent(&home->transform(), false);
      cam->transform().SetLocalPosition(home_local);
      if (CameraManager* m = RigOf(player)) m->guide_move = false;
    }
  // The character's arrow is in none of the show or hide lists, so it has to be switched off
  // separately.
  if (Miner* miner = Miner::Instance(world())) miner->SetArrowAcitve(false, engine::Vec3(0));
}

}  // namespace game
