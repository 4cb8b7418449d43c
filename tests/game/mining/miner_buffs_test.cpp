// The miner's timed buffs and what shows them, the collection by name and the ore flown
// into a lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "game/core/game_data.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/miner.h"
#include "game/mining/mining_model.h"
#include "game/mining/visual_updater.h"
#include "game/player/player_controller.h"
#include "game/skills/skill_controller.h"
#include "mining_fixture.h"

namespace game {
namespace {

using engine::Vec3;

// Grants timed buffs directly on the miner and steps time to check the multipliers, the events
// raised and the pickups affected. The fixture builds a player root with the magnet and backpack
// objects the miner refers to, and assigns them before the first step. A grant changes state
// within the call, while its end comes from later steps, so tests record events in between and
// compare them afterwards. Wallet amounts live in a singleton and are therefore compared with a
// value read beforehand.
struct BuffFixture : testing::MiningFixture {
  Miner* miner = nullptr;
  engine::GameObject* magnetObj = nullptr;

  BuffFixture() {
    GameData::Instantce().gmaeState = GmaeState::Start;
    engine::GameObject& root = world->CreateObject("P");
    magnetObj = &world->CreateObject("OreMagnet", &root.transform());
    miner = &root.AddComponent<Miner>();
    miner->oreMagnet = *magnetObj;
    engine::GameObject& top = world->CreateObject("BackpackTop", &root.transform());
    top.transform().SetLocalPosition(Vec3(0, 1.5f, -0.4f));
    miner->backpackTopObj = top;
    miner->backpackRootObj = world->CreateObject("BackpackRoot", &root.transform());
    Seconds(0.0625f);
  }
  // Rounds up to whole steps of 1/16 s: 1.1 s runs 18 steps, or 1.125 s. The 1e-4 slack keeps
  // rounding error from adding a step.
  void Seconds(float s) {
    for (float t = 0; t < s - 1e-4f; t += 0.0625f) world->Step(0.0625f);
  }
};

TEST(MinerBuffsTest, AGrantWhileRunningRestartsTheBuffWithoutEndingIt) {
  BuffFixture f;
  int started = 0, ended = 0;
  // Adds one only when the event carries the granted 30 seconds, so a wrong duration shows up as a
  // missing start.
  auto a = Miner::OnStrengthBoostStarted.Subscribe([&](int s) { started += s == 30; });
  auto b = Miner::OnBuffEnded.Subscribe([&](SpecialEffectType t) { ended += t == SpecialEffectType::Strength; });
  f.miner->ChangeStrengthForTime(4, 30);
  f.Seconds(20);
  f.miner->ChangeStrengthForTime(4, 30);
  // 49.5 s after the first grant, whose own end would have fallen at 30 s, and half a second
  // before the end of the second.
  f.Seconds(29.5f);
  EXPECT_EQ(f.miner->strengthMultiplier, 4);
  EXPECT_EQ(ended, 0) << "the first grant's end never runs";
  EXPECT_FALSE(f.miner->HasNoPickaxeBuff());
  f.Seconds(1);
  EXPECT_EQ(f.miner->strengthMultiplier, 1);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(f.miner->HasNoPickaxeBuff());
}

TEST(MinerBuffsTest, EachBuffSwitchesItsOwnStateOnAndOff) {
  BuffFixture f;
  std::vector<std::pair<SpecialEffectType, bool>> shown;
  auto sub = Miner::OnBuffMustChangeState.Subscribe([&](SpecialEffectType t, bool on) { shown.emplace_back(t, on); });
  // The durations of 2, 3, 4 and 5 seconds are staggered so that the ends arrive in a fixed order
  // for the list compared below.
  f.miner->ChangeSpeedForTime(2, 2);
  f.miner->MoveSpeedForTime(3, 3);
  f.miner->ChangeReachForTime(2, 4);
  f.miner->ChangeDoubleOresForTime(5);
  EXPECT_EQ(f.miner->speedMultiplier, 2);
  EXPECT_EQ(f.miner->moveSpeedMultiplier, 3);
  // The reach argument is not the multiplier itself: 2 gives 3 here, while the two speed buffs
  // store their argument unchanged.
  EXPECT_EQ(f.miner->reachMultiplier, 3);
  EXPECT_TRUE(MiningModel::Instantce().DoubleOres);
  f.Seconds(5.1f);
  EXPECT_EQ(f.miner->speedMultiplier, 1);
  EXPECT_EQ(f.miner->moveSpeedMultiplier, 1);
  EXPECT_EQ(f.miner->reachMultiplier, 1);
  EXPECT_FALSE(MiningModel::Instantce().DoubleOres);
  using T = SpecialEffectType;
  EXPECT_EQ(shown, (std::vector<std::pair<T, bool>>{{T::Speed, true}, {T::MoveSpeed, true}, {T::DoubleOres, true},
                                                    {T::Speed, false}, {T::MoveSpeed, false}, {T::DoubleOres, false}}))
      << "reach changes the pick, not the buff objects";
}

TEST(MinerBuffsTest, MagnetCollectsWhatWasReleasedDuringItAndReRaisesAFullBackpackAtItsEnd) {
  BuffFixture f;
  int full = 0, freed = 0;
  auto a = Miner::OnMaxCapacityReached.Subscribe([&] { ++full; });
  auto b = Miner::OnMaxCapacityLiberated.Subscribe([&] { ++freed; });
  // Room for one ore, so a single collected pickup fills the backpack.
  f.miner->currentCapacity = 1;
  // Both pickups wait 1.5 s, less than the magnet's 2 s. They differ in whether the magnet was
  // running when the wait began, and that alone decides which of them collects itself.
  CollectableOre* before = CollectableOre::GetOre("Ore01", Vec3(3, 0, 0), engine::Quat(1, 0, 0, 0), false, 1.5f);
  f.miner->ApplyMagnetBuffForTime(2);
  EXPECT_TRUE(f.magnetObj->activeSelf());
  // The magnet's start reports the backpack as free at once, before a step has run.
  EXPECT_EQ(freed, 1);
  CollectableOre* during = CollectableOre::GetOre("Ore01", Vec3(-3, 0, 0), engine::Quat(1, 0, 0, 0), false, 1.5f);
  ASSERT_TRUE(before && during);
  f.Seconds(1.75f);  // both delays are over; the magnet still runs
  EXPECT_TRUE(f.magnetObj->activeSelf());
  EXPECT_FALSE(during->CanBeCollected()) << "its delay began under the magnet: collected";
  EXPECT_TRUE(before->CanBeCollected()) << "released before the magnet: rests as usual";
  EXPECT_EQ(f.miner->BlocksCollected(), 1);
  EXPECT_EQ(full, 0) << "the backpack is full, but not reported while the magnet runs";
  f.Seconds(0.5f);  // the magnet ends; nothing else is collected
  EXPECT_FALSE(f.magnetObj->activeSelf());
  EXPECT_FALSE(MiningModel::Instantce().AutoCollect);
  EXPECT_EQ(f.miner->BlocksCollected(), 1);
  // The full report held back during the magnet has to come at its end, or listeners would go on
  // treating the backpack as free.
  EXPECT_EQ(full, 1) << "the magnet's end finds the backpack full";
}

TEST(MinerBuffsTest, CollectingByNameMakesAPickupOnlyWhenTheStackNeedsOne) {
  BuffFixture f;
  f.miner->blocksForEachBackpackSlot = 2;
  f.miner->CollectBlock("Ore03", 0);
  EXPECT_EQ(f.PickupsOut(), 1);
  f.miner->CollectBlock("Ore03", 0);
  EXPECT_EQ(f.PickupsOut(), 1) << "two ores per slot: the second needs no pickup";
  // The record keeps one name per ore, whereas blocksInBackpack grows per slot: two ores here make
  // two names but one slot.
  EXPECT_EQ(f.miner->blocksCollected.recent(), (std::vector<std::string>{"Ore03", "Ore03"}));
  EXPECT_EQ(f.miner->blocksInBackpack.size(), 1u);
  f.Seconds(0.6f);  // the flight
  EXPECT_EQ(f.PickupsOut(), 0);
}

TEST(MinerBuffsTest, OreFlownToALockArrivesOnceAndLeavesTheWalletAlone) {
  BuffFixture f;
  engine::GameObject& lock = f.world->CreateObject("Lock");
  lock.transform().SetPosition(Vec3(6, 1, 2));
  // Read before the event is raised; the flown ore must not be credited on arrival.
  const int before = GameData::Instantce().current_data.Get("Ore01", 0);
  int arrived = 0;
  PlayerController::Instantce().OreFlyLockAction.Raise("Ore01", &lock.transform(), [&] { ++arrived; });
  EXPECT_EQ(f.PickupsOut(), 1);
  // Seven steps in, the ore is still flying; two more, at 0.5625 s, are past its arrival. The
  // counter would also show a callback that ran twice.
  f.Seconds(0.4375f);
  EXPECT_EQ(arrived, 0);
  f.Seconds(0.125f);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(f.PickupsOut(), 0);
  EXPECT_EQ(GameData::Instantce().current_data.Get("Ore01", 0), before);
}

TEST(MinerBuffsTest, VisualUpdaterScalesTheOverlayAndShowsBuffObjects) {
  BuffFixture f;
  engine::GameObject& overlay = f.world->CreateObject("Overlay");
  engine::GameObject& aura = f.world->CreateObject("Aura");
  // Both objects start hidden, so finding one active later is the updater's doing.
  overlay.SetActive(false);
  aura.SetActive(false);
  VisualUpdater& v = f.world->CreateObject("Looks").AddComponent<VisualUpdater>();
  v.stackFullOverlay = overlay;
  v.stackSizes = Vec3(0.5f, 0.25f, 2);
  v.buffObjects.push_back({SpecialEffectType::Speed, aura});
  // Null entries are enough, because the stack size depends on how many there are.
  for (int i = 0; i < 4; ++i) f.miner->blocksInBackpack.emplace_back(nullptr);
  f.miner->UpdateStackSize();  // 4 in 2 x 3 x 2: (1, 2, 3)
  // The size is layers, rows, then slots across, each multiplied by its stackSizes component: 1 x
  // 0.5, 2 x 0.25, 3 x 2.
  EXPECT_EQ(overlay.transform().localScale(), Vec3(0.5f, 0.5f, 6));
  Miner::OnMaxCapacityReached.Raise();
  EXPECT_TRUE(overlay.activeSelf());
  Miner::OnMaxCapacityLiberated.Raise();
  EXPECT_FALSE(overlay.activeSelf());
  f.miner->ChangeDoubleOresForTime(1);
  EXPECT_FALSE(aura.activeSelf()) << "another kind";
  f.miner->ChangeSpeedForTime(2, 1);
  EXPECT_TRUE(aura.activeSelf());
  f.Seconds(1.1f);
  EXPECT_FALSE(aura.activeSelf());
}

TEST(MinerBuffsTest, TheDoubleCreditSkillDoublesAValuedPickupOnly) {
  BuffFixture f;
  // Turns the doubling on: a value of 1 then credits 2, and a value of 0 still credits nothing.
  SkillModel::Instantce().syjb_del_time = 5;
  CollectableOre* valued = CollectableOre::GetOre("Ore04", Vec3(2, 0, 0), engine::Quat(1, 0, 0, 0), false, 0.f);
  CollectableOre* shown = CollectableOre::GetOre("Ore04", Vec3(-2, 0, 0), engine::Quat(1, 0, 0, 0), false, 0.f);
  ASSERT_TRUE(valued && shown);
  valued->value = 1;
  shown->value = 0;
  // Even with a delay of 0 a step has to pass first, since a pickup that is not yet collectable
  // refuses BeCollected.
  f.Seconds(0.0625f);
  const int before = GameData::Instantce().current_data.Get("Ore04", 0);
  valued->BeCollected(false);
  shown->BeCollected(false);
  EXPECT_EQ(GameData::Instantce().current_data.Get("Ore04", 0), before + 2);
  EXPECT_EQ(f.miner->BlocksCollected(), 2) << "both still fly in";
}

}  // namespace
}  // namespace game
