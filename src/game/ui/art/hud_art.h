// The HUD's icons, drawn in code into the UI sprite atlas at start-up: the sixteen ore
// icons (under the ore table's hudSprite names), the tier icons of the pick, the weapon and
// the helpers (under the sprite table's names), the portal icon in both states and the
// setting and button icons.
//
// Ore icons are told apart by outline as well as by colour, so a player who cannot tell
// two colours apart still knows each ore at a glance. Icons are drawn in full colour:
// images show them untinted (white).
#pragma once

namespace engine {
class World;
}

namespace game {

class DataManager;

namespace art {

// The names fit a string's own small buffer, so switching an image between them allocates
// nothing.
inline constexpr const char* kPortalOpen = "hud_portal_open";      // the portal can be reached
inline constexpr const char* kPortalClosed = "hud_portal_shut";  // not yet
inline constexpr const char* kSoundOn = "hud_sound_on";
inline constexpr const char* kSoundOff = "hud_sound_off";
inline constexpr const char* kShakeOn = "hud_shake_on";
inline constexpr const char* kShakeOff = "hud_shake_off";
inline constexpr const char* kSkinButton = "hud_skin";
inline constexpr const char* kClearButton = "hud_clear";
inline constexpr const char* kVideoBadge = "hud_video";

// Draws every HUD icon once per world (a second call does nothing). Ore colours and the
// tier icon names come from the tables; without them (null) only the fixed icons and the
// ore shapes under their own names are drawn. Nothing without a UiSystem.
void EnsureHudArt(engine::World& world, const DataManager* tables);

// The ore shapes this module can draw, by sprite name (the ore table's hudSprite values).
bool IsOreShape(const char* sprite);

}  // namespace art
}  // namespace game
