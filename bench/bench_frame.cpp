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
//   FrameSkillsRunning  FrameLargestLevel with the line and aura skills (QLYJ, FWGJ at its second
//                       level) running through the warm-up and the run; with a second argument
//                       of 1 also the vortex (TJSB), started on the first timed frame with every enemy of the level awake but
//                       the sleeping boss (the dead brought back first): it pulls them all, they
//                       land, die and drop their rewards during the timed frames. A vortex of
//                       the same kind runs 20 s before the end of the warm-up, so the pools have
//                       grown to it. A window a reward opens is closed between frames (counted as
//                       windows_closed), so every timed frame plays. Counters as above, plus
//                       pulled, killed (while timed), and alloc_frames_late, the allocating
//                       frames later than 3 s after the vortex started (the steady state),
//                       median_pull_us and median_after_us (the first 2 s and the rest), bodies
//                       and trigger_pairs at the end; targets: median <= 300 us, no allocation
//                       in the steady state.
//   FramePanelPaying    a world Step of 1/60 s on level 1 with the character standing at a door
//                       whose cost panel pays a tick every frame (the fastest rhythm) while the
//                       units of earlier ticks land: the wallet, the HUD and the panel's labels
//                       change by one tick each frame. Counters as above, plus ticks (frames in
//                       which the wallet fell); the target is no allocation.
//   FrameEnemiesChasing  the same level with every enemy awake and chasing: its blocks taken
//                       away so that every enemy has a way to the character, which runs a
//                       circle faster than they walk, so they keep chasing and asking for paths
//                       (one per waypoint reached). Same counters, plus path_requests while
//                       timed; targets: median <= 300 us, no allocation.
//   EnemyPathRequest    one enemy's path request on the largest level as built (its blocks in
//                       place), from each enemy's home to the start line, asked for and answered
//                       as the enemies do (RequestPath, then the queue the next frame runs).
//                       Compare with NavAStar of bench_nav.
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
#include <cmath>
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
#include "engine/transform.h"
#include "game/map/door_view.h"
#include "game/map/map_controller.h"
#include "game/mining/miner.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_boost.h"
#include "game/agents/helper_controller.h"
#include "game/player/autoplayer.h"
#include "game/ui/popup_controller.h"
#include "game/player/autoplayer_pay.h"
#include "game/player/player_controller.h"
#include "game/agents/base_enemy.h"
#include "game/agents/enemy_ai.h"
#include "game/player/autoplayer.h"
#include "game/player/player_character_controller.h"
#include "game/scenes.h"
#include "game/skills/player_skill.h"
#include "game/skills/skill_controller.h"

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

  // The largest level (upgraded, with `helper_lv` helpers hired) or level 1 as built.
  Game(bool largestLevel, int helper_lv) {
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
    largest = largestLevel ? bench::LargestLevel() : 1;
    if (largestLevel) bench::BuildUpgradedLevel(*world, *view, largest, helper_lv);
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

// Times one frame per benchmark iteration: its wall time and the heap allocations made in it
// (their call stacks too with ORERUSH_ALLOC_TRACE=1), then the counters every frame benchmark
// reports: median_us, p99_us, max_us, mean_us, allocs_mean, allocs_max and alloc_frames.
class FrameTimer {
 public:
  explicit FrameTimer(benchmark::State& state) : state_(state), trace_(std::getenv("ORERUSH_ALLOC_TRACE") != nullptr) {
    if (trace_ && !gTraces) gTraces = static_cast<TraceRecord*>(std::calloc(kTraceCapacity, sizeof(TraceRecord)));
    gTraceCount = 0;
    micros_.reserve(static_cast<size_t>(state.max_iterations));
    allocs_.reserve(static_cast<size_t>(state.max_iterations));
  }

  // Runs `frame` (one world step and whatever moves with it) as a timed frame.
  template <class F>
  void Time(F&& frame) {
    const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
    gTraceOn = trace_;
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    const auto t1 = std::chrono::steady_clock::now();
    gTraceOn = false;
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    state_.SetIterationTime(us * 1e-6);
    micros_.push_back(us);
    allocs_.push_back(gAllocations.load(std::memory_order_relaxed) - a0);
  }

  double frames() const { return static_cast<double>(std::max<size_t>(1, micros_.size())); }

  void Report() {
    double sum = 0, allocSum = 0;
    uint64_t allocMax = 0, allocFrames = 0;
    for (double us : micros_) sum += us;
    for (uint64_t a : allocs_) allocSum += static_cast<double>(a), allocMax = std::max(allocMax, a), allocFrames += a > 0;
    state_.counters["median_us"] = Percentile(micros_, 0.5);
    state_.counters["p99_us"] = Percentile(micros_, 0.99);
    state_.counters["max_us"] = micros_.empty() ? 0 : *std::max_element(micros_.begin(), micros_.end());
    state_.counters["mean_us"] = sum / frames();
    state_.counters["allocs_mean"] = allocSum / frames();
    state_.counters["allocs_max"] = static_cast<double>(allocMax);
    state_.counters["alloc_frames"] = static_cast<double>(allocFrames);
    if (trace_) PrintTraces(micros_.size());
  }

 private:
  benchmark::State& state_;
  const bool trace_;
  std::vector<double> micros_;
  std::vector<uint64_t> allocs_;
};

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
  Game g(true, helper_lv);
  game::Autoplayer bot;
  const int warmFrames = static_cast<int>(state.range(0)) * 60;
  for (int i = 0; i < warmFrames; ++i) {
    if (buffs && i == 60) GrantEveryBuff(*g.world);
    bot.Tick(*g.world, kFrame);
    g.world->Step(kFrame);
  }
  FrameTimer timer(state);
  const int destroyedBefore = g.view->des_count;
  int miningFrames = 0;
  for (auto _ : state) {
    bot.Tick(*g.world, kFrame);
    timer.Time([&] { g.world->Step(kFrame); });
    if (helper_lv > 0) miningFrames += AnyHelperMining(*g.view);
  }
  timer.Report();
  state.counters["blocks_broken"] = g.view->des_count - destroyedBefore;
  state.counters["level"] = g.largest;
  state.counters["pick_lv"] = game::GameData::Instantce().mining_pick_lv;
  if (helper_lv > 0) state.counters["helpers_mining"] = miningFrames / timer.frames();
  state.counters["loose_ore"] = static_cast<double>(game::MiningBlock::OresContainer().transform().childCount());
}

