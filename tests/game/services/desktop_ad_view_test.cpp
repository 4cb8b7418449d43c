// The stand-in's placeholders on screen: they follow the host's overlay, and the skip
// button forfeits the reward.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/ui.h"
#include "game/services/ad_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "services_fixture.h"

namespace game {
namespace {

// A path that finds no object counts as inactive, so a false result does not tell a hidden
// placeholder from one that does not exist.
bool Active(engine::World& w, const char* path) {
  engine::GameObject* o = w.Find(path);
  return o && o->activeInHierarchy();
}

TEST(DesktopAdViewTest, PlaceholdersFollowTheAdsAndSkipForfeitsTheReward) {
  testing::ServicesFixture g;
  engine::LogCapture quiet;
  auto& ui = g.world->AddSystem<engine::UiSystem>(*g.world);
  QuixSDKManager::Instance()->ShowBanner("0");
  std::vector<bool> results;
  AdController::Instantce().PlayRewardAd([&](bool ok) { results.push_back(ok); });
  // One frame is still within the loading phase, when the full-screen placeholder is up without a
  // skip button. After 0.3 s more the video itself plays and Skip is offered.
  g.Frames(1);
  EXPECT_TRUE(Active(*g.world, "DesktopAdCanvas/FullScreenAd"));  // loading
  EXPECT_FALSE(Active(*g.world, "DesktopAdCanvas/FullScreenAd/Skip"));
  g.Seconds(0.3);
  EXPECT_TRUE(Active(*g.world, "DesktopAdCanvas/FullScreenAd/Skip"));
  EXPECT_TRUE(Active(*g.world, "DesktopAdCanvas/BannerAd"));
  EXPECT_FALSE(Active(*g.world, "DesktopAdCanvas/InterstitialAd"));
  EXPECT_GT(ui.BuildDrawList().commands.size(), 0u);

  // Raising onClick stands in for a real click. The result and the closing show up as frames run,
  // so the checks wait two frames.
  g.world->Find("DesktopAdCanvas/FullScreenAd/Skip")->GetComponent<engine::Button>()->onClick.Raise();
  g.Frames(2);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(Active(*g.world, "DesktopAdCanvas/FullScreenAd"));
  // The request stopped game time, and a forfeited reward has to start it again just as a paid one
  // does.
  EXPECT_EQ(g.world->time().timeScale, 1.f);
}

}  // namespace
}  // namespace game
