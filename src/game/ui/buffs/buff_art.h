// The buff HUD's icons, drawn in code into the UI sprite atlas: one per buff kind, the buff
// box and the boost gauge's bolt (idle and lit). Names fit a string's own small buffer.
#pragma once

namespace engine {
class World;
}

namespace game::art {

inline constexpr const char* kBuffSpeed = "buff_speed";
inline constexpr const char* kBuffStrength = "buff_strength";
inline constexpr const char* kBuffReach = "buff_reach";
inline constexpr const char* kBuffDouble = "buff_double";
inline constexpr const char* kBuffMagnet = "buff_magnet";
inline constexpr const char* kBuffRandom = "buff_random";
inline constexpr const char* kBuffBox = "buff_box";
inline constexpr const char* kBoostIdle = "boost_idle";
inline constexpr const char* kBoostOn = "boost_on";

// Once per world; nothing without a UiSystem.
void EnsureBuffArt(engine::World& world);

}  // namespace game::art
