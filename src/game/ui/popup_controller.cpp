#include "game/ui/popup_controller.h"

#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {

// Interim bodies: the framework's behaviour lands with the popup layer and its windows.
void BasePop::onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) {
  _popupTag = popupTag;
  _callBack = std::move(callBack);
  _close_call = std::move(close_call);
}
void BasePop::onHide() {}

const std::vector<PopupWindow>& PopupWindows() {
  static const std::vector<PopupWindow> windows;
  return windows;
}

void PopupView::Init() { pop_open.clear(); }
engine::GameObject* PopupView::showWinPopByPopTag(PopupTag, const PopupParameterAction&, PopupAction, PopupAction) {
  return nullptr;
}
void PopupView::hideWinPopByPopTag(PopupTag) {}
void PopupView::ShowFollowObjPop(PopupTag, const PopupParameterAction&) {}
void PopupView::HideFollowObjPop(PopupTag) {}
bool PopupView::GetWinPopActiveByTag(PopupTag) const { return false; }

PopupController& PopupController::Instantce() { return GameSession::Current().Singleton<PopupController>(); }

void PopupController::onSetUp() {
  view = FindView<PopupView>("game/PopupView");
  if (view) view->Init();
}

engine::GameObject* PopupController::ShowWinPopByPopTag(PopupTag popupTag, PopupParameterAction parameterAction,
                                                        bool, PopupAction callBack, PopupAction close_call) {
  return view ? view->showWinPopByPopTag(popupTag, parameterAction, std::move(callBack), std::move(close_call))
              : nullptr;
}
void PopupController::HideWinPopByPopTag(PopupTag popupTag) {
  if (view) view->hideWinPopByPopTag(popupTag);
}
void PopupController::ShowFollowObjPop(PopupTag popupTag, PopupParameterAction parameterAction, PopupAction,
                                       PopupAction) {
  if (view) view->ShowFollowObjPop(popupTag, parameterAction);
}
void PopupController::HideFollowObjPop(PopupTag popupTag) {
  if (view) view->HideFollowObjPop(popupTag);
}
bool PopupController::GetWinPopActiveByTag(PopupTag popupTag) const {
  return view && view->GetWinPopActiveByTag(popupTag);
}

}  // namespace game

#include "game/ui/win_pickaxe_screen.h"

namespace game {

// Interim: the screen itself lands with the popup layer.
void WinPickaxeScreen::InitView(SpecialEffectType _specialEffectType, int count_, std::function<void(int)> action) {
  specialEffectType = _specialEffectType;
  count = count_;
  getAction = std::move(action);
}

}  // namespace game
