// Audio: clips, the mixer, devices, the synthesiser and the AudioSource component.
//
//   AudioClip       PCM samples (float, interleaved, 1 or 2 channels) at a sample rate
//   AudioMixer      sources (clip, loop, volume, pitch) mixed into stereo float frames; a
//                   mixer nobody hears only moves its sources on (no samples are made)
//   AudioDevice     what pulls the mixer: the SDL device (window app) or NullAudioDevice
//   Synthesize      procedural clips made at start-up (no audio files ship); for a mixer
//                   nobody hears, clips of the same length without samples
//   AudioSystem     world system giving components the mixer and pumping a null device
//   AudioSource     component owning one mixer source; Play restarts instead of layering
//
// Threads: every AudioMixer member may be called from any thread; calls are serialised by
// the mixer's own lock, which Mix (the device thread) takes as well. Clips are shared and
// immutable, so a clip stays alive while a source plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/world.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;            // 1 or 2
  std::vector<float> samples;  // frames * channels, -1..1
  int length = 0;              // frames of a clip made without samples (nobody hears it)
  int frames() const { return samples.empty() ? length : channels > 0 ? int(samples.size()) / channels : 0; }
  double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0; }
};
using ClipRef = std::shared_ptr<const AudioClip>;

// Packs a slot index and a generation; 0 is no source. A destroyed source's id goes stale.
using AudioSourceId = uint32_t;

class AudioMixer {
 public:
  // `heard` false: nothing listens (headless, screenshots); sources are tracked and moved
  // on in time the same way, but no samples are mixed or synthesised for it.
  explicit AudioMixer(int sampleRate = 44100, int maxSources = 64, bool heard = true);
  int sampleRate() const { return sampleRate_; }
  bool heard() const { return heard_; }

  // A stopped source with no clip; 0 (logged once) when all are in use.
  AudioSourceId CreateSource();
  void DestroySource(AudioSourceId id);
  // Setting a clip stops the source. Calls on a stale id do nothing.
  void SetClip(AudioSourceId id, ClipRef clip);
  void SetLoop(AudioSourceId id, bool loop);
  void SetVolume(AudioSourceId id, float volume);  // >= 0, linear
  void SetPitch(AudioSourceId id, float pitch);    // > 0; 2 plays twice as fast, an octave up
  // Starts the clip from the beginning; a playing source restarts (it never layers).
  void Play(AudioSourceId id);
  void Stop(AudioSourceId id);
  bool IsPlaying(AudioSourceId id) const;
  // Playback position in clip frames (fractional), 0 when stopped.
  double Position(AudioSourceId id) const;

  // A fire-and-forget voice from the same pool, freed when it ends.
  void PlayOneShot(ClipRef clip, float volume = 1, float pitch = 1);

  void SetMasterVolume(float v);
  float masterVolume() const;
  int playingCount() const;

  // Writes `frames` stereo frames (interleaved L R) to `out`, overwriting it, and advances
  // every playing source. Output is clamped to -1..1. Allocates nothing.
  void Mix(float* stereoOut, int frames);
  // Moves every playing source on by `frames` output frames, as Mix would, without making
  // a sample: ended sources stop and one-shots free their slots.
  void Advance(int frames);
  // Output frames Mix has written so far.
  uint64_t mixedFrames() const;

 private:
  struct Source {
    uint16_t generation = 1;
    bool used = false, playing = false, loop = false, oneShot = false;
    float volume = 1, pitch = 1;
    double pos = 0;
    ClipRef clip;
  };
  Source* Get(AudioSourceId id);
  const Source* Get(AudioSourceId id) const;
  AudioSourceId Allocate();
  // Moves s on by `frames` output frames without reading samples.
  void Skip(Source& s, int frames);

  const int sampleRate_;
  const bool heard_;
  uint64_t mixedFrames_ = 0;
  mutable std::mutex mutex_;
  std::vector<Source> sources_;
  float master_ = 1;
  bool warnedFull_ = false;
};

// Something that pulls the mixer. Advance is for devices without a clock of their own.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool isOpen() const = 0;
  virtual const char* name() const = 0;
  // Called once per frame with the real frame time; real devices ignore it.
  virtual void Advance(double /*seconds*/) {}
};

// No sound, but sources advance in real time as if heard, so IsPlaying means the same as
// with a device (headless runs). Nothing is mixed: the sources are only moved on.
class NullAudioDevice : public AudioDevice {
 public:
  explicit NullAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}
  bool isOpen() const override { return true; }
  const char* name() const override { return "null"; }
  void Advance(double seconds) override;

 private:
  AudioMixer& mixer_;
  double owed_ = 0;  // frames not yet played (fractions carry over)
};

// Procedural clips. Each is deterministic for a sample rate.
enum class SynthSound {
  Blip,            // short bright blip
  Thud,            // short low thud with a click on top
  RisingArpeggio,  // three quick rising notes
  Explosion,       // noise burst with a falling rumble
  Warble,          // wobbling tone
  Chime,           // sparkly bell shimmer
  CheerfulLoop,    // a few bars of a bouncy tune; loops seamlessly
};
// withSamples false: the clip's name, rate and length only (for a mixer nobody hears).
ClipRef Synthesize(SynthSound sound, int sampleRate = 44100, bool withSamples = true);

// Hands the mixer to components; pumps `device` (if any) once per frame.
// The mixer and the device must outlive the world.
class AudioSystem : public WorldSystem {
 public:
  AudioSystem(World& world, AudioMixer& mixer, AudioDevice* device = nullptr)
      : world_(world), mixer_(mixer), device_(device) {}
  AudioMixer& mixer() { return mixer_; }
  void LateStep() override;

 private:
  World& world_;
  AudioMixer& mixer_;
  AudioDevice* device_;
};

// One mixer source owned by a component. Needs an AudioSystem in the world (without one it
// logs once and stays silent). Disabling the component stops it.
class AudioSource : public Component {
 public:
  ~AudioSource() override;
  void SetClip(ClipRef clip);
  const ClipRef& clip() const { return clip_; }
  void SetLoop(bool on);
  bool loop() const { return loop_; }
  void SetVolume(float v);
  float volume() const { return volume_; }
  void SetPitch(float p);
  float pitch() const { return pitch_; }
  // From the start; restarts when already playing.
  void Play();
  void Stop();
  bool isPlaying() const;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool Ensure();
  AudioMixer* mixer_ = nullptr;
  AudioSourceId id_ = 0;
  ClipRef clip_;
  bool loop_ = false;
  float volume_ = 1, pitch_ = 1;
};

}  // namespace engine
