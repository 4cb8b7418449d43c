// The popup framework. Every modal window sits, inactive, under one popup layer (PopupView
// at "game/PopupView") and is known by its PopupTag; PopupController opens and closes them
// by tag, keeps the list of open ones, pauses the world while a window popup is shown, and
// hands each window the two actions its opener wants run on confirmation and on close.
//
// A window is a BasePop (or, for panels that follow a world object and do not pause, any
// component). Each window registers one line in the window table of popup_windows.cpp:
// its tag and the builder that makes its object under the popup layer.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "game/core/enums.h"
#include "game/core/ordered_map.h"

namespace game {

using PopupAction = std::function<void()>;
using PopupParameterAction = std::function<void(engine::GameObject&)>;

// Base of every window popup: the pause, the pop animation, the two actions.
class BasePop : public engine::Component {
 public:
  // Pauses the game, keeps the opener's actions and pops the child "Screen" (0.9 -> 1.2 ->
  // 0.9 -> 1 in 0.4 s of real time). Overrides call it first.
  virtual void onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call);
  // Every close: resumes the game (also when another window is still open), runs the close
  // action once, hides the window through the framework. The confirm action (_callBack) is
  // the concrete window's to run, after this.
  virtual void onHide();

 protected:
  PopupAction _callBack;
  PopupAction _close_call;
  PopupTag _popupTag = PopupTag::MaterialLockPop;
  engine::WeakRef<engine::GameObject> Screen;  // the animated panel, looked up at every show
};

struct PopupData {
  engine::WeakRef<engine::GameObject> obj;  // the window's scene object
};

// Makes a window's object (inactive or not: set-up deactivates it) under the popup layer.
using PopupBuilder = engine::GameObject& (*)(engine::GameObject& layer);
struct PopupWindow {
  PopupTag tag;
  PopupBuilder build;
};
// The window table (popup_windows.cpp).
const std::vector<PopupWindow>& PopupWindows();

class PopupView : public engine::Component {
 public:
  OrderedMap<PopupTag, PopupData> win_pop_list;
  std::vector<PopupTag> pop_open;

  void Init();
  engine::GameObject* showWinPopByPopTag(PopupTag popupTag, const PopupParameterAction& parameterAction,
                                         PopupAction callBack, PopupAction close_call);
  void hideWinPopByPopTag(PopupTag popupTag);
  void ShowFollowObjPop(PopupTag popupTag, const PopupParameterAction& parameterAction);
  void HideFollowObjPop(PopupTag popupTag);
  bool GetWinPopActiveByTag(PopupTag popupTag) const;
};

class PopupController {
 public:
  static PopupController& Instantce();
  // Finds the view at "game/PopupView" and sets it up.
  void onSetUp();

  // Returns the window's object, or null when the tag is open already or has no window.
  engine::GameObject* ShowWinPopByPopTag(PopupTag popupTag, PopupParameterAction parameterAction = {},
                                         bool is_scale = false, PopupAction callBack = {},
                                         PopupAction close_call = {});
  void HideWinPopByPopTag(PopupTag popupTag);
  // Panels that follow a world object and do not pause (the cost panel).
  void ShowFollowObjPop(PopupTag popupTag, PopupParameterAction parameterAction = {}, PopupAction callBack = {},
                        PopupAction close_call = {});
  void HideFollowObjPop(PopupTag popupTag);
  bool GetWinPopActiveByTag(PopupTag popupTag) const;

  engine::WeakRef<PopupView> view;  // null once the scene is gone
  PopupView* popupView() const { return view.Get(); }
  // Every tag shown in this session, window or follow-object popup, in order (the run report).
  std::vector<PopupTag> shown;
};

}  // namespace game
