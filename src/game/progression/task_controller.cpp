// Index: singletons / set-up and level start / progress reports / claiming and the next task /
// the box (layout, pulse, presses) / the go-to flight.
#include "game/progression/task_controller.h"

#include <algorithm>
#include <charconv>

#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/core/tables/table_records.h"
#include "game/core/tables/level_records.h"
#include "game/core/view_lookup.h"
#include "game/map/map_controller.h"
#include "game/progression/guide_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/ui/popups/win_show_skin_pop.h"
#include "game/ui/main_ui_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/popups/win_task_info.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

namespace w = widgets;

// Claimed rewards: every entry drops this many pickups of this value (the entry's own
// count is the table's note of what the reward is worth, not what drops).
constexpr int kRewardPickups = 10;
constexpr int kRewardValue = 5;
// Claims of these tasks are milestones for analytics.
constexpr int kMilestones[] = {5, 10, 15, 20};
constexpr float kGoToStay = 1.5f;
// The box, canvas units from the top edge: below the wallet's four rows.
constexpr engine::Vec2 kBoxSize{440, 104};
constexpr float kBoxTop = 500;

std::vector<TaskData>* Tasks() {
  DataManager* dm = DataManager::Instance.Get();
  return dm && dm->taskTable ? &dm->taskTable->taskTables : nullptr;
}

TaskData* TaskAt(int index) {
  std::vector<TaskData>* tasks = Tasks();
  if (!tasks || index < 1 || static_cast<size_t>(index) > tasks->size()) return nullptr;
  return &(*tasks)[static_cast<size_t>(index - 1)];
}

// The go-to places of the bridge, by the names the map scene gives them.
struct BridgePlace {
  TaskType type;
  const char* child;
};
constexpr BridgePlace kBridgePlaces[] = {{TaskType::UpMiningPick, "UpgradeMiniPick"},
                                         {TaskType::UpWeapon, "UpgradeWeapon"},
                                         {TaskType::UpHelper, "UpgradeHelper"},
                                         {TaskType::BridgeOre, "BridgeMine"}};

}  // namespace

TaskController& TaskController::Instantce() { return GameSession::Current().Singleton<TaskController>(); }
TaskModel& TaskModel::Instantce() { return GameSession::Current().Singleton<TaskModel>(); }

// --- set-up and level start ---------------------------------------------------------------

void TaskController::onSetUp() {
  view = FindView<TaskView>("game/TaskView");
  TaskModel& model = TaskModel::Instantce();
  if (LocalStrongth::HasKey(kTaskIndexKey)) model.task_index = LocalStrongth::GetIntItem(kTaskIndexKey);
  if (model.task_index >= 1 && model.task_index <= OfferedCount()) {
    model.currentTaskData = TaskAt(model.task_index);
    CheckTaskState();
  } else {
    model.currentTaskData = nullptr;
    if (TaskView* v = view.Get()) v->SetBoxShown(false);
  }
}

void TaskController::StartGame(engine::GameObject* bridge, engine::GameObject* Portal) {
  TaskModel& model = TaskModel::Instantce();
  model.camera_move_pos.Clear();
  model.door_list.Clear();
  if (bridge)
    for (const BridgePlace& p : kBridgePlaces)
      if (engine::GameObject* place = bridge->Find(p.child)) model.camera_move_pos[p.type] = place;
  if (Portal) model.camera_move_pos[TaskType::Level] = Portal;
  // A level change may finish a task of the level left behind.
  if (model.currentTaskData) CheckTaskState();
}

void TaskController::RegisterDoor(const std::string& code, engine::GameObject& door) {
  TaskModel& model = TaskModel::Instantce();
  if (!model.door_list.ContainsKey(code)) model.door_list[code] = &door;
}

int TaskController::OfferedCount() {
  const std::vector<TaskData>* tasks = Tasks();
  return tasks ? static_cast<int>(tasks->size()) - 1 : 0;
}

int TaskController::ProgressOf(const TaskData& task) {
  const GameData& data = GameData::Instantce();
  switch (task.taskType) {
    case TaskType::UpMiningPick: return data.mining_pick_lv;
    case TaskType::UpWeapon: return data.weapon_lv;
    case TaskType::UpHelper: return data.helper_lv;
    case TaskType::Level: return data.level;
    default: return task.pass_count;
  }
}

// --- progress reports ---------------------------------------------------------------------

