// The autoplayer on the shipped first level: it mines through the real input path, and every
// batch of ore a block releases ends up as exactly one unit in the wallet or still on the ground.
#include <gtest/gtest.h>

#include <unordered_map>

#include "engine/input.h"
#include "engine/pathfinding.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/map/door_view.h"
#include "game/map/map_controller.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/mining_block.h"
#include "game/player/autoplayer.h"
#include "game/player/upgrade_ctrl.h"
#include "game/ui/material_lock_pop.h"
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

  // What the bot spent at the stations and on doors was credited first.
  int spent = 0;
  const auto rows = [&](const auto& table, int first, int last) {
    for (int row = first; row <= last && row < static_cast<int>(table.size()); ++row)
      for (const ConsumeMaterial& m : table[row].material_list) spent += m.count;
  };
  const DataManager& tables = *DataManager::Instance.Get();
  const GameData& data = GameData::Instantce();
  rows(tables.weaponUpgrade->weaponUpgradeDatas, 1, data.weapon_lv - 1);
  rows(tables.miningPickUpgrade->miningPickUpgradeDatas, 1, data.mining_pick_lv - 1);
  rows(tables.helperUpgrade->upgradeDatas, 1, data.helper_lv);
  // A station's panel keeps what was paid towards its next level.
  for (const auto& ref : MapModel::Instantce().mapView->upgrade_obj_list)
    if (const engine::GameObject* obj = ref.Get())
      if (const auto* station = obj->GetComponent<UpgradeCtrl>())
        if (const MaterialLockPop* pop = station->materialLockPop.Get())
          for (size_t i = 0; i < pop->consumeMaterials.size() && i < pop->now_consumeMaterials.size(); ++i)
            spent += pop->consumeMaterials[i].count - pop->now_consumeMaterials[i].count;
  for (const auto& [id, ref] : MapModel::Instantce().door_id_list)
    if (const engine::GameObject* obj = ref.Get())
      if (const auto* door = obj->GetComponent<DoorView>())
        for (size_t i = 0; i < door->consumeMaterials.size(); ++i)
          spent += door->consumeMaterials[i].count -
                   (i < door->now_consumeMaterials.size() && !door->is_locked ? door->now_consumeMaterials[i].count : 0);

  EXPECT_GE(destroyed, 30);
  EXPECT_GT(credited + spent, destroyed / 2) << "the bot picks up what it mines";
  EXPECT_EQ(batches, credited + spent + lying);
}

}  // namespace
}  // namespace game
