#include "app/headless.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "engine/services_host.h"
#include "engine/store.h"
#include "game/core/run_report.h"
#include "game/player/autoplayer.h"

namespace app {

namespace {
constexpr float kFrame = 1.f / 60.f;
constexpr double kDefaultSeconds = 10;
}  // namespace

int RunHeadless(const Options& options, const std::string& argv0) {
  GameApp game;
  std::string error;
  if (!game.Init(options, argv0, &error)) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 2;
  }
  const uint64_t frames = options.frames.value_or(
      static_cast<uint64_t>(std::llround(options.seconds.value_or(kDefaultSeconds) / kFrame)));

  std::optional<game::Autoplayer> bot;
  if (options.bot) bot.emplace();
  auto start = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < frames; ++i) {
    game.files().WaitUntilPosted();  // file reads land in the next frame, as on a slow machine
    if (bot) bot->Tick(game.world(), kFrame);
    game.Frame(kFrame);
    // The native side was asked to close the application (its exit request).
    if (const auto* host = engine::FindServicesHost(game.world()); host && host->quitRequested()) break;
    // Broken content: stop before the game starts on it.
    if (!game::StartErrors().empty()) break;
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
  nlohmann::ordered_json report = game::BuildRunReport(stats);
  if (!options.reportPath.empty()) {
    std::ofstream out(options.reportPath);
    out << report.dump(2) << "\n";
    if (!out) {
      std::fprintf(stderr, "orerush: cannot write report '%s'\n", options.reportPath.c_str());
      return 2;
    }
  }
  return stats.error.empty() ? 0 : 3;
}

int RunStoreDump(const Options& options) {
  std::string dir = SaveDirectory(options.saveDir);
  std::filesystem::path file = std::filesystem::path(dir) / engine::KeyValueStore::kFileName;
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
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
  } else if (!std::filesystem::is_directory(dir, ec) && std::filesystem::exists(dir, ec)) {
    std::fprintf(stderr, "orerush: save directory '%s' is not a directory\n", dir.c_str());
    return 2;
  }
  std::cout << out.dump(2) << "\n";
  return 0;
}

}  // namespace app
