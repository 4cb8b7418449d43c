// The HUD's nodes on the 750 x 1334 reference canvas, made of the widget kit.
//
// Everything sits in the upper part of the screen: the lower part belongs to the joystick,
// which takes presses anywhere there. Corner groups are anchored to their corners, so a
// wider window spreads them apart and a narrower (taller) one brings them together; the
// wallet grid is refitted to the width it gets (FitWalletGrid).
#pragma once

#include <vector>

namespace engine {
class Button;
}

namespace game {

class MainUiView;

namespace hud {

// Name of the wallet entry template (children "Image" and "Text").
inline constexpr const char* kOreEntryTemplate = "HudOreEntry";
// Wallet grid: entries per row, and the widest an entry gets.
inline constexpr int kWalletPerRow = 4;
inline constexpr float kWalletCellMax = 168;

struct HudButtons {
  engine::Button* sound = nullptr;
  engine::Button* skin = nullptr;
  engine::Button* clear = nullptr;
  std::vector<engine::Button*> devItems;  // "item1".."item11", in order
};

// Builds the HUD under `view`'s object and sets the view's node references and sprite lists.
HudButtons BuildHud(MainUiView& view);

// Sets the wallet grid's cell width for a container `width` canvas units wide.
void FitWalletGrid(MainUiView& view, float width);

}  // namespace hud
}  // namespace game
