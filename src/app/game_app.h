// GameApp: one running game — store, packaged files, world and game session — shared by
// the window front end and the headless runner.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/packaged_files.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/core/game_session.h"

namespace app {

// The folder that holds assets/: the option, $ORERUSH_DATA_PATH, next to the program, or
// the source tree it was built from. Empty when none has an assets folder.
std::string FindDataPath(const std::string& option, const std::string& argv0);
// The save folder: the option or the per-user default.
std::string SaveDirectory(const std::string& option);
// Runs that step fixed 1/60 s frames so they replay exactly: headless, screenshots, and
// recording or replaying input.
bool StepsFixedFrames(const Options& options);
// Whether `level` is a level of the grid file under `dataPath` (`--level N`); false with a
// one-line error naming the flag when it is not. A grid file that does not read passes: the
// start-up reports it.
bool CheckStartLevel(int level, const std::string& dataPath, std::string* error);
constexpr float kFixedFrame = 1.f / 60.f;

class GameApp {
 public:
  GameApp() = default;
  ~GameApp();

  // Opens the store and builds the world on the entry scene, with the engine's UI, input
  // and audio systems. Sound goes to `mixer` pulled by `device` (both outlive this object);
  // without them (headless) the app keeps its own silent mixer on a null device. The
  // world's real clock is the steady clock, or simulated frames when StepsFixedFrames. On failure
  // returns false with a one-line error (exit code 2).
  bool Init(const Options& options, const std::string& argv0, std::string* error,
            engine::AudioMixer* mixer = nullptr, engine::AudioDevice* device = nullptr);

  void Frame(float realDeltaSeconds) { world_->Step(realDeltaSeconds); }
  engine::World& world() { return *world_; }
  game::GameSession& session() { return *session_; }
  engine::PackagedFiles& files() { return *files_; }
  engine::KeyValueStore& store() { return *store_; }
  const std::string& saveDir() const { return saveDir_; }
  uint64_t seed() const { return seed_; }
  // The mixer in use (its own when none was given).
  engine::AudioMixer& mixer() { return *mixer_; }

 private:
  std::string saveDir_;
  uint64_t seed_ = 0;
  engine::AudioMixer* mixer_ = nullptr;
  std::unique_ptr<engine::Clock> clock_;  // outlives the world, which reads it
  std::unique_ptr<engine::AudioMixer> ownMixer_;
  std::unique_ptr<engine::AudioDevice> ownDevice_;
  std::unique_ptr<engine::SaveFolderLock> lock_;  // held for the whole run; taken before the store opens
  std::unique_ptr<engine::KeyValueStore> store_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::PackagedFiles> files_;
  std::unique_ptr<game::GameSession> session_;
};

}  // namespace app
