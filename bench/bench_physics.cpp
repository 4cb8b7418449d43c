// The collision world at the size of a level: 40,000 unit blocks (static boxes on a
// 200 x 200 grid, layer "Block") and 1,000 pickups (trigger spheres on kinematic bodies)
// flying over them, some low enough to touch block tops.
//
//   BM_OverlapSphere          radius 1.5 at spots on the grid, layer mask "Block"
//   BM_OverlapSphereBrute     the same queries by scanning every collider of the same world
//   BM_SphereCastMining       the miner's probe: radius 1.3 swept 0.11 upward
//   BM_TriggerStep            one full fixed step: 1,000 pickups moved, pairs found, callbacks;
//                             its counters split the step into its parts (the trigger update
//                             proper is us_pairs + us_deliver) and count heap allocations
//   BM_TriggerStepBrute       the same pair search by testing each pickup against everything
// Ends with the hash / brute-force ratios. The brute-force side gets every advantage the
// hash has (shapes already in world space, packed in one array); only the search differs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/world.h"
#include "physics/shapes.h"

// Every allocation of the process is counted, so the step can show it allocates nothing.
// (g++ cannot see that these new and delete belong together.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocations{0};
}
void* operator new(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace engine;
namespace pd = engine::physics_detail;

constexpr int kSide = 200;        // 200 x 200 = 40,000 blocks
constexpr int kPickups = 1000;
constexpr float kPickupRadius = 0.3f;

// Counts the callbacks a pickup hears, so delivery is part of what is measured.
struct Counter : Component {
  int* events = nullptr;
  explicit Counter(int* e) : events(e) {}
  void OnTriggerEnter(Collider&) override { ++*events; }
  void OnTriggerExit(Collider&) override { ++*events; }
};

struct Level {
  std::unique_ptr<World> world = std::make_unique<World>();
  PhysicsWorld* physics = nullptr;
  std::vector<Rigidbody*> pickups;
  std::vector<Vec3> spots;  // query centres
  int events = 0;
  int step = 0;
  // The brute-force side: every collider's world shape, packed.
  struct Flat {
    pd::WorldShape shape;
    uint32_t layerBit;
    Collider* collider;
  };
  std::vector<Flat> flat;
  uint32_t blockMask = 0;

  Level() {
    LayerMask::DefineLayer(8, "Block");
    LayerMask::DefineLayer(13, "Ore");
    blockMask = LayerMask::GetMask({"Block"});
    physics = &PhysicsWorld::Get(*world);
    GameObject& map = world->CreateObject("map");
    for (int x = 0; x < kSide; ++x)
      for (int z = 0; z < kSide; ++z) {
        GameObject& b = world->CreateObject("block", &map.transform());
        b.SetLayer(8);
        b.transform().SetPosition(Vec3(x - kSide / 2, 0, z - kSide / 2));
        b.AddComponent<BoxCollider>();
        flat.push_back({pd::MakeBox(b.transform().position(), Vec3(0.5f), Quat(1, 0, 0, 0)), 1u << 8,
                        b.GetComponent<Collider>()});
      }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-kSide / 2.f + 2, kSide / 2.f - 3);
    for (int i = 0; i < kPickups; ++i) {
      GameObject& p = world->CreateObject("pickup");
      p.SetLayer(13);
      p.transform().SetPosition(Pos(i, 0));
      auto& s = p.AddComponent<SphereCollider>();
      s.SetRadius(kPickupRadius);
      s.SetTrigger(true);
      auto& rb = p.AddComponent<Rigidbody>();
      rb.SetKinematic(true);
      p.AddComponent<Counter>(&events);
      pickups.push_back(&rb);
    }
    for (int i = 0; i < 1024; ++i) spots.push_back(Vec3(u(rng), 0.5f + u(rng) * 0.005f, u(rng)));
    world->Step(0.02f);  // reads everything once
  }

  // Pickup i at step n: a small circle over the grid, bobbing between 0.35 and 1.25, so at
  // any step a part of them touch block tops (at 0.5) and pairs begin and end.
  static Vec3 Pos(int i, int n) {
    const float cx = float((i * 37) % 180 - 90), cz = float((i * 53) % 180 - 90);
    const float a = 0.05f * n + i;
    return Vec3(cx + 3 * std::cos(a), 0.8f + 0.45f * std::sin(0.11f * n + i * 0.7f), cz + 3 * std::sin(a));
  }

  void MovePickups() {
    ++step;
    for (int i = 0; i < kPickups; ++i) pickups[i]->MovePosition(Pos(i, step));
  }
};

std::unique_ptr<Level>& TheLevel() {
  static std::unique_ptr<Level> level;
  return level;
}
Level& L() {
  if (!TheLevel()) TheLevel() = std::make_unique<Level>();
  return *TheLevel();
}

