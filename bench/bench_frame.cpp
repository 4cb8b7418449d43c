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
//
// Heap allocations are counted by replacing the global operator new/delete of this program.
// ORERUSH_ALLOC_TRACE=1 also records the call stack of every allocation made inside a timed
// frame and prints the distinct stacks (most frequent first, symbolised with addr2line) when
// the benchmark ends: the tool to find who allocates per frame.
//
// Index: allocation counting and tracing / the game set-up / the benchmark.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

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
#include "game/player/autoplayer.h"
#include "game/scenes.h"

// --- allocation counting and tracing --------------------------------------------------------

namespace {

std::atomic<uint64_t> gAllocations{0};
bool gTraceOn = false;  // set only around timed frames, when ORERUSH_ALLOC_TRACE is set

// Stacks are stored raw in a fixed array (no allocation while tracing) and symbolised later.
constexpr int kTraceDepth = 16;
constexpr size_t kTraceCapacity = 20000;
struct TraceRecord {
  void* frames[kTraceDepth];
  int depth;
  size_t bytes;
};
TraceRecord* gTraces = nullptr;  // malloc'd once, when tracing is asked for
size_t gTraceCount = 0;
bool gInTrace = false;  // backtrace() may allocate the first time it runs

// Out of line, so that every stack starts with Record, Allocate and operator new.
__attribute__((noinline)) void Record(size_t bytes) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (!gTraceOn || gInTrace || gTraceCount >= kTraceCapacity) return;
  gInTrace = true;
  TraceRecord& r = gTraces[gTraceCount++];
  r.depth = backtrace(r.frames, kTraceDepth);
  r.bytes = bytes;
  gInTrace = false;
}

__attribute__((noinline)) void* Allocate(size_t size) {
  Record(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

__attribute__((noinline)) void* AllocateAligned(size_t size, std::align_val_t align) {
  Record(size);
  const size_t a = std::max(static_cast<size_t>(align), sizeof(void*));
  void* p = nullptr;
  if (posix_memalign(&p, a, size ? size : 1) != 0) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(size_t size, std::align_val_t al) { return AllocateAligned(size, al); }
void* operator new[](size_t size, std::align_val_t al) { return AllocateAligned(size, al); }
void* operator new(size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, al);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, al);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// One line per frame of a stack: "function at file:line" from addr2line when it can be
// run, else the raw module+offset.
std::string Symbolise(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return "?";
  // Return addresses point after the call: step back one byte to land in it.
  const auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
  char cmd[1024];
  std::snprintf(cmd, sizeof cmd, "addr2line -C -f -i -s -e '%s' 0x%zx 2>/dev/null", info.dli_fname,
                static_cast<size_t>(offset));
  std::string out;
  int lines = 0;
  if (FILE* pipe = popen(cmd, "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
      line[std::strcspn(line, "\n")] = 0;
      // Pairs of lines (function, file:line), one pair per inlined level.
      out += out.empty() ? "" : (++lines % 2 ? " at " : "\n       < ");
      out += line;
    }
    pclose(pipe);
  }
  if (out.empty() || out.rfind("??", 0) == 0) {
    char raw[600];
    std::snprintf(raw, sizeof raw, "%s+0x%zx", info.dli_fname, static_cast<size_t>(offset));
    return raw;
  }
  return out;
}

void PrintTraces(uint64_t frames) {
  if (!gTraces || gTraceCount == 0) return;
  // Group by the stack below the counting wrappers (the first two frames are Record/Allocate).
  std::map<std::vector<void*>, std::pair<size_t, size_t>> stacks;  // stack -> (count, bytes)
  for (size_t i = 0; i < gTraceCount; ++i) {
    const TraceRecord& r = gTraces[i];
    std::vector<void*> key(r.frames + std::min(r.depth, 3), r.frames + r.depth);
    auto& s = stacks[key];
    ++s.first;
    s.second += r.bytes;
  }
  std::vector<std::pair<std::vector<void*>, std::pair<size_t, size_t>>> sorted(stacks.begin(), stacks.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
  std::fprintf(stderr, "\n%zu allocations traced over %llu frames, %zu distinct stacks\n", gTraceCount,
               static_cast<unsigned long long>(frames), sorted.size());
  std::map<void*, std::string> names;
  int shown = 0;
  for (const auto& [stack, stat] : sorted) {
    if (++shown > 40) break;
    std::fprintf(stderr, "\n-- %zu allocations (%zu bytes):\n", stat.first, stat.second);
    for (void* a : stack) {
      auto it = names.find(a);
      if (it == names.end()) it = names.emplace(a, Symbolise(a)).first;
      std::fprintf(stderr, "     %s\n", it->second.c_str());
    }
  }
}

// --- the game set-up ------------------------------------------------------------------------

constexpr float kFrame = 1.f / 60;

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

  Game() {
    engine::Random::InitState(1);
    world = std::make_unique<engine::World>();
    engine::PhysicsWorld::Get(*world);  // first: the collision world steps before the others
    world->AddSystem<engine::Pathfinder>(*world);
    world->AddSystem<engine::UiSystem>(*world);
    world->AddSystem<engine::Input>(*world);
    world->AddSystem<engine::AudioSystem>(*world, *mixer, device.get());
    files = std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
    session = std::make_unique<game::GameSession>(*world, *store, *files);
    game::RegisterScenes(*world);
    world->LoadScene(game::kGameSceneIndex);
    for (int i = 0; i < 600 && game::GameData::Instantce().gmaeState != game::GmaeState::Start; ++i) {
      files->WaitUntilPosted();
      world->Step(kFrame);
    }
    view = game::MapModel::Instantce().mapView.Get();
    const auto& levels = game::MapModel::Instantce().levelMapDatas;
    for (size_t i = 0; i < levels.size(); ++i)
      if (levels[i].width * levels[i].height > levels[largest - 1].width * levels[largest - 1].height)
        largest = static_cast<int>(i + 1);
    view->clearMap();
    world->Step(kFrame);  // the cleared objects go at the end of the frame
    // A player who has come this far has upgraded: the pick and the weapon at their top rows
    // (with the first pick the blocks of this level barely crack, and nothing flies).
    game::GameData& data = game::GameData::Instantce();
    data.level = largest;
    if (const game::DataManager* tables = game::DataManager::Instance.Get()) {
      if (tables->miningPickUpgrade && !tables->miningPickUpgrade->miningPickUpgradeDatas.empty())
        data.mining_pick_lv = static_cast<int>(tables->miningPickUpgrade->miningPickUpgradeDatas.size());
      if (tables->weaponUpgrade && !tables->weaponUpgrade->weaponUpgradeDatas.empty())
        data.weapon_lv = static_cast<int>(tables->weaponUpgrade->weaponUpgradeDatas.size());
    }
    view->BuildLevelNow(largest);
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

void FrameLargestLevel(benchmark::State& state) {
  Game g;
  game::Autoplayer bot;
  const int warmFrames = static_cast<int>(state.range(0)) * 60;
  for (int i = 0; i < warmFrames; ++i) {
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
  if (trace) PrintTraces(micros.size());
}

}  // namespace

// Argument: seconds of game time played before the timed frames (long enough for the pools
// and the collision world's buffers to have grown to what mining this level needs).
BENCHMARK(FrameLargestLevel)->Arg(45)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
