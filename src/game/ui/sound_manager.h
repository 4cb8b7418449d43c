// SoundManager: the game's background music and sound effects, one audio source per
// AudioTag, gated by GameData.sound_on.
//
// Creation (Awake) publishes Instantce(), makes one child object with an audio source per
// clip of sound_clip_list (named after the tag) and starts the music. sound_clip_list is
// read at creation: to bind clips of your own, add the component to an inactive object,
// fill the list, then activate it. Left empty it gets the game's synthesised set.
// Needs an engine::AudioSystem in the world to be heard (without one it stays silent).
#pragma once

#include <map>

#include "engine/audio.h"
#include "engine/component.h"
#include "game/core/enums.h"
#include "game/core/ordered_map.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  // The scene's SoundManager, or nullptr when there is none.
  static SoundManager* Instantce();

  OrderedMap<AudioTag, engine::ClipRef> sound_clip_list;
  std::map<AudioTag, engine::WeakRef<engine::AudioSource>> sound_source_list;

  // When sound is on and the tag has a source: plays its clip from the start. A tag played
  // again restarts its clip instead of layering a second copy.
  void PlayAudioByTag(AudioTag audioTag);
  // When sound is on: the music loops (a playing track carries on).
  void PlayBgm();
  // Stops the music whatever the setting.
  void StopBgm();
  // Vibration: the setting exists (GameData.shake_on) but nothing vibrates on desktop.
  void PlayVibrator(float /*time*/) {}

  // The clips the game uses when none are bound: one synthesised clip per tag.
  static void FillDefaultClips(OrderedMap<AudioTag, engine::ClipRef>& list, int sampleRate, bool heard = true);

  void Awake() override;

 private:
  bool SoundOn(bool atCreation) const;
  void StartBgm();
};

}  // namespace game
