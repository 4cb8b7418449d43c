// The popup framework: show and hide by tag, the open list, the pause and the pop
// animation of every window.
#include "game/ui/popup_controller.h"

#include <algorithm>

#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {
namespace {

bool Holds(const std::vector<PopupTag>& list, PopupTag tag) {
  return std::find(list.begin(), list.end(), tag) != list.end();
}

void Remove(std::vector<PopupTag>& list, PopupTag tag) {
  if (auto it = std::find(list.begin(), list.end(), tag); it != list.end()) list.erase(it);
}

// The pop: 0.9 -> 1.2 -> 0.9 -> 1. Real time, so that it plays the same while a video holds
// game time or the developer runs the game faster.
constexpr float kPopStart = 0.9f, kPopOver = 1.2f, kPopBack = 0.9f;
constexpr float kPopUp = 0.15f, kPopDown = 0.15f, kPopSettle = 0.1f;

void PlayPop(engine::Transform& screen) {
  engine::TweenManager& tweens = screen.gameObject().world().tweens();
  tweens.Kill(screen.gameObject());  // a window shown again mid-pop starts over
  screen.SetLocalScale(engine::Vec3(kPopStart, kPopStart, 1));
  tweens.Sequence()
      .Append(tweens.Scale(screen, engine::Vec3(kPopOver, kPopOver, 1), kPopUp))
      .Append(tweens.Scale(screen, engine::Vec3(kPopBack, kPopBack, 1), kPopDown))
      .Append(tweens.Scale(screen, engine::Vec3(1, 1, 1), kPopSettle))
      .SetTarget(screen.gameObject())
      .SetUpdate(true);
}

}  // namespace

// --- BasePop -------------------------------------------------------------------------------

void BasePop::onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) {
  GameData::Instantce().gmaeState = GmaeState::Pause;
  _callBack = std::move(callBack);
  _close_call = std::move(close_call);
  _popupTag = popupTag;
  engine::Transform* screen = transform().Find("Screen");
  Screen = screen ? &screen->gameObject() : nullptr;
  if (screen) PlayPop(*screen);
}

// The pause is not counted: closing one window lets the world run even while another is
// still shown. Every window we have closes back to play, and none opens over another today.
void BasePop::onHide() {
  GameData::Instantce().gmaeState = GmaeState::Start;
  // Moved out first: the close action may open this window again with new actions.
  if (PopupAction close = std::move(_close_call)) {
    _close_call = nullptr;
    close();
  }
  PopupController::Instantce().HideWinPopByPopTag(_popupTag);
}

// --- PopupView -----------------------------------------------------------------------------

void PopupView::Init() {
  pop_open.clear();
  for (auto& [tag, data] : win_pop_list)
    if (engine::GameObject* obj = data.obj.Get()) obj->SetActive(false);
}

engine::GameObject* PopupView::showWinPopByPopTag(PopupTag popupTag, const PopupParameterAction& parameterAction,
                                                  PopupAction callBack, PopupAction close_call) {
  if (Holds(pop_open, popupTag)) return nullptr;
  const PopupData* data = win_pop_list.Find(popupTag);
  engine::GameObject* obj = data ? data->obj.Get() : nullptr;
  if (!obj) return nullptr;
  if (obj->activeSelf()) return obj;
  pop_open.push_back(popupTag);
  obj->SetActive(true);
  obj->transform().SetSiblingIndex(static_cast<int>(win_pop_list.size()));
  PopupController::Instantce().shown.push_back(popupTag);
  engine::WeakRef<engine::GameObject> alive(obj);
  if (BasePop* pop = obj->GetComponent<BasePop>()) pop->onShow(popupTag, std::move(callBack), std::move(close_call));
  if (parameterAction && alive) parameterAction(*obj);
  return alive.Get();
}

void PopupView::hideWinPopByPopTag(PopupTag popupTag) {
  if (!Holds(pop_open, popupTag)) return;
  const PopupData* data = win_pop_list.Find(popupTag);
  if (!data) return;
  Remove(pop_open, popupTag);
  if (engine::GameObject* obj = data->obj.Get()) obj->SetActive(false);
}

void PopupView::ShowFollowObjPop(PopupTag popupTag, const PopupParameterAction& parameterAction) {
  if (Holds(pop_open, popupTag)) return;
  const PopupData* data = win_pop_list.Find(popupTag);
  engine::GameObject* obj = data ? data->obj.Get() : nullptr;
  if (!obj || obj->activeSelf()) return;
  pop_open.push_back(popupTag);
  obj->SetActive(true);
  PopupController::Instantce().shown.push_back(popupTag);
  if (parameterAction) parameterAction(*obj);
}

void PopupView::HideFollowObjPop(PopupTag popupTag) {
  Remove(pop_open, popupTag);
  const PopupData* data = win_pop_list.Find(popupTag);
  if (engine::GameObject* obj = data ? data->obj.Get() : nullptr) obj->SetActive(false);
}

bool PopupView::GetWinPopActiveByTag(PopupTag popupTag) const {
  const PopupData* data = win_pop_list.Find(popupTag);
  const engine::GameObject* obj = data ? data->obj.Get() : nullptr;
  return obj && obj->activeSelf();
}

// --- PopupController -----------------------------------------------------------------------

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
// The actions are taken for the same shape as window popups; a follow-object popup has no
// confirm or close of its own.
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
