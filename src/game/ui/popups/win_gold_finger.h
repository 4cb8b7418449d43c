// WinGoldFinger: the developer panel — jump to a later level, clear the map, +300 of every
// ore, start over from a blank save, and where the first helper is. Opened by a developer
// key only (the --dev switch), never in play.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "game/ui/popup_controller.h"

namespace engine {
class Text;
}

namespace game {

class WinGoldFinger : public BasePop {
 public:
  void onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) override;
  // One level further, up to the highest level there is.
  void levelArrowClick();
  void jumpLevelClick();
  // Every block of the level takes a 9999 hit.
  void clearMapClick();
  void getOreClick();
  // Deletes every stored key and starts level 1 from a blank player.
  void InitClick();
  // The first hired helper's whereabouts, as a tip and on the clipboard.
  void getHelperPos();

  // "x==y==z" with each coordinate at two decimals, halves to even.
  static std::string FormatPosition(float x, float y, float z);

  engine::WeakRef<engine::Text> jump_btn_lv;
  int _jump_lv = 0;
  std::vector<engine::Subscription> buttons;

 private:
  void ShowJumpLevel();
};

engine::GameObject& BuildWinGoldFinger(engine::GameObject& layer);

// The developer key F2 opens the panel (with the developer switch on only). Lives on the
// popup layer.
class GoldFingerKey : public engine::Component {
 public:
  void Update() override;
};

}  // namespace game
