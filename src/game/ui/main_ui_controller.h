// MainUiController: the main HUD. Other areas call the controller; it forwards to
// MainUiView, the component at "game/MainUiView" that owns the HUD's nodes.
//
//   MainUiView     wallet box, equipment levels, mining progress with the portal icon, level
//                  and area labels, sound and vibration settings, the skin window and
//                  map-clearing buttons, the developer strip (only with the developer flag)
//   ButtonScale    a button that also pops its node when pressed
//   HidePanel      DeActive() hides its own node (close buttons)
//
// The nodes are built by hud/hud_layout.cpp; the view keeps weak references to them, as an
// editor-set view would. Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "game/core/enums.h"
#include "game/core/ordered_map.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

namespace widgets {
class ProgressBar;
class TemplateList;
}  // namespace widgets

// Stored keys of the HUD.
inline constexpr const char* kSoundOnKey = "sound_on";
inline constexpr const char* kScreenClearCountKey = "us_screen_clear_count";

class MainUiView : public engine::Component {
 public:
  // --- nodes (set by the layout) ---
  engine::WeakRef<engine::Text> piece_lv;  // "区域" + area number
  engine::WeakRef<engine::Image> sound_btn, shake_btn;
  // Wallet entries: child 0 is the template; each entry has children "Image" and "Text" and
  // takes the ore id it shows as its name.
  engine::WeakRef<widgets::TemplateList> currentLayout;
  engine::WeakRef<engine::Image> picker_lv_img, weapon_lv_img, helper_lv_img;
  engine::WeakRef<engine::Text> picker_lv_txt, weapon_lv_txt, helper_lv_txt;
  // Index 0: switched off, 1: switched on.
  std::array<std::string, 2> sound_icon_list, shake_icon_list;
  engine::WeakRef<widgets::ProgressBar> progress;  // its value is the displayed progress
  engine::WeakRef<engine::RectTransform> progress_portal_img;
  engine::WeakRef<engine::Image> progress_portal_image;  // the icon's sprite
  // Index 0: portal reachable, 1: not yet.
  std::array<std::string, 2> portal_img_list;
  engine::WeakRef<engine::Text> level_txt, progress_txt;
  engine::WeakRef<engine::GameObject> test_layout;  // the developer strip, children "item1".."item11"
  engine::WeakRef<engine::GameObject> skinPackageBtn;
  engine::WeakRef<engine::GameObject> block_clear_btn;
  // Local x of a fill f on the bar is (f - 0.5) * barLength (set by the layout).
  float barLength = 862;

  // --- state ---
  int us_screen_clear_count = 0;  // stored under "us_screen_clear_count"
  int player_skin_index = 1001, weapon_skin_index = 2001, minipick_skin_index = 3001;
  OrderedMap<std::string, SkillTag> skilltag_name;

  // Builds the HUD's nodes (once), then fills them from GameData and the store.
  void Init();
  void UpdateUi();
  void UpdateSettingUi();
  // The wallet box from GameData.current_data: one entry per ore, empty ones hidden behind.
  void InitCurrentBox();
  void initCurrnetItem(engine::GameObject& item, const std::string& key, int value);
  // One ore changed: its entry comes to the front unless it is among the first three.
  // An empty id rebuilds the whole box.
  void UpdateCurrentUi(const std::string& current_id);
  void UpdateInfoBox(ElementType elementType);

  // Level start: the bar back to empty, the portal icon at its threshold.
  void StarGame();
  // The bar shows the larger of `progress` and what it shows already (never back).
  void UpdateMineProgressBox(float progress);
  // Moves the portal icon to the displayed progress and returns it.
  float AtOnceLock();
  void setBlockClearBtnActive(bool active);

  // --- buttons ---
  void soundSettingClick();
  void OpenWinSkinPop();
  // A rewarded video, then every block of the level is hit (see the .cpp).
  void ScreenBlockClearClick();
  void openWinGoldFinger() {}
  void InitTestLayout();
  void ItemClick(engine::GameObject& item);

  void LateUpdate() override;

 private:
  void OnScreenCleared();
  void FitWallet();

  std::vector<engine::Subscription> clicks_;
  float walletWidth_ = -1;  // the width the wallet grid was fitted to
};

class MainUiController {
 public:
  static MainUiController& Instantce();
  // Finds the view at "game/MainUiView" and initialises the HUD from GameData.
  void onSetUp();

  void StarGame();
  void UpdateCurrentUi(const std::string& current_id);
  void UpdateInfoBox(ElementType elementType);
  void UpdateMineProgressBox(float progress);
  // Moves the portal icon to the displayed progress and returns it (0 without a HUD).
  float AtOnceLock();
  // The map-clearing button: shown once the portal opens, hidden at level start.
  void setBlockClearBtnActive(bool active);
  // A level starts: the HUD's level parts start over.
  void StartLevel() {
    StarGame();
    UpdateMineProgressBox(0);
  }

  engine::WeakRef<MainUiView> view;  // null once the scene is gone
  MainUiView* mainUiView() const { return view.Get(); }
};

// A button that pops its node when pressed (1.1 in 0.15 s, back to 1 in 0.1 s) instead of
// the plain press bounce; clicks and the press events are a Button's.
class ButtonScale : public engine::Button {
 public:
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnDisable() override;
  // The pop on any node (the skin window button plays it on its click too).
  static void Pop(engine::GameObject& obj);

 private:
  bool held_ = false;
};

// Deactivates its own node (bound to close buttons).
class HidePanel : public engine::Component {
 public:
  void DeActive();
};

}  // namespace game
