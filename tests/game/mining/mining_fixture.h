// A small world for the mining tests: the mining templates, the real ore table (through a
// DataManager), the node pool and an object pool holding the pickups and hit effects, as
// the game scene has them, plus a block box. No scene is loaded.
#pragma once

#include <string_view>

#include "engine/game_object.h"
#include "engine/random.h"
#include "game/core/data_manager.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_templates.h"
#include "game/mining/node_pool.h"
#include "game/mining/object_pool.h"
#include "game_fixture.h"

namespace game::testing {

struct MiningFixture : GameFixture {
  NodePool* nodePool = nullptr;
  ObjectPool* objectPool = nullptr;
  engine::GameObject* blockBox = nullptr;

  MiningFixture() {
    engine::Random::InitState(7);
    RegisterMiningTemplates(*world);
    world->CreateObject("DataManager").AddComponent<DataManager>();
    nodePool = &world->CreateObject("NodePool").AddComponent<NodePool>();
    nodePool->onSetUp();
    engine::GameObject& poolObj = world->CreateObject("ObjectPool");
    poolObj.SetActive(false);  // the pool reads its list when it wakes
    objectPool = &poolObj.AddComponent<ObjectPool>();
    objectPool->objects = MiningPoolObjects();
    poolObj.SetActive(true);
    blockBox = &world->CreateObject("BlockBox");
  }

  // A block as map construction makes it: ore worth 1 unless given, placed, Init(hp).
  MiningBlock& Block(std::string_view ore, double hp, engine::Vec3 at = engine::Vec3(0), int worth = 1) {
    MiningBlock* b = MiningBlock::GetMiningBlock(ore, at, worth, kMiningBlockTemplate, &blockBox->transform(), 0);
    b->transform().SetParent(&blockBox->transform());
    b->transform().SetLocalPosition(at);
    b->Init(hp);
    return *b;
  }
  // Pickups taken out of the object pool and not returned yet.
  int PickupsOut() const {
    const auto* def = objectPool->Definition(CollectableOre::kPoolId);
    return def->qty + def->instantiations - static_cast<int>(objectPool->FreeCount(CollectableOre::kPoolId));
  }
};

}  // namespace game::testing
