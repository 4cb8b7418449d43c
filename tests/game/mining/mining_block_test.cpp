// Mining blocks: the hit sequence and its events, the ore release, damage states, the
// looks from the ore table, the node pool round trip, preloaded ore and the text form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render.h"
#include "game/core/current_manager.h"
#include "game/mining/mining_model.h"
#include "game/mining/ore_looks.h"
#include "game/mining/piece_renderer.h"
#include "game/mining/top_object_settings.h"
#include "mining_fixture.h"

namespace game {
namespace {

using engine::Vec3;
using testing::MiningFixture;

const Vec3 kPoint(0.5f, 0.5f, 0);
const Vec3 kNormal(1, 0, 0);

engine::Color Colour(const std::string& hex) {
  engine::Color c;
  EXPECT_TRUE(ParseOreColour(hex, &c)) << hex;
  return c;
}

const OreDefinition& Def(std::string_view ore) { return *ActiveOreTable()->definitionsDictionary.Find(ore); }

std::vector<CollectableOre*> LyingPickups() {
  std::vector<CollectableOre*> out;
  for (engine::Transform* t : MiningBlock::OresContainer().transform().children())
    if (auto* ore = t->gameObject().GetComponent<CollectableOre>()) out.push_back(ore);
  return out;
}

// Records the two static events with what the world looked like when each was raised.
struct EventLog {
  std::vector<std::string> events;
  engine::Subscription hit = MiningBlock::OnBlockHit.Subscribe([this](MiningBlock& b) { Note("hit", b); });
  engine::Subscription mined = MiningBlock::OnBlockMined.Subscribe([this](MiningBlock& b) { Note("mined", b); });
  void Note(const char* what, MiningBlock& b) {
    events.push_back(std::string(what) + (b.gameObject().activeSelf() ? " active" : " parked") + " drops " +
                     std::to_string(CurrentManager::Instantce().minig_count));
  }
};

TEST(MiningBlockTest, HitSequenceReleasesOneBatchAtHalfAndReportsInOrder) {
  MiningFixture f;
  MiningBlock& block = f.Block("Ore05", 10);
  EventLog log;
  struct Step {
    double damage;
    double hp;
    float state;
    int pickups;  // lying in the ore container after the hit
    int oresLeft;
    std::vector<std::string> events;
  };
  const Step steps[] = {
      {4, 6, 1.6f, 0, 1, {"hit active drops 0"}},
      {1, 5, 2.0f, 3, -2, {"hit active drops 0"}},  // exactly half: 0.5 rounds to 0, one ore due
      {3, 2, 3.2f, 3, -2, {"hit active drops 0"}},
      // Mined while still in place; the portal and drop checks run before the last hit event.
      {2, 0, 4.0f, 3, -2, {"mined active drops 0", "hit parked drops 1"}},
      {5, 0, 4.0f, 3, -2, {}},  // a block at 0 HP ignores hits
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.damage);
    log.events.clear();
    block.GetHit(s.damage, kPoint, kNormal);
    EXPECT_DOUBLE_EQ(block.CurrentHP(), s.hp);
    EXPECT_FLOAT_EQ(block.CurrentState, s.state);
    EXPECT_EQ(MiningBlock::OresNotCollected(), s.pickups);
    EXPECT_EQ(block.currentOres, s.oresLeft);
    EXPECT_EQ(log.events, s.events);
  }
  // Only the first of the batch credits the wallet.
  std::vector<int> values;
  for (CollectableOre* ore : LyingPickups()) values.push_back(ore->value);
  EXPECT_EQ(values, (std::vector<int>{1, 0, 0}));
  for (CollectableOre* ore : LyingPickups()) EXPECT_EQ(ore->id, "Ore05");
}

TEST(MiningBlockTest, OverKillStopsAtZeroAndReleasesOnlyOnce) {
  struct Case {
    const char* name;
    std::vector<double> hits;
    int pickups;
  };
  const Case cases[] = {
      {"one hit far over the hit points", {25}, 3},
      {"exactly all of them", {10}, 3},
      {"over-kill after the release", {5, 100}, 3},
      {"a blow of less than half, then over-kill", {2, 40}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiningFixture f;
    MiningBlock& block = f.Block("Ore01", 10);
    int mined = 0;
    auto sub = MiningBlock::OnBlockMined.Subscribe([&](MiningBlock&) { ++mined; });
    for (double d : c.hits) block.GetHit(d, kPoint, kNormal);
    EXPECT_EQ(block.CurrentHP(), 0);
    EXPECT_FLOAT_EQ(block.CurrentState, 4);
    EXPECT_EQ(MiningBlock::OresNotCollected(), c.pickups);
    EXPECT_EQ(f.PickupsOut(), c.pickups);
    EXPECT_EQ(mined, 1);
    EXPECT_EQ(f.nodePool->StoredCount(MiningBlock::kPoolKey), 1u);
  }
}

TEST(MiningBlockTest, DoubleOresMakesAnExtraPickupForEachOfTheThree) {
  MiningFixture f;
  MiningBlock& block = f.Block("Ore08", 10);
  MiningModel::Instantce().DoubleOres = true;
  block.GetHit(5, kPoint, kNormal);
  EXPECT_EQ(f.PickupsOut(), 6);
  // The extras are neither handed back nor put in the container; fresh ones carry 0.
  EXPECT_EQ(MiningBlock::OresNotCollected(), 3);
  EXPECT_EQ(block.currentOres, -2);
}

TEST(MiningBlockTest, SetStateScalesHitPointsAndOreRoundingHalvesToEven) {
  struct Case {
    float state;
    double hp;
    int ores;
  };
  const Case cases[] = {
      {0, 10, 3}, {1, 8, 2},  // 7.5 -> 8, 2.25 -> 2
      {2, 5, 2},              // 1.5 -> 2
      {3, 2, 1},              // 2.5 -> 2, 0.75 -> 1
      {4, 0, 0}, {6, 0, 0},   // clamped to mined out
  };
  MiningFixture f;
  MiningBlock& block = f.Block("Ore02", 10, Vec3(0), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    block.SetState(c.state);
    EXPECT_EQ(block.CurrentHP(), c.hp);
    EXPECT_EQ(block.currentOres, c.ores);
    EXPECT_FLOAT_EQ(block.CurrentState, c.state);
    const float left = 1 - std::min(c.state / 4, 1.f);
    EXPECT_FLOAT_EQ(block.blockObject->transform().localScale().y, left);
    EXPECT_FLOAT_EQ(block.topObject->transform().localPosition().y, left * block.topObjectHeight);
  }
  // Mined out by state, the block stays where it is, and hits no longer reach it.
  EventLog log;
  block.GetHit(3, kPoint, kNormal);
  EXPECT_TRUE(block.gameObject().activeSelf());
  EXPECT_EQ(block.transform().parent(), &f.blockBox->transform());
  EXPECT_EQ(f.nodePool->StoredCount(MiningBlock::kPoolKey), 0u);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(MiningBlock::OresNotCollected(), 0);
}

TEST(MiningBlockTest, LooksFollowTheOreTable) {
  MiningFixture f;
  MiningBlock& block = f.Block("Ore07", 10);
  const OreDefinition& d = Def("Ore07");
  ASSERT_GE(block.randomTopObjs.size(), 3u);  // the intact look and at least two damaged ones
  PieceRenderer& top = *block.TopObjRenderer();
  EXPECT_EQ(block.BlockRenderer()->material().color, Colour(d.blockMaterial));
  EXPECT_EQ(top.material(0).color, Colour(d.blockMaterial));
  EXPECT_EQ(top.material(1).color, Colour(d.oreMaterial));
  EXPECT_EQ(top.mesh(), block.randomTopObjs[0].mesh);
  EXPECT_EQ(block.hitEffectName, d.hitEffectName);
  EXPECT_EQ(block.id, "Ore07");

  // Every hit shows a damaged look, with the ore's inside rock.
  for (int i = 0; i < 4; ++i) {
    block.GetHit(1, kPoint, kNormal);
    EXPECT_NE(top.mesh(), block.randomTopObjs[0].mesh);
    EXPECT_EQ(top.material(0).color, Colour(d.rockInsideMaterial));
    EXPECT_EQ(top.material(1).color, Colour(d.oreMaterial));
  }
  // Back to intact: the first look and the block's own rock again.
  block.SetState(0);
  EXPECT_EQ(top.mesh(), block.randomTopObjs[0].mesh);
  EXPECT_EQ(top.material(0).color, Colour(d.blockMaterial));

  // Blocks of one ore share meshes and equal materials, so they draw in one batch.
  MiningBlock& other = f.Block("Ore07", 10, Vec3(1, 0, 0));
  EXPECT_EQ(other.BlockRenderer()->mesh(), block.BlockRenderer()->mesh());
  EXPECT_EQ(other.BlockRenderer()->material(), block.BlockRenderer()->material());
}

TEST(MiningBlockTest, UnknownOreLogsAndKeepsThePreviousOre) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"Ore99", "[MiningBlock] There is not a definition for block with name: Ore99"},
      {"", "[MiningBlock] There is not a definition for block with name: <blank>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    MiningFixture f;
    MiningBlock& block = f.Block("Ore03", 10);
    const engine::Material before = block.BlockRenderer()->material();
    engine::LogCapture log;
    block.SetAsBlock(c.name);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].text, c.expected);
    EXPECT_EQ(block.id, "Ore03");
    EXPECT_EQ(block.OreName(), "Ore03");
    EXPECT_EQ(block.hitEffectName, Def("Ore03").hitEffectName);
    EXPECT_EQ(block.BlockRenderer()->material(), before);
  }
}

