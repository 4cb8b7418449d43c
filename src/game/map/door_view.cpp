#include "game/map/door_view.h"

#include "game/map/door_pieces.h"

#include <algorithm>

#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/core/util.h"
#include "game/map/map_model.h"

namespace game {
namespace {

std::vector<std::string> SplitIds(const std::string& text) {
  if (text.empty()) return {};
  return LocalStrongth::SplitList(text);
}

}  // namespace

const std::array<std::string_view, 28>& DoorView::Custom_list() { return kDoorAnalyticsPairs; }

void DoorView::Init(const std::vector<ConsumeMaterial>& _consumeMaterials, const std::string& _door_id,
                    int _piece_index, engine::Camera* _game_camera, const std::string& _bind_door_id,
                    const std::string& _bind_wall_id, const std::string& _bind_smoke_id) {
  piece_index = _piece_index;
  bind_door_id_list = SplitIds(_bind_door_id);
  bind_wall_id_list = SplitIds(_bind_wall_id);
  bind_smoke_id_list = SplitIds(_bind_smoke_id);
  consumeMaterials = _consumeMaterials;
  now_consumeMaterials = Util::Instantce().CopyList(_consumeMaterials);
  Game_Camera = _game_camera;
  door_id = _door_id;
  is_locked = false;

  MapModel& model = MapModel::Instantce();
  const auto& opened = GameData::Instantce().lock_door;
  if (std::find(opened.begin(), opened.end(), door_id) != opened.end()) {
    is_locked = true;
    gameObject().SetActive(false);
    model.lock_wall_id.insert(model.lock_wall_id.end(), bind_wall_id_list.begin(), bind_wall_id_list.end());
    model.lock_smoke_id.insert(model.lock_smoke_id.end(), bind_smoke_id_list.begin(), bind_smoke_id_list.end());
    return;
  }
  model.unlockDoorList[door_id] = consumeMaterials;
  // The task model's door list (level and piece index as the key) comes with the tasks.
}

}  // namespace game
