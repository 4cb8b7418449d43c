// The death puff: each shown puff ends on its own time with its own call, also when puffs
// overlap and their places are reused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/agents/anim_controller.h"

namespace game {
namespace {

TEST(AnimViewTest, OverlappingPuffsEachEndOnceOnTheirOwnTime) {
  engine::World world;
  RegisterEffectTemplates(world);
  AnimView& view = world.CreateObject("AnimView").AddComponent<AnimView>();
  std::vector<std::string> ended;
  auto play = [&](const char* name, float seconds) {
    view.PlayMonsterDeadEffect(engine::Vec3(0), engine::Vec3(1), seconds, [&ended, name] { ended.push_back(name); });
  };
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Step(1.f / 60);
  };
  play("long", 1.0f);
  play("short", 0.5f);
  run(0.6f);
  EXPECT_EQ(ended, std::vector<std::string>{"short"});
  play("again", 0.2f);  // takes the place the short one left
  run(0.3f);
  EXPECT_EQ(ended, (std::vector<std::string>{"short", "again"}));
  run(0.2f);
  EXPECT_EQ(ended, (std::vector<std::string>{"short", "again", "long"}));
  run(1.f);
  EXPECT_EQ(ended.size(), 3u);
}

}  // namespace
}  // namespace game
