// The SDL audio device: pulls the mixer from SDL's audio thread.
#include <SDL.h>

#include "engine/log.h"
#include "engine/platform_services.h"

namespace engine {
namespace {

class SdlAudioDevice final : public AudioDevice {
 public:
  explicit SdlAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}
  ~SdlAudioDevice() override {
    // Closing waits for a running callback, so the mixer is not touched after this.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Fail(std::string("SDL audio is unavailable: ") + SDL_GetError());
      return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // ~23 ms at 44.1 kHz: low enough for hits, safe against underruns
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware wants behind the callback.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
      Fail(std::string("no audio output device could be opened: ") + SDL_GetError());
      return false;
    }
    name_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "sdl";
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  bool isOpen() const override { return device_ != 0; }
  const char* name() const override { return name_.c_str(); }

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    // The mixer takes its own lock; main-thread calls never wait longer than one Mix.
    self->mixer_.Mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
  }

  static void Fail(const std::string& why) {
    static bool logged = false;
    if (logged) return;
    logged = true;
    LogWarning("audio: " + why + "; the game runs silent");
  }

  AudioMixer& mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  std::string name_ = "closed";
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(AudioMixer& mixer) {
  auto dev = std::make_unique<SdlAudioDevice>(mixer);
  dev->Open();
  return dev;
}

}  // namespace engine
