// AdController: rewarded videos for the game's reward buttons (lazily created singleton).
#pragma once

#include <functional>

namespace game {

class AdController {
 public:
  static AdController& Instantce();
  void onSetUp() {}  // exists for symmetry; the start-up only creates the instance

  // Asks for a rewarded video. rewardCallBack(true) runs once it was watched to the reward,
  // rewardCallBack(false) when it failed; it is not called when no video could start (no
  // network or no ad: a toast says so). A newer request replaces a pending callback, so the
  // result of a video already playing goes to the newest requester. Each callback runs at
  // most once.
  void PlayRewardAd(std::function<void(bool)> rewardCallBack);

  std::function<void(bool)> rewardCallBack;

 private:
  void Finish(bool rewarded);
};

}  // namespace game
