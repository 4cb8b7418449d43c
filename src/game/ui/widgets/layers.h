// The draw order of the game's UI canvases, back to front. A canvas takes its order from
// here, so that a new screen lands in the right layer without hunting for magic numbers.
//
//   world bars < joystick < HUD < tutorial < popups < tips < level fade < notices < error < ads < toasts
#pragma once

namespace game::widgets::layer {
inline constexpr int kWorldBars = -10;    // health bars over characters, under everything
inline constexpr int kJoystick = 5;       // the floating stick, under the HUD's buttons
inline constexpr int kHud = 10;           // the main HUD
inline constexpr int kGuide = 50;         // the tutorial's hints, hands and masks, over the HUD
inline constexpr int kPopups = 100;       // modal windows and panels that follow an object
inline constexpr int kTips = 200;         // floating text tips, readable over a window
inline constexpr int kFade = 5000;        // the black fade of a level change covers windows too
inline constexpr int kNotices = 9000;     // the save notice
inline constexpr int kErrorScreen = 10000;
inline constexpr int kGallery = 20000;    // the widget gallery (developer)
inline constexpr int kAdView = 31000;     // the desktop stand-in of an ad
inline constexpr int kToasts = 32000;     // short notices, above all
}  // namespace game::widgets::layer
