// MapView: the scene component at "game/MapView" that turns the level data into scene
// objects and clears them again, and the black fade that hides every rebuild.
//
//   fields        the scene references, templates and counters, in the design's order
//   start-up      Init (six steps), GetFile
//   transitions   ShowBlackMask, ShowMapByLevel, InvokeTimeAction
//   the build     a timed task of four steps, each ending at the end of a frame:
//                   1 start of level (counters, camera rig, ground, bridge)
//                   2 the navigation surface
//                   3 content: character, grid walk, mountains, doors, walls, enemies,
//                     magnets, helpers, upgrade stations
//                   4 the pathfinding grid, game state Start, banner
//   placement     each feature places its own objects: BlockPlacer (mining/block_placer.h),
//                 PickupPlacer (mining/pickup_placer.h), MountainPlacer (map/mountains.h),
//                 DoorPlacer and SmokePlacer (map/door_view.h), WallPlacer (map/wall.h),
//                 EnemyPlacer (agents/enemy_placer.h); the view keeps the portal
//                 (PortalController::Init joins there), the helpers and the upgrade
//                 stations, whose features join there
//   teardown      clearMap (every container from its last child to its first)
//   pathfinding   the rescan every 5 s of play
//
// Pathfinding and the navigation surface. The map drives the world's engine::Pathfinder
// (added by the view when the world has none). Its scan source is the map's own boxes,
// not a collision query: every block under blockBox is a unit box, and every wall piece,
// door and mountain segment carries a NavFootprint (map_templates.h) giving its solid
// footprint; so a scan costs the cells those boxes touch. The design's navigation-surface
// operations map onto that one grid: "bake the surface" (build step 2) is
// Pathfinder::BakeSurface, "remove the baked data" (Init step 3, clearMap step 5) is
// Pathfinder::RemoveSurface, after which searches answer nothing until the next bake; the
// grid itself is resized to trunc((width + 30) / 0.75) x trunc((height + 30) / 0.75) nodes
// of 0.75 units, centred on the level's cells, and rescanned in build step 4, then every
// 5 s of play (Update) and on demand (RescanPathfinding).
//
// Where a placed object's own behaviour is still to come (magnets), its placer marks
// where that call joins. Helpers and upgrade stations are set up by setHelper
// (HelperController::Init) and initUpgradeBox (UpgradeCtrl::Init).
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/pathfinding.h"
#include "engine/task.h"
#include "game/core/ordered_map.h"
#include "game/core/tables/level_records.h"
#include "game/mining/block_placer.h"
#include "game/mining/pickup_placer.h"

namespace game {

class GameData;
class MapController;
class MapModel;
struct LevelTable;

class MapView : public engine::Component {
 public:
  using ObjectRef = engine::WeakRef<engine::GameObject>;
  using Action = std::function<void()>;

  // --- fields, in the design's order (scene references are set by the scene builder) ---
  ObjectRef player;                                        // the character
  std::string blockObj;                                    // template of a mining block
  ObjectRef blockBox;                                      // container of the level's blocks
  ObjectRef wallBox;                                       // container of wall pieces
  std::string wall_obj;                                    // wall piece of the wall runs of LevelData
  ObjectRef smokeBox;                                      // container of smoke
  std::string smoke_obj;                                   // smoke template
  OrderedMap<std::string, std::string> wall_list_obj;      // WallInfo.wall_name -> template
  OrderedMap<std::string, std::string> buff_diction_list;  // grid pickup key -> template
  ObjectRef buff_box;                           // grid pickups and magnets (destroyed, not pooled, on clearing)
  float wall_len = 2.f;                         // length of one wall piece along a run, world units
  std::string door_obj;                         // door template
  ObjectRef door_box;                           // container of doors
  ObjectRef ground;                             // the ground plane, scaled to the map
  engine::WeakRef<engine::Camera> game_camera;  // child of the camera rig
  ObjectRef Bridge_Large;                       // the entry bridge
  ObjectRef bakeMesh;                           // holder of the navigation surface (see the header comment)
  ObjectRef enemyBox;                           // container of enemies
  std::vector<ObjectRef> upgrade_obj_list;      // the upgrade stations
  std::vector<ObjectRef> helper_list;           // the helper miners
  ObjectRef Portal;                             // the level's portal; its first child holds the open look
  ObjectRef blackMask;                          // full-screen black overlay (an engine::Image), inactive when idle
  std::string specialPickax, specialOre, specialMagnet, hpPackage;  // drop templates
  ObjectRef specialBox;                                             // container of drops (pooled on clearing)
  ObjectRef leftMountainBox, rightMountainBox, topMountainBox;      // border mountain containers
  ObjectRef fenceBox;  // the unseen fence round the start meadow and along the brook (moves with the bridge)
  std::string mountainObj;                                          // one mountain segment, 25 units long
  ObjectRef OreBox;                                                 // container of loose ore of the ore bursts
  OrderedMap<PackageType, std::string> package_obj_list;            // package templates by type
  MapController* mapController = nullptr;                           // set by Init
  MapModel* mapModel = nullptr;
  LevelTable* levelTable = nullptr;
  float scan_time = 5.f;  // seconds until the next pathfinding rescan
  int barel_index = 0;    // barrels placed so far in this build
  int total_count = 0;    // ore blocks placed in this level
  int des_count = 0;      // ore blocks destroyed in this level

