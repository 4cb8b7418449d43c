// GameSceneShots: a hidden window and the real game scene, for tests that look at what the
// renderer draws. ORERUSH_TEST_SHOTS=dir keeps the pictures Draw takes, for a look by eye.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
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
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/scenes.h"

namespace game {

class GameSceneShots : public ::testing::Test {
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
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      files->WaitUntilPosted();
      world->Step(1.f / 60);
    }
  }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
  // Loads the game scene, builds `level` in it and waits for the start's fade to clear.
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
  }
  // Draws the frame, reads back its pixels and keeps it under `name` (none when empty).
  void Draw(const std::string& name) {
    host.Render(*world, &ui->BuildDrawList(), &ui->glyphAtlas(), &ui->sprites().texture());
    ASSERT_TRUE(host.ReadPixels(pixels, width, height));
    if (const char* dir = std::getenv("ORERUSH_TEST_SHOTS"); dir && !name.empty())
      host.SaveScreenshot(std::string(dir) + "/" + name + ".png", nullptr);
  }
  // The mean colour of a square of 2r + 1 pixels around screen point `s` (pixels, y down).
  engine::Vec3 At(engine::Vec2 s, int r = 3) const {
    engine::Vec3 sum(0);
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        const uint8_t* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        sum += engine::Vec3(px[0], px[1], px[2]);
        ++n;
      }
    return n ? sum / static_cast<float>(n) : engine::Vec3(-1);
  }
  // The same around where the game camera sees world point `p`.
  engine::Vec3 SeenAt(engine::Vec3 p, int r = 3) const {
    const engine::Camera* cam = MapModel::Instantce().mapView->game_camera.Get();
    const engine::Vec3 s = cam->WorldToScreenPoint(p);
    return At(engine::Vec2(s.x, s.y), r);
  }
  // Takes away the blocks within `r` of `c` in the ground plane.
  void Clear(engine::Vec3 c, float r) {
    MapView* view = MapModel::Instantce().mapView.Get();
    for (engine::Transform* t : view->blockBox->transform().children())
      if (std::hypot(t->position().x - c.x, t->position().z - c.z) <= r) t->gameObject().SetActive(false);
    view->RescanPathfinding();
  }

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PackagedFiles> files =
      std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
  std::unique_ptr<GameSession> session = std::make_unique<GameSession>(*world, *store, *files);
  engine::WindowHost host;
  engine::UiSystem* ui = nullptr;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

}  // namespace game
