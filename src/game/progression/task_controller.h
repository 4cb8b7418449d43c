// TaskController: the current task and its progress; TaskView shows it.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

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

  engine::WeakRef<TaskView> view;  // null once the scene is gone
};

}  // namespace game
