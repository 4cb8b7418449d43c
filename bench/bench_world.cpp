// The world's per-frame cost: 10,000 components with an Update hook (and, for contrast,
// the same number of idle components that override nothing).
#include <benchmark/benchmark.h>

#include "engine/world.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void Update() override { angle += world().time().deltaTime; }
};

struct Idle : engine::Component {};

template <class C>
void WorldFrame(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateObject("o").AddComponent<C>();
  world.Step(1.f / 60);  // runs the Start hooks
  for (auto _ : state) world.Step(1.f / 60);
}

}  // namespace

BENCHMARK_TEMPLATE(WorldFrame, Spinner)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(WorldFrame, Idle)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