TEST(MiningBlockTest, MinedBlocksGoBackToTheNodePoolAndComeOutIntact) {
  MiningFixture f;
  MiningBlock& block = f.Block("Ore04", 3, Vec3(2, 0, 5));
  block.GetHit(3, kPoint, kNormal);
  EXPECT_FALSE(block.gameObject().activeSelf());
  EXPECT_EQ(block.transform().parent(), &f.nodePool->catchBox()->transform());
  EXPECT_EQ(f.nodePool->StoredCount(MiningBlock::kPoolKey), 1u);

  MiningBlock& again = f.Block("Ore09", 20, Vec3(-1, 0, 4));
  EXPECT_EQ(&again, &block);  // the parked block, not a new one
  EXPECT_EQ(f.nodePool->StoredCount(MiningBlock::kPoolKey), 0u);
  EXPECT_TRUE(again.gameObject().activeInHierarchy());
  EXPECT_EQ(again.CurrentHP(), 20);
  EXPECT_EQ(again.CurrentState, 0);
  EXPECT_EQ(again.currentOres, 1);
  EXPECT_EQ(again.OreName(), "Ore09");
  EXPECT_FLOAT_EQ(again.blockObject->transform().localScale().y, 1);
  EXPECT_EQ(again.TopObjRenderer()->mesh(), again.randomTopObjs[0].mesh);
  EXPECT_EQ(again.BlockRenderer()->material().color, Colour(Def("Ore09").blockMaterial));
}

