// The main HUD's frame on level 1 of the real game scene, with the UI laid out and its draw
// list built every frame (text shaped by the window's shaper when the build has one).
//
//   HudTick   each frame one ore is credited through the wallet (stored, its entry refilled
//             and, every few frames, moved to the front) and the mining progress rises a step:
//             the frame the HUD changes in
//   HudTaskTick  each frame one pickup of the current task's ore is credited and counted
//             (the wallet, the stored pass counts, the task box's bar and count): a frame
//             where a task count changes
//   HudIdle   the same frames with nothing changing, for comparison
//
// Counters: median_us, p99_us (world step + UI draw list), and the heap allocations per frame
// (allocs_mean, allocs_max, alloc_frames = frames that allocated at all; the target is none).
// ORERUSH_ALLOC_TRACE=1 prints the call stacks of the allocations in timed frames.
//
// Index: set-up / the frame loop / the cases (allocation counting: alloc_counter.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/packaged_files.h"
#include "engine/pathfinding.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "game/core/current_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/tables/table_records.h"
#include "game/progression/task_controller.h"
#include "game/ui/main_ui_controller.h"
#include "game_scene.h"
#if ORERUSH_HAS_WINDOW
#include "engine/platform_services.h"
#endif

namespace {

constexpr float kFrame = 1.f / 60;

// --- set-up ----------------------------------------------------------------------------------

struct Game {
  std::string dir;
  std::unique_ptr<engine::KeyValueStore> store;
  std::unique_ptr<engine::AudioMixer> mixer = std::make_unique<engine::AudioMixer>();
  std::unique_ptr<engine::NullAudioDevice> device = std::make_unique<engine::NullAudioDevice>(*mixer);
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::PackagedFiles> files;
  std::unique_ptr<game::GameSession> session;
  engine::UiSystem* ui = nullptr;
  bool shaped = false;

