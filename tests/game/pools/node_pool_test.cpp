// The node pool: last in first out, creation under the given parent, parking under
// "CatchBox", and storing an object once.
#include <gtest/gtest.h>

#include <memory>

#include "engine/packaged_files.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/mining/node_pool.h"

namespace game {
namespace {

struct NodeWorld {
  // Declaration order matters: the session takes references to the store, the world and the files,
  // so they must be built before it and destroyed after it.
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  engine::World world;
  engine::PackagedFiles files{ORERUSH_SOURCE_DIR, world.mainThread()};
  GameSession session{world, *store, files};
  NodePool* pool = nullptr;
  engine::GameObject* blockBox = nullptr;

  NodeWorld() {
    // The template adds nothing, since these tests look at identity, parent and active state.
    world.RegisterTemplate("Block", [](engine::GameObject&) {});
    pool = &world.CreateObject("NodePool").AddComponent<NodePool>();
    pool->onSetUp();
    blockBox = &world.CreateObject("BlockBox");
  }
  engine::Transform* box() { return &pool->catchBox()->transform(); }
};

TEST(NodePoolTest, SetUpPublishesThePoolAndMakesOneParkingNode) {
  NodeWorld w;
  EXPECT_EQ(NodePool::instance.Get(), w.pool);
  ASSERT_NE(w.world.Find("CatchBox"), nullptr);
  EXPECT_EQ(w.world.Find("CatchBox"), w.pool->catchBox());
  // A second set-up has to keep the same parking node. Another CatchBox would raise the root count
  // below from 3 to 4.
  w.pool->onSetUp();
  EXPECT_EQ(w.world.Find("CatchBox"), w.pool->catchBox());
  EXPECT_EQ(w.world.roots().size(), 3u);  // NodePool, CatchBox, BlockBox
}

TEST(NodePoolTest, HandsOutTheNewestFirstAndCreatesUnderTheParentWhenEmpty) {
  NodeWorld w;
  engine::GameObject& a = w.pool->getObj("minigBlock", "Block", &w.blockBox->transform());
  engine::GameObject& b = w.pool->getObj("minigBlock", "Block", &w.blockBox->transform());
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a.transform().parent(), &w.blockBox->transform());
  EXPECT_TRUE(a.activeSelf());

  // Stored a then b, so b is on top and comes out first.
  w.pool->putObj("minigBlock", a);
  w.pool->putObj("minigBlock", b);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_EQ(a.transform().parent(), w.box());
  EXPECT_EQ(w.pool->StoredCount("minigBlock"), 2u);

  engine::GameObject& first = w.pool->getObj("minigBlock", "Block", &w.blockBox->transform());
  EXPECT_EQ(&first, &b);  // stored last, handed out first
  EXPECT_TRUE(b.activeSelf());
  EXPECT_EQ(b.transform().parent(), w.box());  // the caller re-parents a reused object
  // The null parent does no harm here: a is still stored, so nothing is created and the parent is
  // not used.
  EXPECT_EQ(&w.pool->getObj("minigBlock", "Block", nullptr), &a);
  EXPECT_EQ(w.pool->StoredCount("minigBlock"), 0u);
  // An id that was never stored counts as 0.
  EXPECT_EQ(w.pool->StoredCount("mountain"), 0u);
}

TEST(NodePoolTest, StoringTwiceKeepsTheObjectOnce) {
  struct Case {
    const char* name;
    bool reparentAfterTaking;
  };
  // Taken and handed back without being re-parented (it is still under CatchBox): stored again.
  for (Case c : {Case{"re-parented by its user", true}, Case{"left under CatchBox", false}}) {
    SCOPED_TRACE(c.name);
    NodeWorld w;
    engine::GameObject& a = w.pool->getObj("effect_dead", "Block", &w.blockBox->transform());
    w.pool->putObj("effect_dead", a);
    // The second store must change nothing. Filed twice, the object could be handed to two users
    // at once.
    w.pool->putObj("effect_dead", a);
    EXPECT_EQ(w.pool->StoredCount("effect_dead"), 1u);

    EXPECT_EQ(&w.pool->getObj("effect_dead", "Block", nullptr), &a);
    if (c.reparentAfterTaking) a.transform().SetParent(&w.blockBox->transform());
    // In the second case the object still sits under CatchBox although it was taken out. A pool
    // that took the parent as proof of being stored would refuse it here, and the count would be 0
    // instead of 1.
    w.pool->putObj("effect_dead", a);
    w.pool->putObj("effect_dead", a);
    EXPECT_EQ(w.pool->StoredCount("effect_dead"), 1u);
    EXPECT_EQ(&w.pool->getObj("effect_dead", "Block", nullptr), &a);
    EXPECT_EQ(w.pool->StoredCount("effect_dead"), 0u);
  }
}

}  // namespace
}  // namespace game
