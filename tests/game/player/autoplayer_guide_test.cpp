// The bot and the tutorial on the shipped levels: it goes where the character's arrow points
// (the pick station on level 1, the helper and weapon stations on level 2) and moves the
// tutorial on as a new player does, through the stations' circles.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/pathfinding.h"
#include "game/core/game_data.h"
#include "game/player/autoplayer.h"
#include "game/progression/guide_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

struct Case {
  int level;
  int until;    // the step the bot should bring the tutorial to
  float seconds;
};

TEST(AutoplayerGuideTest, TheBotFollowsTheArrowToEachStation) {
  // Level 1: moving, collecting and the pick station take it to the first barrel's step.
  // Level 2: the helper station, then the weapon station.
  for (const Case c : {Case{1, 4, 60}, Case{2, 7, 60}}) {
    testing::GameFixture f;
    if (c.level > 1) f.store->SetInt("level", c.level);
    f.world->AddSystem<engine::Pathfinder>(*f.world);
    f.world->AddSystem<engine::Input>(*f.world);
    f.StartGame();
    Autoplayer bot;
    std::vector<int> seen;
    for (int i = 0; i < static_cast<int>(c.seconds * 60) && GuideModel::Instantce().guide_step != c.until; ++i) {
      f.files->WaitUntilPosted();
      bot.Tick(*f.world, 1.f / 60);
      f.world->Step(1.f / 60);
      const int step = GuideModel::Instantce().guide_step;
      if (seen.empty() || seen.back() != step) seen.push_back(step);
    }
    EXPECT_EQ(GuideModel::Instantce().guide_step, c.until) << "level " << c.level;
    const std::vector<int> want = c.level == 1 ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{81, 8, 5, 6, 7};
    EXPECT_EQ(seen, want) << "level " << c.level;
    if (c.level == 1) {
      EXPECT_GE(GameData::Instantce().mining_pick_lv, 2) << "the step's pick was bought";
    }
  }
}

}  // namespace
}  // namespace game
