// Map construction costs on the largest shipped level, in the real game scene.
//
//   MapBuildLargestLevel   the four build steps at once (MapView::BuildLevelNow: no fade, no
//                          frame waits) after a clear, the pools warm
//   MapColdBuildLargestLevel  the same build as the first one of a run: each iteration a new
//                          world and session started up (tables and level file loaded, the
//                          start-up's own build stopped before it placed anything), nothing
//                          pooled (target <= 20 ms). first_frame_ms: the frame after it, in
//                          which the new components start.
//   MapRescanLargestLevel  a full pathfinding rescan from the map's boxes (target <= 2 ms)
//   MapAStarLargestGrid    A* on that level's grid size with 25 % random blocked cells,
//                          nodes_per_ms = nodes closed per millisecond (target >= 10,000)
//   MapClearLargestLevel   clearMap of the same level (for the record: the build's partner)
//
// The build cases count heap allocations per build (allocs); with ORERUSH_ALLOC_TRACE=1 the
// cold build also prints the call stacks of its allocations (see alloc_counter.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>

#include "alloc_counter.h"
#include "game_scene.h"

#include "engine/packaged_files.h"
#include "engine/pathfinding.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/map/map_controller.h"
#include "game/scenes.h"

namespace {

// The game scene with the shipped content, its first level built and the largest one selected.
struct Game {
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PackagedFiles> files =
      std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
  std::unique_ptr<game::GameSession> session = std::make_unique<game::GameSession>(*world, *store, *files);
  game::MapView* view = nullptr;
  int largest = 1;

