// MapController: the singleton through which the rest of the game drives the level. The map
// itself is MapView (map_view.h, the scene side) over MapModel (map_model.h, the
// bookkeeping); both are included here for the controller's users.
#pragma once

#include "engine/game_object.h"
#include "engine/math.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"

namespace game {

class MapController {
 public:
  static MapController& Instantce();
  // Finds the view, links model and view, starts the map build, remembers the character.
  void onSetUp();

  // Passes to MapView::ShowBlackMask (the character's death uses it).
  void ShowBlackMask(MapView::Action action, MapView::Action overAction, float wait_time);

  // Drops a special pickaxe box where a block was destroyed (filled in with level flow).
  void ShowSpecialPickaxe(const engine::Vec3& /*pos*/) { ++special_pickaxe_shown; }
  int special_pickaxe_shown = 0;
  // A block was destroyed: MapView counts it (the portal thresholds come with level flow).
  void CheckPortalActive();

  engine::WeakRef<MapView> view;  // null once the scene is gone
  engine::GameObject* player() const { return player_.Get(); }

 private:
  engine::WeakRef<engine::GameObject> player_;
};

}  // namespace game
