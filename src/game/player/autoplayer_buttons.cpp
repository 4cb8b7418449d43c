#include "game/player/autoplayer_buttons.h"

#include <string_view>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/ui/popup_controller.h"

namespace game {
namespace {

// A player reads the window (and its pop settles) before pressing.
constexpr float kReadSeconds = 0.8f;
// Pressed again when a press changed nothing (a video that did not come, say).
constexpr float kRetrySeconds = 2.f;
// A touch, not the mouse: the window app's own pointer stays free.
constexpr int kFinger = 7;

// The button the bot takes on each window, by its path under the window.
std::string_view ButtonOf(PopupTag tag) {
  switch (tag) {
    case PopupTag::WinResult: return "Screen/Panel/NextLevelBtn";
    case PopupTag::WinPickaxeScreen: return "Screen/Panel/getBtn";
    case PopupTag::WinShowSkinPop: return "Screen/Panel/TakeBtn";  // a gift or a free trial
    case PopupTag::MaterialLockPop: return {};  // follows a door; pays by itself
    case PopupTag::WinSkillPop: return {};      // a choice: AutoplayerSkills makes it
    default: return "Screen/Panel/CloseBtn";
  }
}

}  // namespace

bool AutoplayerButtons::Tick(engine::World& world, float dt) {
  engine::Input* in = world.GetSystem<engine::Input>();
  if (!in) return false;
  if (down_) {
    in->PointerUp(kFinger, at_);
    down_ = false;
  }
  const PopupView* view = GameSession::HasCurrent() && GameSession::Current().HasSingleton<PopupController>()
                              ? PopupController::Instantce().popupView()
                              : nullptr;
  if (!view) return false;

  // The topmost open window with a button to take (the last one opened is drawn on top).
  engine::GameObject* window = nullptr;
  engine::GameObject* button = nullptr;
  for (auto it = view->pop_open.rbegin(); it != view->pop_open.rend() && !button; ++it) {
    const std::string_view path = ButtonOf(*it);
    const PopupData* data = view->win_pop_list.Find(*it);
    engine::GameObject* obj = data ? data->obj.Get() : nullptr;
    if (path.empty() || !obj || !obj->activeInHierarchy()) continue;
    engine::GameObject* b = obj->Find(path);
    if (b && b->activeInHierarchy()) window = obj, button = b;
  }
  if (!button) {
    window_ = nullptr;
    return false;
  }
  if (window_.Get() != window) window_ = window, looked_ = 0;
  looked_ += dt;
  if (looked_ < kReadSeconds) return true;

  const auto* rt = button->GetComponent<engine::RectTransform>();
  if (!rt) return true;
  at_ = rt->ScreenRect().center();
  in->PointerDown(kFinger, at_);
  down_ = true;
  ++presses_;
  looked_ = kReadSeconds - kRetrySeconds;
  return true;
}

}  // namespace game