TEST(MiningBlockTest, HitEffectComesFromThePoolUnlessIgnoredOnce) {
  MiningFixture f;
  MiningBlock& block = f.Block("Ore03", 10);  // hits with "hit_metal"
  const std::string fx = block.hitEffectName;
  const size_t free = f.objectPool->FreeCount(fx);
  block.SetIgnoreHitEffect();
  block.GetHit(1, kPoint, kNormal);
  EXPECT_EQ(f.objectPool->FreeCount(fx), free);
  EXPECT_FALSE(block.ignoreHitEffect);
  block.GetHit(1, kPoint, kNormal);
  EXPECT_EQ(f.objectPool->FreeCount(fx), free - 1);
  // The burst hands itself back once it is over.
  f.Frames(60);
  EXPECT_EQ(f.objectPool->FreeCount(fx), free);
}

TEST(MiningBlockTest, PreloadedOresAreReleasedFirstAndDroppedWithTheBlock) {
  {
    SCOPED_TRACE("released");
    MiningFixture f;
    MiningBlock& block = f.Block("Ore06", 10, Vec3(0), 2);
    for (int i = 0; i < 3; ++i) block.PreloadOre();
    ASSERT_EQ(block.preloadedOres.size(), 2u);  // as many as the ore still held
    EXPECT_TRUE(block.IsFullOfOres());
    CollectableOre* first = block.preloadedOres[0].Get();
    CollectableOre* second = block.preloadedOres[1].Get();
    EXPECT_EQ(MiningBlock::OresNotCollected(), 0);  // prepared, not lying about
    block.GetHit(5, kPoint, kNormal);
    std::vector<CollectableOre*> lying = LyingPickups();
    ASSERT_EQ(lying.size(), 3u);
    EXPECT_EQ(lying[0], second);  // the top of the stack first
    EXPECT_EQ(lying[1], first);
    EXPECT_EQ(f.PickupsOut(), 3);
    EXPECT_TRUE(block.preloadedOres.empty());
  }
  {
    SCOPED_TRACE("dropped");
    MiningFixture f;
    MiningBlock& block = f.Block("Ore06", 100, Vec3(0), 3);
    for (int i = 0; i < 3; ++i) block.PreloadOre();
    block.SetState(3.5f);  // 12 HP, no ore left to release
    block.GetHit(12, kPoint, kNormal);
    EXPECT_EQ(MiningBlock::OresNotCollected(), 0);
    EXPECT_EQ(f.PickupsOut(), 0);  // the three went back to the pool with the block
  }
}

