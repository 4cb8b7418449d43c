// DoorView: a door of the level (template "door_door", placed by MapView), and DoorTrigger,
// the volume in front of it where the character pays.
//
// Set-up: a door opened earlier in the level hides itself and keeps its walls and smoke
// from being built; a closed door lists itself and its cost in MapModel::unlockDoorList.
// Paying: while the character stands in the trigger the shared door panel (MaterialLockPop
// in the popup layer) pays ore into the door; the door keeps what is still to pay between
// visits, for the rest of the level. Opening (LockDoor) hides the door, fells the wall
// pieces bound to it from the last to the first, clears its smoke and opens its bound doors;
// above level 1 the opened doors are stored, so a restart builds the level with them open.
// Main thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/particles.h"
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
  // The guide step during which no door shows its cost.
  static constexpr int kNoPanelGuideStep = 41;

  // Sets the door up for this level: ids split at ","; an empty text gives an empty list.
  // A door already in GameData.lock_door hides itself and appends its bound walls and
  // smoke to MapModel's lock lists; otherwise it adds itself to MapModel::unlockDoorList.
  void Init(const std::vector<ConsumeMaterial>& _consumeMaterials, const std::string& _door_id, int _piece_index,
            engine::Camera* _game_camera, const std::string& _bind_door_id, const std::string& _bind_wall_id,
            const std::string& _bind_smoke_id);

  // Shows the door panel over this door with what is still to pay (nothing for an open
  // door, or while the guide is at kNoPanelGuideStep).
  void ShowWinLockDoor();
  // Hides the door panel if it is showing this door.
  void HideWinLockDoor();
  // The cost is paid: analytics, LockDoor(true), the panel hidden, the task counted.
  void lockClick();
  // Opens the door: listed in GameData.lock_door (stored above level 1), hidden and given
  // back to the pool; with clear_wall its walls fall, its smoke drifts off and its bound
  // doors open too. A door already open is left alone, so bound doors that meet again (or
  // a cycle in bad data) open each door once.
  void LockDoor(bool clear_wall);
};

// The look of a door opening (template "door_open", pooled under it, outside the map's
// containers): its leaves swing open, then the gate sinks into the ground in a puff of dust.
// Only looks: the door itself is already gone.
class DoorOpening : public engine::Component {
 public:
  static constexpr const char* kPoolKey = "door_open";
  static constexpr float kSwingSeconds = 0.35f;
  static constexpr float kSwingDegrees = 105;
  static constexpr float kSinkSeconds = 0.5f;
  static constexpr float kSinkDepth = 3.4f;

  engine::WeakRef<engine::ParticleSystem> dust;

  // Plays once from the closed pose, then goes back to the pool.
  void Play();
};

// The trigger volume in front of a door: the character entering shows the door's cost,
// leaving hides it.
class DoorTrigger : public engine::Component {
 public:
  engine::WeakRef<DoorView> doorView;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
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
