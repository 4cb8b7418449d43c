// The shell every window popup is made of, and the icons windows show.
//
//   MakeWindowFrame  the window's object: a dimmer over the whole screen that takes every
//                    press, and the panel "Screen" (the part that pops) with a title ribbon
//   ShowOreIcon      an ore's icon: its hudSprite, or the kit's gem in the ore's colour
//   ShowSkinIcon     a skin's icon: its img sprite, or a badge
//   ShowBoostIcon    a special pickaxe's icon: the sprite table's, or a gem per boost kind
//   BoostName        the boost kind in words ("力量" ...)
#pragma once

#include <string_view>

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
  engine::GameObject& root;    // named after the window's tag; its BasePop goes here
  engine::GameObject& screen;  // the panel, child "Screen"
};

// Built inactive under `layer` (the popup canvas), the panel `size` canvas units wide and
// tall, centred across and standing on `bottom` (canvas units from the screen's bottom
// edge: windows keep clear of the native ad and the banner below them).
WindowFrame MakeWindowFrame(engine::GameObject& layer, std::string_view name, engine::Vec2 size,
                            std::string_view title, float bottom = kWindowBottom);

void ShowOreIcon(engine::Image& img, std::string_view oreId);
void ShowSkinIcon(engine::Image& img, std::string_view skinId);
void ShowBoostIcon(engine::Image& img, SpecialEffectType type);
std::string_view BoostName(SpecialEffectType type);

}  // namespace game::popups
