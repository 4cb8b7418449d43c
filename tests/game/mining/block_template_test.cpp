// The block and pickup templates on the collision side: the block's collider on the
// "Block" layer, and the pickup's ground and backpack modes.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/physics.h"
#include "game/mining/mining_model.h"
#include "mining_fixture.h"

namespace game {
namespace {

using engine::Vec3;
using testing::MiningFixture;

TEST(BlockTemplateTest, BlockIsASolidCellOnTheBlockLayer) {
  MiningFixture f;
  MiningBlock& block = f.Block("Ore01", 3, Vec3(4, 0, 2));
  const int layer = engine::LayerMask::NameToLayer("Block");
  ASSERT_GE(layer, 0);
  EXPECT_EQ(block.gameObject().layer(), layer);
  auto* box = block.GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isTrigger());
  std::vector<engine::Collider*> hits;
  auto& physics = engine::PhysicsWorld::Get(*f.world);
  EXPECT_EQ(physics.OverlapSphere(Vec3(4, 0.5f, 2), 0.3f, 1u << layer, hits), 1u);
  EXPECT_EQ(hits[0], box);
  // Mined and parked, it leaves the collision world.
  block.GetHit(3, Vec3(4, 0.5f, 2.5f), Vec3(0, 0, 1));
  EXPECT_EQ(physics.OverlapSphere(Vec3(4, 0.5f, 2), 0.3f, 1u << layer, hits), 0u);
}

TEST(BlockTemplateTest, PickupModes) {
  struct Case {
    const char* name;
    bool autoCollect;
    bool touchAfterDelay;
    bool kinematicAfterDelay;
  };
  const Case cases[] = {
      {"resting", false, true, true},
      // Chosen when ground mode starts: the pickup collects itself after the delay.
      {"magnet on at release", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiningFixture f;
    MiningModel::Instantce().AutoCollect = c.autoCollect;
    CollectableOre* ore = CollectableOre::GetOre("Ore10", Vec3(0, 2, 0), engine::Quat(1, 0, 0, 0), false, 0.5f);
    ASSERT_NE(ore, nullptr);
    MiningModel::Instantce().AutoCollect = false;
    engine::GameObject& touch = ore->collectable->gameObject();
    EXPECT_EQ(ore->id, "Ore10");
    EXPECT_EQ(ore->transform().localScale(), Vec3(1.5f));
    EXPECT_FALSE(ore->rb->isKinematic());
    EXPECT_TRUE(ore->col->enabled());
    EXPECT_FALSE(touch.activeSelf());
    EXPECT_FALSE(ore->CanBeCollected());
    f.Frames(20);
    EXPECT_LT(ore->transform().position().y, 2);  // it falls while it waits
    EXPECT_FALSE(ore->onGround);
    f.Frames(15);
    EXPECT_EQ(ore->onGround, !c.autoCollect) << "collecting clears onGround";
    EXPECT_EQ(ore->collected, c.autoCollect);
    EXPECT_EQ(touch.activeSelf(), c.touchAfterDelay);
    EXPECT_EQ(ore->rb->isKinematic(), c.kinematicAfterDelay);

    ore->SetAsBackpack();
    EXPECT_TRUE(ore->rb->isKinematic());
    EXPECT_FALSE(ore->col->enabled());
    EXPECT_FALSE(touch.activeSelf());

    // Back in the pool, nothing of this life is left on it.
    ore->collected = true;
    ore->gameObject().SetActive(false);
    EXPECT_FALSE(ore->onGround);
    EXPECT_FALSE(ore->collected);
    EXPECT_EQ(ore->rb->velocity(), Vec3(0));
  }
}

TEST(BlockTemplateTest, PickupOfAnUnknownOreKeepsItsLook) {
  MiningFixture f;
  CollectableOre* ore = CollectableOre::GetOre("Ore02", Vec3(0), engine::Quat(1, 0, 0, 0), true, 1);
  ASSERT_NE(ore, nullptr);
  engine::LogCapture log;
  ore->SetAsOre("Ore42");
  EXPECT_TRUE(log.Contains("[CollectableOre] There is not a definition for ore with name: Ore42",
                           engine::LogLevel::Warning));
  EXPECT_EQ(ore->id, "Ore02");
}

}  // namespace
}  // namespace game
