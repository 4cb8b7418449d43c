// Index: BridgeTrigger, BridgeMine, BridgeMineTip, BridgeMineTrigger
#include "game/map/bridge_trigger.h"

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/core/util.h"
#include "game/map/map_controller.h"
#include "game/map/map_model.h"
#include "game/player/camera_manager.h"
#include "game/player/player_character_controller.h"
#include "game/player/player_controller.h"
#include "game/progression/task_controller.h"
#include "game/services/ad_controller.h"
#include "game/services/quix_sdk_manager.h"

namespace game {
namespace {

using engine::Vec3;

bool IsPlayer(engine::Collider& other) { return other.gameObject().CompareTag("Player"); }

// An event sent once per installation: guarded by a stored key holding "1".
void SendOnce(const std::string& id) {
  // The key is written after the event is sent, so later calls with the same id return here.
  if (LocalStrongth::GetStringItem(id) == "1") return;
  QuixSDKManager::Instance()->UmCustomeEvent(id);
  LocalStrongth::SetItem(id, "1");
}

}  // namespace

// --- BridgeTrigger ---------------------------------------------------------------------------------

CameraManager* BridgeTrigger::Rig(engine::Collider& other) {
  // The rig is looked up through the player's controller and kept; while none has been found, each
  // call tries again. The result may be null, so callers check it.
  if (!cameraManager.Get())
    if (auto* pcc = other.gameObject().GetComponent<PlayerCharacterController>()) cameraManager = pcc->cameraManager.Get();
  return cameraManager.Get();
}

void BridgeTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  if (CameraManager* rig = Rig(other)) rig->SetTargetPos(target_pos);
  GameData::Instantce().player_is_bridge = true;
}

void BridgeTrigger::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  // A zero position undoes the target set on entry. The flag below is cleared even when no rig was
  // found.
  if (CameraManager* rig = Rig(other)) rig->SetTargetPos(Vec3(0));
  GameData::Instantce().player_is_bridge = false;
  PlayerController::Instantce().SetUpGradeArrowGuideActive(false);
}

// --- BridgeMine ----------------------------------------------------------------------------------

void BridgeMine::getMinerOreByCount(int count, int value) {
  GameData& data = GameData::Instantce();
  // Counted before the key is built, so the first payout is number 1: on level 3 it gives "3_1",
  // and "ore_Ad_3_1" is sent only if custom_list holds that pair.
  ++data.bridgeMine_count;
  const std::string pair = std::to_string(data.level) + "_" + std::to_string(data.bridgeMine_count);
  if (std::find(custom_list.begin(), custom_list.end(), pair) != custom_list.end())
    QuixSDKManager::Instance()->UmCustomeEvent("ore_Ad_" + pair);
  MapController::Instantce().getMinerOreByCount(transform().position(), count, value);
}

// --- BridgeMineTip ---------------------------------------------------------------------------------

void BridgeMineTip::Awake() {
  float screenH = kReferenceHeight;
  if (auto* ui = world().GetSystem<engine::UiSystem>()) screenH = ui->screenSize().y;
  // Scales the offset from the reference height to the real screen: 150 becomes 300 on a screen
  // twice as tall. It multiplies in place, so it must run only once.
  offset.y *= screenH / kReferenceHeight;
  if (engine::Image* img = image.Get()) img->SetFillAmount(1);
  // Exactly -1 means ready; Update and GetClick both compare against this value.
  cool_time = -1;
  if (engine::Text* t = text.Get()) t->SetText("");
  if (engine::GameObject* ad = adImg.Get()) ad->SetActive(false);
  OffScreen();
}

// Hides the button by moving it two screen widths along x, leaving the object active. The cooldown
// in Update runs on regardless of is_follow.
void BridgeMineTip::OffScreen() {
  engine::RectTransform* rt = rectTrans.Get();
  engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
  float w = 1334;
  if (auto* ui = world().GetSystem<engine::UiSystem>()) w = ui->screenSize().x;
  if (rt && canvas) rt->SetCanvasPosition(canvas->ScreenToCanvas(engine::Vec2(2 * w, 0)));
}

void BridgeMineTip::setFollowActive(bool b) {
  // Set before anything else, since Update would otherwise pull a hidden button back to the cart
  // on its next run.
  is_follow = b;
  engine::RectTransform* rt = rectTrans.Get();
  if (!b) return OffScreen();
  if (!rt) return;
  // The pop: x and y from 1.8 up to 2.4, down to 1.8, settling at 2.
  engine::TweenManager& tw = world().tweens();
  engine::Transform& t = rt->transform();
  // Entering again during the 0.4 second pop would leave two sequences changing the same scale.
  // SetTarget below ties the new sequence to this object so that this call can find it.
  tw.Kill(t.gameObject());
  t.SetLocalScale(Vec3(1.8f, 1.8f, 1));
  engine::SequenceRef s = tw.Sequence();
  s.SetTarget(t.gameObject());
  s.Append(tw.Scale(t, Vec3(2.4f, 2.4f, 1), 0.15f))
      .Append(tw.Scale(t, Vec3(1.8f, 1.8f, 1), 0.15f))
      .Append(tw.Scale(t, Vec3(2.f, 2.f, 1), 0.1f));
}

