// The object pool: first in first out, on-demand creation, return by deactivation, the
// delayed re-parenting, the unknown-id error and a second pool.
#include <gtest/gtest.h>

#include <memory>

#include "engine/log.h"
#include "engine/packaged_files.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/mining/object_pool.h"

namespace game {
namespace {

struct PoolWorld {
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  engine::World world;
  // The session holds references to the world, the store and these files, so it is declared last,
  // to be built after them and destroyed before them.
  engine::PackagedFiles files{ORERUSH_SOURCE_DIR, world.mainThread()};
  GameSession session{world, *store, files};

  PoolWorld() {
    world.RegisterTemplate("Pickup", [](engine::GameObject& root) {
      root.world().CreateObject("mesh", &root.transform());
    });
  }
  // The pool stands away from the origin so that a mix-up of local and world positions shows. An
  // object under it asked for at (1, 2, 3) would end up at (6, 2, 8) if the position were applied
  // locally.
  ObjectPool& MakePool(const char* name, int qty) {
    engine::GameObject& go = world.CreateObject(name);
    go.transform().SetPosition({5, 0, 5});
    // objects must be set before the pool wakes: build it inactive, then switch it on.
    go.SetActive(false);
    ObjectPool& pool = go.AddComponent<ObjectPool>();
    pool.objects = {{"BaseOre", "Pickup", qty, 0}};
    go.SetActive(true);
    return pool;
  }
  void Seconds(float s) {
    // The small tolerance stops rounding in the summed time from adding a step: 0.05 s gives 3
    // steps and 0.1 s gives 6.
    for (float t = 0; t < s - 1e-4f; t += 1 / 60.f) world.Step(1 / 60.f);
  }
};

TEST(ObjectPoolTest, PreCreatesThenHandsOutOldestFirstAndCreatesOnDemand) {
  PoolWorld w;
  ObjectPool& pool = w.MakePool("pool", 2);
  EXPECT_EQ(pool.FreeCount("BaseOre"), 2u);
  EXPECT_EQ(pool.transform().childCount(), 2u);
  EXPECT_FALSE(pool.transform().GetChild(0)->gameObject().activeSelf());

  engine::GameObject* a = ObjectPool::GetObject("BaseOre", {1, 2, 3});
  engine::GameObject* b = ObjectPool::GetObject("BaseOre", {0, 0, 0});
  // Two objects were made in advance, so this third request finds the pool empty and has to create
  // one. That one is what instantiations counts; the two made in advance leave it at 0.
  engine::GameObject* c = ObjectPool::GetObject("BaseOre", {7, 0, 7});
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a, &pool.transform().GetChild(0)->gameObject());  // the first made is the first out
  EXPECT_EQ(b, &pool.transform().GetChild(1)->gameObject());
  EXPECT_EQ(c->transform().parent(), nullptr);  // made on demand, at the scene root
  EXPECT_EQ(c->name(), "BaseOre");
  EXPECT_EQ(c->transform().position(), engine::Vec3(7, 0, 7));
  EXPECT_EQ(pool.Definition("BaseOre")->instantiations, 1);
  EXPECT_EQ(a->transform().position(), engine::Vec3(1, 2, 3));
  for (auto* go : {a, b, c}) {
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(go->GetComponent<PoolObjectDeactivationCaller>()->activated);
  }