  // Seconds of play between pathfinding rescans, and the grid's node size in world units.
  static constexpr float kScanInterval = 5.f;
  static constexpr float kNodeSize = 0.75f;

  // --- start-up ---
  // The start-up entry (MapController::onSetUp): links model and tables, sends
  // "StageData_<level>" for levels up to 10, removes the navigation surface, binds the
  // character, fetches the grid file and builds GameData.level behind the start-up fade.
  void Init();
  // Fetches a packaged file as a task of this view; the callback runs on the main thread.
  void GetFile(const std::string& url, std::function<void(bool, std::string)> callback);

  // --- transitions ---
  // Fades the black mask in (after wait_time + 0.5 s, over 1.5 s), runs `action`, holds 1 s,
  // fades out over 0.5 s, hides the mask and runs `overAction`. While a fade runs (the mask
  // is active) a new call is ignored, actions included. Either action may be empty.
  void ShowBlackMask(Action action, Action overAction, float wait_time);
  // Rebuilds the map for `level` behind the fade: clears it and starts the build when the
  // screen is fully black (2.0 s after the call).
  void ShowMapByLevel(int level);
  // Runs `action` once after `time` seconds of game time (ends with this view).
  void InvokeTimeAction(float time, Action action);
  // Guide step 8 on level 2.
  void checkShowGuide();

  // --- the build ---
  // The four-step build of `level` as a timed task of this view. A level outside the grid
  // file builds level 1 instead (and sets GameData.level to 1), with a warning.
  engine::Task BuildLevelTask(int level);
  // The same four steps at once, without waiting for frames (benchmarks and tools).
  void BuildLevelNow(int level);

  // --- placement (grid positions as the design gives them) ---
  // Moves the portal to the grid cell (col, row), keeping its height, and shows it.
  void SetPortal(int col, int row, int width, int height);
  void InitMountain(int width, int height);
  // A magnet pickup from the pool placed at (x, y + 2, z), under buff_box.
  engine::GameObject* getSpecialMagnet(float x, float y, float z);
  engine::GameObject* getSpecialMagnet(const engine::Vec3& pos) { return getSpecialMagnet(pos.x, pos.y, pos.z); }
  // Drops from the pool, under specialBox and named with their pool key (see drops.h): a
  // boost crate (the money chest for Money), the package of type t, a health pack. Null
  // without a drop container (or, for a package, without a template for t).
  engine::GameObject* getSpecialPickaxe(SpecialEffectType e);
  engine::GameObject* getPackageByType(PackageType t);
  engine::GameObject* getHPPackage();
  void setHelper();
  void initUpgradeBox();
  // Places a layout's smoke (the build does not call it; see SmokePlacer).
  void setSmoke(const LevelInfo& layout);

  // --- teardown ---
  void clearMap();

  // --- level flow ---
  // A block was destroyed: counts it in des_count. (Opening the portal and the HUD's
  // progress are level flow's, MapController::CheckPortalActive, which builds on this count.)
  void CheckPortalActive();

  // --- pathfinding ---
  // A full rescan of the world's pathfinding grid from the map's boxes.
  void RescanPathfinding();
  // The solid footprints the scan marks: blocks, wall pieces, doors and mountains. `out` is
  // cleared and reused.
  void CollectNavBoxes(std::vector<engine::NavBox>& out) const;
  engine::Pathfinder* pathfinder() const;

  void Awake() override;
  void Update() override;

 private:
  // Build steps (one per frame in the task).
  void BuildStart(int level);
  void BuildSurface();
  void BuildContent(int level);
  void BuildFinish(int level);
  int CheckedLevel(int level) const;

  // The grid pickups and magnets over this view's containers and templates.
  PickupPlacer pickups();

  engine::Vec3 bridgePoint_{0};           // P of build step 1
  int buildLevel_ = 0;                    // the level the running build places
  std::vector<engine::NavBox> navBoxes_;  // scan scratch, kept between rescans
  BlockPlacer blocks_;                    // places step 3's blocks
};

}  // namespace game
