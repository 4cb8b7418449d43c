#include "app/headless.h"

#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/input_recording.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/ui_system.h"
#include "engine/services_host.h"
#include "engine/store.h"
#include "game/core/run_report.h"
#include "game/map/map_controller.h"
#include "game/player/autoplayer.h"

namespace app {

namespace {
namespace fs = std::filesystem;
constexpr float kFrame = kFixedFrame;
constexpr double kDefaultSeconds = 10;

// The report is written when the run ends: find out before it starts whether it can be,
// so a long run does not end in an error. Leaves an existing file as it is.
bool CanWriteReport(const std::string& path, const std::string& saveDir, std::string* error) {
  const std::string cannot = "cannot write report '" + path + "'";
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) {
    *error = cannot + ": it is a folder";
    return false;
  }
  // A link to nowhere is kept: the probe below must only ever remove a file it made.
  const bool existed = fs::exists(fs::symlink_status(path, ec));
  if (!existed) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    // The run makes the save folder: a report inside it is fine.
    auto same = [](const fs::path& a, const fs::path& b) {
      return (fs::absolute(a) / "").lexically_normal() == (fs::absolute(b) / "").lexically_normal();
    };
    if (!fs::exists(folder, ec) && same(folder, saveDir)) return true;
    if (!fs::is_directory(folder, ec)) {
      *error = cannot + ": no folder '" + folder.string() + "'";
      return false;
    }
  }
  errno = 0;
  std::ofstream probe(path, std::ios::app);
  if (!probe) {
    *error = cannot + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  probe.close();
  if (!existed) fs::remove(path, ec);
  return true;
}
}  // namespace

int RunHeadless(const Options& given, const std::string& argv0) {
  Options options = given;
  std::string error;
  std::optional<InputReplay> replay;
  if (!LoadReplay(options.replayPath, &options.seed, &replay, &error)) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 2;
  }
  if (!options.reportPath.empty() && !CanWriteReport(options.reportPath, SaveDirectory(options.saveDir), &error)) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 2;
  }
  GameApp game;
  if (!game.Init(options, argv0, &error)) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 2;
  }
  // A replay runs as long as the recorded run unless told otherwise.
  const std::optional<uint64_t> recorded = replay ? replay->frames() : std::nullopt;
  const uint64_t frames = options.frames.value_or(
      options.seconds || !recorded
          ? static_cast<uint64_t>(std::llround(options.seconds.value_or(kDefaultSeconds) / kFrame))
          : *recorded);

  std::unique_ptr<InputRecorder> recorder;
  if (!options.recordPath.empty()) {
    recorder = InputRecorder::Open(options.recordPath, game.seed(), game.world(), &error);
    if (!recorder) {
      std::fprintf(stderr, "orerush: %s\n", error.c_str());
      return 2;
    }
  }
  engine::Input& input = *game.world().GetSystem<engine::Input>();
  engine::UiSystem* ui = game.world().GetSystem<engine::UiSystem>();

  std::optional<game::Autoplayer> bot;
  if (options.bot) bot.emplace();
  auto start = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < frames; ++i) {
    game.files().WaitUntilPosted();  // file reads land in the next frame, as on a slow machine
    if (recorder) recorder->BeforeFrame();
    if (replay) replay->FeedFrame(game.world().time().frameCount, input, ui);
    // Colliders changed since the last frame are re-read here, not by whoever queries first.
    engine::PhysicsWorld::Get(game.world()).FlushChanges();
    if (bot) bot->Tick(game.world(), kFrame);
    game.Frame(kFrame);
    // The native side was asked to close the application (its exit request).
    if (const auto* host = engine::FindServicesHost(game.world()); host && host->quitRequested()) break;
    // Broken content: stop before the game starts on it.
    if (!game::StartErrors().empty()) break;
    if (options.untilNextLevel && game::MapController::Instantce().levels_cleared > 0) break;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  game::RunStats stats;
  stats.frames = game.world().time().frameCount;
  stats.sim_seconds = game.world().time().time;
  stats.wall_seconds = wall;
  for (const std::string& line : game::StartErrors()) {
    std::fprintf(stderr, "orerush: %s\n", line.c_str());
    stats.error += (stats.error.empty() ? "" : "\n") + line;
  }
  // Progress that did not reach the disk is an error of the run, not a line in a log.
  const int failedSaves = game::SaveFailureCount();
  if (failedSaves > 0) {
    const std::string line = "progress could not be saved (" + std::to_string(failedSaves) +
                             " failed writes; the first: " + game::FirstSaveFailure() + ")";
    std::fprintf(stderr, "orerush: %s\n", line.c_str());
    stats.error += (stats.error.empty() ? "" : "\n") + line;
  }
  nlohmann::ordered_json report = game::BuildRunReport(stats);
  // Nobody hears a headless run: its sources are tracked, nothing is mixed.
  report["audio_playing"] = game.mixer().playingCount();
  report["audio_mixed_frames"] = game.mixer().mixedFrames();
  if (recorder && !recorder->Finish(&error)) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 2;
  }
  if (!options.reportPath.empty()) {
    std::ofstream out(options.reportPath);
    out << report.dump(2) << "\n";
    out.close();  // a full disk shows only when the buffer is flushed
    if (out.fail()) {
      std::fprintf(stderr, "orerush: cannot write report '%s'\n", options.reportPath.c_str());
      return 4;
    }
  }
  if (!game::StartErrors().empty()) return 3;
  return failedSaves > 0 ? 4 : 0;
}

int RunStoreDump(const Options& options) {
  std::string dir = SaveDirectory(options.saveDir);
  fs::path file = fs::path(dir) / engine::KeyValueStore::kFileName;
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  std::error_code ec;
  // Opening would make an empty store: a folder without one is named, not shown as "{}".
  if (!fs::exists(dir, ec)) {
    std::fprintf(stderr, "orerush: no save directory '%s'\n", dir.c_str());
    return 2;
  }
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "orerush: save directory '%s' is not a directory\n", dir.c_str());
    return 2;
  }
  if (!fs::exists(file, ec)) {
    std::fprintf(stderr, "orerush: no store in save directory '%s'\n", dir.c_str());
    return 2;
  }
  std::string error;
  auto store = engine::KeyValueStore::Open(file.string(), &error);
  if (!store) {
    std::fprintf(stderr, "orerush: cannot read save directory '%s': %s\n", dir.c_str(), error.c_str());
    return 2;
  }
  for (const auto& e : store->All()) {
    using Kind = engine::KeyValueStore::Entry::Kind;
    if (e.kind == Kind::Int)
      out[e.key] = e.integer;
    else if (e.kind == Kind::Float)
      out[e.key] = e.real;
    else
      out[e.key] = e.text;
  }
  std::cout << out.dump(2) << "\n";
  return 0;
}

}  // namespace app