  // Returned c, a, b: they come back out in that order.
  c->SetActive(false);
  // Both ways of returning feed the same queue, so mixing them must not disturb the order.
  ObjectPool::PoolObject(*a);
  b->SetActive(false);
  EXPECT_EQ(pool.FreeCount("BaseOre"), 3u);
  EXPECT_EQ(ObjectPool::GetObject("BaseOre", {}), c);
  EXPECT_EQ(ObjectPool::GetObject("BaseOre", {}), a);
  // The last argument asks for the object without switching it on, so the caller can prepare it
  // first.
  EXPECT_EQ(ObjectPool::GetObject("BaseOre", {}, engine::Quat(1, 0, 0, 0), false), b);
  EXPECT_FALSE(b->activeSelf());
  // Still 1: taking a returned object is not counted as a creation.
  EXPECT_EQ(pool.Definition("BaseOre")->instantiations, 1);
}

TEST(ObjectPoolTest, EveryWayOfReturningFilesTheObjectOnce) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*ret)(engine::GameObject&);
  };
  const Case cases[] = {
      {"deactivate", [](engine::GameObject& g) { g.SetActive(false); }},
      {"PoolObject", [](engine::GameObject& g) { ObjectPool::PoolObject(g); }},
      {"PoolObject twice", [](engine::GameObject& g) { ObjectPool::PoolObject(g), ObjectPool::PoolObject(g); }},
      {"deactivate, then PoolObject", [](engine::GameObject& g) { g.SetActive(false), ObjectPool::PoolObject(g); }},
      {"parent deactivated", [](engine::GameObject& g) { g.transform().parent()->gameObject().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoolWorld w;
    ObjectPool& pool = w.MakePool("pool", 1);
    engine::GameObject& holder = w.world.CreateObject("OresContainer");
    engine::GameObject* go = ObjectPool::GetObject("BaseOre", {});
    // The object gets a parent of its own so that the last case can switch off that parent and
    // leave the pool active.
    go->transform().SetParent(&holder.transform());
    c.ret(*go);
    // Returning twice, or in two ways, must still give 1. A count of 2 would let one object go to
    // two users.
    EXPECT_EQ(pool.FreeCount("BaseOre"), 1u);
    EXPECT_FALSE(go->GetComponent<PoolObjectDeactivationCaller>()->activated);
    // Read through the hierarchy because in the last case it is the parent that was switched off.
    EXPECT_FALSE(go->activeInHierarchy());
  }
}

TEST(ObjectPoolTest, ReturnedObjectsMoveUnderThePoolAfterATenthOfASecond) {
  PoolWorld w;
  ObjectPool& pool = w.MakePool("pool", 2);
  engine::GameObject& holder = w.world.CreateObject("OresContainer");
  engine::GameObject* kept = ObjectPool::GetObject("BaseOre", {});
  engine::GameObject* reused = ObjectPool::GetObject("BaseOre", {});
  for (auto* go : {kept, reused}) go->transform().SetParent(&holder.transform());

  // The order matters: kept is returned first, so it is the oldest and the request below gets it
  // back.
  kept->SetActive(false);
  reused->SetActive(false);
  w.Seconds(0.05f);
  EXPECT_EQ(kept->transform().parent(), &holder.transform());  // not yet
  // Taken out again inside the delay: it stays with its new user.
  ASSERT_EQ(ObjectPool::GetObject("BaseOre", {}), kept);
  // Together 0.15 s have passed since the return, beyond the tenth of a second, so the move for
  // reused has happened while the one for kept must have been dropped.
  w.Seconds(0.1f);
  EXPECT_EQ(kept->transform().parent(), &holder.transform());
  EXPECT_EQ(reused->transform().parent(), &pool.transform());
}

TEST(ObjectPoolTest, UnknownIdLogsTheErrorAndGivesNothing) {
  PoolWorld w;
  w.MakePool("pool", 1);
  engine::LogCapture log;
  EXPECT_EQ(ObjectPool::GetObject("Ore99Effect", {}), nullptr);
  // An empty id is an error too, and the message names it with a placeholder instead of leaving a
  // gap.
  EXPECT_EQ(ObjectPool::GetObject("", {}), nullptr);
  EXPECT_TRUE(log.Contains("There is not an Object of name Ore99Effect in pool.", engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("There is not an Object of name <empty> in pool.", engine::LogLevel::Error));
}

TEST(ObjectPoolTest, ASecondPoolRemovesItselfAndWithoutAPoolReturningOnlyDeactivates) {
  PoolWorld w;
  ObjectPool& first = w.MakePool("pool", 1);
  // The returned reference is dropped on purpose: this pool is gone after the next frame and must
  // not be used.
  w.MakePool("pool2", 3);
  w.world.Step(1 / 60.f);
  EXPECT_EQ(ObjectPool::instance.Get(), &first);
  EXPECT_EQ(w.world.Find("pool2"), nullptr);

  engine::GameObject* go = ObjectPool::GetObject("BaseOre", {});
  engine::GameObject& holder = w.world.CreateObject("holder");
  // Moved out from under the pool, so that destroying the pool's object does not take this one
  // along as its child.
  go->transform().SetParent(&holder.transform());
  w.world.Destroy(first.gameObject());
  w.world.Step(1 / 60.f);
  ASSERT_EQ(ObjectPool::instance.Get(), nullptr);
  go->SetActive(false);
  // Longer than the re-parenting delay, so a move that was still going to happen would have shown
  // by now.
  w.Seconds(0.2f);
  EXPECT_EQ(go->transform().parent(), &holder.transform());
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace
}  // namespace game
