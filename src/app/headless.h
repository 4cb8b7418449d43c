// The headless runner: the game without window or audio, stepped in fixed 1/60 s frames.
#pragma once

#include <string>

#include "app/options.h"

namespace app {

// Exit codes: 0 done; 2 bad command line, save folder, settings or report target (checked
// before the run); 3 the game reported an error; 4 the report could not be written at the end.
int RunHeadless(const Options& options, const std::string& argv0);

// `orerush store dump`: every stored key and value as one JSON object. A missing save
// folder or one without a store is exit 2.
int RunStoreDump(const Options& options);

}  // namespace app
