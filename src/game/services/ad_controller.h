// AdController: rewarded videos for the game's reward buttons.
#pragma once

#include <functional>

namespace game {

class AdController {
 public:
  static AdController& Instantce();
  void onSetUp() {}  // exists for symmetry; the start-up only creates the instance

  std::function<void(bool)> rewardCallBack;
};

}  // namespace game