void FrameWindowOpen(benchmark::State& state) {
  Game g(true, 0);
  game::Autoplayer bot;
  for (int i = 0; i < static_cast<int>(state.range(0)) * 60; ++i) {
    bot.Tick(*g.world, kFrame);
    g.world->Step(kFrame);
  }
  game::PopupController::Instantce().ShowWinPopByPopTag(game::PopupTag::WinResult);
  g.world->Step(kFrame);
  FrameTimer timer(state);
  for (auto _ : state) timer.Time([&] { g.world->Step(kFrame); });
  timer.Report();
  state.counters["paused"] = game::GameData::Instantce().gmaeState == game::GmaeState::Pause;
}
void FrameLargestLevel(benchmark::State& state) { RunFrames(state, 0); }
void FrameLargestLevelHelpers(benchmark::State& state) { RunFrames(state, kBenchHelperLv); }
void FrameBuffsRunning(benchmark::State& state) { RunFrames(state, 0, true); }

std::vector<game::BaseEnemy*> LevelEnemies();

// Every awake-able enemy of the level brought back where it lives (a sleeping boss stays
// asleep), then the vortex started: it pulls in the next frame.
void StartVortex(const std::vector<game::BaseEnemy*>& enemies) {
  for (game::BaseEnemy* e : enemies)
    if (e->is_die && !e->is_sleep) e->Revive();
  game::SkillModel::Instantce().tjsb_del_time = 2;
}

// Closes whatever window a reward opened; returns how many.
int CloseWindows() {
  game::PopupController& popups = game::PopupController::Instantce();
  int closed = 0;
  for (int t = 0; t <= static_cast<int>(game::PopupTag::WinShowSkinPop); ++t)
    if (popups.GetWinPopActiveByTag(static_cast<game::PopupTag>(t))) {
      popups.HideWinPopByPopTag(static_cast<game::PopupTag>(t));
      ++closed;
    }
  return closed;
}

