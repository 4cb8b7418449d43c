// The error screen: shown instead of the game when it cannot start on its data (a content
// file that does not read, a level grid that does not fit).
#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

// Covers the screen with the problems, one line each, over everything else.
void ShowErrorScreen(engine::World& world, const std::vector<std::string>& lines);

}  // namespace game
