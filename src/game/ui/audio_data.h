// AudioData: a named list of clips and the rule that picks the next one.
//
// Clip choice (ActualClip), in this order:
//   1. randomMode: a uniformly random clip.
//   2. stayInLastClip: the next clip of the list while requests come within
//      timeoutToContinueInTheSameInteraction seconds of real time of each other, staying on
//      the last clip past the end; after a longer pause it starts again at the first.
//   3. otherwise: the next clip, wrapping to the first after the last.
// The chosen index is kept in lastClipPlay and the time in timeOfTheLastAudioGetted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace game {

class AudioData {
 public:
  std::string name;                     // the asset name AudioManager::Play(songKey) looks for
  std::vector<engine::ClipRef> clips;
  bool randomMode = true;
  bool stayInLastClip = true;
  int32_t lastClipPlay = -1;                         // index last handed out; -1 none
  float timeoutToContinueInTheSameInteraction = 0.5f;  // seconds of real time
  double timeOfTheLastAudioGetted = 0;               // real seconds of the last hand-out

  // The clip to play now, by the session world's unscaled (real) time. nullptr, with a
  // warning naming the asset, when there are no clips.
  engine::ClipRef ActualClip();
  // The same at an explicit real time in seconds.
  engine::ClipRef ActualClip(double realNow);
  void ResetIndex() { lastClipPlay = -1; }
};

}  // namespace game
