// Loading every content table from disk, as the game scene does at creation.
#include <benchmark/benchmark.h>

#include "game/core/tables/table_loader.h"

namespace {

void LoadAllTables(benchmark::State& state) {
  for (auto _ : state) {
    game::ContentTables tables;
    auto problems = game::LoadTables(ORERUSH_SOURCE_DIR, tables);
    if (!problems.empty()) state.SkipWithError(problems.front().Text().c_str());
    benchmark::DoNotOptimize(tables);
  }
}

}  // namespace

BENCHMARK(LoadAllTables)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
