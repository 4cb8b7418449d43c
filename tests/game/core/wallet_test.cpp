// The ore wallet and the special-drop rule.
#include <gtest/gtest.h>

#include <functional>

#include "engine/log.h"
#include "game/core/current_manager.h"
#include "game/core/game_data.h"
#include "game/core/util.h"
#include "game/map/map_controller.h"
#include "game/progression/guide_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

using testing::GameFixture;

struct WalletFixture : GameFixture {
  WalletFixture() {
    StartGame();
    for (int i = 0; i < 600 && data.gmaeState != GmaeState::Start; ++i) Frames(1);
    built = Drops();
  }
  GameData& data = GameData::Instantce();
  CurrentManager& wallet = CurrentManager::Instantce();
  int built = 0;  // magnets the level's build placed

  // Special drops lying in the level: crates in the drop container, magnets among the pickups.
  int Drops() const {
    const MapView* view = MapModel::Instantce().mapView.Get();
    if (!view) return 0;
    int n = static_cast<int>(view->specialBox->transform().childCount());
    for (const engine::Transform* t : view->buff_box->transform().children())
      n += t->gameObject().name() == "specialMagnet";
    return n;
  }
  int DropsShown() const { return Drops() - built; }
};

TEST(WalletTest, CreditsDebitsAndNewIds) {
  WalletFixture f;
  struct Case {
    const char* id;
    int value;
    int expected;
  };
  const Case cases[] = {
      {"Ore03", 5, 5},   // a fresh key at 0
      {"Ore05", 2, 2},
      {"Ore05", -3, 0},  // never below nothing: a negative amount would not read back
      {"Ore06", 2147483000, 2147483000},
      {"Ore06", 2000, 2147483647},  // saturates instead of wrapping negative
      {"Ore06", -2147483647, 0},
      {"Ore20", -4, 0},  // a new id starts at max(v, 0)
      {"Ore21", 6, 6},
  };
  for (const Case& c : cases) {
    f.wallet.ChangeOreCurrent({c.id}, {c.value}, true);
    EXPECT_EQ(f.data.current_data.Get(c.id), c.expected) << c.id << " " << c.value;
    // Stored at once, in the wallet's order.
    EXPECT_NE(f.store->GetString("current_data").find("\"" + std::string(c.id) + "\": " + std::to_string(c.expected)),
              std::string::npos);
  }
  // An id outside the sixteen stays in memory and in the record, and is dropped at the next start.
  f.Restart();
  f.StartGame();
  EXPECT_FALSE(GameData::Instantce().current_data.ContainsKey("Ore21"));
  EXPECT_EQ(GameData::Instantce().current_data.Get("Ore03"), 5);
}

TEST(WalletTest, ShortValueListIsAnErrorNotACrash) {
  WalletFixture f;
  engine::LogCapture log;
  f.wallet.ChangeOreCurrent({"Ore01", "Ore02"}, {4}, true);
  EXPECT_EQ(f.data.current_data.Get("Ore01"), 4);
  EXPECT_EQ(f.data.current_data.Get("Ore02"), 0);
  EXPECT_TRUE(log.Contains("only 1 values", engine::LogLevel::Error));
}

TEST(WalletTest, FourthOre01OnGuideStepTwoSendsTheTutorialEvent) {
  WalletFixture f;
  GuideController::Instantce().is_show_guide = true;
  GuideModel::Instantce().guide_step = 2;
  f.session->analyticsLog().clear();
  for (int i = 0; i < 3; ++i) f.wallet.ChangeOreCurrent({"Ore01"}, {1}, true);
  EXPECT_TRUE(f.session->analyticsLog().empty());
  f.wallet.ChangeOreCurrent({"Ore01"}, {1}, true);
  EXPECT_EQ(f.session->analyticsLog(), std::vector<std::string>{"guide_level1_Ore"});
  EXPECT_NE(GuideModel::Instantce().guide_step, 2) << "the tutorial moved on";
  f.wallet.ChangeOreCurrent({"Ore01"}, {1}, true);
  EXPECT_EQ(f.session->analyticsLog().size(), 1u) << "sent once";
}

