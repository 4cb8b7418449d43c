// MapController: level flow (building, advancing and clearing levels) over MapModel, the
// current map's bookkeeping, and MapView, which builds the map in the scene.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "game/core/tables/level_records.h"

namespace game {

class MapModel;

class MapView : public engine::Component {
 public:
  // Requests the level grid file and schedules the building of the current level.
  void Init();
  // Fetches a packaged file as a task of this view; the callback runs on the main thread.
  void GetFile(const std::string& url, std::function<void(bool, std::string)> callback);
  MapModel* model = nullptr;
  // The character object the map places on the start line.
  engine::WeakRef<engine::GameObject> player;
};

class MapModel {
 public:
  static MapModel& Instantce();
  MapView* view = nullptr;

  // The parsed level grid file, loaded once per run.
  std::vector<BlockDataArr> levelMapDatas;
  // Calls back with levelMapDatas, fetching and parsing the file first if needed. A fetch
  // or parse failure is reported as a start error (the run cannot go on without levels)
  // and the callback does not run.
  void GetLevelMapDatas(std::function<void(const std::vector<BlockDataArr>&)> callback);
};

class MapController {
 public:
  static MapController& Instantce();
  // Finds the view, links model and view, starts the map build, remembers the character.
  void onSetUp();

  // Drops a special pickaxe box where a block was destroyed (filled in with level flow).
  void ShowSpecialPickaxe(const engine::Vec3& /*pos*/) { ++special_pickaxe_shown; }
  int special_pickaxe_shown = 0;

  MapView* view = nullptr;
  engine::GameObject* player() const { return player_.Get(); }

 private:
  engine::WeakRef<engine::GameObject> player_;
};

}  // namespace game
