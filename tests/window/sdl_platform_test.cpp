// The SDL side of input and audio without a window: events built by hand go through
// FeedSdlEvent; the audio device opens on SDL's dummy driver and pulls the mixer, and a
// driver that cannot open leaves the game silent with one warning.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/log.h"
#include "engine/platform_services.h"
#include "engine/world.h"

namespace engine {
namespace {

class SdlInput : public ::testing::Test {
 protected:
  World world;
  Input& input = world.AddSystem<Input>(world);
  SdlInputMetrics metrics{1500, 2668, 2};

  bool Feed(const SDL_Event& e) { return FeedSdlEvent(&e, input, metrics); }
  static SDL_Event Key(Uint32 type, SDL_Scancode sc, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
};

TEST_F(SdlInput, KeysMapByPositionAndRepeatsAreIgnored) {
  struct Case {
    SDL_Scancode sc;
    engine::Key key;
  } cases[] = {{SDL_SCANCODE_W, Key::W},       {SDL_SCANCODE_D, Key::D},           {SDL_SCANCODE_UP, Key::Up},
               {SDL_SCANCODE_F1, Key::F1},     {SDL_SCANCODE_F8, Key::F8},         {SDL_SCANCODE_F12, Key::F12},
               {SDL_SCANCODE_KP_PLUS, Key::KeypadPlus}, {SDL_SCANCODE_AC_BACK, Key::Back},
               {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_0, Key::Num0},   {SDL_SCANCODE_5, Key::Num5}};
  for (const Case& c : cases) {
    EXPECT_TRUE(Feed(Key(SDL_KEYDOWN, c.sc)));
    EXPECT_TRUE(input.GetKeyDown(c.key)) << int(c.sc);
    Feed(Key(SDL_KEYUP, c.sc));
    EXPECT_TRUE(input.GetKeyUp(c.key)) << int(c.sc);
  }
  world.Step(1 / 60.f);
  Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  world.Step(1 / 60.f);
  Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1));  // auto-repeat: not a new press
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Space));

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(Feed(focus));
  EXPECT_FALSE(input.GetKey(Key::Space));
}

TEST_F(SdlInput, MouseAndFingersBecomePointersInDrawablePixels) {
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  ASSERT_NE(input.FindPointer(0), nullptr);
  EXPECT_EQ(input.FindPointer(0)->position, Vec2(200, 400));  // window points x2 (HiDPI)
  Feed(Mouse(SDL_MOUSEMOTION, 110, 200));
  EXPECT_EQ(input.FindPointer(0)->position, Vec2(220, 400));
  Feed(Mouse(SDL_MOUSEBUTTONUP, 110, 200));
  EXPECT_EQ(input.FindPointer(0), nullptr);

  Feed(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
  Feed(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f));
  const PointerState* a = input.FindPointer(1);
  const PointerState* b = input.FindPointer(2);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->position, Vec2(750, 667));  // normalised x drawable size
  Feed(Finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f));
  EXPECT_EQ(input.FindPointer(1)->position, Vec2(750, 1334));
  Feed(Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
  EXPECT_EQ(input.FindPointer(1), nullptr);
  EXPECT_NE(input.FindPointer(2), nullptr);

  // What SDL mirrors between mouse and touch is dropped, so nothing arrives twice.
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(input.FindPointer(0), nullptr);
  Feed(Finger(SDL_FINGERDOWN, 1, 0.3f, 0.3f, SDL_MOUSE_TOUCHID));
  int held = 0;
  for (int i = 0; i < Input::kMaxPointers; ++i) held += input.pointers()[i].id >= 0;
  EXPECT_EQ(held, 1);

  SDL_Event other{};
  other.type = SDL_USEREVENT;
  EXPECT_FALSE(Feed(other));
}

// SDL reads the driver name when its audio subsystem starts.
struct DriverEnv {
  explicit DriverEnv(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  ~DriverEnv() { unsetenv("SDL_AUDIODRIVER"); }
};

TEST(SdlAudio, NoDeviceMeansSilentWithoutRepeatedWarnings) {
  AudioMixer mixer(22050);
  LogCapture log;
  {
    DriverEnv env("no_such_driver");
    auto dev = OpenAudioDevice(mixer);
    ASSERT_NE(dev, nullptr);
    EXPECT_FALSE(dev->isOpen());
    auto again = OpenAudioDevice(mixer);
    EXPECT_FALSE(again->isOpen());
  }
  int warnings = 0;
  for (auto& l : log.lines()) warnings += l.level == LogLevel::Warning && l.text.find("silent") != std::string::npos;
  // The warning is once per process, so an earlier failed open may already have said it.
  EXPECT_LE(warnings, 1);
}

TEST(SdlAudio, TheDevicePullsTheMixerFromItsThread) {
  AudioMixer mixer(22050);
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = 22050;
  clip->samples.assign(22050, 0.1f);
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, clip);
  mixer.SetLoop(id, true);
  mixer.Play(id);
  DriverEnv env("dummy");
  auto dev = OpenAudioDevice(mixer);
  ASSERT_TRUE(dev->isOpen()) << "SDL's dummy audio driver did not open";
  double pos = 0;
  for (int i = 0; i < 100 && pos == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pos = mixer.Position(id);  // main-thread calls interleave safely with the callback
    mixer.SetVolume(id, 0.5f);
  }
  EXPECT_GT(pos, 0);
  dev.reset();  // closes, waiting out a running callback
  const double stopped = mixer.Position(id);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(mixer.Position(id), stopped);
}

}  // namespace
}  // namespace engine
