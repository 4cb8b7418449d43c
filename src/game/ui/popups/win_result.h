// WinResult: the level result screen. It shows how much of the level was mined, the level
// it unlocks and what the level gave (its ores, the skins won), asks for an interstitial and
// the large native ad, and leads on with the next-level button or back with the close one.
#pragma once

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "game/core/enums.h"
#include "game/ui/popup_controller.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

namespace widgets {
class ProgressBar;
class TemplateList;
}  // namespace widgets

class WinResult : public BasePop {
 public:
  void onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) override;
  // The close button: back to the level (the opener's close action runs).
  void onHide() override;
  // Fills the progress, the unlocked level and the reward list.
  void InitView();
  // The next-level button.
  void NextLevelClick();

  // The progress as the screen writes it: "100%" only for a level mined to the last
  // block, otherwise rounded up (0.9901 -> "100%", 0.5 -> "50%").
  static std::string ProgressText(float progress);

  engine::WeakRef<engine::Text> lock_lv;
  engine::WeakRef<engine::Text> progress_txt;
  engine::WeakRef<widgets::ProgressBar> progress_img;
  engine::WeakRef<widgets::TemplateList> content;  // entries with a child "img"
  std::vector<engine::Subscription> buttons;

 private:
  void InitItem(engine::GameObject& item, const std::string& type, AwardType awardType);
};

// Builds the window (inactive) under the popup canvas.
engine::GameObject& BuildWinResult(engine::GameObject& layer);

}  // namespace game
