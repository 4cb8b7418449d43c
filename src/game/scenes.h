// The game's two scenes: the entry scene (index 0) and the game scene (index 1).
#pragma once

namespace engine {
class World;
}

namespace game {

inline constexpr int kEntrySceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

// Registers both scenes (and the game's object templates) with the world.
void RegisterScenes(engine::World& world);

}  // namespace game
