#include "app/game_app.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/random.h"
#include "game/scenes.h"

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

GameApp::~GameApp() {
  // The session's singletons may touch the world; the world's objects may touch the
  // session: end the scene first, then the session, then the rest.
  if (world_) world_.reset();
  session_.reset();
  files_.reset();
  store_.reset();
}

bool GameApp::Init(const Options& options, const std::string& argv0, std::string* error) {
  std::string dataPath = FindDataPath(options.dataPath, argv0);
  if (dataPath.empty()) {
    *error = options.dataPath.empty() ? "cannot find the game's assets folder; pass --data-path DIR"
                                      : "no assets folder in data path '" + options.dataPath + "'";
    return false;
  }
  saveDir_ = SaveDirectory(options.saveDir);
  std::string storeError;
  store_ = engine::KeyValueStore::Open((fs::path(saveDir_) / engine::KeyValueStore::kFileName).string(), &storeError);
  if (!store_) {
    *error = "cannot use save directory '" + saveDir_ + "': " + storeError;
    return false;
  }
  uint64_t seed = options.seed.value_or(
      options.mode == Mode::Headless
          ? 1
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Random::InitState(seed);

  world_ = std::make_unique<engine::World>();
  files_ = std::make_unique<engine::PackagedFiles>(dataPath, world_->mainThread());
  session_ = std::make_unique<game::GameSession>(*world_, *store_, *files_);
  game::RegisterScenes(*world_);
  world_->LoadScene(game::kEntrySceneIndex);
  return true;
}

}  // namespace app
