// `orerush content check [--data-path DIR]`: validates every content table and the level grid.
#pragma once

#include <string>

#include "app/options.h"

namespace app {

// Prints every problem as "file: where: what" and exits 1 if there is any; otherwise prints
// a one-line summary and exits 0. Exit 2 when no assets folder can be found.
int RunContentCheck(const Options& options, const std::string& argv0);

}  // namespace app
