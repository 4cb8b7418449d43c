// WinPickaxeScreen: the reward screen of a special pickaxe box — take the boost, or (for an
// ore box) watch a video for five times the ore.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "game/core/enums.h"
#include "game/ui/popup_controller.h"
#include "game/ui/widgets/style.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class WinPickaxeScreen : public BasePop {
 public:
  void onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) override;
  // The opener's data: the box's kind, its ore amount and the reward action, which gets the
  // multiplier (1, or 5 after a video).
  void InitView(SpecialEffectType _specialEffectType, int count, std::function<void(int)> action);
  // The plain collect button.
  void GetClick();
  // The video button (ore boxes only): five times the ore once the video was watched; a
  // video that fails leaves the screen open with nothing granted.
  void DoubGetClick();

  int count = 0;
  SpecialEffectType specialEffectType = SpecialEffectType::None;
  std::function<void(int)> getAction;

  engine::WeakRef<engine::Image> icon_image;
  engine::WeakRef<engine::Text> name_txt;
  engine::WeakRef<engine::Text> hint_txt;
  engine::WeakRef<engine::GameObject> getBtn;
  engine::WeakRef<engine::GameObject> doubBtn;
  // The collect button's looks: 0 beside the video button, 1 on its own.
  struct ButtonLook {
    widgets::Tone tone;
    const char* text;
  };
  std::vector<ButtonLook> getbtn_sprite_list;
  std::vector<engine::Subscription> buttons;

 private:
  void Grant(int multiplier);
};

// Builds the window (inactive) under the popup canvas.
engine::GameObject& BuildWinPickaxeScreen(engine::GameObject& layer);

}  // namespace game
