// The skill icons, drawn in code into the UI sprite atlas: one glyph per skill kind on a
// badge of the kind's colour, under the skill table's `icon` name, and the same icon
// greyed and dimmed under its `icon_gary` name; and the empty slot's socket.
//
// Each kind has its own outline (an arrow through blocks, rings, a pick, a shield, gems, a
// sword, a falling sword, a flame), so the greyed icons stay apart without their colour.
#pragma once

namespace engine {
class World;
}

namespace game {

class DataManager;

namespace art {

inline constexpr const char* kSkillSlotEmpty = "skill_slot_empty";

// Draws the icons of every kind the skill table names, once per world (a second call does
// nothing). A kind whose sprite names are empty is skipped. Nothing without a UiSystem or
// without tables.
void EnsureSkillArt(engine::World& world, const DataManager* tables);

}  // namespace art
}  // namespace game
