#include "game/player/autoplayer_tasks.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/progression/task_controller.h"

namespace game {
namespace {

// A player notices the pulse before pressing, and a claim takes a moment to show.
constexpr float kTaskNoticeSeconds = 0.6f;
constexpr float kTaskAfterPressSeconds = 2.f;
// Another finger than the window presses', so the two never release each other's touch.
constexpr int kTaskFinger = 8;

}  // namespace

void AutoplayerTasks::Tick(engine::World& world, float dt) {
  engine::Input* in = world.GetSystem<engine::Input>();
  if (!in) return;
  if (down_) {
    in->PointerUp(kTaskFinger, at_);
    down_ = false;
  }
  const TaskView* view = GameSession::HasCurrent() && GameSession::Current().HasSingleton<TaskController>()
                             ? TaskController::Instantce().view.Get()
                             : nullptr;
  const engine::RectTransform* box = view ? view->taskBox.Get() : nullptr;
  if (!view || !box || !view->is_get_award || !box->gameObject().activeInHierarchy()) {
    wait_ = kTaskNoticeSeconds;
    return;
  }
  wait_ -= dt;
  if (wait_ > 0) return;
  at_ = box->ScreenRect().center();
  in->PointerDown(kTaskFinger, at_);
  down_ = true;
  ++presses_;
  wait_ = kTaskAfterPressSeconds;
}

}  // namespace game