TEST(WalletTest, OnlyAPositiveFirstValueMovesTheTutorialOn) {
  struct Case {
    const char* name;
    std::function<void(CurrentManager&)> credit;
    bool movesOn;
  };
  const Case cases[] = {
      {"list, first 0", [](CurrentManager& w) { w.ChangeOreCurrent({"Ore01", "Ore02"}, {0, 5}, true); }, false},
      {"list, first -1", [](CurrentManager& w) { w.ChangeOreCurrent({"Ore01", "Ore02"}, {-1, 5}, true); }, false},
      {"list, first 1", [](CurrentManager& w) { w.ChangeOreCurrent({"Ore01", "Ore02"}, {1, 0}, true); }, true},
      {"one, 0", [](CurrentManager& w) { w.ChangeOneOreCurrent("Ore01", 0, true); }, false},
      {"one, 1", [](CurrentManager& w) { w.ChangeOneOreCurrent("Ore01", 1, true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WalletFixture f;
    GuideController::Instantce().is_show_guide = true;
    f.wallet.ChangeOreCurrent({"Ore01"}, {5}, true);  // already past the four ores, before step 2
    GuideModel::Instantce().guide_step = 2;
    f.session->analyticsLog().clear();
    c.credit(f.wallet);
    EXPECT_EQ(f.session->analyticsLog().size(), c.movesOn ? 1u : 0u);
    EXPECT_EQ(GuideModel::Instantce().guide_step == 2, !c.movesOn);
  }
}

// The rule reads unscaled game time, which the test sets directly.
TEST(WalletTest, ASpecialDropNeedsMoreThanThirtySecondsSinceTheLast) {
  struct Case {
    double after;  // seconds since the previous drop
    int drops;     // after 30 more blocks
  };
  const Case cases[] = {{29, 1}, {30, 1}, {31, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    WalletFixture f;
    double& now = f.world->time().unscaledTime;
    now = 1000;
    for (int i = 0; i < 30; ++i) f.wallet.CheckShowBox({0, 0, 0});
    ASSERT_EQ(f.DropsShown(), 1);
    now += c.after;
    for (int i = 0; i < 30; ++i) f.wallet.CheckShowBox({0, 0, 0});
    EXPECT_EQ(f.DropsShown(), c.drops);
  }
}

TEST(WalletTest, SpecialDropsNeedThirtyBlocksAndThirtySecondsAndStopAtEight) {
  WalletFixture f;
  // The rule reads unscaled game time (it runs on while popups pause), in whole seconds.
  double& now = f.world->time().unscaledTime;
  now = 100;
  auto mine = [&](int blocks) {
    for (int i = 0; i < blocks; ++i) f.wallet.CheckShowBox({0, 0, 0});
  };
  mine(29);
  EXPECT_EQ(f.DropsShown(), 0);
  mine(1);
  EXPECT_EQ(f.DropsShown(), 1);  // the first needs only the blocks
  mine(30);
  EXPECT_EQ(f.DropsShown(), 1);  // too soon
  EXPECT_EQ(f.wallet.minig_count, 30);
  now += 30.4;  // 30 whole seconds: not yet
  mine(1);
  EXPECT_EQ(f.DropsShown(), 1);
  now += 0.2;  // 31
  mine(1);  // the counter kept growing: one block is enough now
  EXPECT_EQ(f.DropsShown(), 2);
  for (int drop = 3; drop <= 10; ++drop) {
    now += 31;
    mine(30);
  }
  EXPECT_EQ(f.DropsShown(), 8);
  f.wallet.StartGame();
  EXPECT_EQ(f.wallet.show_count, 0);
  EXPECT_EQ(f.wallet.last_show_box_time, 0);
}

}  // namespace
}  // namespace game
