// AudioManager: one-shot sound effects on a small pool of reused sources, for sounds bound
// by name ("songKey" = an AudioData's name).
//
// A request takes the pooled source at instancedCount (creating "Basic Audio Source" objects,
// kept across scene loads, while the pool is shorter), resets its pitch to defaultPitch and
// its volume to 1, applies the request's volume and pitch, and plays the clip once. Then
// instancedCount rises by one and, once above instancedLimit, drops by instancedLimit: with
// the limit 10 the pool holds 11 sources and cycles 0..10, 1..10, ...
// Nothing plays (and the pool index stays) while isEnabled is false. Main thread; needs a
// game session (the sources live in its world).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "game/ui/audio_data.h"

namespace game {

class AudioManager {
 public:
  std::vector<engine::WeakRef<engine::AudioSource>> audiosSources;
  std::string SFXGroup;  // the mixer group's name; the engine mixes every source on one bus
  float defaultPitch = 1;
  std::vector<std::shared_ptr<AudioData>> audioDatas;
  int32_t instancedLimit = 10;
  int32_t instancedCount = 0;
  bool isEnabled = true;
  engine::ClipRef buttonSound;

  void Play(const std::string& songKey, float volume, float pitch);
  // The AudioData named songKey; nothing when there is none.
  void Play(const std::string& songKey);
  void PlayFromList(AudioData& audioData);
  void PlayFromList(AudioData& audioData, float pitch);
  void Play(engine::ClipRef clip);
  void PlayButton();
  void SetEnable(bool enabled) { isEnabled = enabled; }

  // The pool index the last request used, -1 before the first (for tests and tools).
  int lastIndex() const { return lastIndex_; }

 private:
  AudioData* Find(const std::string& songKey) const;
  void PlayOnPool(engine::ClipRef clip, float volume, float pitch);

  int lastIndex_ = -1;
};

}  // namespace game
