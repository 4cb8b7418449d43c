// The skill icons and the skill window's own art, drawn in code into the UI sprite atlas:
// one icon per skill kind under the skill table's `icon` name and its greyed twin under
// `icon_gary` (a coloured tile with a white sign: a beam, rings, chevrons, a shield, a
// double coin, crossed blades, a falling sword, a flame ring), the card's sunburst and the
// pointing finger of the first-time hint.
//
// Sprites already in the atlas under those names are left alone, so whichever screen draws
// a skill icon first, every screen shows the same one.
#pragma once

#include "game/core/enums.h"

namespace engine {
class World;
}

namespace game {

class DataManager;

namespace art {

inline constexpr const char* kSkillCardGlow = "skill_card_glow";
inline constexpr const char* kSkillFinger = "skill_finger";
inline constexpr const char* kSkillSlotEmpty = "skill_slot_empty";

// Draws every skill icon of the table (and the fixed sprites) not in the atlas yet; without
// tables only the fixed sprites. Nothing without a UiSystem.
void EnsureSkillCardArt(engine::World& world, const DataManager* tables);

}  // namespace art
}  // namespace game
