/*
 * Takes a door from placement to opening. DoorPlacer fetches a pooled object and Init either
 * registers it as closed or, when its id is already in GameData.lock_door, hides it and queues its
 * walls and smoke in MapModel's lock lists. For a closed door the trigger opens the shared panel,
 * which reports payments and the final click back through callbacks. The click ends in LockDoor,
 * which records the id, leaves a separate opening animation in the door's place and passes the
 * opening on to bound walls, smoke and doors by looking their ids up in MapModel.
 */
#include "game/map/door_view.h"

#include "game/map/door_pieces.h"

#include <algorithm>

#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/core/util.h"
#include "game/map/map_model.h"
#include "game/map/smoke.h"
#include "game/map/wall.h"
#include "game/mining/node_pool.h"
#include "game/progression/guide_controller.h"
#include "game/progression/target_controller.h"
#include "game/progression/task_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/ui/material_lock_pop.h"
#include "game/ui/popup_controller.h"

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
  // A pooled door can return with the flag still set from its last opening. Without this reset
  // LockDoor would return at once and the door could not be opened.
  is_locked = false;

  MapModel& model = MapModel::Instantce();
  const auto& opened = GameData::Instantce().lock_door;
  if (std::find(opened.begin(), opened.end(), door_id) != opened.end()) {
    is_locked = true;
    gameObject().SetActive(false);
    // Appended rather than assigned, because every door found open adds to the same two lists.
    model.lock_wall_id.insert(model.lock_wall_id.end(), bind_wall_id_list.begin(), bind_wall_id_list.end());
    model.lock_smoke_id.insert(model.lock_smoke_id.end(), bind_smoke_id_list.begin(), bind_smoke_id_list.end());
    return;
  }
  model.unlockDoorList[door_id] = consumeMaterials;
  // The key is level and piece run together, so level 4, piece 1 registers as "41". lockClick
  // counts the task under the same digits, so the two forms must change together.
  TaskController::Instantce().RegisterDoor(
      std::to_string(GameData::Instantce().level) + std::to_string(piece_index), gameObject());
}

// --- paying and opening ------------------------------------------------------------------

namespace {

// The shared door panel, or null before the popup layer exists.
MaterialLockPop* DoorPanel() {
  // The view, its entry for the tag and the panel object may each be absent, and every gap ends in
  // null.
  const PopupView* view = PopupController::Instantce().popupView();
  const PopupData* data = view ? view->win_pop_list.Find(PopupTag::MaterialLockPop) : nullptr;
  engine::GameObject* obj = data ? data->obj.Get() : nullptr;
  return obj ? obj->GetComponent<MaterialLockPop>() : nullptr;
}

// The level and the piece written one after the other: level 3, piece 2 -> "32".
std::string LevelPiece(int level, int piece, std::string_view between) {
  std::string s = std::to_string(level);
  s += between;
  s += std::to_string(piece);
  return s;
}

}  // namespace

void DoorView::ShowWinLockDoor() {
  if (is_locked || GuideModel::Instantce().guide_step == kNoPanelGuideStep) return;
  is_show_lock = true;
  // The callbacks below can outlive this call, so they hold the door weakly and do nothing once it
  // is gone.
  engine::WeakRef<DoorView> self(this);
  PopupController::Instantce().ShowFollowObjPop(PopupTag::MaterialLockPop, [self](engine::GameObject& obj) {
    DoorView* door = self.Get();
    MaterialLockPop* pop = obj.GetComponent<MaterialLockPop>();
    if (!door || !pop) return;
    engine::GameObject* target = door->fly_target.Get();
    // The panel gets pointers to the door's own two lists. Its last callback overwrites
    // now_consumeMaterials with what is left, which is how a later visit resumes a part payment.
    // Without a fly_target the ore heads for the door itself.
    pop->onShow(
        &door->consumeMaterials, &door->now_consumeMaterials, &door->gameObject(), door->Game_Camera.Get(),
        [self] {
          if (DoorView* d = self.Get()) d->lockClick();
        },
        target ? &target->transform() : &door->transform(),
        [self](const MaterialLockPop::Materials& left) {
          if (DoorView* d = self.Get()) d->now_consumeMaterials = left;
        });
  });
}

void DoorView::HideWinLockDoor() {
  is_show_lock = false;
  // The one panel serves every door: leaving this door must not close it over another.
  const MaterialLockPop* pop = DoorPanel();
  // Only a panel known to follow another object stops the hide. When no panel is found, the
  // request still goes out.
  if (pop && pop->follow_obj.Get() != &gameObject()) return;
  PopupController::Instantce().HideFollowObjPop(PopupTag::MaterialLockPop);
}

