// The run report: one JSON object summing up a run (what the headless runner writes).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

struct RunStats {
  unsigned long long frames = 0;
  double sim_seconds = 0;
  double wall_seconds = 0;
  std::string error;  // empty: none
};

// Every key is present from the start; values the game has not reached are 0, empty or null.
nlohmann::ordered_json BuildRunReport(const RunStats& stats);

// Start errors: problems that stop the game from starting on broken data (a content file
// that does not read, a record that does not fit). Reported as one line each ("file: where:
// what"), kept for the current game session; the headless runner ends with exit code 3 and
// these lines, the window shows them instead of the game.
void ReportStartError(std::string line);
// The lines reported in the current session, oldest first (empty without a session).
const std::vector<std::string>& StartErrors();

// Save warnings: saved progress that could not be read as it was and was kept aside, one
// line each. The game goes on; the report lists them under "warnings" and the window shows
// them in a notice.
void ReportSaveWarning(std::string line);
const std::vector<std::string>& SaveWarnings();

// Save failures: writes the store could not make (disk full, a read-only file, a lock held
// by another program). Each is counted, the first is kept for the report, and the player
// sees a toast (at most one every few seconds). Headless, the run ends with `error` set and
// exit code 4.
void ReportSaveFailure(const std::string& line);
int SaveFailureCount();
// The first failure's line; empty when none.
const std::string& FirstSaveFailure();

}  // namespace game