void TaskController::SaveTaskCount(TaskType taskType, int value, SkillTask skilltag, const std::string& tag) {
  std::vector<TaskData>* tasks = Tasks();
  TaskModel& model = TaskModel::Instantce();
  if (!tasks || !model.currentTaskData) return;
  bool changed = false;
  for (size_t i = static_cast<size_t>(model.task_index - 1); i < tasks->size(); ++i) {
    TaskData& task = (*tasks)[i];
    const bool current = &task == model.currentTaskData;
    if (task.taskType != taskType || !(current || task.is_qtj)) continue;
    switch (taskType) {
      case TaskType::MiniPick:
        if (task.tag != tag) continue;
        task.pass_count += value;
        break;
      case TaskType::UseSkill:
        if (task.skillType != SkillTask::All && task.skillType != skilltag) continue;
        task.pass_count += value;
        break;
      case TaskType::LockPiece:
        // The highest door code opened: opening a lower-coded door after the target must
        // not take a finished task back.
        if (value <= task.pass_count) continue;
        task.pass_count = value;
        break;
      default:
        task.pass_count += value;
        break;
    }
    changed = true;
  }
  CheckTaskState();
  if (changed)
    if (DataManager* dm = DataManager::Instance.Get()) dm->SaveTaskDataPassCount();
}

void TaskController::CheckTaskState() {
  TaskData* task = TaskModel::Instantce().currentTaskData;
  if (!task) return;
  if (task->level < GameData::Instantce().level) task->pass_count = task->count;
  if (TaskView* v = view.Get()) v->InitTaskBox(*task);
}

// --- claiming and the next task -----------------------------------------------------------

void TaskController::getNextTask() {
  TaskModel& model = TaskModel::Instantce();
  ++model.task_index;
  LocalStrongth::SetItem(kTaskIndexKey, model.task_index);
  if (model.task_index > OfferedCount()) {
    model.currentTaskData = nullptr;
    if (TaskView* v = view.Get()) v->SetBoxShown(false);
    return;
  }
  model.currentTaskData = TaskAt(model.task_index);
  CheckTaskState();
}

void TaskView::GetClick() {
  TaskController& controller = TaskController::Instantce();
  TaskModel& model = TaskModel::Instantce();
  const TaskData* task = model.currentTaskData;
  if (!task) return;
  if (!is_get_award) {
    const TaskData* shown = task;
    PopupController::Instantce().ShowWinPopByPopTag(PopupTag::WinTaskInfo, [shown](engine::GameObject& win) {
      if (auto* info = win.GetComponent<WinTaskInfo>()) info->InitView(*shown);
    });
    return;
  }
  const engine::GameObject* who = player.Get();
  const engine::Vec3 at = who ? who->transform().position() : engine::Vec3(0);
  for (const ConsumeMaterial& m : task->material_list)
    MapController::Instantce().getOreByCountAndType(at, kRewardPickups, kRewardValue, m.id);
  // One skin window at a time: of several skins only the first is offered.
  if (!task->consumeSkins.empty()) {
    const ConsumeSkin& s = task->consumeSkins.front();
    PackageData record;
    record.awardType = AwardType::Skin;
    record.skin_id = s.skin_id;
    record.skinType = s.skinType;
    record.time = s.time;
    controller.offered_skins.push_back(record);
    OfferSkinPackage(record);
  }
  for (int milestone : kMilestones)
    if (model.task_index == milestone)
      if (QuixSDKManager* sdk = QuixSDKManager::Instance())
        sdk->UmCustomeEvent("task_Count_" + std::to_string(model.task_index));
  ++controller.tasks_claimed;
  controller.getNextTask();
}

// --- the box ------------------------------------------------------------------------------

void TaskView::Awake() {
  engine::GameObject& canvas =
      w::MakeCanvas(world(), "TaskCanvas", w::layer::kHud, &transform()).gameObject();
  // Between the skin and map-clearing buttons, under the wallet: the upper screen is the
  // HUD's, the lower the joystick's.
  w::Place place = w::Place::At({0.5f, 1}, {kBoxSize.x, kBoxSize.y}, {0, -kBoxTop - kBoxSize.y / 2});
  engine::Button& button = w::MakeButton(canvas, "taskBox", place, "", w::Tone::Cream);
  engine::GameObject& box = button.gameObject();
  if (engine::GameObject* label = box.Find("Label")) label->SetActive(false);
  taskBox = box.GetComponent<engine::RectTransform>();
  const w::Place chest = w::Place::At({0, 0.5f}, {76, 76}, {50, 0});
  Box1 = &w::MakeIcon(box, "Box1", chest, w::kGemSprite, engine::Color::RGB(0x9aa4b1)).gameObject();
  Box2 = &w::MakeIcon(box, "Box2", chest, w::kGemSprite, engine::Color::RGB(0xffc83d)).gameObject();
  w::Place des = w::Place::Band({0, 0.5f}, {1, 1}, 4);
  des.offset.x = 50;
  des.size.x -= 100;
  des_lab = &w::MakeLabel(box, "des_lab", des, "", w::TextStyle::Dark(w::font::kSmall).Bold());
  const w::Place bar = w::Place::At({0.5f, 0.28f}, {kBoxSize.x - 130, 36}, {46, 0});
  task_slider = &w::MakeProgressBar(box, "task_slider", bar, 0);
  progress_lab = &w::MakeLabel(box, "progress_lab", bar, "", w::TextStyle::Light(w::font::kSmall));
  Box2->SetActive(false);
  engine::WeakRef<TaskView> self(this);
  buttons.push_back(button.onClick.Subscribe([self] {
    if (TaskView* v = self.Get()) v->TaskClick();
  }));
}

