// The enemies, the boss, the portal and the bridge mine's button drawn by the real renderer in
// the real game scene: each shows where the camera projects it. ORERUSH_TEST_SHOTS=dir keeps
// the pictures (fight, death puff, sleeping and awake boss, portal closed and open, the mine's
// button) for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game_scene_shots.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/agents/base_enemy.h"
#include "game/core/game_data.h"
#include "game/map/bridge_trigger.h"
#include "game/progression/guide_controller.h"
#include "game/map/map_controller.h"
#include "game/map/portal_controller.h"
#include "game/player/player_character_controller.h"

namespace game {
namespace {

using engine::Vec3;

class EnemySceneShots : public GameSceneShots {
 protected:
  void Start(int level) {
    GameSceneShots::Start(level);
    // The tutorial's screens are looked at in guide_scene_test; here the level alone.
    GuideController::Instantce().hideGuideByLevel(level);
    pcc = MapController::Instantce().player()->GetComponent<PlayerCharacterController>();
  }
  BaseEnemy* First(bool boss) {
    for (engine::Transform* t : MapModel::Instantce().enemyBox->transform().children())
      if (auto* e = t->gameObject().GetComponent<BaseEnemy>(); e && e->is_boss == boss) return e;
    return nullptr;
  }

  PlayerCharacterController* pcc = nullptr;
};

TEST_F(EnemySceneShots, AFightADeathAndTheBossAsleepAndAwake) {
  Start(2);
  BaseEnemy& boss = *First(true);
  Clear(boss.begin_pos, 9);
  pcc->transform().SetPosition(boss.begin_pos + Vec3(0, -0.297f, -5.5f));
  Seconds(1.5f);
  Draw("boss_asleep");
  const Vec3 body = SeenAt(boss.begin_pos + Vec3(0, 0.9f, 0));
  EXPECT_GT(body.x, body.y + 40) << "the red boss is where the camera looks";
  EXPECT_TRUE(boss.sleep_zzz->activeInHierarchy());

  boss.Active();
  Seconds(3.0f);
  Draw("boss_awake");
  EXPECT_FALSE(boss.is_sleep);

  BaseEnemy& small = *First(false);
  Clear(small.begin_pos, 7);
  pcc->transform().SetPosition(small.begin_pos + Vec3(0, -0.297f, -2.f));
  boss.Die();
  Seconds(1.1f);
  Draw("fight");
  EXPECT_LT(small.current_hp, small.max_hp);
  small.beAttack(small.current_hp + 1);
  Seconds(1.2f);
  Draw("death_puff");
  EXPECT_FALSE(small.virsul->activeSelf());
}

TEST_F(EnemySceneShots, ThePortalClosedAndOpenAndTheMineButton) {
  Start(1);
  PortalController& portal = *PortalController::Instance.Get();
  Clear(portal.transform().position(), 7);
  pcc->transform().SetPosition(portal.transform().position() + Vec3(0, 0, -3.2f));
  Seconds(1.f);
  Draw("portal_closed");
  EXPECT_TRUE(portal.unlock_tip->activeSelf());
  pcc->transform().SetPosition(portal.transform().position() + Vec3(2.5f, 0, -6.f));
  portal.Unlock(0.9f);
  // The task box and the target strip sit where the camera frames the portal: the look is
  // checked without them.
  for (const char* canvas : {"game/TaskView/TaskCanvas", "game/TargetView/TargetCanvas"})
    if (engine::GameObject* c = world->Find(canvas)) c->SetActive(false);
  Seconds(GuideView::kFlySeconds + 0.5f);
  Draw("portal_open");
  const Vec3 swirl = SeenAt(portal.transform().position() + Vec3(0, 1.75f, 0));
  EXPECT_GT(swirl.z, swirl.y + 30) << "the violet swirl fills the ring";

  // Back at the start: beside the ore cart, its button shows.
  Seconds(4.f);
  MapView& view = *MapModel::Instantce().mapView.Get();
  engine::Transform* cart = view.Bridge_Large->transform().Find("BridgeMine");
  pcc->transform().SetPosition(cart->position() + Vec3(-1.f, 0, 0));
  Seconds(1.f);
  BridgeMineTip& tip = *world->FindObjectOfType<BridgeMineTip>(true);
  EXPECT_TRUE(tip.is_follow);
  Draw("mine_button");
  tip.GetClick();
  Seconds(20.f);
  Draw("mine_cooling");
}

}  // namespace
}  // namespace game
