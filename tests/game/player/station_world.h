// The real game scene for the station and helper tests: started, its first level in play,
// and ways to rebuild a level (shipped or a small grid of our own) at the equipment levels a
// test wants.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/tables/level_records.h"
#include "game/map/map_controller.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/player/player_character_controller.h"
#include "game/player/upgrade_ctrl.h"
#include "game_fixture.h"

namespace game::testing {

struct StationWorld : GameFixture {
  MapView* view = nullptr;
  LevelTable emptyTable;  // no doors, walls, enemies or magnets on our own grids

  StationWorld() {
    StartGame(1);
    view = MapModel::Instantce().mapView.Get();
    for (int i = 0; i < 600 && GameData::Instantce().gmaeState != GmaeState::Start; ++i) Frames(1);
    EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  }

  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  // Rebuilds shipped level `level` at once.
  void BuildLevel(int level) {
    view->clearMap();
    Frames(1);
    GameData::Instantce().level = level;
    view->BuildLevelNow(level);
    Frames(1);
  }

  // Rebuilds game level `level` on a grid of our own: `width` x `height` cells, blocks
  // (ore "Ore01", `hp` hit points) at the listed (column, row) cells.
  void BuildGrid(int level, int width, int height, const std::vector<std::pair<int, int>>& blocks, int hp = 30) {
    BlockDataArr l;
    l.width = width;
    l.height = height;
    l.bridge_pos = {0, static_cast<float>(width / 2)};
    l.block_arr.assign(static_cast<size_t>(height), std::vector<int>(static_cast<size_t>(width), 0));
    l.hp_data_arr = l.block_arr;
    for (auto [c, r] : blocks) {
      l.block_arr[static_cast<size_t>(r)][static_cast<size_t>(c)] = kCellFirstBlock;
      l.hp_data_arr[static_cast<size_t>(r)][static_cast<size_t>(c)] = hp;
    }
    view->clearMap();
    Frames(1);
    std::vector<BlockDataArr> levels(static_cast<size_t>(level), l);
    MapModel::Instantce().levelMapDatas = std::move(levels);
    view->levelTable = &emptyTable;
    GameData::Instantce().level = level;
    view->BuildLevelNow(level);
    Frames(1);
  }

  engine::GameObject* player() const { return view->player.Get(); }
  PlayerCharacterController* pcc() const { return player()->GetComponent<PlayerCharacterController>(); }
  UpgradeCtrl* Station(ElementType type) const {
    for (const auto& ref : view->upgrade_obj_list)
      if (UpgradeCtrl* c = ref->GetComponent<UpgradeCtrl>(); c && c->elementType == type) return c;
    return nullptr;
  }
  std::vector<engine::GameObject*> Helpers() const {
    std::vector<engine::GameObject*> out;
    for (const auto& ref : view->helper_list) out.push_back(ref.Get());
    return out;
  }
  const std::vector<std::string>& Analytics() const { return session->analyticsLog(); }
  bool Sent(const std::string& id) const {
    for (const auto& e : Analytics())
      if (e == id) return true;
    return false;
  }
};

}  // namespace game::testing
