/*
 * Turns the report from the content checker into printed lines and an exit code, after finding the
 * data folder the way the game does.
 */
#include "app/content_check.h"

#include <cstdio>

#include "app/game_app.h"
#include "game/core/tables/content_validation.h"

namespace app {

int RunContentCheck(const Options& options, const std::string& argv0) {
  // A given folder without assets comes back empty; the other places are tried only when no option
  // was given.
  std::string dataPath = FindDataPath(options.dataPath, argv0);
  if (dataPath.empty()) {
    std::fprintf(stderr, "orerush: %s\n",
                 options.dataPath.empty() ? "cannot find the game's assets folder; pass --data-path DIR"
                                          : ("no assets folder in data path '" + options.dataPath + "'").c_str());
    return 2;
  }
  game::ContentCheckReport report = game::CheckContent(dataPath);
  for (const game::ContentProblem& p : report.problems) std::printf("%s\n", p.Text().c_str());
  if (!report.problems.empty()) {
    // When a table failed to read, the count leaves out cross-reference problems, so it can grow
    // once that table reads.
    std::printf("content check: %zu problem%s in %s%s\n", report.problems.size(),
                report.problems.size() == 1 ? "" : "s", dataPath.c_str(),
                report.tablesRead ? "" : " (cross-references are checked once every table reads cleanly)");
    return 1;
  }
  std::printf("content check: no problems: %s\n", report.summary.c_str());
  return 0;
}

}  // namespace app
