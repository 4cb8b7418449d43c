#include "game/services/ad_controller.h"

#include "game/core/game_session.h"
#include "game/services/quix_sdk_manager.h"

namespace game {

AdController& AdController::Instantce() { return GameSession::Current().Singleton<AdController>(); }

void AdController::PlayRewardAd(std::function<void(bool)> callBack) {
  rewardCallBack = std::move(callBack);
  QuixSDKManager* sdk = QuixSDKManager::Instance();
  const bool requested = sdk->ShowReward([] { Instantce().Finish(true); }, [] { Instantce().Finish(false); });
  // Nothing will answer a request that never started, unless an earlier video is still
  // playing: its result is this requester's now.
  if (!requested && !sdk->videoHoldsTime()) rewardCallBack = nullptr;
}

void AdController::Finish(bool rewarded) {
  // Taken out first: a duplicated result message must not pay twice, and the callback may
  // ask for the next video.
  auto callBack = std::move(rewardCallBack);
  rewardCallBack = nullptr;
  if (callBack) callBack(rewarded);
}

}  // namespace game
