// QuixReceive: where the native side's messages arrive (the scene object "QuixReceive",
// created with QuixSDKManager and kept across scene loads).
//
// Each message is one JSON object as text, {"type": N, "msg": "..."}, handed over on the
// main thread. Handled types: 0 InitSDKSuccessful, 1 InitSDKFail, 2 LoginSuccess, 3 LoginFail,
// 7 onResult (msg: a result code, to OnRewardVideo then OnIntersClose), 9 LogOut,
// 14 onAdResult (msg: an ad status, to the status handler of its adType 1..5). Everything
// else, and everything malformed, is logged and dropped.
#pragma once

#include <string>

#include "engine/component.h"
#include "game/services/quix_message.h"

namespace game {

class QuixSDKManager;

class QuixReceive : public engine::Component {
 public:
  // Becomes the receiver of the world's services host (if any).
  void Awake() override;
  void OnDestroy() override;

  // One native message; any text is accepted.
  void recieveMessageFromAndroid(const std::string& message);

  // Runs the handling of an already read message on `manager`'s adapter.
  static void Dispatch(const QuixMessage& message, QuixSDKManager& manager);
};

}  // namespace game