void FrameSkillsRunning(benchmark::State& state) {
  const bool vortex = state.range(1) != 0;
  Game g(true, 0);
  game::Autoplayer bot;
  const auto enemies = LevelEnemies();
  game::SkillModel& skills = game::SkillModel::Instantce();
  skills.skill_lv_list[game::SkillTag::FWGJ] = 2;
  skills.qlyj_length = 3;
  skills.qlyj_del_time = skills.fwgj_del_time = 1e6f;
  auto* skill = g.view->player->GetComponent<game::PlayerSkill>();
  if (!skill) return state.SkipWithError("the character has no PlayerSkill");
  const int warmFrames = static_cast<int>(state.range(0)) * 60;
  const int earlyVortex = warmFrames - 20 * 60, vortexFrames = 2 * 60 + 10;
  int closed = 0;
  for (int i = 0; i < warmFrames; ++i) {
    if (vortex && i == earlyVortex) StartVortex(enemies);
    if (i == earlyVortex + vortexFrames) skills.tjsb_del_time = 0;
    closed += CloseWindows();
    bot.Tick(*g.world, kFrame);
    g.world->Step(kFrame);
  }
  FrameTimer timer(state);
  const int killedBefore = game::CombatStats::Instantce().enemies_killed;
  size_t pulled = 0;
  int frame = 0, lateAllocFrames = 0;
  std::vector<double> pullUs, afterUs;
  pullUs.reserve(2 * 60);
  afterUs.reserve(static_cast<size_t>(state.max_iterations));
  closed = 0;
  if (vortex) StartVortex(enemies);
  for (auto _ : state) {
    if (frame == vortexFrames) skills.tjsb_del_time = 0;
    closed += CloseWindows();
    bot.Tick(*g.world, kFrame);
    const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
    const auto t0 = std::chrono::steady_clock::now();
    timer.Time([&] { g.world->Step(kFrame); });
    (frame < 2 * 60 ? pullUs : afterUs).push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    if (frame > 3 * 60) lateAllocFrames += gAllocations.load(std::memory_order_relaxed) != a0;
    if (frame == 0) pulled = skill->pullsInFlight();
    ++frame;
  }
  timer.Report();
  state.counters["pulled"] = static_cast<double>(pulled);
  state.counters["median_pull_us"] = Percentile(pullUs, 0.5);
  state.counters["median_after_us"] = Percentile(afterUs, 0.5);
  state.counters["loose_ore"] = static_cast<double>(game::MiningBlock::OresContainer().transform().childCount());
  state.counters["killed"] = game::CombatStats::Instantce().enemies_killed - killedBefore;
  state.counters["alloc_frames_late"] = lateAllocFrames;
  state.counters["windows_closed"] = closed;
  state.counters["bodies"] = static_cast<double>(engine::PhysicsWorld::Get(*g.world).bodyCount());
  state.counters["trigger_pairs"] = static_cast<double>(engine::PhysicsWorld::Get(*g.world).triggerPairCount());
  state.counters["enemies"] = static_cast<double>(enemies.size());
  state.counters["level"] = g.largest;
}

void FramePanelPaying(benchmark::State& state) {
  Game g(false, 0);
  game::DoorView* door = nullptr;
  for (const auto& [id, ref] : game::MapModel::Instantce().door_id_list)
    if (engine::GameObject* obj = ref.Get(); obj && !door) door = obj->GetComponent<game::DoorView>();
  engine::GameObject* player = game::PlayerController::Instantce().player();
  if (!door || !player) return state.SkipWithError("level 1 has no door or no character");
  // A cost the frames below cannot finish, and the ore to pay it.
  constexpr int kPlenty = 1000000;
  door->consumeMaterials = door->now_consumeMaterials = {{"Ore01", kPlenty}, {"Ore02", kPlenty}};
  auto& wallet = game::GameData::Instantce().current_data;
  wallet["Ore01"] = wallet["Ore02"] = kPlenty;
  const engine::Vec3 stand =
      door->transform().TransformPoint(engine::Vec3(0, 0, -game::AutoplayerPay::kStandInFront));
  // Long enough for the fastest rhythm, flights landing every frame, and buffers grown.
  for (int i = 0; i < static_cast<int>(state.range(0)) * 60; ++i) {
    player->transform().SetPosition(stand);
    g.world->Step(kFrame);
  }

  FrameTimer timer(state);
  int ticks = 0;
  for (auto _ : state) {
    const int before = *wallet.Find("Ore01") + *wallet.Find("Ore02");
    timer.Time([&] { g.world->Step(kFrame); });
    ticks += *wallet.Find("Ore01") + *wallet.Find("Ore02") < before;
  }
  timer.Report();
  state.counters["ticks"] = ticks;
}