void DoorView::lockClick() {
  // LockDoor has its own check, but without this one a second click would send the event and count
  // the task again.
  if (is_locked) return;
  const int level = GameData::Instantce().level;
  const std::string pair = LevelPiece(level, piece_index, "_");
  const auto& custom = Custom_list();
  // Level 10, piece 4 gives "10_4", which is in the table, so "area_10_4" is sent. A level 11 door
  // matches no entry and sends nothing.
  if (std::find(custom.begin(), custom.end(), pair) != custom.end())
    if (QuixSDKManager* sdk = QuixSDKManager::Instance()) sdk->UmCustomeEvent("area_" + pair);
  LockDoor(true);
  HideWinLockDoor();
  TargetController::Instantce().UpdateTargetCondition(ElementType::Door);
  if (GuideModel::Instantce().guide_step == 42) GuideController::Instantce().ShowGuideByStep(46);
  TaskController::Instantce().SaveTaskCount(TaskType::LockPiece, std::stoi(LevelPiece(level, piece_index, "")),
                                            SkillTask::All, "");
}

void DoorView::LockDoor(bool clear_wall) {
  if (is_locked) return;
  // Set before the bound doors are opened below. Two doors bound to each other would otherwise
  // call each other without end.
  is_locked = true;
  GameData& data = GameData::Instantce();
  MapModel& model = MapModel::Instantce();
  data.lock_door.push_back(door_id);
  model.unlockDoorList.Remove(door_id);
  if (data.level > 1) LocalStrongth::SetItem("lock_door", LocalStrongth::JoinList(data.lock_door));
  // Not under the door container: clearing the map gives everything there back as doors.
  engine::GameObject& look = TakeFromPool(world(), DoorOpening::kPoolKey, DoorOpening::kPoolKey, nullptr);
  look.transform().SetParent(nullptr, false);
  // The look has no parent, so the door's world pose is copied over, and lossyScale can serve as
  // its local scale. This happens before the door is handed to the pool.
  look.transform().SetPosition(transform().position());
  look.transform().SetRotation(transform().rotation());
  look.transform().SetLocalScale(transform().lossyScale());
  look.SetActive(true);
  if (DoorOpening* opening = look.GetComponent<DoorOpening>()) opening->Play();
  // The loops below still read this door's id lists, so they rely on the pool keeping the object
  // rather than destroying it.
  if (NodePool* pool = NodePool::instance.Get())
    pool->putObj(DoorPlacer::kPoolKey, gameObject());
  else
    gameObject().SetActive(false);
  if (!clear_wall) return;

  for (const std::string& id : bind_wall_id_list) {
    const auto* pieces = model.wall_id_obj_list.Find(id);
    if (!pieces) continue;
    // Counts down without wrapping below zero, and an empty list does nothing. Three pieces fall
    // as 2, 1, 0, and FullDown gets true only for piece 0.
    for (size_t i = pieces->size(); i-- > 0;)
      if (engine::GameObject* piece = (*pieces)[i].Get())
        if (Wall* wall = piece->GetComponent<Wall>()) wall->FullDown(i == 0);
  }
  for (const std::string& id : bind_smoke_id_list) {
    const MapModel::ObjectRef* ref = model.smoke_id_obj_list.Find(id);
    if (engine::GameObject* obj = ref ? ref->Get() : nullptr)
      if (Smoke* smoke = obj->GetComponent<Smoke>()) smoke->Dissipation();
  }
  // Each bound door finishes its own LockDoor, bound doors included, before the next id is tried.
  // They bypass lockClick, so they send no event and count towards no task.
  for (const std::string& id : bind_door_id_list) {
    if (id == door_id) continue;
    const MapModel::ObjectRef* ref = model.door_id_list.Find(id);
    if (engine::GameObject* obj = ref ? ref->Get() : nullptr)
      if (DoorView* door = obj->GetComponent<DoorView>(); door && !door->is_locked) door->LockDoor(true);
  }
}

