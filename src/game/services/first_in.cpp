#include "game/services/first_in.h"

#include "engine/world.h"
#include "game/scenes.h"

namespace game {

void FirstIn::Awake() {
  Invoke("LoadGame", kGameSceneDelay, [this] { world().LoadScene(kGameSceneIndex); });
}

}  // namespace game
