// The run report: one JSON object summing up a run (what the headless runner writes).
#pragma once

#include <string>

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

}  // namespace game
