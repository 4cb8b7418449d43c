// Index: Init, Unlock and the guide flight, the boss, the late phase, entering, the result
// screen, the tip's place
#include "game/map/portal_controller.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/agents/base_enemy.h"
#include "game/core/game_data.h"
#include "game/map/map_controller.h"
#include "game/map/map_model.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/ui/main_ui_controller.h"
#include "game/ui/popup_controller.h"

namespace game {
namespace {

using engine::Vec3;

bool InList(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

void Send(const std::string& id) { QuixSDKManager::Instance()->UmCustomeEvent(id); }

// A reference that is unset or whose object is gone is skipped, so callers need no check of their
// own.
void SetActive(const engine::WeakRef<engine::GameObject>& ref, bool on) {
  if (engine::GameObject* g = ref.Get()) g->SetActive(on);
}

// Every enemy under the map's enemy container, from the last to the first.
template <class F>
void ForEachEnemy(F&& f) {
  engine::GameObject* box = MapModel::Instantce().enemyBox.Get();
  if (!box) return;
  for (size_t i = box->transform().childCount(); i-- > 0;) {
    // The count is read again before each access because f may remove enemies from the container
    // while the loop runs.
    if (i >= box->transform().childCount()) continue;
    if (auto* e = box->transform().GetChild(i)->gameObject().GetComponent<BaseEnemy>()) f(*e);
  }
}

// The portal's first child holds the open look. Init and Unlock switch that child's own children,
// not the child itself; a portal without children gives null.
engine::GameObject* Visuals(engine::GameObject& portal) {
  return portal.transform().childCount() > 0 ? &portal.transform().GetChild(0)->gameObject() : nullptr;
}

}  // namespace

// --- Init --------------------------------------------------------------------------------------

void PortalController::Init() {
  // Puts the portal back to locked for a new level. The flags, the tip, the look and the trigger
  // radius must be reset together, since Unlock and OnTriggerEnter rely on them agreeing.
  Instance = this;
  SetActive(ribbon_effect_obj, false);
  SetActive(guide_arrow, false);
  SetActive(unlock_tip, false);
  progress = 0;
  is_lock = true;
  is_show_result_pop = boss_enemy_is_active = is_next = false;
  // Drops a ShowWinResultPop still waiting from an earlier entry, which would otherwise open the
  // result screen over the new level.
  CancelInvoke();
  if (engine::GameObject* v = Visuals(gameObject()))
    for (engine::Transform* c : v->transform().children()) c->gameObject().SetActive(false);
  SetRadius(kClosedRadius);
}

void PortalController::SetRadius(float r) {
  if (auto* c = GetComponent<engine::CapsuleCollider>()) c->SetRadius(r);
}

// Gives 0 when the portal has no capsule collider.
float PortalController::triggerRadius() const {
  const auto* c = GetComponent<engine::CapsuleCollider>();
  return c ? c->radius() : 0.f;
}

// --- Unlock and the guide flight -------------------------------------------------------------

void PortalController::Unlock(float _progress) {
  // Stored before the lock check, so later calls still refresh the value ShowWinResultPop grades,
  // while the opening below runs once per Init.
  progress = _progress;
  if (!is_lock) return;
  is_lock = false;
  // Its exit comes too late to hide the tip once the portal is open.
  SetActive(unlock_tip, false);
  // The flight's callback may run after this portal is gone, so it holds a weak reference and does
  // nothing then.
  engine::WeakRef<PortalController> self(this);
  // is_lock is already false here, but the open look, the wider trigger, the enemy update and the
  // clear button wait for the flight's callback.
  ShowPortalGuide(0, [self] {
    PortalController* p = self.Get();
    if (!p) return;
    if (engine::GameObject* v = Visuals(p->gameObject()))
      for (engine::Transform* c : v->transform().children()) c->gameObject().SetActive(true);
    p->SetRadius(kOpenRadius);
    p->UpdateEnemyData();
    MainUiController::Instantce().setBlockClearBtnActive(true);
    const int level = GameData::Instantce().level;
    if (InList(p->custom_list, level)) Send("lock_Portal_" + std::to_string(level));
  });
}

void PortalController::ShowPortalGuide(float delay_time, std::function<void()> callBack) {
  // The arrow is shown on level 1 alone; OnTriggerEnter hides it when guide step 44 is done.
  if (GameData::Instantce().level == 1) SetActive(guide_arrow, true);
  GuideController& guide = GuideController::Instantce();
  guide.CameraMove(-1, guide.CameraPosFor(transform().position() + kGuideOffset), std::move(callBack), nullptr,
                   delay_time + kGuideStay);
}

// --- the boss ----------------------------------------------------------------------------------

void PortalController::EnemyActive() {
  // One flight per Init: repeated calls do nothing until Init clears the flag. The callback wakes
  // every enemy under the container, not just one.
  if (boss_enemy_is_active) return;
  boss_enemy_is_active = true;
  GuideController& guide = GuideController::Instantce();
  guide.CameraMove(-1, guide.CameraPosFor(boss_pos + kGuideOffset),
                   [] { ForEachEnemy([](BaseEnemy& e) { e.Active(); }); }, nullptr, kGuideStay);
}

// --- the late phase ------------------------------------------------------------------------------

void PortalController::UpdateEnemyData() {
  // Every level updates the revive times; level 2 also activates each enemy, after its time is
  // updated.
  const bool wake = GameData::Instantce().level == 2;
  ForEachEnemy([wake](BaseEnemy& e) {
    e.UpdateReviveTime();
    if (wake) e.Active();
  });
}

// --- entering ----------------------------------------------------------------------------------

void PortalController::OnResultContinue() {
  // Reached from the result screen's continue callback, or straight from OnTriggerEnter once that
  // screen has been shown. The state is set to Over before the next level is requested.
  GameData::Instantce().gmaeState = GmaeState::Over;
  MapController::Instantce().NextLevel();
  PlayerController::Instantce().visualsRotate(transform().position(), nullptr);
}

void PortalController::OnTriggerEnter(engine::Collider& other) {
  // is_next blocks further entries from the first accepted one until OnResultClose or Init clears
  // it, so the result cannot be scheduled twice.
  if (is_next || !other.gameObject().CompareTag("Player")) return;
  if (is_lock) {
    SetActive(unlock_tip, true);
    // The remaining count is read on entry only; the text does not change while the player stays
    // inside.
    if (engine::Text* t = unlock_tip_txt.Get())
      t->SetText("再挖" + std::to_string(MapController::Instantce().GetUnlockBlockCount()) + "矿\n解锁传送门");
  } else {
    SetActive(unlock_tip, false);
    is_next = true;
    // The result screen was already shown and closed, so this entry moves on to the next level
    // without showing it again.
    if (is_show_result_pop) {
      OnResultContinue();
    } else {
      SetActive(ribbon_effect_obj, true);
      engine::Transform& player = other.gameObject().transform();
      const Vec3 at = transform().position();
      // Centres the player on the portal in x and z but keeps the player's own height.
      player.SetPosition(Vec3(at.x, player.position().y, at.z));
      GameData::Instantce().gmaeState = GmaeState::Over;
      Invoke("ShowWinResultPop", kResultDelay, [this] { ShowWinResultPop(); });
    }
  }
  // Outside the lock branches, so touching a locked portal also advances the guide from step 44 to
  // 45.
  if (GuideModel::Instantce().guide_step == 44) {
    GuideController::Instantce().ShowGuideByStep(45);
    SetActive(guide_arrow, false);
  }
}

void PortalController::OnTriggerExit(engine::Collider& other) {
  if (is_lock && other.gameObject().CompareTag("Player")) SetActive(unlock_tip, false);
}

// --- the result screen ---------------------------------------------------------------------------

void PortalController::ShowWinResultPop() {
  is_show_result_pop = true;
  const int level = GameData::Instantce().level;
  const char* suffix = nullptr;
  const std::vector<int>* list = nullptr;
  // Tiers are tested from the top and each has its own level list. Progress 0.95 on level 3 sends
  // "ore_surplus_3_2" if custom_pro_90_list holds 3; exactly 0.9f falls to "_1", and 0.8f or less
  // sends nothing.
  if (progress >= 1) {
    suffix = "_3", list = &custom_pro_100_list;
  } else if (progress > 0.9f) {
    suffix = "_2", list = &custom_pro_90_list;
  } else if (progress > 0.8f) {
    suffix = "_1", list = &custom_pro_80_list;
  }
  if (list && InList(*list, level)) Send("ore_surplus_" + std::to_string(level) + suffix);
  engine::WeakRef<PortalController> self(this);
  PopupController::Instantce().ShowWinPopByPopTag(
      PopupTag::WinResult, {}, false,
      [self] {
        if (PortalController* p = self.Get()) p->OnResultContinue();
      },
      [self] {
        if (PortalController* p = self.Get()) p->OnResultClose();
      });
}

// Clearing is_next lets the portal accept a new entry, but is_show_result_pop stays true. The
// player has to leave the trigger and come back, and that entry goes straight to OnResultContinue.
void PortalController::OnResultClose() {
  is_next = false;
  GameData::Instantce().gmaeState = GmaeState::Start;
  SetActive(ribbon_effect_obj, false);
}

// --- the tip's place -------------------------------------------------------------------------------

void PortalController::LateUpdate() {
  // Keeps the visible tip 4.2 units above the portal by projecting that world point to the screen
  // and then into the tip's canvas. A hidden tip, or a missing camera or canvas, leaves its
  // position unchanged.
  engine::GameObject* tip = unlock_tip.Get();
  if (!tip || !tip->activeInHierarchy()) return;
  MapView* map = MapModel::Instantce().mapView.Get();
  engine::Camera* cam = map ? map->game_camera.Get() : nullptr;
  auto* rt = tip->GetComponent<engine::RectTransform>();
  engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!cam || !canvas) return;
  const Vec3 s = cam->WorldToScreenPoint(transform().position() + Vec3(0, 4.2f, 0));
  rt->SetCanvasPosition(canvas->ScreenToCanvas(engine::Vec2(s.x, s.y)));
}

}  // namespace game
