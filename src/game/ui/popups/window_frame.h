// The shell every window popup is made of, and the icons windows show.
//
//   MakeWindowFrame  the window's object: a dimmer over the whole screen that takes every
//                    press, and "Screen" (the part that pops) with the panel and its title
//   FitWidth         shrinks a panel to a canvas narrower than it (tall phones)
//   ShowOreIcon      an ore's icon: its hudSprite, or the kit's gem in the ore's colour
//   ShowSkinIcon     a skin's icon: its img sprite, or a badge
//   ShowBoostIcon    a special pickaxe's icon: the sprite table's, or a gem per boost kind
//   BoostName        the boost kind in words ("力量" ...)
#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "game/core/enums.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game::popups {

// Below this the phone shows the large native ad (up to 380) and the banner.
inline constexpr float kWindowBottom = 400;

struct WindowFrame {
  engine::GameObject& root;   // named after the window's tag; its BasePop goes here
  engine::GameObject& panel;  // "Screen/Panel": the window's contents go on it
};

// Built inactive under `layer` (the popup canvas). "Screen" covers the window and pops
// about the panel's centre; on it the panel, `size` canvas units, centred across and
// standing on `bottom` (canvas units from the screen's bottom edge: windows keep clear of
// the native ad and the banner below them). On a screen narrower than the panel the panel
// shrinks to fit (FitWidth).
WindowFrame MakeWindowFrame(engine::GameObject& layer, std::string_view name, engine::Vec2 size,
                            std::string_view title, float bottom = kWindowBottom);

// Keeps a panel inside its canvas's width: scaled down (never up) so that it leaves a margin
// on both sides. Looks at the canvas only while the window is open.
class FitWidth : public engine::Component {
 public:
  float width = 0;  // the panel's own width, canvas units
  void Update() override;

 private:
  float fittedTo_ = -1;  // the canvas width the scale was last set for
};

void ShowOreIcon(engine::Image& img, std::string_view oreId);
void ShowSkinIcon(engine::Image& img, std::string_view skinId);
void ShowBoostIcon(engine::Image& img, SpecialEffectType type);
std::string_view BoostName(SpecialEffectType type);

}  // namespace game::popups
