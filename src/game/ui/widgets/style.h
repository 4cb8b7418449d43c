// The look every screen shares: palette, type sizes and the shapes of the widget art.
// Change a value here and every panel, button and label follows.
#pragma once

#include "engine/math.h"

namespace game::widgets {

// Colours a widget is tinted with. The art is drawn in white and greys, so a tint keeps
// the rim and the lip as darker shades of the same colour.
enum class Tone { Cream, Dark, Yellow, Green, Blue, Red, Grey, Orange };

namespace palette {
inline constexpr uint32_t kCream = 0xfff4dc;    // popup bodies
inline constexpr uint32_t kDark = 0x2b2342;     // HUD strips, backdrops of full-screen layers
inline constexpr uint32_t kYellow = 0xffc53d;   // the main action
inline constexpr uint32_t kGreen = 0x5ccb3f;    // claim, confirm
inline constexpr uint32_t kBlue = 0x3fa4f0;     // watch a video
inline constexpr uint32_t kRed = 0xf0564f;      // close
inline constexpr uint32_t kGrey = 0xb9b6c8;     // not available
inline constexpr uint32_t kOrange = 0xff8a2a;   // title ribbons
inline constexpr uint32_t kTextDark = 0x4b2f1e;   // on cream
inline constexpr uint32_t kTextLight = 0xffffff;  // on colour
inline constexpr uint32_t kTextGold = 0xffd66b;   // headings on dark
inline constexpr uint32_t kOutline = 0x3a2414;    // around light text
inline constexpr uint32_t kTrack = 0x3a2c4e;      // the empty part of a bar
inline constexpr uint32_t kFill = 0x7ee04a;       // the filled part of a bar
inline constexpr float kDarkAlpha = 0.82f;        // HUD strips let the level show through
inline constexpr float kBackdropAlpha = 0.72f;    // a modal dims what is behind it
}  // namespace palette

engine::Color ToneColor(Tone t);

// Font sizes in canvas units (the canvas is 1334 units tall).
namespace font {
inline constexpr int kHuge = 80;     // countdowns
inline constexpr int kTitle = 46;    // window titles
inline constexpr int kHeading = 38;
inline constexpr int kBody = 30;
inline constexpr int kSmall = 24;
}  // namespace font

// Shapes, in canvas units.
namespace shape {
inline constexpr int kCorner = 18;         // corner radius of panels and buttons
inline constexpr int kRim = 3;             // darker edge drawn around them
inline constexpr int kLip = 7;             // the darker band under a button that makes it stand up
inline constexpr float kTextOutline = 2.5f;  // outline of light text
inline constexpr float kBarInset = 5;      // gap between a bar's track and its fill
inline constexpr float kPanelPadding = 24; // between a panel's edge and its contents
}  // namespace shape

}  // namespace game::widgets