  Game() {
    // The store on disk, as the game runs it ($ORERUSH_BENCH_DIR or the system temp folder).
    const char* base = std::getenv("ORERUSH_BENCH_DIR");
    dir = ((base && base[0]) ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
          "orerush-hud-XXXXXX";
    std::string error;
    if (mkdtemp(dir.data())) store = engine::KeyValueStore::Open(dir + "/" + engine::KeyValueStore::kFileName, &error);
    if (!store) {
      std::fprintf(stderr, "bench_hud: no store on disk in '%s' (%s)\n", dir.c_str(), error.c_str());
      std::abort();
    }
    engine::Random::InitState(1);
    world = std::make_unique<engine::World>();
    engine::PhysicsWorld::Get(*world);
    world->AddSystem<engine::Pathfinder>(*world);
    ui = &world->AddSystem<engine::UiSystem>(*world);
    ui->SetScreenSize(540, 960);
#if ORERUSH_HAS_WINDOW
    if (auto shaper = engine::CreateTextShaper("", &error)) {
      ui->SetTextShaper(std::move(shaper));
      shaped = true;
    }
#endif
    world->AddSystem<engine::Input>(*world);
    world->AddSystem<engine::AudioSystem>(*world, *mixer, device.get());
    files = std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
    session = std::make_unique<game::GameSession>(*world, *store, *files);
    bench::StartGameScene(*world, *files);
  }
  ~Game() {
    files.reset();
    world.reset();
    session.reset();
    device.reset();
    mixer.reset();
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Frame() {
    world->Step(kFrame);
    ui->BuildDrawList();
  }
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// --- the frame loop ----------------------------------------------------------------------------

// Runs the timed frames; `change(i)` runs before frame i's step, inside the counted span.
template <class Change>
void RunFrames(benchmark::State& state, Game& g, Change change) {
  // Warm-up, as a long session has had it: every wallet count and the progress label have
  // shown every digit and their widest text once (a label's kept buffers grow, and a glyph
  // is rasterised, the first time), then the wallet is back to a fresh player's.
  game::MainUiController& hud = game::MainUiController::Instantce();
  auto& wallet = game::GameData::Instantce().current_data;
  for (int shown : {12345, 67890, 0}) {
    for (auto& [id, amount] : wallet) amount = shown;
    hud.UpdateCurrentUi("");
    game::GameData::Instantce().SaveCurrentData();
    for (int tenth = 0; tenth < 10; ++tenth) {
      hud.StartLevel();
      hud.UpdateMineProgressBox(0.111f * float(tenth) + 0.001f);
      g.Frame();
    }
  }
  hud.StartLevel();
  for (int i = 0; i < 240; ++i) {
    change(i);
    g.Frame();
  }
  std::vector<double> micros;
  std::vector<uint64_t> allocs;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  allocs.reserve(static_cast<size_t>(state.max_iterations));
  const bool trace = std::getenv("ORERUSH_ALLOC_TRACE") != nullptr;
  if (trace && !gTraces) gTraces = static_cast<TraceRecord*>(std::calloc(kTraceCapacity, sizeof(TraceRecord)));
  gTraceCount = 0;
  int i = 240;
  for (auto _ : state) {
    const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
    gTraceOn = trace;
    const auto t0 = std::chrono::steady_clock::now();
    change(i++);
    g.Frame();
    const auto t1 = std::chrono::steady_clock::now();
    gTraceOn = false;
    allocs.push_back(gAllocations.load(std::memory_order_relaxed) - a0);
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    state.SetIterationTime(us * 1e-6);
    micros.push_back(us);
  }
  double allocSum = 0;
  uint64_t allocMax = 0, allocFrames = 0;
  for (uint64_t a : allocs) allocSum += static_cast<double>(a), allocMax = std::max(allocMax, a), allocFrames += a > 0;
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["allocs_mean"] = allocSum / static_cast<double>(std::max<size_t>(1, allocs.size()));
  state.counters["allocs_max"] = static_cast<double>(allocMax);
  state.counters["alloc_frames"] = static_cast<double>(allocFrames);
  state.counters["text_shaped"] = g.shaped;
  if (trace) PrintTraces(micros.size(), "bench_hud");
}

// --- the cases ----------------------------------------------------------------------------------

void HudTick(benchmark::State& state) {
  Game g;
  game::CurrentManager& wallet = game::CurrentManager::Instantce();
  game::MainUiController& hud = game::MainUiController::Instantce();
  std::vector<std::string> ids;
  for (int n = 1; n <= 16; ++n) ids.push_back((n < 10 ? "Ore0" : "Ore") + std::to_string(n));
  RunFrames(state, g, [&](int i) {
    // Mostly the ore being mined; every fifth frame another, which comes to the front.
    const std::string& id = ids[i % 5 == 0 ? size_t(i / 5) % ids.size() : 0];
    wallet.ChangeOneOreCurrent(id, 1, true);
    // One level's progress over the run (a level start is not a tick: it is not timed).
    hud.UpdateMineProgressBox(float(i) / 4000.f);
  });
}

void HudTaskTick(benchmark::State& state) {
  Game g;
  game::CurrentManager& wallet = game::CurrentManager::Instantce();
  game::TaskController& tasks = game::TaskController::Instantce();
  const game::TaskData* task = game::TaskModel::Instantce().currentTaskData;
  if (!task || task->taskType != game::TaskType::MiniPick) {
    state.SkipWithError("the first shipped task is not an ore-collection task");
    return;
  }
  const std::string ore = task->tag;
  RunFrames(state, g, [&](int) {
    // As a collected pickup does it.
    wallet.ChangeOneOreCurrent(ore, 1, true);
    tasks.SaveTaskCount(game::TaskType::MiniPick, 1, game::SkillTask::All, ore);
  });
}

void HudIdle(benchmark::State& state) {
  Game g;
  RunFrames(state, g, [](int) {});
}

}  // namespace

BENCHMARK(HudTick)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HudTaskTick)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HudIdle)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
