// The game in a window: the window host, the renderer, text, input and audio around a
// GameApp. `--screenshot FILE` runs for `--seconds` of game time, saves a PNG and exits.
#pragma once

#include <string>

#include "app/options.h"

namespace app {

// Exit codes: 0 done, 1 no window/GL/font or a screenshot that could not be written,
// 2 a bad save folder, 3 the game reported an error before it could start.
int RunWindow(const Options& options, const std::string& argv0);

}  // namespace app
