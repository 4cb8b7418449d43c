// Wall: one wall piece (templates "side_wall1" and the layouts' wall templates). Its child
// `wall_obj` is what shows and what sinks; `Garvel` (gravel) and `smoke` are the dust
// effects of a fall. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "game/core/ordered_map.h"
#include "game/core/tables/level_records.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace game {

class Wall : public engine::Component {
 public:
  // Pool key of fallen pieces: no placement draws from it, so a fallen piece is not reused.
  static constexpr const char* kFallenPoolKey = "side_wall";
  static constexpr float kFallDepth = 3.f;  // world units
  static constexpr float kFallSeconds = 1.5f;

  engine::WeakRef<engine::GameObject> wall_obj;
  engine::WeakRef<engine::ParticleSystem> Garvel;
  engine::WeakRef<engine::ParticleSystem> smoke;
  float wall_begin_y = 0;  // wall_obj's local height when standing

  // Stands the piece back up and hides the dust.
  void Init();
  // Fells the piece: dust, wall_obj sinks kFallDepth over kFallSeconds, then the piece goes
  // to the pool under kFallenPoolKey; show_inter asks for an interstitial advertisement.
  void FullDown(bool show_inter);

  // Reads wall_begin_y. (On creation rather than at the first frame: the build may call
  // Init in the frame the piece is made.)
  void Awake() override;
};

// Puts a build's wall pieces (pooled under kPoolKey) under the wall container and lists
// them in MapModel::wall_id_obj_list; walls of doors already open are skipped. A view of
// the map's container and templates, made for one call.
struct WallPlacer {
  static constexpr const char* kPoolKey = "side_wall1";

  engine::World& world;
  engine::Transform* box;
  const std::string& runTemplate;                         // the piece of the level table's wall runs
  const OrderedMap<std::string, std::string>& templates;  // WallInfo.wall_name -> template
  float wall_len;                                         // length of one piece along a run

  // The pieces of `layout`, or without one the runs of the level table, each cut into
  // pieces of wall_len.
  void setWallBox(const std::vector<WallData>& wallDatas, const LevelInfo* layout, int width, int height) const;
  engine::GameObject* CreateWall(const engine::Vec3& pos, const engine::Vec3& angles, const std::string& wall_id,
                                 const std::string& templ) const;
};

}  // namespace game