  // cold: the start-up runs until the level file is in, and its build is stopped before it
  // places anything (the build task's content step waits for a later frame).
  explicit Game(bool cold = false) {
    game::RegisterScenes(*world);
    world->LoadScene(game::kGameSceneIndex);
    auto done = [cold] {
      return cold ? !game::MapModel::Instantce().levelMapDatas.empty()
                  : game::GameData::Instantce().gmaeState == game::GmaeState::Start;
    };
    for (int i = 0; i < 600 && !done(); ++i) {
      files->WaitUntilPosted();
      world->Step(1.f / 60);
    }
    view = game::MapModel::Instantce().mapView.Get();
    if (cold && view) view->StopAllTasks();
    largest = bench::LargestLevel();
  }
  ~Game() {
    files.reset();
    world.reset();
    session.reset();
  }
  void Rebuild() {
    view->clearMap();
    world->Step(1.f / 60);  // the grid pickups go at the end of the frame
    view->BuildLevelNow(largest);
  }
};

void MapBuildLargestLevel(benchmark::State& state) {
  Game g;
  g.Rebuild();  // fills the pools
  uint64_t allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g.world->Step(1.f / 60);  // a level is played for frames before it is cleared
    g.view->clearMap();
    g.world->Step(1.f / 60);
    state.ResumeTiming();
    const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
    g.view->BuildLevelNow(g.largest);
    allocs += gAllocations.load(std::memory_order_relaxed) - a0;
  }
  state.counters["level"] = g.largest;
  state.counters["blocks"] = g.view->total_count;
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void MapColdBuildLargestLevel(benchmark::State& state) {
  const bool trace = std::getenv("ORERUSH_ALLOC_TRACE") != nullptr;
  if (trace && !gTraces) gTraces = static_cast<TraceRecord*>(std::calloc(kTraceCapacity, sizeof(TraceRecord)));
  gTraceCount = 0;
  uint64_t allocs = 0;
  double firstFrameMs = 0, firstBuildMs = 0;
  int level = 0, blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<Game>(/*cold=*/true);
    if (!g->view || g->view->blockBox->transform().childCount() != 0) {
      state.SkipWithError("the start-up placed blocks before the timed build");
      break;
    }
    state.ResumeTiming();
    const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
    gTraceOn = trace;
    const auto t0 = std::chrono::steady_clock::now();
    g->view->BuildLevelNow(g->largest);
    const auto t1 = std::chrono::steady_clock::now();
    gTraceOn = false;
    allocs += gAllocations.load(std::memory_order_relaxed) - a0;
    state.PauseTiming();
    if (firstBuildMs == 0) firstBuildMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const auto f0 = std::chrono::steady_clock::now();
    g->world->Step(1.f / 60);
    firstFrameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count();
    level = g->largest;
    blocks = g->view->total_count;
    g.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["level"] = level;
  state.counters["blocks"] = blocks;
  state.counters["allocs"] = static_cast<double>(allocs) / n;
  state.counters["first_frame_ms"] = firstFrameMs / n;
  // The very first build of the process (the block art and the object table are made then).
  state.counters["first_build_ms"] = firstBuildMs;
  if (trace) PrintTraces(static_cast<uint64_t>(state.iterations()), "builds");
}

void MapClearLargestLevel(benchmark::State& state) {
  Game g;
  g.Rebuild();
  g.world->Step(1.f / 60);  // a level is played for frames before it is cleared
  for (auto _ : state) {
    g.view->clearMap();
    state.PauseTiming();
    g.world->Step(1.f / 60);
    g.view->BuildLevelNow(g.largest);
    g.world->Step(1.f / 60);
    state.ResumeTiming();
  }
  state.counters["blocks"] = g.view->total_count;
}

void MapRescanLargestLevel(benchmark::State& state) {
  Game g;
  g.Rebuild();
  engine::Pathfinder& pf = *g.view->pathfinder();
  for (auto _ : state) {
    pf.Rescan();
    benchmark::DoNotOptimize(pf.grid().walkableCells());
  }
  state.counters["nodes"] = pf.grid().nodeCount();
  state.counters["blocked"] = pf.grid().blockedCount();
}

void MapAStarLargestGrid(benchmark::State& state) {
  Game g;
  g.Rebuild();
  engine::GridGraph grid = g.view->pathfinder()->grid();  // the level's size and place
  grid.ClearBlocked();
  std::mt19937 rng(7);
  for (int z = 0; z < grid.depth(); ++z)
    for (int x = 0; x < grid.width(); ++x)
      if (rng() % 4 == 0) grid.SetBlocked(x, z, true);
  // Pairs inside the largest open area, so every search is a full, successful one.
  std::vector<int> size(static_cast<size_t>(grid.nodeCount()) + 1, 0);
  for (int z = 0; z < grid.depth(); ++z)
    for (int x = 0; x < grid.width(); ++x) ++size[static_cast<size_t>(grid.RegionOf(x, z))];
  int main = 1;
  for (size_t r = 1; r < size.size(); ++r)
    if (size[r] > size[static_cast<size_t>(main)]) main = static_cast<int>(r);
  std::uniform_int_distribution<int> nx(0, grid.width() - 1), nz(0, grid.depth() - 1);
  auto pick = [&] {
    for (;;) {
      engine::NodeCoord n{nx(rng), nz(rng)};
      if (grid.RegionOf(n) == main) return grid.NodeToWorld(n);
    }
  };
  std::vector<std::pair<engine::Vec3, engine::Vec3>> pairs;
  while (pairs.size() < 512) pairs.emplace_back(pick(), pick());
  engine::AStar search;
  engine::Path path;
  for (const auto& p : pairs) search.FindPath(grid, p.first, p.second, path);  // warm the scratch
  size_t i = 0;
  int64_t closed = 0;
  for (auto _ : state) {
    const auto& p = pairs[i++ & 511];
    search.FindPath(grid, p.first, p.second, path);
    closed += path.expandedNodes;
    benchmark::DoNotOptimize(path.waypoints.data());
  }
  state.counters["nodes_per_ms"] =
      benchmark::Counter(static_cast<double>(closed) / 1000.0, benchmark::Counter::kIsRate);
  state.counters["grid_w"] = grid.width();
  state.counters["grid_d"] = grid.depth();
}

}  // namespace

BENCHMARK(MapBuildLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(MapColdBuildLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(MapClearLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(MapRescanLargestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(MapAStarLargestGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
