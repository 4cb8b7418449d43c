#include "app/window/window_app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/game_app.h"
#include "app/input_recording.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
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

// The window's keys of settings.json ("gles"), read with the services' strict reader so a
// mistake there is the same one-line error as anywhere else in the file.
bool ReadWindowSettings(const std::string& saveDir, engine::WindowConfig* config, std::string* error) {
  game::DesktopServicesSetup setup;
  const std::string path = (std::filesystem::path(saveDir) / game::kServicesSettingsFile).string();
  if (!game::ReadServicesSettingsFile(path, &setup, error)) return false;
  config->gles = setup.gles;
  return true;
}
}  // namespace

int RunWindow(const Options& given, const std::string& argv0) {
  Options options = given;
  const bool screenshot = !options.screenshotPath.empty();
  std::string error;
  std::optional<InputReplay> replay;
  if (!LoadReplay(options.replayPath, &options.seed, &replay, &error)) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 2;
  }
  // A level the grid file does not have is refused before a window opens.
  if (options.level && !CheckStartLevel(*options.level, FindDataPath(options.dataPath, argv0), &error)) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 2;
  }
  engine::WindowHost host;
  engine::WindowConfig config;
  if (!ReadWindowSettings(SaveDirectory(options.saveDir), &config, &error)) {
    std::fprintf(stderr, "orerush: %s\n", error.c_str());
    return 2;
  }
  config.gles = config.gles || options.gles;
  if (options.windowWidth > 0) {
    config.width = options.windowWidth;
    config.height = options.windowHeight;
  }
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
  // must outlive the world. A screenshot run stays silent and mixes nothing.
  engine::AudioMixer mixer(44100, 64, /*heard=*/!screenshot);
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

  std::unique_ptr<InputRecorder> recorder;
  if (!options.recordPath.empty()) {
    recorder = InputRecorder::Open(options.recordPath, game.seed(), world, &error);
    if (!recorder) {
      std::fprintf(stderr, "orerush: %s\n", error.c_str());
      return 2;
    }
  }
  // Every way out of the loop ends the recording.
  auto finish = [&](int code) {
    if (recorder && !recorder->Finish(&error)) {
      std::fprintf(stderr, "orerush: %s\n", error.c_str());
      return code == 0 ? 2 : code;
    }
    return code;
  };
  // Recording and replaying step fixed frames (so the run replays), paced to the real clock.
  const bool fixed = StepsFixedFrames(options);
  const auto frameTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(kFixedFrame));
  auto deadline = std::chrono::steady_clock::now();

  // --bot: the autoplayer holds the movement keys (the window still takes the rest).
  std::optional<game::Autoplayer> bot;
  if (options.bot) bot.emplace();

  const double runFor = options.seconds.value_or(kDefaultScreenshotSeconds);
  auto last = std::chrono::steady_clock::now();
  bool running = true;
  bool failed = false;
  bool wasPaused = false;
  double shownAt = 0;
  while (running) {
    const engine::SdlInputMetrics metrics{host.drawableWidth(), host.drawableHeight(), host.pixelScale()};
    // A replay takes its input from the recording only; the window still closes.
    running = host.PollEvents([&](const void* e) {
      if (!replay) engine::FeedSdlEvent(e, input, metrics);
    });
    // The native side was asked to close the application (the back key's exit request).
    if (const auto* services = engine::FindServicesHost(world); services && services->quitRequested()) break;
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // A screenshot run steps fixed frames so the picture does not depend on the machine.
    if (fixed) dt = kFixedFrame;
    if (host.paused() && !screenshot) {
      // The player has left: saves survive a power cut from here on (the store syncs in the
      // background during play, this waits for it once).
      if (!wasPaused) game.store().Sync();
      wasPaused = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      deadline = std::chrono::steady_clock::now();
      continue;  // game time stands still while minimised or unfocused
    }
    wasPaused = false;
    if (fixed && !screenshot) {
      deadline += frameTime;
      const auto now = std::chrono::steady_clock::now();
      if (deadline > now)
        std::this_thread::sleep_until(deadline);
      else if (now - deadline > 5 * frameTime)
        deadline = now;  // a slow machine plays slower rather than rushing to catch up
    }
    ui.SetScreenSize(host.drawableWidth(), host.drawableHeight());
    if (replay) {
      if (replay->frames() && world.time().frameCount >= *replay->frames()) break;  // the recording is over
      replay->FeedFrame(world.time().frameCount, input, nullptr,
                        {float(host.drawableWidth()), float(host.drawableHeight())});
    }
    if (recorder) recorder->BeforeFrame();
    // Colliders changed since the last frame are re-read here, not by whoever queries first.
    engine::PhysicsWorld::Get(world).FlushChanges();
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
      return finish(3);
    }
    if (!failed && screenshot && world.time().time >= runFor) {
      if (!host.SaveScreenshot(options.screenshotPath, &error)) {
        std::fprintf(stderr, "orerush: %s\n", error.c_str());
        return finish(1);
      }
      return finish(0);
    }
  }
  return finish(failed ? 3 : 0);
}

}  // namespace app
