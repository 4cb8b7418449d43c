// The skill window's art, drawn in code into the UI sprite atlas: the skill icons (skill_art.h)
// and the window's own sprites, the card's sunburst and the first-time hint's pointing finger.
#pragma once

#include "game/ui/art/skill_art.h"

namespace engine {
class World;
}

namespace game {

class DataManager;

namespace art {

inline constexpr const char* kSkillCardGlow = "skill_card_glow";
inline constexpr const char* kSkillFinger = "skill_finger";

// Draws the skill icons (EnsureSkillArt) and the window's sprites not in the atlas yet; without
// tables only the window's sprites. Nothing without a UiSystem.
void EnsureSkillCardArt(engine::World& world, const DataManager* tables);

}  // namespace art
}  // namespace game
