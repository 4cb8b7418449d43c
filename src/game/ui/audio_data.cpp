/*
 * Hands out one clip per request and remembers its index and time, so each successful request
 * affects the next choice.
 */
#include "game/ui/audio_data.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {

engine::ClipRef AudioData::ActualClip() { return ActualClip(GameSession::Current().world().time().unscaledTime); }

engine::ClipRef AudioData::ActualClip(double realNow) {
  const int count = static_cast<int>(clips.size());
  if (count == 0) {
    engine::LogWarning("[AudioData] \"" + name + "\" has no clips");
    return nullptr;
  }
  int index;
  if (randomMode) {
    index = engine::Random::Range(0, count);
  } else if (stayInLastClip) {
    if (realNow - timeOfTheLastAudioGetted > timeoutToContinueInTheSameInteraction) {
      lastClipPlay = -1;
      index = 0;
    } else {
      index = lastClipPlay + 1;  // past the end the clamp below keeps the last clip
    }
  } else {
    // With three clips, -1 gives 0 and 2 gives 3 % 3 = 0.
    index = (lastClipPlay + 1) % count;
  }
  index = std::clamp(index, 0, count - 1);
  // Random picks are stored too, so turning randomMode off carries on from the last random clip.
  lastClipPlay = index;
  timeOfTheLastAudioGetted = realNow;
  return clips[static_cast<size_t>(index)];
}

}  // namespace game