void BM_OverlapSphere(benchmark::State& state) {
  Level& l = L();
  std::vector<Collider*> out;
  out.reserve(64);
  size_t i = 0, hits = 0;
  const long allocationsBefore = g_allocations.load();
  for (auto _ : state) {
    hits += l.physics->OverlapSphere(l.spots[i++ & 1023], 1.5f, l.blockMask, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["hits/query"] = double(hits) / double(state.iterations());
  state.counters["allocs/query"] = double(g_allocations.load() - allocationsBefore) / double(state.iterations());
}

void BM_OverlapSphereBrute(benchmark::State& state) {
  Level& l = L();
  struct Hit {
    float d;
    ObjectId id;
    Collider* c;
  };
  std::vector<Hit> hits;
  std::vector<Collider*> out, check;
  hits.reserve(64);
  size_t i = 0, total = 0;
  for (auto _ : state) {
    const Vec3 c = l.spots[i++ & 1023];
    hits.clear();
    for (const auto& f : l.flat) {
      float d;
      if ((f.layerBit & l.blockMask) && pd::SphereOverlap(f.shape, c, 1.5f, d))
        hits.push_back({d, f.collider->id(), f.collider});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
      return a.d != b.d ? a.d < b.d : a.id.index < b.id.index;
    });
    out.clear();
    for (const Hit& h : hits) out.push_back(h.c);
    total += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Both sides must agree, or the comparison means nothing.
  for (int k = 0; k < 16; ++k) {
    const Vec3 c = l.spots[k];
    l.physics->OverlapSphere(c, 1.5f, l.blockMask, check);
    size_t n = 0;
    for (const auto& f : l.flat) {
      float d;
      n += (f.layerBit & l.blockMask) && pd::SphereOverlap(f.shape, c, 1.5f, d);
    }
    if (n != check.size()) state.SkipWithError("hash and brute force disagree");
  }
  state.counters["hits/query"] = double(total) / double(state.iterations());
}

void BM_SphereCastMining(benchmark::State& state) {
  Level& l = L();
  std::vector<RaycastHit> hits;
  size_t i = 0, total = 0;
  for (auto _ : state) {
    total += l.physics->SphereCastAll(l.spots[i++ & 1023] + Vec3(0, 0.2f, 0), 1.3f, Vec3(0, 1, 0), 0.11f, l.blockMask,
                                      hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits/cast"] = double(total) / double(state.iterations());
}

void BM_TriggerStep(benchmark::State& state) {
  Level& l = L();
  for (int i = 0; i < 200; ++i) {  // warm up: pickups visit their whole path once
    l.MovePickups();
    l.physics->FixedStep(0.02f);
  }
  const int before = l.events;
  const long allocationsBefore = g_allocations.load();
  PhysicsWorld::StepTimings sum;
  for (auto _ : state) {
    l.MovePickups();
    l.physics->FixedStep(0.02f);
    const auto& t = l.physics->lastStepTimings();
    sum.prepare += t.prepare;
    sum.bodies += t.bodies;
    sum.pairs += t.pairs;
    sum.deliver += t.deliver;
  }
  const double n = double(state.iterations());
  state.counters["pairs"] = double(l.physics->triggerPairCount());
  state.counters["callbacks/step"] = double(l.events - before) / n;
  state.counters["allocs/step"] = double(g_allocations.load() - allocationsBefore) / n;
  // The step's parts, in microseconds: the trigger update proper is pairs + deliver.
  state.counters["us_static"] = sum.prepare / n * 1e6;
  state.counters["us_bodies"] = sum.bodies / n * 1e6;
  state.counters["us_pairs"] = sum.pairs / n * 1e6;
  state.counters["us_deliver"] = sum.deliver / n * 1e6;
}

void BM_TriggerStepBrute(benchmark::State& state) {
  Level& l = L();
  size_t pairs = 0;
  for (auto _ : state) {
    l.MovePickups();
    pairs = 0;
    for (int i = 0; i < kPickups; ++i) {
      const pd::WorldShape s = pd::MakeSphere(Level::Pos(i, l.step), kPickupRadius);
      for (const auto& f : l.flat) pairs += pd::Overlap(s, f.shape);
    }
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = double(pairs);
}

BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphereBrute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SphereCastMining)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerStepBrute)->Unit(benchmark::kMillisecond)->Iterations(5);

// Console output as usual; the time per iteration of each benchmark kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        seconds[run.run_name.function_name] = run.GetAdjustedRealTime() /
                                              (run.time_unit == benchmark::kMillisecond ? 1e3 : 1e6);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto ratio = [&](const char* fast, const char* slow) {
    auto a = reporter.seconds.find(fast), b = reporter.seconds.find(slow);
    if (a == reporter.seconds.end() || b == reporter.seconds.end() || a->second <= 0) return;
    std::printf("%s: %.3f us, %s: %.1f us -> %.0fx faster\n", fast, a->second * 1e6, slow, b->second * 1e6,
                b->second / a->second);
  };
  std::printf("\n");
  ratio("BM_OverlapSphere", "BM_OverlapSphereBrute");
  ratio("BM_TriggerStep", "BM_TriggerStepBrute");
  TheLevel().reset();  // before the process-wide object table goes
  return 0;
}
