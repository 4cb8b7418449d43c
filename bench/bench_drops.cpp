// Drops and ore bursts in the real game scene: what one round of them costs once their pools
// have grown.
//
//   DropRound   a boost crate, a money chest, a gift, a health pack and an ore burst of ten
//               per kind on level 3, then 2 s of frames while they land and the burst flies
//               in and is credited, then the drops go back to the pool as a cleared level's
//               do (and the magnets with them). Counters: allocs_per_round after the first rounds (the target is none:
//               a drop or a burst allocates only while its pool grows), round_us.
//
// Index: the game set-up / the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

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
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/map/map_controller.h"
#include "game/mining/node_pool.h"
#include "game/mining/pickup_placer.h"
#include "game_scene.h"

namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kRoundFrames = 120;
constexpr int kWarmRounds = 3;

struct Game {
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  std::unique_ptr<engine::AudioMixer> mixer = std::make_unique<engine::AudioMixer>();
  std::unique_ptr<engine::NullAudioDevice> device = std::make_unique<engine::NullAudioDevice>(*mixer);
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::PackagedFiles> files;
  std::unique_ptr<game::GameSession> session;
  game::MapView* view = nullptr;

  Game() {
    engine::Random::InitState(1);
    world = std::make_unique<engine::World>();
    engine::PhysicsWorld::Get(*world);
    world->AddSystem<engine::Pathfinder>(*world);
    world->AddSystem<engine::UiSystem>(*world);
    world->AddSystem<engine::Input>(*world);
    world->AddSystem<engine::AudioSystem>(*world, *mixer, device.get());
    files = std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
    session = std::make_unique<game::GameSession>(*world, *store, *files);
    view = bench::StartGameScene(*world, *files);
    bench::BuildUpgradedLevel(*world, *view, 3);
  }
  ~Game() {
    files.reset();
    world.reset();
    session.reset();
    device.reset();
    mixer.reset();
  }

  // One round of drops and a burst beside the character, played out.
  void Round() {
    game::MapController& map = game::MapController::Instantce();
    const engine::Vec3 at = view->player->transform().position() + engine::Vec3(0, 0, 6);
    map.ShowSpecialPickaxe(at);
    map.ShowOrePickaxe(at + engine::Vec3(3, 0, 0), 12, 1.3f);
    game::PackageData gift;
    gift.packageType = game::PackageType::Ordinary;
    map.ShowPackageByType(game::PackageType::Ordinary, at, gift, true);
    map.ShowHpPackage(at, true);
    map.getMinerOreByCount(at, 10, 1);
    for (int i = 0; i < kRoundFrames; ++i) world->Step(kFrame);
    // As a cleared level gives them back.
    engine::GameObject* drops = view->specialBox.Get();
    for (size_t i = drops->transform().childCount(); i-- > 0;) {
      engine::GameObject& d = drops->transform().GetChild(i)->gameObject();
      game::GiveToPool(d.name(), d);
    }
    engine::GameObject* pickups = view->buff_box.Get();
    for (size_t i = pickups->transform().childCount(); i-- > 0;) {
      engine::GameObject& p = pickups->transform().GetChild(i)->gameObject();
      if (p.name() == game::PickupPlacer::kMagnetPoolKey) game::GiveToPool(p.name(), p);
    }
    world->Step(kFrame);
  }
};

void DropRound(benchmark::State& state) {
  Game g;
  for (int i = 0; i < kWarmRounds; ++i) g.Round();
  const bool trace = std::getenv("ORERUSH_ALLOC_TRACE") != nullptr;
  if (trace && !gTraces) gTraces = static_cast<TraceRecord*>(std::calloc(kTraceCapacity, sizeof(TraceRecord)));
  gTraceCount = 0;
  uint64_t allocs = 0, rounds = 0;
  for (auto _ : state) {
    const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
    gTraceOn = trace;
    const auto t0 = std::chrono::steady_clock::now();
    g.Round();
    const auto t1 = std::chrono::steady_clock::now();
    gTraceOn = false;
    allocs += gAllocations.load(std::memory_order_relaxed) - a0;
    ++rounds;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["allocs_per_round"] = rounds ? static_cast<double>(allocs) / static_cast<double>(rounds) : 0;
  state.counters["level"] = game::GameData::Instantce().level;
  if (trace) PrintTraces(rounds, "rounds");
}

}  // namespace

BENCHMARK(DropRound)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