std::vector<game::BaseEnemy*> LevelEnemies() {
  std::vector<game::BaseEnemy*> out;
  for (engine::Transform* t : game::MapModel::Instantce().enemyBox->transform().children())
    if (auto* e = t->gameObject().GetComponent<game::BaseEnemy>()) out.push_back(e);
  return out;
}

void FrameEnemiesChasing(benchmark::State& state) {
  Game g(true, 0);
  for (engine::Transform* t : g.view->blockBox->transform().children()) t->gameObject().SetActive(false);
  g.view->RescanPathfinding();
  auto* pcc = g.view->player->GetComponent<game::PlayerCharacterController>();
  pcc->SetEnabled(false);  // moved by the benchmark, never fighting
  const auto enemies = LevelEnemies();
  for (game::BaseEnemy* e : enemies) e->Active();
  const engine::Vec3 center = g.view->ground->transform().position();
  const float radius = 12.f, speed = 6.5f;  // faster than any enemy walks
  float angle = 0;
  game::GameData& data = game::GameData::Instantce();
  auto step = [&] {
    angle += speed / radius * kFrame;
    const engine::Vec3 p = center + engine::Vec3(radius * std::cos(angle), 0, radius * std::sin(angle));
    pcc->transform().SetPosition(engine::Vec3(p.x, pcc->transform().position().y, p.z));
    data.player_is_bridge = false;
    g.world->Step(kFrame);
  };
  for (int i = 0; i < static_cast<int>(state.range(0)) * 60; ++i) step();
  FrameTimer timer(state);
  uint64_t requests = 0;
  int chasing = 0;
  for (auto _ : state) {
    const size_t before = g.world->GetSystem<engine::Pathfinder>()->pendingCount();
    timer.Time(step);
    requests += before;  // what this frame answered
  }
  for (game::BaseEnemy* e : enemies) {
    chasing += !e->is_die && e->aiManager->stateType == game::EnemyAi::StateType::Move;
    if (std::getenv("ORERUSH_ENEMY_STATES"))
      std::fprintf(stderr, "%s die %d sleep %d state %d\n", e->id.c_str(), e->is_die, e->is_sleep,
                   static_cast<int>(e->aiManager->stateType));
  }
  timer.Report();
  state.counters["path_requests"] = static_cast<double>(requests);
  state.counters["enemies"] = static_cast<double>(enemies.size());
  state.counters["chasing_at_end"] = chasing;
  state.counters["level"] = g.largest;
}

void EnemyPathRequest(benchmark::State& state) {
  Game g(true, 0);
  auto* pf = g.world->GetSystem<engine::Pathfinder>();
  const auto enemies = LevelEnemies();
  const engine::Vec3 goal = g.view->player->transform().position();
  size_t i = 0, waypoints = 0;
  int expanded = 0;
  for (auto _ : state) {
    const engine::Vec3 from = enemies[i++ % enemies.size()]->begin_pos;
    pf->RequestPath(from, goal, [&](const engine::Path& p) {
      waypoints += p.waypoints.size();
      expanded += p.expandedNodes;
    });
    g.world->mainThread().RunPending();
  }
  state.counters["expanded_nodes"] = benchmark::Counter(expanded, benchmark::Counter::kAvgIterations);
  state.counters["waypoints"] = benchmark::Counter(static_cast<double>(waypoints), benchmark::Counter::kAvgIterations);
  state.counters["grid_nodes"] = pf->grid().nodeCount();
}

}  // namespace

BENCHMARK(FramePanelPaying)->Arg(6)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameEnemiesChasing)->Arg(20)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(EnemyPathRequest)->Unit(benchmark::kMicrosecond);

// Argument: seconds of game time played before the timed frames (long enough for the pools
// and the collision world's buffers to have grown to what mining this level needs).
BENCHMARK(FrameLargestLevel)->Arg(45)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameSkillsRunning)->Args({45, 0})->Args({45, 1})->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameBuffsRunning)->Arg(45)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWindowOpen)->Arg(45)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameLargestLevelHelpers)->Arg(45)->Arg(120)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
