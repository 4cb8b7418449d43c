// The headless runner: the game without window or audio, stepped in fixed 1/60 s frames.
#pragma once

#include <string>

#include "app/options.h"

namespace app {

// Exit codes: 0 done, 2 bad command line or save folder, 3 the game reported an error.
int RunHeadless(const Options& options, const std::string& argv0);

// `orerush store dump`: every stored key and value as one JSON object.
int RunStoreDump(const Options& options);

}  // namespace app
