// The real game scene in a benchmark: its start-up run until the first level plays, the
// largest level, and a level rebuilt for a player who has upgraded.
#pragma once

#include "engine/packaged_files.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/map/map_controller.h"
#include "game/scenes.h"

namespace bench {

// Loads the game scene and steps 1/60 s frames (each file read landing in the next, as in a
// headless run) until the first level is in play. The map view, or nullptr if none started.
inline game::MapView* StartGameScene(engine::World& world, engine::PackagedFiles& files) {
  game::RegisterScenes(world);
  world.LoadScene(game::kGameSceneIndex);
  for (int i = 0; i < 600 && game::GameData::Instantce().gmaeState != game::GmaeState::Start; ++i) {
    files.WaitUntilPosted();
    world.Step(1.f / 60);
  }
  return game::MapModel::Instantce().mapView.Get();
}

// The level with the most cells (1-based).
inline int LargestLevel() {
  const auto& levels = game::MapModel::Instantce().levelMapDatas;
  int largest = 1;
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].width * levels[i].height > levels[largest - 1].width * levels[largest - 1].height)
      largest = static_cast<int>(i + 1);
  return largest;
}

// Clears the map and builds `level` for a player who has come this far and upgraded: the pick
// and the weapon at their top rows (with the first pick a late level's blocks barely crack),
// and the helpers hired at `helper_lv` (0: none).
inline void BuildUpgradedLevel(engine::World& world, game::MapView& view, int level, int helper_lv = 0) {
  view.clearMap();
  world.Step(1.f / 60);  // the cleared objects go at the end of the frame
  game::GameData& data = game::GameData::Instantce();
  data.level = level;
  data.helper_lv = helper_lv;
  if (const game::DataManager* tables = game::DataManager::Instance.Get()) {
    if (tables->miningPickUpgrade && !tables->miningPickUpgrade->miningPickUpgradeDatas.empty())
      data.mining_pick_lv = static_cast<int>(tables->miningPickUpgrade->miningPickUpgradeDatas.size());
    if (tables->weaponUpgrade && !tables->weaponUpgrade->weaponUpgradeDatas.empty())
      data.weapon_lv = static_cast<int>(tables->weaponUpgrade->weaponUpgradeDatas.size());
  }
  view.BuildLevelNow(level);
}

}  // namespace bench
