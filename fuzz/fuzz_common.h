// What the fuzz targets share: the shipped content, loaded once, as the base that one fuzzed
// file replaces, and the property every problem line must keep.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/tables/content_validation.h"
#include "game/core/tables/table_loader.h"

namespace fuzz {

// The game's data folder: ORERUSH_DATA_PATH, else the source tree.
inline std::string DataPath() {
  const char* env = std::getenv("ORERUSH_DATA_PATH");
  return env && *env ? env : ORERUSH_SOURCE_DIR;
}

inline const game::ContentTables& ShippedTables() {
  static const game::ContentTables tables = [] {
    game::ContentTables t;
    if (!game::LoadTables(DataPath(), t).empty()) {
      std::fprintf(stderr, "fuzz: the shipped tables under %s do not read cleanly\n", DataPath().c_str());
      std::abort();
    }
    return t;
  }();
  return tables;
}

// Problem lines go into the run report, a JSON document: they must be valid UTF-8 (dump
// throws otherwise, which the fuzzer reports as a crash) and never empty.
inline void CheckLines(const std::vector<game::ContentProblem>& problems) {
  for (const game::ContentProblem& p : problems) {
    if (p.file.empty() || p.what.empty()) std::abort();
    (void)nlohmann::json(p.Text()).dump();
  }
}

}  // namespace fuzz
