// DoorView: a door of the level (template "door_door", placed by MapView). This file holds
// the door's fields and its set-up, which the build depends on: a door opened earlier in
// the level hides itself and keeps its walls and smoke from being built; a closed door
// lists itself and its cost in MapModel::unlockDoorList. Paying and opening (the cost
// popup, LockDoor, the falling walls of bound ids) belong to the doors' own work, which
// builds on these fields. Main thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "game/core/consume_material.h"
#include "game/core/tables/level_records.h"

namespace engine {
class World;
}

namespace game {

class DoorView : public engine::Component {
 public:
  std::vector<ConsumeMaterial> consumeMaterials;      // the full cost
  std::vector<ConsumeMaterial> now_consumeMaterials;  // still to pay (ids in title case)
  engine::WeakRef<engine::GameObject> fly_target;     // where paid ore flies to
  engine::WeakRef<engine::Camera> Game_Camera;        // for the popup's screen position
  bool is_locked = false;                             // true once the door is open
  std::string door_id;
  std::vector<std::string> bind_wall_id_list, bind_door_id_list, bind_smoke_id_list;
  int piece_index = 0;  // the area number this door opens
  bool is_show_lock = false;

  // The level and piece pairs ("<level>_<piece>") reported to analytics when opened.
  static const std::array<std::string_view, 28>& Custom_list();

  // Sets the door up for this level: ids split at ","; an empty text gives an empty list.
  // A door already in GameData.lock_door hides itself and appends its bound walls and
  // smoke to MapModel's lock lists; otherwise it adds itself to MapModel::unlockDoorList.
  void Init(const std::vector<ConsumeMaterial>& _consumeMaterials, const std::string& _door_id, int _piece_index,
            engine::Camera* _game_camera, const std::string& _bind_door_id, const std::string& _bind_wall_id,
            const std::string& _bind_smoke_id);
};

// Puts a build's doors (pooled under kPoolKey) under the door container and lists them in
// MapModel::door_id_list. Doors go down before walls: a door found open lists its walls in
// MapModel::lock_wall_id, and those walls are then not built. A view of the map's
// container and template, made for one call.
struct DoorPlacer {
  static constexpr const char* kPoolKey = "door_door";

  engine::World& world;
  engine::Transform* box;
  const std::string& templ;
  engine::Camera* camera;  // for the doors' cost popups

  // One door per DoorInfo of `layout`, or without one per Door of the level table.
  void setDoorBox(const std::vector<Door>& doors, const LevelInfo* layout, int width, int height) const;
  void CreateDoor(const engine::Vec3& pos, const std::vector<ConsumeMaterial>& costs, const std::string& id,
                  int piece_index, const std::string& bind_door_id, const std::string& bind_wall_id,
                  const std::string& bind_smoke_id) const;
};

// Puts a layout's smoke (pooled under kPoolKey) under the smoke container, skipping the
// smoke of doors already open. The build does not call it: captured layouts show no smoke,
// as designed; doors still clear bound smoke that a caller placed.
struct SmokePlacer {
  static constexpr const char* kPoolKey = "smoke_obj";

  engine::World& world;
  engine::Transform* box;
  const std::string& templ;

  void setSmoke(const LevelInfo& layout) const;
  void CreateSmoke(const SmokeInfo& info) const;
};

}  // namespace game
