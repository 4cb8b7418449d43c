// One frame of the game on the largest shipped level, in the real game scene with the real
// systems (collision world, pathfinder, UI, input, audio on the null device), the built-in
// autoplayer walking and mining.
//
//   FrameLargestLevel   world Step of 1/60 s after some seconds of warm-up (the character
//                       walks and mines, ore flies); each frame is timed on its own.
//                       Counters: median_us (target <= 300), p99_us, max_us, mean_us, and the heap
//                       allocations per frame (allocs_mean, allocs_max, alloc_frames = frames
//                       that allocated at all; the target is none), blocks broken while timed.
//                       The pick and the weapon are at their top rows, as a player this far has.
//   FrameWindowOpen     the same level after the same warm-up, with the level result window
//                       shown in the frame before the timed ones: the pop plays, the world
//                       stands still. Counters as above (the target is again no allocation:
//                       showing may allocate, a frame that shows or hides nothing may not).
//   FrameBuffsRunning   FrameLargestLevel with every timed buff granted for longer than the
//                       run and the swing boost fired 1 s into the warm-up (the pools grow to the buffed pace there): the buff
//                       icons count down, the gauge drains and refills with the swings.
//                       Counters as above (the target is again no allocation).
//   FrameLargestLevelHelpers   the same with every helper of the level hired (helper level
//                       kBenchHelperLv) and digging beside the character; helpers_mining is
//                       the share of timed frames with a helper in its mining state.
//
// Heap allocations are counted by replacing the global operator new/delete of this program.
// ORERUSH_ALLOC_TRACE=1 also records the call stack of every allocation made inside a timed
// frame and prints the distinct stacks (most frequent first, symbolised with addr2line) when
// the benchmark ends: the tool to find who allocates per frame.
//
// Index: the game set-up / the benchmark (allocation counting: alloc_counter.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "game_scene.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/packaged_files.h"
#include "engine/pathfinding.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/map/map_controller.h"
#include "game/mining/miner.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_boost.h"
#include "game/agents/helper_controller.h"
#include "game/player/autoplayer.h"
#include "game/ui/popup_controller.h"
#include "game/scenes.h"

// --- the game set-up ------------------------------------------------------------------------

namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kBenchHelperLv = 10;