void DoorOpening::Play() {
  engine::GameObject* gate = gameObject().Find("Gate");
  if (!gate) return;
  auto& tw = world().tweens();
  // A pooled look comes back sunk and with its leaves open, so leftover tweens are stopped and the
  // closed pose restored before playing.
  tw.Kill(*gate);
  gate->transform().SetLocalPosition(engine::Vec3(0));
  auto seq = tw.Sequence();
  for (const char* name : {"HingeL", "HingeR"})
    if (engine::GameObject* hinge = gate->Find(name)) {
      tw.Kill(*hinge);
      hinge->transform().SetLocalEulerAngles(engine::Vec3(0));
      // Both leaves swing away from the side the character paid from (-z).
      const float yaw = name[5] == 'L' ? -kSwingDegrees : kSwingDegrees;
      // Joined, so both leaves swing during the same 0.35 s. The dust and the 0.5 s sink are
      // appended after them, and the look returns to the pool after about 0.85 s.
      seq.Join(tw.LocalRotate(hinge->transform(), engine::Vec3(0, yaw, 0), kSwingSeconds));
    }
  engine::WeakRef<DoorOpening> self(this);
  seq.AppendCallback([self] {
       if (DoorOpening* d = self.Get())
         if (engine::ParticleSystem* fx = d->dust.Get()) {
           fx->gameObject().SetActive(true);
           fx->Play();
         }
     })
      .Append(tw.LocalMove(gate->transform(), engine::Vec3(0, -kSinkDepth, 0), kSinkSeconds).SetEase(engine::Ease::InQuad))
      .AppendCallback([self] {
        if (DoorOpening* d = self.Get()) GiveToPool(kPoolKey, d->gameObject());
      });
}

void DoorTrigger::OnTriggerEnter(engine::Collider& other) {
  if (DoorView* door = doorView.Get(); door && other.gameObject().CompareTag("Player")) door->ShowWinLockDoor();
}

void DoorTrigger::OnTriggerExit(engine::Collider& other) {
  if (DoorView* door = doorView.Get(); door && other.gameObject().CompareTag("Player")) door->HideWinLockDoor();
}

// --- placement ----------------------------------------------------------------------------

void DoorPlacer::setDoorBox(const std::vector<Door>& doors, const LevelInfo* layout, int width, int height) const {
  if (layout) {
    for (const DoorInfo& d : layout->doorInfos)
      CreateDoor(d.pos, d.consumeMaterials, d.id, d.piece_index, d.bind_door_id, d.bind_wall_id, d.bind_smoke_id);
    return;
  }
  // Doors from the level table carry no piece or smoke. Piece 0 makes a pair such as "3_0", which
  // is not in the analytics table, so they open without an event.
  for (const Door& d : doors)
    CreateDoor(Util::Instantce().TransformPos(d.pos, width, height), std::vector<ConsumeMaterial>(d.material_list),
               d.door_id, 0, d.bind_door_id, d.bind_wall_id, "");
}

void DoorPlacer::CreateDoor(const engine::Vec3& pos, const std::vector<ConsumeMaterial>& costs, const std::string& id,
                            int piece_index, const std::string& bind_door_id, const std::string& bind_wall_id,
                            const std::string& bind_smoke_id) const {
  if (!box) return;
  engine::GameObject& door = TakeFromPool(world, kPoolKey, templ, box);
  // Parented first and positioned after, so pos holds as a world position whatever the container's
  // own transform is.
  door.transform().SetParent(box, false);
  door.transform().SetPosition(pos);
  door.SetActive(true);
  if (DoorView* view = door.GetComponent<DoorView>())
    view->Init(costs, id, piece_index, camera, bind_door_id, bind_wall_id, bind_smoke_id);
  // Listed even when Init has just hidden the door as open. LockDoor checks is_locked before
  // opening a bound door found here.
  MapModel::Instantce().door_id_list[id] = door;
}

void SmokePlacer::setSmoke(const LevelInfo& layout) const {
  const MapModel& model = MapModel::Instantce();
  // lock_smoke_id is filled by DoorView::Init, so the doors must be placed before this runs, or
  // the smoke of open doors would be built again.
  for (const SmokeInfo& s : layout.smokeInfos)
    if (!Contains(model.lock_smoke_id, s.smoke_id)) CreateSmoke(s);
}

void SmokePlacer::CreateSmoke(const SmokeInfo& info) const {
  if (!box) return;
  engine::GameObject& smoke = TakeFromPool(world, kPoolKey, templ, box);
  smoke.transform().SetParent(box, false);
  smoke.transform().SetPosition(info.pos);
  // Only the position is a world value. Rotation and scale are local and combine with those of the
  // container.
  smoke.transform().SetLocalEulerAngles(info.eulerAngles);
  smoke.transform().SetLocalScale(info.scale);
  smoke.SetActive(true);
  MapModel::Instantce().smoke_id_obj_list[info.smoke_id] = smoke;
}

}  // namespace game
