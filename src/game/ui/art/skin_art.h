// The skin icons, drawn in code into the UI sprite atlas: one per skin record under its
// `img` name (a body skin's shirt and accessory, each pick in its head colour, each weapon's
// own shape), the locked badge of each kind, the worn tick and the prize glow. The icons
// read their colours from the model, so an icon and the worn look agree.
#pragma once

#include "game/core/enums.h"

namespace engine {
class World;
}

namespace game {

class DataManager;

namespace art {

inline constexpr const char* kSkinLockedPlayer = "skin_locked_player";
inline constexpr const char* kSkinLockedPick = "skin_locked_pick";
inline constexpr const char* kSkinLockedWeapon = "skin_locked_weapon";
inline constexpr const char* kSkinWorn = "skin_worn";
inline constexpr const char* kSkinGlow = "skin_glow";

// The badge of a skin not held, by its kind.
const char* LockedSkinSprite(SkinType type);

// Draws the skin icons not in the atlas yet. Records of the skin table get their icon under
// their img name; without tables only the fixed ones are drawn.
void EnsureSkinArt(engine::World& world, const DataManager* tables);

}  // namespace art
}  // namespace game
