#include "app/game_app.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input.h"
#include "engine/pathfinding.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/ui_system.h"
#include "game/core/run_report.h"
#include "game/core/tables/table_loader.h"
#include "game/map/map_controller.h"
#include "game/scenes.h"
#include "game/services/desktop_services.h"

namespace app {
namespace fs = std::filesystem;

std::string FindDataPath(const std::string& option, const std::string& argv0) {
  auto hasAssets = [](const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p / "assets", ec);
  };
  if (!option.empty()) return hasAssets(option) ? fs::absolute(option).lexically_normal().string() : "";
  if (const char* env = std::getenv("ORERUSH_DATA_PATH"); env && hasAssets(env)) return env;
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0);
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    if (hasAssets(dir)) return dir.string();
#ifdef ORERUSH_SOURCE_DIR
  if (hasAssets(ORERUSH_SOURCE_DIR)) return ORERUSH_SOURCE_DIR;
#endif
  return "";
}

std::string SaveDirectory(const std::string& option) {
  return option.empty() ? engine::KeyValueStore::DefaultDirectory() : option;
}

bool CheckStartLevel(int level, const std::string& dataPath, std::string* error) {
  std::ifstream in(fs::path(dataPath) / "assets" / game::kLevelMapPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<game::ContentProblem> problems;
  const std::vector<game::BlockDataArr> levels = game::ParseLevelMap(text.str(), problems);
  // A grid file that does not read stops the run at start-up with its own message.
  if (!in || !problems.empty() || levels.empty()) return true;
  const int count = static_cast<int>(levels.size());
  if (level >= 1 && level <= count) return true;
  *error = "--level must be a level from 1 to " + std::to_string(count) + " (the levels of " +
           std::string(game::kLevelMapPath) + "), not " + std::to_string(level);
  return false;
}

bool StepsFixedFrames(const Options& options) {
  return options.mode == Mode::Headless || !options.screenshotPath.empty() || !options.recordPath.empty() ||
         !options.replayPath.empty();
}

GameApp::~GameApp() {
  // The file reader posts its replies into the world's queue: it goes first. The world's
  // objects may still use the session as they are destroyed: the world goes before it.
  if (store_) store_->SetOnWriteFailed(nullptr);  // the session it reports to goes below
  files_.reset();
  world_.reset();
  clock_.reset();
  session_.reset();
  store_.reset();
  lock_.reset();  // the store is closed: another game may have the folder
  ownDevice_.reset();  // the device pulls the mixer: it goes first
  ownMixer_.reset();
}

bool GameApp::Init(const Options& options, const std::string& argv0, std::string* error, engine::AudioMixer* mixer,
                   engine::AudioDevice* device) {
  std::string dataPath = FindDataPath(options.dataPath, argv0);
  if (dataPath.empty()) {
    *error = options.dataPath.empty() ? "cannot find the game's assets folder; pass --data-path DIR"
                                      : "no assets folder in data path '" + options.dataPath + "'";
    return false;
  }
  if (options.level && !CheckStartLevel(*options.level, dataPath, error)) return false;
  saveDir_ = SaveDirectory(options.saveDir);
  // Two games on one folder would overwrite each other's progress: the second one stops.
  lock_ = engine::SaveFolderLock::Acquire(saveDir_, error);
  if (!lock_) return false;
  std::string storeError, aside;
  store_ = engine::KeyValueStore::OpenReplacingDamaged(
      (fs::path(saveDir_) / engine::KeyValueStore::kFileName).string(), &storeError, &aside);
  if (!store_) {
    *error = "cannot use save directory '" + saveDir_ + "': " + storeError;
    return false;
  }
  seed_ = options.seed.value_or(
      options.mode == Mode::Headless
          ? 1
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Random::InitState(seed_);

  world_ = std::make_unique<engine::World>();
  if (StepsFixedFrames(options))
    clock_ = std::make_unique<engine::FrameClock>(world_->time(), kFixedFrame);
  else
    clock_ = std::make_unique<engine::SteadyClock>();
  world_->SetClock(clock_.get());
  if (!mixer) {
    ownMixer_ = std::make_unique<engine::AudioMixer>(44100, 64, /*heard=*/false);
    ownDevice_ = std::make_unique<engine::NullAudioDevice>(*ownMixer_);
    mixer = ownMixer_.get();
    device = ownDevice_.get();
  }
  mixer_ = mixer;
  engine::PhysicsWorld::Get(*world_);  // registered first: the collision world steps before the others
  world_->AddSystem<engine::Pathfinder>(*world_);
  world_->AddSystem<engine::UiSystem>(*world_);
  world_->AddSystem<engine::Input>(*world_);
  world_->AddSystem<engine::AudioSystem>(*world_, *mixer, device);
  files_ = std::make_unique<engine::PackagedFiles>(dataPath, world_->mainThread());
  session_ = std::make_unique<game::GameSession>(*world_, *store_, *files_);
  session_->SetLayoutTool(options.layoutTool);
  if (!aside.empty()) game::ReportSaveWarning(aside);
  store_->SetOnWriteFailed([](const std::string& line) { game::ReportSaveFailure(line); });
  if (options.level) game::MapController::SetStartLevel(*options.level);
  game::RegisterScenes(*world_);
  // The desktop stand-in for the phone's ad and analytics services (settings.json, --ads, --channel).
  if (!game::SetUpDesktopServices(*session_, saveDir_, options.ads, options.channel, error, options.dev)) return false;
  world_->LoadScene(game::kEntrySceneIndex);
  return true;
}

}  // namespace app
