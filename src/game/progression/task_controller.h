// Tasks: one goal at a time from the task table, shown in a box on the HUD.
//
//   TaskModel       the current task (1-based index, stored), the go-to places of the level
//   TaskController  progress reports from game events (SaveTaskCount), level start, claiming
//   TaskView        the box: description, progress bar and count; pulses when the reward is
//                   ready; a press claims it, or opens the task window while not done
//   WinTaskInfo     the task window (ui/popups/win_task_info.*)
//
// Progress lives in the table records (TaskData::pass_count, stored by DataManager). A table
// of N records offers records 1 .. N - 1: once the index reaches N the box is gone for good.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/core/enums.h"
#include "game/core/ordered_map.h"
#include "game/core/tables/level_records.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

struct TaskData;
namespace widgets {
class ProgressBar;
}

inline constexpr const char* kTaskIndexKey = "task_index";

class TaskView : public engine::Component {
 public:
  // Ready-box pulse: scale units per second; the sign flips at each bound.
  static constexpr float kPulseSpeed = 0.25f;
  static constexpr float kPulseMax = 1.05f, kPulseMin = 0.95f;

  engine::WeakRef<engine::GameObject> player;  // where reward ore drops
  engine::WeakRef<widgets::ProgressBar> task_slider;
  engine::WeakRef<engine::Text> des_lab, progress_lab;
  engine::WeakRef<engine::GameObject> Box1, Box2;  // in progress / reward ready
  engine::WeakRef<engine::RectTransform> taskBox;  // the whole box (pulses, pops)
  float speed = kPulseSpeed;
  bool is_get_award = false;
  std::vector<engine::Subscription> buttons;

  // Builds the box on a HUD-layer canvas of its own.
  void Awake() override;
  void Update() override;

  // Progress, description and the in-progress or ready look of `task`.
  void InitTaskBox(const TaskData& task);
  // The box gone (every offered task claimed) or back.
  void SetBoxShown(bool shown);
  bool boxShown() const;
  // Bound to the box: GetClick, then the box pops.
  void TaskClick();
  // Not ready: the task window. Ready: the reward, then the next task.
  void GetClick();
  // The camera to where the current task can be done, and back.
  void TaskGo();

 private:
  bool pulsing_ = false;
};

class TaskModel {
 public:
  static TaskModel& Instantce();
  int task_index = 1;  // 1-based into the task table
  TaskData* currentTaskData = nullptr;  // null once every offered task is claimed
  OrderedMap<TaskType, engine::WeakRef<engine::GameObject>> camera_move_pos;
  // Door code text ("32": level 3, piece 2) -> the door, for this level only.
  OrderedMap<std::string, engine::WeakRef<engine::GameObject>> door_list;
};

class TaskController {
 public:
  static TaskController& Instantce();
  // Finds the view at "game/TaskView", restores the stored index and shows the current task
  // (or hides the box when none is left).
  void onSetUp();
  // Level start: the go-to places of this level (the bridge's stations and mine, the
  // portal); the door list starts empty and fills as the doors are placed.
  void StartGame(engine::GameObject* bridge, engine::GameObject* Portal);
  // A game event counts towards the current task and towards later tasks marked is_qtj;
  // earlier tasks are never touched. LockPiece replaces (`value` is the door code), MiniPick
  // counts only its ore (`tag`), UseSkill only its skill (or any with All). Stores every
  // pass count. Allocates nothing once warm.
  void SaveTaskCount(TaskType taskType, int value, SkillTask skilltag, const std::string& tag);
  // A task of an earlier level than the current one counts as done; then the box redraws.
  void CheckTaskState();
  // The next task: index + 1, stored; the box hides past the last offered one.
  void getNextTask();
  // The camera to the current task's place (TaskView::TaskGo).
  void TaskGo();
  // A door of the current level registers itself under its code, first come first kept.
  void RegisterDoor(const std::string& code, engine::GameObject& door);

  // The progress the box shows: the equipment or level number for those tasks, the pass
  // count otherwise.
  static int ProgressOf(const TaskData& task);
  // Records offered: N - 1 of a table of N.
  static int OfferedCount();

  // Skin awards offered by claims in this run, in order (the skin award window shows the
  // last one).
  std::vector<PackageData> offered_skins;
  int tasks_claimed = 0;  // rewards claimed in this run (the run report)
  engine::WeakRef<TaskView> view;  // null once the scene is gone
};

}  // namespace game
