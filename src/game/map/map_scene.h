// The game scene's map objects, built in code as the scene builder's part for the map:
//
//   "Map"                    root at the origin: the field's ground ("ground", scaled per
//                            level) on a wide meadow over a solid "Floor" (top at y = 0,
//                            layer "Ground"), the containers (blockBox, wallBox,
//                            door_box, smokeBox, buff_box, enemyBox, specialBox, OreBox, the
//                            three mountain boxes, bakeMesh), the entry bridge "Bridge_Large"
//                            over a brook with the three upgrade stations beside it, and the
//                            "Portal" (first child "Visuals": the open look, hidden while closed)
//   "Player"                 the character, from its template (player_template.h); its rig
//                            carries the game camera, "CameraRig/Main Camera"
//   "Helper0", "Helper1"     the helper miners (agents/helper_template.h), hidden until hired
//   "Directional Light"      the sun; the world's render settings (sky, fog, ambient)
//   MapView's "BlackMaskCanvas/blackMask"   the full-screen fade, inactive and opaque
//
// It also fills every scene reference and template name of `view`.
#pragma once

namespace engine {
class World;
}

namespace game {

class MapView;

void BuildMapScene(engine::World& world, MapView& view);

}  // namespace game
