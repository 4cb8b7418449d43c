// Pathfinding costs on the grid of the largest level: 170 x 170 nodes of 0.75 (a 98 x 98 map
// plus its 30-unit margin).
//
//   NavRescanBoxes        full rescan from 20,000 block boxes (target <= 2 ms)
//   NavRescanAndRegions   the same plus the flood fill the first search after a rescan pays
//   NavAStar              A* on 25 % random blocked cells, random start/goal pairs in the main
//                         area; nodes_per_ms = nodes closed per millisecond (target >= 10,000)
//   NavRequests           the asynchronous service: 8 requests per frame answered by World::Step
// allocs_per_* counts heap allocations inside the timed loop (steady state: 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "engine/pathfinding.h"
#include "engine/world.h"

namespace {
std::atomic<int64_t> gAllocations{0};
}  // namespace

// Counts every allocation of this program, so a zero over a timed loop means nothing in it
// allocated. Out of line: inlined into callers, g++ pairs malloc/free with new/delete and warns.
[[gnu::noinline]] void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::AStar;
using engine::GridGraph;
using engine::NavBox;
using engine::NodeCoord;
using engine::Path;
using engine::Vec3;

constexpr int kMapSize = 98;
constexpr int kNodes = static_cast<int>((kMapSize + 30) / 0.75f);  // 170
const Vec3 kMapCentre(kMapSize / 2.f - 0.5f, 0, kMapSize / 2.f - 0.5f);

GridGraph MakeGrid() {
  GridGraph g;
  g.Resize(kMapCentre, kNodes, kNodes, 0.75f);
  return g;
}

// Unit blocks on the map's cells (stacked where a cell is drawn twice), plus some turned walls.
std::vector<NavBox> MakeBlocks(int count) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> cell(0, kMapSize - 1);
  std::vector<NavBox> boxes;
  boxes.reserve(count);
  for (int i = 0; i < count - 100; ++i)
    boxes.push_back({Vec3(static_cast<float>(cell(rng)), 0.5f, static_cast<float>(cell(rng))), Vec3(0.5f)});
  for (int i = 0; i < 100; ++i)
    boxes.push_back({Vec3(static_cast<float>(cell(rng)), 0.5f, static_cast<float>(cell(rng))), Vec3(1.f, 1.f, 0.25f),
                     static_cast<float>(i * 7 % 180)});
  return boxes;
}

void NavRescanBoxes(benchmark::State& state) {
  GridGraph g = MakeGrid();
  const std::vector<NavBox> boxes = MakeBlocks(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    g.Scan(boxes);
    benchmark::DoNotOptimize(g.walkableCells());
  }
  state.counters["boxes"] = static_cast<double>(boxes.size());
  state.counters["blocked"] = g.blockedCount();
}

void NavRescanAndRegions(benchmark::State& state) {
  GridGraph g = MakeGrid();
  const std::vector<NavBox> boxes = MakeBlocks(static_cast<int>(state.range(0)));
  int regions = 0;
  for (auto _ : state) {
    g.Scan(boxes);
    regions = g.RegionOf(0, 0);  // the border ring is open: forces the flood fill
    benchmark::DoNotOptimize(regions);
  }
  state.counters["boxes"] = static_cast<double>(boxes.size());
}

void NavAStar(benchmark::State& state) {
  GridGraph g = MakeGrid();
  std::mt19937 rng(7);
  for (int z = 0; z < kNodes; ++z)
    for (int x = 0; x < kNodes; ++x)
      if (rng() % 4 == 0) g.SetBlocked(x, z, true);

  // Pairs inside the largest area, so every search is a full, successful one.
  std::vector<int> areaSize(kNodes * kNodes + 1, 0);
  for (int z = 0; z < kNodes; ++z)
    for (int x = 0; x < kNodes; ++x) ++areaSize[g.RegionOf(x, z)];
  int mainArea = 1;
  for (int r = 1; r < static_cast<int>(areaSize.size()); ++r)
    if (areaSize[r] > areaSize[mainArea]) mainArea = r;
  std::vector<std::pair<Vec3, Vec3>> pairs;
  std::uniform_int_distribution<int> node(0, kNodes - 1);
  auto pick = [&] {
    for (;;) {
      NodeCoord n{node(rng), node(rng)};
      if (g.RegionOf(n) == mainArea) return g.NodeToWorld(n);
    }
  };
  while (pairs.size() < 1024) pairs.emplace_back(pick(), pick());

  AStar search;
  Path path;
  for (const auto& p : pairs) search.FindPath(g, p.first, p.second, path);  // warm the scratch
  size_t i = 0;
  int64_t closed = 0;
  const int64_t allocsBefore = gAllocations.load();
  double searchMs = 0;  // timed here so the figure reads in nodes per millisecond, not per second
  for (auto _ : state) {
    const auto& p = pairs[i++ & 1023];
    const auto t0 = std::chrono::steady_clock::now();
    search.FindPath(g, p.first, p.second, path);
    searchMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    closed += path.expandedNodes;
    benchmark::DoNotOptimize(path.waypoints.data());
  }
  state.counters["allocs_per_search"] =
      static_cast<double>(gAllocations.load() - allocsBefore) / static_cast<double>(state.iterations());
  state.counters["nodes_per_ms"] = static_cast<double>(closed) / searchMs;
  state.counters["nodes_per_search"] = static_cast<double>(closed) / static_cast<double>(state.iterations());
  state.counters["main_area_share"] = static_cast<double>(areaSize[mainArea]) / (kNodes * kNodes);
}

void NavRequests(benchmark::State& state) {
  engine::World world;
  auto& pf = world.AddSystem<engine::Pathfinder>(world);
  pf.grid().Resize(kMapCentre, kNodes, kNodes, 0.75f);
  const std::vector<NavBox> boxes = MakeBlocks(8000);
  pf.SetScanSource([&boxes](GridGraph& g) { g.Scan(boxes); });
  pf.BakeSurface();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> coord(0, kMapSize - 1);
  std::vector<Vec3> points(4096);
  for (Vec3& p : points) p = Vec3(coord(rng), 0, coord(rng));
  int answered = 0;
  size_t k = 0;
  auto frame = [&] {
    for (int r = 0; r < 8; ++r, k += 2)
      pf.RequestPath(points[k & 4095], points[(k + 1) & 4095], [&answered](const Path&) { ++answered; });
    world.Step(1.f / 60);
  };
  for (int warm = 0; warm < 600; ++warm) frame();
  const int64_t allocsBefore = gAllocations.load();
  for (auto _ : state) frame();
  state.counters["allocs_per_request"] =
      static_cast<double>(gAllocations.load() - allocsBefore) / (8.0 * static_cast<double>(state.iterations()));
  state.counters["answered"] = answered;
}

}  // namespace

BENCHMARK(NavRequests)->Unit(benchmark::kMicrosecond);
BENCHMARK(NavRescanBoxes)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(NavRescanAndRegions)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(NavAStar)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
