#include "game/progression/task_controller.h"

#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {

TaskController& TaskController::Instantce() { return GameSession::Current().Singleton<TaskController>(); }
TaskModel& TaskModel::Instantce() { return GameSession::Current().Singleton<TaskModel>(); }

void TaskController::onSetUp() {
  view = FindView<TaskView>("game/TaskView");
}

}  // namespace game
