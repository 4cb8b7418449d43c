// The object templates the map places, their sizes, and two small components they carry.
//
//   names and sizes   template names (also the node-pool keys where the design takes one
//                     from the pool under the template's name) and the world sizes the
//                     build and the pathfinding scan rely on
//   NavFootprint      the solid footprint of a placed object for the pathfinding scan
//   IdleMotion        the spin and bob of pickups lying in the level
//   RegisterMapTemplates
//
// Templates (low-poly, coloured, readable from the game camera):
//   "mountain"        a border range segment, 25 long along local z; its foot on the field
//                     side is at local x = 0, the range rises towards -x (Mountain component
//                     once the scenery companion exists; solid on "Mountain")
//   "side_wall1"      a stone wall piece `kWallPieceLength` long along local x (Wall: the
//                     child "wall_obj" sinks when the wall falls; dust effects; solid on "Wall")
//   "door_door"       a wooden gate `kDoorWidth` wide across local x, facing -z (DoorView;
//                     solid on "Door", trigger child "DoorTrigger" (DoorTrigger), child
//                     "fly_target")
//   "door_open"       the same gate with hinged leaves, the look of a door opening
//                     (DoorOpening)
//   "door_obj"        the same gate as a door of the layout capture tool (DoorExpend only:
//                     no cost panel, no body)
//   "barrel"          an explosive barrel (grid code 12), built by mining/barrel_template.cpp
//   "speed_minipick"  a golden pick floating over a glow (grid code 11); its pickup
//                     behaviour is the boosts' own work
//   "grid_gift"       a small treasure chest (grid codes 13, 14: the grid pickup under the
//                     empty key); what it gives is left to the pickups' work
//   "specialMagnet"   a horseshoe magnet (magnet boosts); collecting it is the packages' work
//   "smoke_obj"       a drifting cloud (layout smoke; the build places none)
#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "game/map/map_template_sizes.h"

namespace engine {
class World;
}

namespace game {

// The solid footprint of its object in local units (x and z; y is ignored): the
// pathfinding scan turns it into an engine::NavBox with the object's world pose and scale.
class NavFootprint : public engine::Component {
 public:
  engine::Vec3 center{0};
  engine::Vec3 halfExtents{0.5f};
};

// Turns its object about y and bobs it up and down (local units and seconds). Used by the
// floating pickups; a pickup lying still costs one Update.
class IdleMotion : public engine::Component {
 public:
  float degreesPerSecond = 90.f;
  float bobHeight = 0.08f;
  float bobPeriod = 1.6f;

  void Awake() override;
  void Update() override;

 private:
  float baseY_ = 0;
  float phase_ = 0;
};

// Registers the templates above with `world` (once per world, before the game scene is
// built).
void RegisterMapTemplates(engine::World& world);

}  // namespace game
