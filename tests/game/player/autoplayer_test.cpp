// The autoplayer on the shipped first level: it mines through the real input path, and every
// batch of ore a block releases ends up as exactly one unit in the wallet, paid into a station
// or door, or still on the ground.
#include <gtest/gtest.h>

#include <unordered_map>

#include "engine/input.h"
#include "engine/pathfinding.h"
#include "game/core/current_manager.h"
#include "game/core/game_data.h"
#include "game/map/map_controller.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/mining_block.h"
#include "game/player/autoplayer.h"
#include "game_fixture.h"

namespace game {
namespace {

TEST(AutoplayerTest, MinesLevelOneAndEveryReleasedBatchIsOneUnitInTheWalletOrOnTheGround) {
  testing::GameFixture f;
  f.world->AddSystem<engine::Pathfinder>(*f.world);
  f.world->AddSystem<engine::Input>(*f.world);
  f.StartGame();

  // A batch leaves a block on each hit that lowers its ore count.
  std::unordered_map<const MiningBlock*, int> oresLeft;
  int batches = 0, destroyed = 0;
  auto hit = MiningBlock::OnBlockHit.Subscribe([&](MiningBlock& b) {
    auto [it, fresh] = oresLeft.try_emplace(&b, b.oreWorth);
    if (b.currentOres < it->second) ++batches;
    it->second = b.currentOres;
    if (b.currentHP <= 0) oresLeft.erase(it), ++destroyed;
  });

  // What the panels take, one wallet change at a time.
  GameData& data = GameData::Instantce();
  std::unordered_map<std::string, int> seen;
  for (const auto& [ore, amount] : data.current_data) seen[ore] = amount;
  int paid = 0;
  auto spend = CurrentManager::Instantce().OnOreCurrentChanged.Subscribe([&](const std::string& ore, bool) {
    const int now = *data.current_data.Find(ore);
    paid += std::max(0, seen[ore] - now);
    seen[ore] = now;
  });

  Autoplayer bot;
  for (int i = 0; i < 60 * 60; ++i) {
    f.files->WaitUntilPosted();
    bot.Tick(*f.world, 1.f / 60);
    f.world->Step(1.f / 60);
  }

  int credited = 0;
  for (const auto& [ore, amount] : GameData::Instantce().current_data) credited += amount;
  int lying = 0;
  for (const engine::Transform* t : MiningBlock::OresContainer().transform().children())
    if (const auto* o = t->gameObject().GetComponent<CollectableOre>(); o && !o->collected && o->value > 0) ++lying;

  EXPECT_GE(destroyed, 30);
  EXPECT_GT(credited + paid, destroyed / 2) << "the bot picks up what it mines";
  EXPECT_EQ(batches, credited + paid + lying);
}

}  // namespace
}  // namespace game
