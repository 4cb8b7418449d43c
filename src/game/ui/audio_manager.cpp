/*
 * Turns names, lists and bare clips into a single clip, then passes it to PlayOnPool, which owns
 * the choice and reuse of sources. isEnabled is tested before ActualClip is called, so a muted
 * request does not advance an AudioData's sequence.
 */
#include "game/ui/audio_manager.h"

#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {

// Linear search that skips null entries; when two entries share a name, the first one wins.
AudioData* AudioManager::Find(const std::string& songKey) const {
  for (const auto& d : audioDatas)
    if (d && d->name == songKey) return d.get();
  return nullptr;
}

void AudioManager::Play(const std::string& songKey, float volume, float pitch) {
  if (!isEnabled) return;
  if (AudioData* d = Find(songKey)) PlayOnPool(d->ActualClip(), volume, pitch);
}

void AudioManager::Play(const std::string& songKey) {
  if (!isEnabled) return;
  if (AudioData* d = Find(songKey)) PlayFromList(*d);
}

void AudioManager::PlayFromList(AudioData& audioData) {
  if (isEnabled) PlayOnPool(audioData.ActualClip(), 1, defaultPitch);
}

void AudioManager::PlayFromList(AudioData& audioData, float pitch) {
  if (isEnabled) PlayOnPool(audioData.ActualClip(), 1, pitch);
}

void AudioManager::Play(engine::ClipRef clip) {
  if (isEnabled) PlayOnPool(std::move(clip), 1, defaultPitch);
}

void AudioManager::PlayButton() { Play(buttonSound); }

// A null clip leaves before the pool is touched, so it uses up no slot and lastIndex_ keeps its
// value.
void AudioManager::PlayOnPool(engine::ClipRef clip, float volume, float pitch) {
  if (!clip) return;
  // A negative count would wrap to a huge size_t, so it is taken as 0.
  const size_t index = static_cast<size_t>(instancedCount < 0 ? 0 : instancedCount);
  if (audiosSources.size() <= index) audiosSources.resize(index + 1);
  engine::AudioSource* source = audiosSources[index].Get();
  if (!source) {
    // A pooled source that is gone (or never was) is made again.
    engine::World& world = GameSession::Current().world();
    engine::GameObject& obj = world.CreateObject("Basic Audio Source");
    world.DontDestroyOnLoad(obj);
    source = &obj.AddComponent<engine::AudioSource>();
    audiosSources[index] = source;
  }
  // Defaults first: a pooled source keeps whatever the previous request left on it.
  source->SetPitch(defaultPitch);
  source->SetVolume(1);
  source->SetVolume(volume);
  source->SetPitch(pitch);
  source->SetLoop(false);
  source->SetClip(std::move(clip));
  source->Play();
  lastIndex_ = static_cast<int>(index);
  const int32_t limit = instancedLimit > 0 ? instancedLimit : 1;  // a bad limit must not grow the pool
  // With a limit of 1 the indices run 0, 1, 1, ...: after index 1 the count is 2, which drops back
  // to 1.
  instancedCount = static_cast<int32_t>(index) + 1;
  if (instancedCount > limit) instancedCount -= limit;
}

}  // namespace game
