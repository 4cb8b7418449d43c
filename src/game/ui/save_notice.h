// The save notice: tells the player, in both languages, that saved progress could not be
// read as it was and where it was kept. The game goes on under it; "OK" closes it.
#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

// Shows the notice with `lines` (one problem each) over the game; a notice already shown is
// replaced, so the newest list is the one on screen.
void ShowSaveNotice(engine::World& world, const std::vector<std::string>& lines);

}  // namespace game
