// The tutorial's step bookkeeping: which levels show it and which step requests it takes.
#include <gtest/gtest.h>

#include "game/progression/guide_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

TEST(GuideTest, ShowsOnTheFirstThreeLevelsAndStartsLevelOneAtStepOne) {
  struct Case {
    int level;
    bool shown;
    int step;
  };
  // Level 2 asks for step 81 once its map has loaded.
  for (const Case c : {Case{1, true, 1}, Case{2, true, 81}, Case{3, true, -1}, Case{4, false, -1}}) {
    testing::GameFixture f;
    if (c.level > 1) f.store->SetInt("level", c.level);
    f.StartGame();
    EXPECT_EQ(GuideController::Instantce().is_show_guide, c.shown) << "level " << c.level;
    EXPECT_EQ(GuideModel::Instantce().guide_step, c.step) << "level " << c.level;
    GuideController::Instantce().ShowGuideByStep(41);
    EXPECT_EQ(GuideModel::Instantce().guide_step, c.shown ? 41 : c.step) << "level " << c.level;
  }
}

TEST(GuideTest, TheUpgradeStepPassesOnWhileNothingLeadsOutOfIt) {
  testing::GameFixture f;
  f.StartGame();
  GuideController::Instantce().ShowGuideByStep(2);
  ASSERT_EQ(GuideModel::Instantce().guide_step, 2);
  GuideController::Instantce().ShowGuideByStep(3);
  EXPECT_EQ(GuideModel::Instantce().guide_step, 4) << "digging would stop for good";
}

}  // namespace
}  // namespace game