// The game as the headless program stands it up, with the largest level built.
// The store on disk, as the game runs it, in a scratch folder ($ORERUSH_BENCH_DIR or the
// system temp folder; a tmpfs would make its disk syncs free).
struct ScratchStore {
  std::string dir;
  std::unique_ptr<engine::KeyValueStore> store;
  ScratchStore() {
    const char* base = std::getenv("ORERUSH_BENCH_DIR");
    dir = ((base && base[0]) ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
          "orerush-frame-XXXXXX";
    std::string error;
    if (mkdtemp(dir.data())) store = engine::KeyValueStore::Open(dir + "/" + engine::KeyValueStore::kFileName, &error);
    if (!store) {
      std::fprintf(stderr, "bench_frame: no store on disk in '%s' (%s)\n", dir.c_str(), error.c_str());
      std::abort();
    }
  }
  ~ScratchStore() {
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

struct Game {
  ScratchStore saves;
  engine::KeyValueStore* store = saves.store.get();
  std::unique_ptr<engine::AudioMixer> mixer = std::make_unique<engine::AudioMixer>();
  std::unique_ptr<engine::NullAudioDevice> device = std::make_unique<engine::NullAudioDevice>(*mixer);
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::PackagedFiles> files;
  std::unique_ptr<game::GameSession> session;
  game::MapView* view = nullptr;
  int largest = 1;

  explicit Game(int helper_lv = 0) {
    engine::Random::InitState(1);
    world = std::make_unique<engine::World>();
    engine::PhysicsWorld::Get(*world);  // first: the collision world steps before the others
    world->AddSystem<engine::Pathfinder>(*world);
    world->AddSystem<engine::UiSystem>(*world);
    world->AddSystem<engine::Input>(*world);
    world->AddSystem<engine::AudioSystem>(*world, *mixer, device.get());
    files = std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
    session = std::make_unique<game::GameSession>(*world, *store, *files);
    view = bench::StartGameScene(*world, *files);
    largest = bench::LargestLevel();
    bench::BuildUpgradedLevel(*world, *view, largest, helper_lv);
  }
  ~Game() {
    // The file reader posts into the world's queue; the world's objects may use the session.
    files.reset();
    world.reset();
    session.reset();
    device.reset();
    mixer.reset();
  }
};

// --- the benchmark --------------------------------------------------------------------------

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

bool AnyHelperMining(const game::MapView& view) {
  for (const auto& ref : view.helper_list)
    if (const engine::GameObject* h = ref.Get(); h && h->activeInHierarchy())
      if (const auto* ai = h->GetComponent<game::HelperAi::AiManager>(); ai && ai->stateType == game::HelperAi::StateType::Miner)
        return true;
  return false;
}

// Every buff for longer than any run, and the boost at once.
void GrantEveryBuff(engine::World& world) {
  constexpr int kLong = 3600;
  game::Miner* miner = game::Miner::Instance(world);
  if (!miner) std::abort();
  miner->ChangeSpeedForTime(2, kLong);
  miner->MoveSpeedForTime(3, kLong);
  miner->ChangeStrengthForTime(4, kLong);
  miner->ChangeReachForTime(3, kLong);
  miner->ChangeDoubleOresForTime(kLong);
  miner->ApplyMagnetBuffForTime(kLong);
  if (game::MiningBoost* boost = game::MiningBoost::Instace()) boost->AtOnceActive();
}

void RunFrames(benchmark::State& state, int helper_lv, bool buffs = false) {
  Game g(helper_lv);
  game::Autoplayer bot;
  const int warmFrames = static_cast<int>(state.range(0)) * 60;
  for (int i = 0; i < warmFrames; ++i) {
    if (buffs && i == 60) GrantEveryBuff(*g.world);
    bot.Tick(*g.world, kFrame);
    g.world->Step(kFrame);
  }
  const bool trace = std::getenv("ORERUSH_ALLOC_TRACE") != nullptr;
  if (trace && !gTraces) gTraces = static_cast<TraceRecord*>(std::calloc(kTraceCapacity, sizeof(TraceRecord)));
  gTraceCount = 0;

  std::vector<double> micros;
  std::vector<uint64_t> allocs;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  allocs.reserve(static_cast<size_t>(state.max_iterations));
  const int destroyedBefore = g.view->des_count;
  int miningFrames = 0;
  for (auto _ : state) {
    bot.Tick(*g.world, kFrame);
    const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
    gTraceOn = trace;
    const auto t0 = std::chrono::steady_clock::now();
    g.world->Step(kFrame);
    const auto t1 = std::chrono::steady_clock::now();
    gTraceOn = false;
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    state.SetIterationTime(us * 1e-6);
    micros.push_back(us);
    allocs.push_back(gAllocations.load(std::memory_order_relaxed) - a0);
    if (helper_lv > 0) miningFrames += AnyHelperMining(*g.view);
  }

  double sum = 0, allocSum = 0;
  uint64_t allocMax = 0, allocFrames = 0;
  for (double us : micros) sum += us;
  for (uint64_t a : allocs) allocSum += static_cast<double>(a), allocMax = std::max(allocMax, a),
                                allocFrames += a > 0;
  const double n = static_cast<double>(std::max<size_t>(1, micros.size()));
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["max_us"] = micros.empty() ? 0 : *std::max_element(micros.begin(), micros.end());
  state.counters["mean_us"] = sum / n;
  state.counters["allocs_mean"] = allocSum / n;
  state.counters["allocs_max"] = static_cast<double>(allocMax);
  state.counters["alloc_frames"] = static_cast<double>(allocFrames);
  state.counters["blocks_broken"] = g.view->des_count - destroyedBefore;
  state.counters["level"] = g.largest;
  state.counters["pick_lv"] = game::GameData::Instantce().mining_pick_lv;
  if (helper_lv > 0) state.counters["helpers_mining"] = miningFrames / n;
  state.counters["loose_ore"] = static_cast<double>(game::MiningBlock::OresContainer().transform().childCount());
  if (trace) PrintTraces(micros.size());
}

void FrameWindowOpen(benchmark::State& state) {
  Game g;
  game::Autoplayer bot;
  for (int i = 0; i < static_cast<int>(state.range(0)) * 60; ++i) {
    bot.Tick(*g.world, kFrame);
    g.world->Step(kFrame);
  }
  game::PopupController::Instantce().ShowWinPopByPopTag(game::PopupTag::WinResult);
  g.world->Step(kFrame);
  std::vector<double> micros;
  std::vector<uint64_t> allocs;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  allocs.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
    const auto t0 = std::chrono::steady_clock::now();
    g.world->Step(kFrame);
    const auto t1 = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    state.SetIterationTime(us * 1e-6);
    micros.push_back(us);
    allocs.push_back(gAllocations.load(std::memory_order_relaxed) - a0);
  }
  double allocSum = 0;
  uint64_t allocMax = 0, allocFrames = 0;
  for (uint64_t a : allocs) allocSum += static_cast<double>(a), allocMax = std::max(allocMax, a),
                                allocFrames += a > 0;
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["allocs_mean"] = allocSum / static_cast<double>(std::max<size_t>(1, allocs.size()));
  state.counters["allocs_max"] = static_cast<double>(allocMax);
  state.counters["alloc_frames"] = static_cast<double>(allocFrames);
  state.counters["paused"] = game::GameData::Instantce().gmaeState == game::GmaeState::Pause;
}
void FrameLargestLevel(benchmark::State& state) { RunFrames(state, 0); }
void FrameLargestLevelHelpers(benchmark::State& state) { RunFrames(state, kBenchHelperLv); }
void FrameBuffsRunning(benchmark::State& state) { RunFrames(state, 0, true); }

}  // namespace

// Argument: seconds of game time played before the timed frames (long enough for the pools
// and the collision world's buffers to have grown to what mining this level needs).
BENCHMARK(FrameLargestLevel)->Arg(45)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameBuffsRunning)->Arg(45)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWindowOpen)->Arg(45)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameLargestLevelHelpers)->Arg(45)->Arg(120)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