void TaskView::SetBoxShown(bool shown) {
  if (!shown) {
    // Nothing left to claim: no pulse behind the hidden box.
    is_get_award = false;
    if (engine::GameObject* b = Box2.Get()) b->SetActive(false);
  }
  if (engine::RectTransform* box = taskBox.Get()) box->gameObject().SetActive(shown);
}

bool TaskView::boxShown() const {
  const engine::RectTransform* box = taskBox.Get();
  return box && box->gameObject().activeSelf();
}

void TaskView::InitTaskBox(const TaskData& task) {
  const int v = TaskController::ProgressOf(task);
  // A door task reads done or not: its count is a door code, not an amount.
  const bool door = task.taskType == TaskType::LockPiece;
  const bool done = v >= task.count;
  const int shownValue = door ? (done ? 1 : 0) : v;
  const int shownCount = door ? 1 : task.count;
  if (w::ProgressBar* bar = task_slider.Get())
    bar->SetValue(static_cast<float>(shownValue) / static_cast<float>(std::max(1, shownCount)));
  if (engine::Text* t = des_lab.Get()) t->SetText(task.des);
  char buf[32];
  auto r = std::to_chars(buf, buf + 12, shownValue);
  *r.ptr++ = '/';
  r = std::to_chars(r.ptr, buf + sizeof buf, shownCount);
  if (engine::Text* t = progress_lab.Get()) t->SetText(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
  // Leaving the pulse: at rest at once, so that a press's pop starts from there.
  if (is_get_award && !done)
    if (engine::RectTransform* box = taskBox.Get()) box->transform().SetLocalScale(engine::Vec3(1));
  is_get_award = done;
  if (engine::GameObject* b = Box1.Get()) b->SetActive(!done);
  if (engine::GameObject* b = Box2.Get()) b->SetActive(done);
  SetBoxShown(true);
}

void TaskView::Update() {
  engine::RectTransform* box = taskBox.Get();
  const engine::GameObject* ready = Box2.Get();
  if (!box) return;
  engine::Transform& t = box->transform();
  if (!ready || !ready->activeSelf()) {
    // Back to rest once after a pulse; a press's pop is left to play.
    if (pulsing_) t.SetLocalScale(engine::Vec3(1));
    pulsing_ = false;
    return;
  }
  pulsing_ = true;
  engine::Vec3 s = t.localScale();
  const float step = speed * world().time().deltaTime;
  s.x += step, s.y += step;
  if (s.x > kPulseMax) {
    s = engine::Vec3(kPulseMax, kPulseMax, 1);
    speed = -speed;
  } else if (s.x < kPulseMin) {
    s = engine::Vec3(kPulseMin, kPulseMin, 1);
    speed = -speed;
  }
  t.SetLocalScale(s);
}

void TaskView::TaskClick() {
  GetClick();
  if (engine::RectTransform* box = taskBox.Get()) ButtonScale::Pop(box->gameObject());
}

// --- the go-to flight ---------------------------------------------------------------------

void TaskController::TaskGo() {
  if (TaskView* v = view.Get()) v->TaskGo();
}

void TaskView::TaskGo() {
  TaskModel& model = TaskModel::Instantce();
  const TaskData* task = model.currentTaskData;
  if (!task) return;
  engine::GameObject* place = nullptr;
  if (const auto* p = model.camera_move_pos.Find(task->taskType)) place = p->Get();
  if (!place && task->taskType == TaskType::LockPiece)
    if (const auto* d = model.door_list.Find(std::to_string(task->count))) place = d->Get();
  engine::GameObject* who = player.Get();
  if (!place || !who) return;
  // The camera frames the place as it frames the character, at the character's height.
  engine::Vec3 at = place->transform().position();
  at.y = who->transform().position().y;
  GuideController& guide = GuideController::Instantce();
  guide.CameraMove(-1, guide.CameraPosFor(at), nullptr, nullptr, kGoToStay);
}

}  // namespace game
