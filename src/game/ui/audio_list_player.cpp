/*
 * Plays one clip per call as an overlapping voice: the shared AudioData picks the clip, and the
 * object's source supplies only volume and pitch.
 */
#include "game/ui/audio_list_player.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace game {

void AudioListPlayer::Start() {
  if (!audioData) engine::LogError("[AudioListPlayer] \"" + gameObject().name() + "\" has no AudioData");
  Source();
}

// Tries the cached reference, then the object's component, and adds a source only when both fail.
engine::AudioSource& AudioListPlayer::Source() {
  if (engine::AudioSource* s = audioSource.Get()) return *s;
  engine::AudioSource* s = GetComponent<engine::AudioSource>();
  if (!s) s = &gameObject().AddComponent<engine::AudioSource>();
  audioSource = s;
  return *s;
}

void AudioListPlayer::PlayFromList() {
  if (!audioData) {
    engine::LogError("[AudioListPlayer] \"" + gameObject().name() + "\" cannot play: no AudioData");
    return;
  }
  engine::ClipRef clip = audioData->ActualClip();
  // ActualClip has already logged an empty list.
  if (!clip) return;
  engine::AudioSource& source = Source();
  // A one-shot voice, so a second sound does not cut off the first.
  if (auto* audio = world().GetSystem<engine::AudioSystem>())
    audio->mixer().PlayOneShot(std::move(clip), source.volume(), source.pitch());
}

}  // namespace game
