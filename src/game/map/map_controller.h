// MapController: level flow (building, advancing and clearing levels) over MapModel, the
// current map's bookkeeping, and MapView, which builds the map in the scene.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace game {

class MapModel;

class MapView : public engine::Component {
 public:
  // Requests the level grid file and schedules the building of the current level.
  void Init();
  MapModel* model = nullptr;
  // The character object the map places on the start line.
  engine::WeakRef<engine::GameObject> player;
};

class MapModel {
 public:
  static MapModel& Instantce();
  MapView* view = nullptr;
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
