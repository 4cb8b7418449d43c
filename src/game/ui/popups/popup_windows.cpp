// The window table: one line per window, its tag and its builder. A window of a later
// screen adds its line here; a tag without a line opens nothing.
#include "engine/world.h"
#include "game/ui/material_lock_pop.h"
#include "game/ui/popup_controller.h"
#include "game/ui/popups/popup_layer.h"
#include "game/ui/popups/win_gold_finger.h"
#include "game/ui/popups/win_result.h"
#include "game/ui/popups/win_task_info.h"
#include "game/ui/popups/win_show_skin_pop.h"
#include "game/ui/popups/win_skill_pop.h"
#include "game/ui/popups/win_skin_pop.h"
#include "game/ui/win_pickaxe_screen.h"
#include "game/ui/widgets/widgets.h"

namespace game {

const std::vector<PopupWindow>& PopupWindows() {
  static const std::vector<PopupWindow> windows = {
      // The one cost panel every door shares; it follows the door it stands for.
      {PopupTag::MaterialLockPop,
       [](engine::GameObject& layer) -> engine::GameObject& { return BuildMaterialLockPop(layer, ElementType::Door); }},
      {PopupTag::WinGoldFinger, &BuildWinGoldFinger},
      {PopupTag::WinResult, &BuildWinResult},
      {PopupTag::WinPickaxeScreen, &BuildWinPickaxeScreen},
      {PopupTag::WinTaskInfo, &BuildWinTaskInfo},
      {PopupTag::WinSkillPop, &BuildWinSkillPop},
      {PopupTag::WinSkinPop, &BuildWinSkinPop},
      {PopupTag::WinShowSkinPop, &BuildWinShowSkinPop},
  };
  return windows;
}

void BuildPopupLayer(PopupView& view) {
  engine::GameObject& canvas =
      widgets::MakeCanvas(view.world(), "PopupCanvas", widgets::layer::kPopups, &view.transform()).gameObject();
  for (const PopupWindow& w : PopupWindows()) {
    engine::GameObject& obj = w.build(canvas);
    obj.SetActive(false);
    view.win_pop_list[w.tag] = PopupData{&obj};
  }
}

}  // namespace game
