/*
 * Starts a run from the entry scene. The first instance publishes itself through SessionRef, fills
 * the adapter's login and start handlers, asks for the splash and arms the delayed load of the
 * game scene. A later instance only re-arms that load on the kept one and destroys its own object.
 */
#include "game/services/first_in.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/scenes.h"
#include "game/services/quix_sdk_manager.h"
#include "game/services/session_ref.h"

namespace game {

void FirstIn::Awake() {
  auto& ref = SessionRef<FirstIn>::Of();
  if (FirstIn* kept = ref.Get(); kept && kept != this) {
    kept->ScheduleGameScene();
    world().Destroy(gameObject());
    return;
  }
  ref = this;
  if (!transform().parent()) world().DontDestroyOnLoad(gameObject());

  InstallHandlers();
  QuixSDKManager* sdk = QuixSDKManager::Instance();
  // The flag is set before the request, so a later pass through here finds it set and asks for no
  // second splash.
  if (!sdk->IsLogin && !sdk->IsShowLogin) {
    sdk->IsShowLogin = true;
    sdk->ShowSplash();
  }
  ScheduleGameScene();
}

void FirstIn::InstallHandlers() {
  // The handlers capture nothing: the adapter holds them, so they stay usable even after this
  // component is gone.
  QuixSDKInterface& a = QuixSDKManager::Instance()->adapter();
  a.OnInitSDKSuccessful = [] { engine::Log("[FirstIn] native SDK started"); };
  a.OnInitSDKFail = [] { engine::LogWarning("[FirstIn] native SDK failed to start"); };
  a.OnLoginSuccess = [] {
    engine::Log("[FirstIn] logged in");
    QuixSDKManager::Instance()->submitExtraData(QUIXUserExtraData::Placeholder());
  };
  a.OnLoginFail = [] { engine::LogWarning("[FirstIn] login failed"); };
  a.OnLoginOut = [] { engine::Log("[FirstIn] logged out"); };
}

void FirstIn::ScheduleGameScene() {
  Invoke("LoadGame", kGameSceneDelay, [this] { world().LoadScene(kGameSceneIndex); });
}

}  // namespace game