TEST(MiningBlockTest, ClearContainerSendsLyingPickupsBackToTheirPool) {
  MiningFixture f;
  f.Block("Ore01", 2).GetHit(1, kPoint, kNormal);
  f.Block("Ore02", 2, Vec3(1, 0, 0)).GetHit(2, kPoint, kNormal);
  EXPECT_EQ(MiningBlock::OresNotCollected(), 6);
  MiningBlock::ClearContainer();
  EXPECT_EQ(f.PickupsOut(), 0);
  f.Frames(10);  // the pool takes them under its own node a moment later
  EXPECT_EQ(MiningBlock::OresNotCollected(), 0);
}

TEST(MiningBlockTest, TextFormIsPositionStateHitPointsAndOre) {
  MiningFixture f;
  MiningBlock& block = f.Block("Ore01", 10, Vec3(3, 0, -2));
  EXPECT_EQ(block.ToString(), "(3.0, 0.0, -2.0);0;10;1");
  block.GetHit(4, kPoint, kNormal);
  EXPECT_EQ(block.ToString(), "(3.0, 0.0, -2.0);1.6;6;1");
  block.GetHit(1, kPoint, kNormal);
  block.transform().SetLocalPosition(Vec3(0.25f, 0, 12.96f));
  EXPECT_EQ(block.ToString(), "(0.2, 0.0, 13.0);2;5;-2");
}

TEST(MiningBlockTest, OreTableSetDataChangesOnlyKnownOres) {
  MiningFixture f;
  OreTable table = *ActiveOreTable();
  table.SetData("Ore02", 44, 5, 9.5);
  table.SetData("Ore77", 1, 1, 1);
  const OreDefinition& d = *table.definitionsDictionary.Find("Ore02");
  EXPECT_EQ(d.blockHp, 44);
  EXPECT_EQ(d.blockOreWorth, 5);
  EXPECT_EQ(d.price, 9.5);
  EXPECT_EQ(d.blockMaterial, Def("Ore02").blockMaterial);
  EXPECT_FALSE(table.definitionsDictionary.ContainsKey("Ore77"));
  EXPECT_EQ(table.definitionsDictionary.size(), ActiveOreTable()->definitionsDictionary.size());
}

}  // namespace
}  // namespace game
