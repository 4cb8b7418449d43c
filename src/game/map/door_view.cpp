#include "game/map/door_view.h"

#include "game/map/door_pieces.h"

#include <algorithm>

#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/core/util.h"
#include "game/map/map_model.h"
#include "game/progression/task_controller.h"
#include "game/mining/node_pool.h"

namespace game {
namespace {

std::vector<std::string> SplitIds(const std::string& text) {
  if (text.empty()) return {};
  return LocalStrongth::SplitList(text);
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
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
  TaskController::Instantce().RegisterDoor(
      std::to_string(GameData::Instantce().level) + std::to_string(piece_index), gameObject());
}

// --- placement ----------------------------------------------------------------------------

void DoorPlacer::setDoorBox(const std::vector<Door>& doors, const LevelInfo* layout, int width, int height) const {
  if (layout) {
    for (const DoorInfo& d : layout->doorInfos)
      CreateDoor(d.pos, d.consumeMaterials, d.id, d.piece_index, d.bind_door_id, d.bind_wall_id, d.bind_smoke_id);
    return;
  }
  for (const Door& d : doors)
    CreateDoor(Util::Instantce().TransformPos(d.pos, width, height), std::vector<ConsumeMaterial>(d.material_list),
               d.door_id, 0, d.bind_door_id, d.bind_wall_id, "");
}

void DoorPlacer::CreateDoor(const engine::Vec3& pos, const std::vector<ConsumeMaterial>& costs, const std::string& id,
                            int piece_index, const std::string& bind_door_id, const std::string& bind_wall_id,
                            const std::string& bind_smoke_id) const {
  if (!box) return;
  engine::GameObject& door = TakeFromPool(world, kPoolKey, templ, box);
  door.transform().SetParent(box, false);
  door.transform().SetPosition(pos);
  door.SetActive(true);
  if (DoorView* view = door.GetComponent<DoorView>())
    view->Init(costs, id, piece_index, camera, bind_door_id, bind_wall_id, bind_smoke_id);
  MapModel::Instantce().door_id_list[id] = door;
}

void SmokePlacer::setSmoke(const LevelInfo& layout) const {
  const MapModel& model = MapModel::Instantce();
  for (const SmokeInfo& s : layout.smokeInfos)
    if (!Contains(model.lock_smoke_id, s.smoke_id)) CreateSmoke(s);
}

void SmokePlacer::CreateSmoke(const SmokeInfo& info) const {
  if (!box) return;
  engine::GameObject& smoke = TakeFromPool(world, kPoolKey, templ, box);
  smoke.transform().SetParent(box, false);
  smoke.transform().SetPosition(info.pos);
  smoke.transform().SetLocalEulerAngles(info.eulerAngles);
  smoke.transform().SetLocalScale(info.scale);
  smoke.SetActive(true);
  MapModel::Instantce().smoke_id_obj_list[info.smoke_id] = smoke;
}

}  // namespace game