void BridgeMineTip::PayOne() {
  if (BridgeMine* mine = bridgeMine.Get()) mine->getMinerOreByCount(kRewardCount, kRewardValue);
}

// With the badge hidden and no cooldown, a click pays at once, starts the cooldown and shows the
// badge. While the badge shows, a click plays a video instead and pays only if it was watched;
// that route leaves cool_time alone, so it can be repeated during one cooldown.
void BridgeMineTip::GetClick() {
  engine::GameObject* ad = adImg.Get();
  if (ad && ad->activeSelf()) {
    // The video's result may arrive after the tip is gone; then nothing is paid or counted.
    engine::WeakRef<BridgeMineTip> self(this);
    AdController::Instantce().PlayRewardAd([self](bool watched) {
      BridgeMineTip* tip = self.Get();
      if (!watched || !tip) return;
      tip->PayOne();
      SendOnce("online_Award_2");
      TaskController::Instantce().SaveTaskCount(TaskType::BridgeOre, 1, SkillTask::All, "");
    });
    return;
  }
  // Reached during a cooldown only when the badge is missing or inactive.
  if (cool_time != -1) {
    PlayerController::Instantce().ShowTipFly("矿井冷却中", 100);
    return;
  }
  PayOne();
  cool_time = kCoolSeconds;
  if (ad) ad->SetActive(true);
  TaskController::Instantce().SaveTaskCount(TaskType::BridgeOre, 1, SkillTask::All, "");
  SendOnce("online_Award_1");
}

void BridgeMineTip::Update() {
  engine::RectTransform* rt = rectTrans.Get();
  // Looked up until found, as the map view or its camera may not be there yet.
  if (!Game_Camera.Get())
    if (MapView* map = MapModel::Instantce().mapView.Get()) Game_Camera = map->game_camera.Get();
  engine::Camera* cam = Game_Camera.Get();
  engine::GameObject* follow = follow_obj.Get();
  if (is_follow && rt && gameObject().activeInHierarchy() && cam && follow)
    if (engine::Canvas* canvas = rt->canvas()) {
      const Vec3 s = cam->WorldToScreenPoint(follow->transform().position());
      rt->SetCanvasPosition(canvas->ScreenToCanvas(engine::Vec2(s.x + offset.x, s.y - offset.y)));
    }
  // Following the cart is done above this check, so a ready button still tracks it.
  if (cool_time == -1) return;
  cool_time -= world().time().deltaTime;
  if (cool_time > 0) {
    // The face refills as time runs out: with half of kCoolSeconds left the amount is 0.5.
    if (engine::Image* img = image.Get()) img->SetFillAmount(1 - cool_time / kCoolSeconds);
    // The label changes once a second; only then is its text rebuilt.
    const int secs = static_cast<int>(cool_time);
    // 59.9 and 59.1 both cut to 59 and share one label, matching the rounding down in formatTime.
    if (secs != shownSeconds_) {
      shownSeconds_ = secs;
      if (engine::Text* t = text.Get()) t->SetText(Util::Instantce().formatTime(cool_time));
    }
    return;
  }
  if (engine::Image* img = image.Get()) img->SetFillAmount(1);
  // Time has usually run slightly past zero here, so the exact ready value is put back. Resetting
  // shownSeconds_ makes the next cooldown write its first label, as a running count is never
  // negative.
  cool_time = -1;
  shownSeconds_ = -1;
  if (engine::Text* t = text.Get()) t->SetText("");
  if (engine::GameObject* ad = adImg.Get()) ad->SetActive(false);
}

// --- BridgeMineTrigger -------------------------------------------------------------------------------

void BridgeMineTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  if (BridgeMineTip* tip = bridgeMineTip.Get()) tip->setFollowActive(true);
}

void BridgeMineTrigger::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  if (BridgeMineTip* tip = bridgeMineTip.Get()) tip->setFollowActive(false);
}

// Backs up the exit event by distance: a shown button is hidden once the player is farther than
// kLeaveDistance from the zone. It never shows the button; that takes a new OnTriggerEnter.
void BridgeMineTrigger::Update() {
  if (!player.Get()) player = MapController::Instantce().player();
  engine::GameObject* p = player.Get();
  BridgeMineTip* tip = bridgeMineTip.Get();
  if (!p || !tip || !tip->is_follow) return;
  if (glm::distance(p->transform().position(), transform().position()) > kLeaveDistance) tip->setFollowActive(false);
}

}  // namespace game
