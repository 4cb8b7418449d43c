// The miner: swing cadence, damage rounding at the impact, the closest-block choice, and
// the pickup collection that credits the wallet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "game/core/game_data.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/miner.h"
#include "game/mining/mining_sensor.h"
#include "game/mining/ore_magnet.h"
#include "game/mining/save_system.h"
#include "mining_fixture.h"

namespace game {
namespace {

using engine::Vec3;
using testing::MiningFixture;

// Puts a miner with a sensor in the world and feeds it by hand: blocks go straight into the
// sensor's list, and impacts are made by filling hitInfo and calling Mine(). Swings are read from
// is_play_mining_anim, which the miner sets and the tests clear. The mining position sits ahead of
// the root, and miningLayer is a bit mask built from the layer's index. The fixture sets is_init
// because the miner does not dig without it. Pickups, in contrast, go through their own collection
// calls, and the wallet and the miner's record are checked afterwards.
struct MinerFixture : MiningFixture {
  Miner* miner = nullptr;
  MiningSensor* sensor = nullptr;

  MinerFixture() {
    GameData::Instantce().gmaeState = GmaeState::Start;
    engine::GameObject& root = world->CreateObject("P");
    engine::GameObject& sensorObj = world->CreateObject("Sensor", &root.transform());
    sensor = &sensorObj.AddComponent<MiningSensor>();
    engine::GameObject& pos = world->CreateObject("MiningPosition", &root.transform());
    pos.transform().SetLocalPosition(Vec3(0, 0.5f, 0.9f));
    miner = &root.AddComponent<Miner>();
    miner->miningPosition = pos;
    miner->miningLayer = 1u << EnsureBlockLayer();
    miner->is_init = true;
  }
};

// Frames (of 1/16 s, exact in binary) between successive swing starts.
std::vector<int> SwingGaps(MinerFixture& f, int frames) {
  std::vector<int> gaps;
  // Stays at -1 until the first swing, which only sets the starting point: the wait before it is
  // not a full cycle. So n swings give n - 1 gaps.
  int last = -1;
  for (int i = 0; i < frames; ++i) {
    f.world->Step(0.0625f);
    if (f.miner->is_play_mining_anim) {
      if (last >= 0) gaps.push_back(i - last);
      last = i;
      // Cleared by hand so that the next time it is set means a new swing; left on, it would count
      // as a swing in each following frame.
      f.miner->is_play_mining_anim = false;
    }
  }
  return gaps;
}

TEST(MinerTest, SwingCadenceFollowsCooldownSpeedBuffAndPause) {
  struct Case {
    float speed;
    int gap;  // pause frames + timer frames + the frame that swings
  };
  // Cooldown 0.5 s, pause 0.125 s (2 frames): at speed 1 the timer runs 8 frames, at 2 it runs 4.
  for (const Case c : {Case{1.f, 2 + 8 + 1}, Case{2.f, 2 + 4 + 1}}) {
    MinerFixture f;
    MiningBlock& block = f.Block("Ore01", 1e9, Vec3(0, 0, 1));
    f.sensor->AddBlock(block);
    f.miner->damage = 1e9;  // keeps the balloon rule quiet
    f.miner->miningCooldown = 0.5f;
    f.miner->miningDelayAfterAnimation = 0.125f;
    // Speed shortens the cooldown but not the pause: 8 timer frames become 4, while the 2 pause
    // frames stay, giving gaps of 11 and 7.
    f.miner->speedMultiplier = c.speed;
    const std::vector<int> gaps = SwingGaps(f, 60);
    // Guards the loop below, which would pass without checking anything on an empty list.
    ASSERT_GE(gaps.size(), 3u) << "speed " << c.speed;
    for (int g : gaps) EXPECT_EQ(g, c.gap) << "speed " << c.speed;
  }
}

TEST(MinerTest, NoTargetNoSwingAndImpactRoundsDamageHalfToEven) {
  MinerFixture f;
  EXPECT_TRUE(SwingGaps(f, 20).empty());
  EXPECT_FALSE(f.miner->is_play_mining_anim);

  struct Case {
    double damage;
    float strength;
    double dealt;
  };
  // Rounding comes after the multiplication: 1.5 x 3 is 4.5 and deals 4, where rounding 1.5 first
  // would deal 6. The halves 2.5 and 3.5 go to the even neighbours 2 and 4.
  const Case cases[] = {{2.5, 1, 2}, {3.5, 1, 4}, {1.5, 3, 4} /* 4.5 */, {2.4, 1, 2}, {2.6, 1, 3}};
  for (const Case& c : cases) {
    MiningBlock& block = f.Block("Ore01", 100, Vec3(0, 0, 1));
    f.miner->damage = c.damage;
    f.miner->strengthMultiplier = c.strength;
    f.miner->hitInfo.clear();
    engine::RaycastHit hit;
    hit.collider = block.GetComponent<engine::Collider>();
    ASSERT_NE(hit.collider, nullptr);
    // Mine() damages what hitInfo holds, so one hand-made hit stands for the swing's cast and no
    // physics query is needed.
    f.miner->hitInfo.push_back(hit);
    f.miner->Mine();
    EXPECT_DOUBLE_EQ(block.currentHP, 100 - c.dealt) << c.damage << " x " << c.strength;
    // Takes the block out before the next case puts another at the same position.
    block.gameObject().SetActive(false);
  }
}

TEST(MinerTest, ClosestBlockPrefersTheLaterOnEqualScoresAndDropsInactive) {
  MinerFixture f;
  MiningBlock& behind = f.Block("Ore01", 10, Vec3(0, 0, -2));
  // This block and the next lie in the same horizontal direction at distances 2 and 3, yet score
  // equal, so the farther one wins by having been added later.
  MiningBlock& ahead1 = f.Block("Ore01", 10, Vec3(0, 0, 2));
  MiningBlock& ahead2 = f.Block("Ore01", 10, Vec3(0, 5, 3));  // height is ignored
  MiningBlock& gone = f.Block("Ore01", 10, Vec3(0, 0, 4));
  for (MiningBlock* b : {&behind, &ahead1, &ahead2, &gone}) f.sensor->AddBlock(*b);
  f.sensor->AddBlock(ahead1);  // no duplicates
  gone.gameObject().SetActive(false);
  // Deactivating a block does not remove it from the list by itself; the next GetClosestBlock call
  // does.
  ASSERT_EQ(f.sensor->numberOfCloseBlocks(), 4);

  EXPECT_EQ(f.sensor->GetClosestBlock(Vec3(0), Vec3(0, 0, 1)), &ahead2);
  EXPECT_EQ(f.sensor->numberOfCloseBlocks(), 3);  // the inactive one is dropped
  EXPECT_EQ(f.sensor->GetClosestBlock(Vec3(0), Vec3(0, 0, -1)), &behind);

  f.sensor->RemoveBlock(behind);
  MiningBlock::OnBlockMined.Raise(ahead2);  // a mined block leaves the list
  // The one block left lies opposite to the facing and is still returned: direction ranks the
  // candidates but does not exclude them.
  EXPECT_EQ(f.sensor->GetClosestBlock(Vec3(0), Vec3(0, 0, -1)), &ahead1);
  f.sensor->RemoveBlock(ahead1);
  // An empty list gives null.
  EXPECT_EQ(f.sensor->GetClosestBlock(Vec3(0), Vec3(0, 0, 1)), nullptr);
}

TEST(MinerTest, PickupIsCollectedOnceAndCreditsItsValue) {
  MinerFixture f;
  int raised = 0;
  engine::Subscription sub = CollectableOre::OnBlockCollected.Subscribe([&](CollectableOre&) { ++raised; });
  const int before = GameData::Instantce().current_data.Get("Ore02", 0);
  OreMagnet& magnet = f.world->CreateObject("Magnet").AddComponent<OreMagnet>();

  CollectableOre* credited = CollectableOre::GetOre("Ore02", Vec3(3, 0, 0), engine::Quat(1, 0, 0, 0), false, 0.1f);
  CollectableOre* shown = CollectableOre::GetOre("Ore02", Vec3(-3, 0, 0), engine::Quat(1, 0, 0, 0), false, 0.1f);
  ASSERT_TRUE(credited && shown);
  credited->value = 1;
  shown->value = 0;
  EXPECT_FALSE(credited->CanBeCollected());
  credited->BeCollected(false);  // still lying down: refused
  EXPECT_EQ(raised, 0);

  f.Frames(12);  // past the delay
  ASSERT_TRUE(credited->CanBeCollected());
  credited->BeCollected(false);  // the character ...
  // The second collector must find the pickup already taken, or its value would be credited twice.
  // Two events for three calls show this.
  magnet.OnTriggerEnter(*credited->col);  // ... and the magnet in the same frame
  shown->BeCollected(false);
  EXPECT_EQ(raised, 2);
  // Values of 1 and 0 add up to 1: a pickup of value 0 raises its event and enters the record but
  // leaves the wallet unchanged.
  EXPECT_EQ(GameData::Instantce().current_data.Get("Ore02", 0), before + 1);
  // Both went into the miner's record.
  EXPECT_EQ(f.miner->BlocksCollected(), 2);
  // The name is listed once although two ores of that kind came in.
  EXPECT_EQ(f.miner->typeOfMinedOres, "Ore02");
}

TEST(MinerTest, StackSizeOfThirteenInATwoByThreeByTwoBackpack) {
  MinerFixture f;
  f.miner->minHeight = 2, f.miner->backpackWidth = 3, f.miner->backpackLength = 2;
  for (int i = 0; i < 13; ++i) f.miner->blocksInBackpack.emplace_back(nullptr);
  // 2 x 3 x 2 holds 12, so the thirteenth ore opens a third row. The result reads layers, rows,
  // slots across.
  EXPECT_EQ(f.miner->UpdateStackSize(), Vec3(2, 3, 3));
}

// The default pack: 2 rows, 3 slots a row, 2 layers, cells (0.22, 0.2, -0.22) apart.
TEST(MinerTest, BackpackSlotsFillAcrossThenUpThenBackThenOnTop) {
  struct Case {
    int width;
    int n;  // slot number; 0 is where the flight aims
    Vec3 at;
  };
  // A row of three fills middle, right, left. Slots 1 to 6 fill the two rows of the first layer,
  // so slot 7 begins the second at z = -0.22. Past 12 the order changes: 13 to 15 make a third row
  // on the first layer, and 16 continues it on the second.
  const Case cases[] = {
      {3, 0, Vec3(0, -0.2f, 0.22f)},
      {3, 1, Vec3(0, 0, 0)},
      {3, 2, Vec3(0.22f, 0, 0)},
      {3, 3, Vec3(-0.22f, 0, 0)},
      {3, 4, Vec3(0, 0.2f, 0)},
      {3, 6, Vec3(-0.22f, 0.2f, 0)},
      {3, 7, Vec3(0, 0, -0.22f)},
      {3, 12, Vec3(-0.22f, 0.2f, -0.22f)},  // the last slot within the pack
      {3, 13, Vec3(0, 0.4f, 0)},            // over the pack: back first, then on top
      {3, 16, Vec3(0, 0.4f, -0.22f)},
      {2, 1, Vec3(-0.11f, 0, 0)},           // an even row sits either side of the middle
      {2, 2, Vec3(0.11f, 0, 0)},
      {2, 3, Vec3(-0.11f, 0.2f, 0)},
  };
  MinerFixture f;
  for (const Case& c : cases) {
    // Set anew for each case on the same miner, so the position has to follow the current width.
    f.miner->backpackWidth = c.width;
    const Vec3 p = f.miner->GetOreBackpackPosition(c.n);
    EXPECT_NEAR(glm::length(p - c.at), 0, 1e-6f) << "width " << c.width << ", slot " << c.n << ": (" << p.x << ", "
                                                  << p.y << ", " << p.z << ")";
  }
}

TEST(MinerTest, TheBalloonAsksForABetterPickWhenEveryBlockInReachNeedsEightSwingsOrMore) {
  struct Case {
    double hp, damage;
    bool balloon;
  };
  // The limit is a ratio of hit points to damage of at least 8. 15 / 2 is 7.5 and shows no
  // balloon, although the eighth swing would be needed to finish the block, so the ratio is not
  // rounded up.
  const Case cases[] = {{7, 1, false}, {8, 1, true}, {15, 2, false}, {16, 2, true}, {40, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + " hp, damage " + std::to_string(c.damage));
    MinerFixture f;
    engine::GameObject& balloon = f.world->CreateObject("Balloon");
    // Starts hidden, so that a visible balloon is the miner's doing.
    balloon.SetActive(false);
    f.miner->upgradeBalloon = balloon;
    f.miner->damage = c.damage;
    f.sensor->AddBlock(f.Block("Ore01", c.hp, Vec3(0, 0, 1)));
    f.Frames(2);
    ASSERT_TRUE(f.miner->is_play_mining_anim) << "the first swing came";
    EXPECT_EQ(balloon.activeSelf(), c.balloon);
    EXPECT_EQ(f.miner->upgradeBalloonShown, c.balloon);
  }
}

TEST(MinerTest, StoredOresMinedRestoresTheRecordAndTheStackAfterATenthOfASecond) {
  MinerFixture f;
  // Stored before the second miner exists, because that miner restores from it. Each token is a
  // name and a count, and "Ore01;2" becomes two entries.
  f.store->SetString(SaveSystem::Key("OresMined"), "Ore01;2,Ore03;1,Ore09");  // odd token ignored
  f.store->SetString(SaveSystem::Key("TypesOfOresMined"), "Ore01,Ore03");
  engine::GameObject& obj = f.world->CreateObject("Second");
  Miner& m = obj.AddComponent<Miner>();
  f.Frames(1);
  EXPECT_EQ(m.blocksCollected.recent(), (std::vector<std::string>{"Ore01", "Ore01", "Ore03"}));
  EXPECT_EQ(m.typeOfMinedOres, "Ore01,Ore03");
  // The record is back after one frame, but the stack waits; nine frames in total, about 0.15 s,
  // take it past the tenth of a second.
  EXPECT_FALSE(m.stackSizeInitialized);
  f.Frames(8);
  EXPECT_TRUE(m.stackSizeInitialized);
}

// The developer keys (F7: ten times the game speed) answer only in a developer session.
TEST(MinerTest, DeveloperKeysAnswerOnlyWithTheDeveloperFlag) {
  for (bool developer : {false, true}) {
    MinerFixture f;
    f.miner->is_init = false;  // no digging this frame: only the keys
    engine::Input& input = f.world->AddSystem<engine::Input>(*f.world);
    f.session->SetDeveloper(developer);
    input.KeyDown(engine::Key::F7);
    f.world->Step(0.0625f);
    EXPECT_EQ(f.world->time().timeScale, developer ? 10.f : 1.f) << "developer " << developer;
  }
}

}  // namespace
}  // namespace game
