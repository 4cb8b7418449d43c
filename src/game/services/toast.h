// Short on-screen notices of the services bridge. Shown through the UI's toasts when the
// world has a UI system, and recorded for the session either way (headless runs, tests).
#pragma once

#include <string>
#include <vector>

namespace game {

// Shows `text` as a toast. Main thread; requires a game session.
void ShowToast(const std::string& text);
// Every toast shown in this session, oldest first.
const std::vector<std::string>& ShownToasts();

}  // namespace game
