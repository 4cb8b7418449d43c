// How the game's subsystems listen to each other: each session connects them once, as it
// is made, so no subsystem needs the headers of those it only informs. Listeners reach
// their singletons when an event is raised, so nothing is created before it is needed.
// Main thread only.
#pragma once

#include <vector>

#include "engine/event.h"

namespace game {

class GameSession;

// Subscribes the listeners of `session`; the tokens go to `out` and end the links when
// reset.
void ConnectSubsystems(GameSession& session, std::vector<engine::Subscription>& out);

}  // namespace game
