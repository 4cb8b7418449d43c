/*
 * Opens and closes popups by tag: the controller forwards each request to one view found in the
 * scene, and without a view requests do nothing and queries come back null or false. The view
 * builds the windows of the table once under a single canvas and leaves them inactive until their
 * tag is shown. For panels that follow an object, the list of open tags and the object's own
 * active flag together decide whether a show goes through. Set-up has to run before any other call
 * has an effect.
 */
#include "game/ui/popup_controller.h"

#include <algorithm>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/core/view_lookup.h"
#include "game/ui/material_lock_pop.h"
#include "game/ui/widgets/widgets.h"

namespace game {

// Interim bodies: the framework's behaviour lands with the popup layer and its windows.
void BasePop::onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) {
  _popupTag = popupTag;
  _callBack = std::move(callBack);
  _close_call = std::move(close_call);
}
void BasePop::onHide() {}

const std::vector<PopupWindow>& PopupWindows() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<PopupWindow> windows = {{PopupTag::MaterialLockPop, BuildDoorLockPop}};
  return windows;
}

// Interim: the layer and the follow-object popups, enough for the door panel.
void PopupView::Init() {
  // Goes with the deactivation below: a tag left in the list would make ShowFollowObjPop refuse a
  // panel that is no longer visible.
  pop_open.clear();
  // A repeated Init reuses the windows already built instead of adding a second canvas.
  if (win_pop_list.size() == 0) {
    engine::GameObject& layer = widgets::MakeCanvas(world(), "PopupCanvas", 20, &transform()).gameObject();
    for (const PopupWindow& w : PopupWindows()) win_pop_list[w.tag].obj = w.build(layer);
  }
  for (const auto& [tag, data] : win_pop_list)
    if (engine::GameObject* obj = data.obj.Get()) obj->SetActive(false);
}
engine::GameObject* PopupView::showWinPopByPopTag(PopupTag, const PopupParameterAction&, PopupAction, PopupAction) {
  return nullptr;
}
void PopupView::hideWinPopByPopTag(PopupTag) {}
void PopupView::ShowFollowObjPop(PopupTag popupTag, const PopupParameterAction& parameterAction) {
  // A tag that is already open returns before parameterAction runs, so pointing the panel at
  // another object needs HideFollowObjPop first.
  if (std::find(pop_open.begin(), pop_open.end(), popupTag) != pop_open.end()) return;
  const PopupData* data = win_pop_list.Find(popupTag);
  engine::GameObject* obj = data ? data->obj.Get() : nullptr;
  if (!obj || obj->activeSelf()) return;
  pop_open.push_back(popupTag);
  // The tag is recorded and the object active before the action runs, so the action can work on a
  // live panel.
  obj->SetActive(true);
  if (parameterAction) parameterAction(*obj);
}
void PopupView::HideFollowObjPop(PopupTag popupTag) {
  // Erasing an absent tag changes nothing, and the object is deactivated either way, so hiding
  // twice is fine.
  std::erase(pop_open, popupTag);
  const PopupData* data = win_pop_list.Find(popupTag);
  if (engine::GameObject* obj = data ? data->obj.Get() : nullptr) obj->SetActive(false);
}
bool PopupView::GetWinPopActiveByTag(PopupTag popupTag) const {
  const PopupData* data = win_pop_list.Find(popupTag);
  const engine::GameObject* obj = data ? data->obj.Get() : nullptr;
  return obj && obj->activeSelf();
}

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
