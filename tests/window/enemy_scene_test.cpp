// The enemies, the boss, the portal and the bridge mine's button drawn by the real renderer in
// the real game scene: each shows where the camera projects it. ORERUSH_TEST_SHOTS=dir keeps
// the pictures (fight, death puff, sleeping and awake boss, portal closed and open, the mine's
// button) for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/packaged_files.h"
#include "engine/pathfinding.h"
#include "engine/physics.h"
#include "engine/platform_services.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/window_host.h"
#include "engine/world.h"
#include "game/agents/base_enemy.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/map/bridge_trigger.h"
#include "game/progression/guide_controller.h"
#include "game/map/map_controller.h"
#include "game/map/portal_controller.h"
#include "game/player/player_character_controller.h"
#include "game/scenes.h"

namespace game {
namespace {

using engine::Vec3;

class EnemySceneShots : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run -a";
    engine::WindowConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    std::string error;
    ASSERT_TRUE(host.Open(cfg, &error)) << error;
    auto shaper = engine::CreateTextShaper("", &error);
    ASSERT_NE(shaper, nullptr) << error;
    engine::PhysicsWorld::Get(*world);
    world->AddSystem<engine::Pathfinder>(*world);
    ui = &world->AddSystem<engine::UiSystem>(*world);
    world->AddSystem<engine::Input>(*world);
    ui->SetTextShaper(std::move(shaper));
    ui->SetScreenSize(host.drawableWidth(), host.drawableHeight());
    RegisterScenes(*world);
  }
  void TearDown() override {
    files.reset();
    world.reset();
    session.reset();
  }
  void Start(int level) {
    world->LoadScene(kGameSceneIndex);
    Frames(2);
    GameData::Instantce().level = level;
    for (int i = 0; i < 600 && GameData::Instantce().gmaeState != GmaeState::Start; ++i) Frames(1);
    MapView& view = *MapModel::Instantce().mapView.Get();
    if (level != 1) {
      view.clearMap();
      Frames(1);
      view.BuildLevelNow(level);
    }
    for (int i = 0; i < 600 && view.blackMask->activeSelf(); ++i) Frames(1);
    // The tutorial's screens are looked at in guide_scene_test; here the level alone.
    GuideController::Instantce().hideGuideByLevel(level);
    pcc = MapController::Instantce().player()->GetComponent<PlayerCharacterController>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      files->WaitUntilPosted();
      world->Step(1.f / 60);
    }
  }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
  BaseEnemy* First(bool boss) {
    for (engine::Transform* t : MapModel::Instantce().enemyBox->transform().children())
      if (auto* e = t->gameObject().GetComponent<BaseEnemy>(); e && e->is_boss == boss) return e;
    return nullptr;
  }
  void Clear(Vec3 c, float r) {
    MapView* view = MapModel::Instantce().mapView.Get();
    for (engine::Transform* t : view->blockBox->transform().children())
      if (std::hypot(t->position().x - c.x, t->position().z - c.z) <= r) t->gameObject().SetActive(false);
    view->RescanPathfinding();
  }
  // Draws the frame, keeps it under `name` when asked, and reads back its pixels.
  void Draw(const char* name) {
    host.Render(*world, &ui->BuildDrawList(), &ui->glyphAtlas(), &ui->sprites().texture());
    ASSERT_TRUE(host.ReadPixels(pixels, width, height));
    if (const char* dir = std::getenv("ORERUSH_TEST_SHOTS")) host.SaveScreenshot(std::string(dir) + "/" + name + ".png", nullptr);
  }
  // The mean colour of a small square around where the camera sees `p`.
  Vec3 SeenAt(Vec3 p) const {
    const engine::Camera* cam = MapModel::Instantce().mapView->game_camera.Get();
    const Vec3 s = cam->WorldToScreenPoint(p);
    Vec3 sum(0);
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        const uint8_t* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        sum += Vec3(px[0], px[1], px[2]);
        ++n;
      }
    return n ? sum / static_cast<float>(n) : Vec3(-1);
  }

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PackagedFiles> files =
      std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
  std::unique_ptr<GameSession> session = std::make_unique<GameSession>(*world, *store, *files);
  engine::WindowHost host;
  engine::UiSystem* ui = nullptr;
  PlayerCharacterController* pcc = nullptr;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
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
