// MapModel: the current map's bookkeeping for the rest of the game — which walls and doors
// exist under which ids, the closed doors and their costs, the map size, the play-area
// bounds inside the border mountains, and the parsed level grid file.
//
// Filled by MapView's build (map_view.h) and by the doors as they are set up and opened.
// The accessors with capitalised names are the design's read-write properties. References
// to scene objects are weak: they read as null once the object is gone. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/object.h"
#include "game/core/consume_material.h"
#include "game/core/ordered_map.h"
#include "game/core/tables/level_records.h"

namespace game {

class MapView;

class MapModel {
 public:
  using ObjectRef = engine::WeakRef<engine::GameObject>;

  static MapModel& Instantce();

  engine::WeakRef<MapView> mapView;  // set by MapController::onSetUp

  // Every wall piece placed, by wall id (one id can own many pieces). Fallen pieces stay
  // listed as dead handles until the next build.
  OrderedMap<std::string, std::vector<ObjectRef>> wall_id_obj_list;
  // Wall and smoke ids not to be built because their door is already open.
  std::vector<std::string> lock_wall_id;
  std::vector<std::string> lock_smoke_id;
  // Every door placed, by door id.
  OrderedMap<std::string, ObjectRef> door_id_list;
  // Every smoke object placed, by smoke id.
  OrderedMap<std::string, ObjectRef> smoke_id_obj_list;
  // The parsed level grid file, loaded once per run.
  std::vector<BlockDataArr> levelMapDatas;
  // The doors still closed and what they cost (a door adds itself when it is set up closed
  // and removes itself when it opens).
  OrderedMap<std::string, std::vector<ConsumeMaterial>> unlockDoorList;
  int map_width = 0;
  int map_height = 0;
  // Copies of the view's containers (set by MapView::Init).
  ObjectRef blockBox;
  ObjectRef enemyBox;
  ObjectRef buffBox;
  // The play-area bounds inside the mountains, world units.
  float side_max_x = 0;
  float side_min_x = 0;
  float side_max_z = 0;
  float side_min_z = 0;

  // --- properties ---
  OrderedMap<std::string, std::vector<ObjectRef>>& Wall_id_obj_list() { return wall_id_obj_list; }
  OrderedMap<std::string, ObjectRef>& Door_id_list() { return door_id_list; }
  OrderedMap<std::string, ObjectRef>& Smoke_id_obj_list() { return smoke_id_obj_list; }
  OrderedMap<std::string, std::vector<ConsumeMaterial>>& UnlockDoorList() { return unlockDoorList; }
  int& Map_width() { return map_width; }
  int& Map_height() { return map_height; }
  ObjectRef& BlockBox() { return blockBox; }
  ObjectRef& EnemyBox() { return enemyBox; }
  ObjectRef& BuffBox() { return buffBox; }
  float& Side_max_x() { return side_max_x; }
  float& Side_min_x() { return side_min_x; }
  float& Side_max_z() { return side_max_z; }
  float& Side_min_z() { return side_min_z; }

  // Calls back with levelMapDatas, fetching and parsing the file through the map view first
  // if needed. A fetch or parse failure, or a level the build could not use (a block without
  // hit points, fewer than two "bridge_pos" numbers), is reported as a start error (the run
  // cannot go on without levels) and the callback does not run.
  void GetLevelMapDatas(std::function<void(const std::vector<BlockDataArr>&)> callback);
};

}  // namespace game
