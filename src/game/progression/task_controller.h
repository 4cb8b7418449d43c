// TaskController: the current task and its progress; TaskView shows it.
#pragma once

#include "engine/component.h"
#include <string>

#include "engine/object.h"
#include "game/core/enums.h"

namespace game {

class TaskView : public engine::Component {
 public:
};

class TaskModel {
 public:
  static TaskModel& Instantce();
};

class TaskController {
 public:
  static TaskController& Instantce();
  // Finds the view at "game/TaskView".
  void onSetUp();
  // A game event counts towards the current task (interim: tasks land later; nothing counts yet).
  void SaveTaskCount(TaskType taskType, int value, SkillTask skilltag, const std::string& tag) {
    (void)taskType, (void)value, (void)skilltag, (void)tag;
  }

  engine::WeakRef<TaskView> view;  // null once the scene is gone
};

}  // namespace game
