// AudioListPlayer: plays the clips of an AudioData on its object's audio source, for sounds
// bound to a scene object.
#pragma once

#include <memory>

#include "engine/audio.h"
#include "engine/component.h"
#include "game/ui/audio_data.h"

namespace game {

class AudioListPlayer : public engine::Component {
 public:
  std::shared_ptr<AudioData> audioData;           // shared asset; set before Start
  engine::WeakRef<engine::AudioSource> audioSource;  // its own object's source (added if none)

  // Logs an error when no AudioData is assigned; takes (or adds) the object's source.
  void Start() override;
  // Plays the chosen clip once with the source's volume and pitch. Earlier sounds keep
  // playing (they overlap). Without an AudioData it logs an error and plays nothing.
  void PlayFromList();

 private:
  engine::AudioSource& Source();
};

}  // namespace game
