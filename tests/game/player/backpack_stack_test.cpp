// The ore pile on the character's back: a nugget per stack entry once its flight has landed,
// in the stack slots' places, up to the pile's size.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/render.h"
#include "game/mining/miner.h"
#include "game/player/backpack_stack.h"
#include "player_world.h"

namespace game {
namespace {

TEST(BackpackStackTest, NuggetsAppearAsFlightsLandAndStopAtThePileSize) {
  testing::CharacterWorld w;
  Miner& miner = *w.player->GetComponent<Miner>();
  BackpackStack& stack = *w.player->GetComponent<BackpackStack>();
  auto collect = [&](int n) {
    for (int i = 0; i < n; ++i) {
      miner.blocksCollected.push_back("Ore02");
      miner.blocksInBackpack.emplace_back(nullptr);
      miner.UpdateStackSize();
    }
  };
  collect(2);
  EXPECT_EQ(stack.shown(), 0) << "still in the air";
  w.Seconds(miner.collectOreTime + 0.05);
  EXPECT_EQ(stack.shown(), 2);
  EXPECT_TRUE(stack.slots[1]->gameObject().activeInHierarchy());
  EXPECT_FALSE(stack.slots[2]->gameObject().activeInHierarchy());
  // The second slot: one cell to the right of the first, on the bottom row.
  EXPECT_EQ(stack.slots[0]->transform().localPosition(), engine::Vec3(0, 0, 0));
  EXPECT_EQ(stack.slots[1]->transform().localPosition(), engine::Vec3(0.22f, 0, 0));
  EXPECT_EQ(stack.slots[3]->transform().localPosition(), engine::Vec3(0, 0.2f, 0));

  collect(BackpackStack::kSlots + 5);
  w.Seconds(miner.collectOreTime + 0.05);
  EXPECT_EQ(stack.shown(), BackpackStack::kSlots);
}

TEST(BackpackStackTest, ANuggetAppearsOnTheFrameItsFlightLands) {
  testing::CharacterWorld w;
  Miner& miner = *w.player->GetComponent<Miner>();
  BackpackStack& stack = *w.player->GetComponent<BackpackStack>();
  miner.collectOreTime = 0.5f;
  miner.blocksCollected.push_back("Ore02");
  miner.blocksInBackpack.emplace_back(nullptr);
  miner.UpdateStackSize();
  // Frames of 1/16 s, exact in binary: the eighth lands exactly on the flight's end.
  for (int frame = 1; frame <= 8; ++frame) {
    w.world->Step(0.0625f);
    EXPECT_EQ(stack.shown(), frame == 8 ? 1 : 0) << "frame " << frame;
  }
}

}  // namespace
}  // namespace game
