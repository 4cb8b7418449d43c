#include "app/window/window_app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform_services.h"
#include "engine/services_host.h"
#include "engine/ui_system.h"
#include "engine/window_host.h"
#include "game/core/run_report.h"
#include "game/player/autoplayer.h"
#include "game/services/desktop_services.h"
#include "game/ui/error_screen.h"

namespace app {
namespace {
constexpr double kDefaultScreenshotSeconds = 3;
constexpr float kScreenshotFrame = 1.f / 60.f;

// The window's keys of settings.json ("gles"). A file that is missing or not JSON is left to
// the services' reader, which reports it; a window key of the wrong type fails here.
bool ReadWindowSettings(const std::string& saveDir, engine::WindowConfig* config, std::string* error) {
  const std::string path = (std::filesystem::path(saveDir) / game::kServicesSettingsFile).string();
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return true;
  if (auto it = j.find("gles"); it != j.end()) {
    if (!it->is_boolean()) {
      *error = "settings file '" + path + "': \"gles\" must be true or false";
      return false;
    }
    config->gles = it->get<bool>();
  }
  return true;
}
}  // namespace

int RunWindow(const Options& options, const std::string& argv0) {
  const bool screenshot = !options.screenshotPath.empty();
  engine::WindowHost host;
  std::string error;
  engine::WindowConfig config;
  if (!ReadWindowSettings(SaveDirectory(options.saveDir), &config, &error)) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 2;
  }
  config.gles = config.gles || options.gles;
  config.adaptQuality = !screenshot;
  if (!host.Open(config, &error)) {
    std::fprintf(stderr, "orerush: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  auto shaper = engine::CreateTextShaper("", &error);
  if (!shaper) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 1;
  }

  // Sound lives outside the world: the device pulls the mixer from its own thread and both
  // must outlive the world. A screenshot run stays silent.
  engine::AudioMixer mixer;
  std::unique_ptr<engine::AudioDevice> device;
  if (screenshot)
    device = std::make_unique<engine::NullAudioDevice>(mixer);
  else
    device = engine::OpenAudioDevice(mixer);

  GameApp game;
  if (!game.Init(options, argv0, &error, &mixer, device.get())) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 2;
  }
  engine::World& world = game.world();
  engine::UiSystem& ui = *world.GetSystem<engine::UiSystem>();
  engine::Input& input = *world.GetSystem<engine::Input>();
  ui.SetTextShaper(std::move(shaper));

  // --bot: the autoplayer holds the movement keys (the window still takes the rest).
  std::optional<game::Autoplayer> bot;
  if (options.bot) bot.emplace();

  const double runFor = options.seconds.value_or(kDefaultScreenshotSeconds);
  auto last = std::chrono::steady_clock::now();
  bool running = true;
  bool failed = false;
  double shownAt = 0;
  while (running) {
    const engine::SdlInputMetrics metrics{host.drawableWidth(), host.drawableHeight(), host.pixelScale()};
    running = host.PollEvents([&](const void* e) { engine::FeedSdlEvent(e, input, metrics); });
    // The native side was asked to close the application (the back key's exit request).
    if (const auto* services = engine::FindServicesHost(world); services && services->quitRequested()) break;
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // A screenshot run steps fixed frames so the picture does not depend on the machine.
    if (screenshot) dt = kScreenshotFrame;
    if (host.paused() && !screenshot) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;  // game time stands still while minimised or unfocused
    }
    ui.SetScreenSize(host.drawableWidth(), host.drawableHeight());
    if (bot) bot->Tick(world, dt);
    game.Frame(dt);
    const engine::UiDrawList& list = ui.BuildDrawList();
    host.Render(world, &list, &ui.glyphAtlas(), &ui.sprites().texture());

    // Broken data: the game stops and the window says what is wrong until it is closed.
    if (!failed && !game::StartErrors().empty()) {
      failed = true;
      for (const std::string& line : game::StartErrors()) std::fprintf(stderr, "orerush: %s\n", line.c_str());
      world.time().timeScale = 0;
      game::ShowErrorScreen(world, game::StartErrors());
      shownAt = world.time().unscaledTime;
    }
    if (failed && screenshot && world.time().unscaledTime - shownAt >= 0.2) {
      host.SaveScreenshot(options.screenshotPath, &error);
      return 3;
    }
    if (!failed && screenshot && world.time().time >= runFor) {
      if (!host.SaveScreenshot(options.screenshotPath, &error)) {
        std::fprintf(stderr, "orerush: %s\n", error.c_str());
        return 1;
      }
      return 0;
    }
  }
  return failed ? 3 : 0;
}

}  // namespace app
