// orerush: the game in a window, the headless runner and the command-line tools.
#include <cstdio>
#include <string>
#include <vector>

#include "app/content_check.h"
#include "app/headless.h"
#include "app/options.h"

#ifdef ORERUSH_APP_WINDOW
#include "app/window/window_app.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is recognised only as the first argument; further on, ParseOptions refuses it as an
  // unknown option.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }
  std::string error;
  auto options = app::ParseOptions(args, &error);
  if (!options) {
    // Errors and the usage text go to stderr here, while requested help goes to stdout with exit
    // code 0.
    std::fprintf(stderr, "orerush: %s\n%s", error.c_str(), app::UsageText());
    return 2;
  }
  switch (options->mode) {
    case app::Mode::StoreDump: return app::RunStoreDump(*options);
    case app::Mode::ContentCheck: return app::RunContentCheck(*options, argv[0]);
    case app::Mode::Headless: return app::RunHeadless(*options, argv[0]);
    case app::Mode::Window:
#ifdef ORERUSH_APP_WINDOW
      return app::RunWindow(*options, argv[0]);
#else
      std::fprintf(stderr, "orerush: this build has no window front end; use --headless\n");
      return 2;
#endif
  }
  // Each case above returns, so this is reached only when the mode matches none of them.
  return 2;
}
