// The popup layer: one canvas under PopupView that holds every window of the window table
// (PopupWindows(), popup_windows.cpp), built once with the game scene.
#pragma once

namespace game {

class PopupView;

// Builds the canvas and each window (inactive) and fills the view's win_pop_list.
void BuildPopupLayer(PopupView& view);

}  // namespace game
