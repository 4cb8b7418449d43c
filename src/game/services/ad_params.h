// AdParams: one ad status message of the native side (message type 14), and AdActions:
// the optional actions a show request runs for the statuses of its own ad type.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/services_host.h"

namespace game {

struct AdParams {
  std::string platform = "android";
  std::string adCode;
  int32_t adSource = 0;
  int32_t adType = 0;    // 1 splash, 2 banner, 3 interstitial, 4 video, 5 native, 6 float icon
  int32_t adStatus = 0;  // 500 load ... 510 skipped (engine::native::kLoad ...)
  std::string msg;       // the native side's error text
};

// Every action may be empty (the game passes none).
struct AdActions {
  std::function<void()> onLoad;      // 500
  std::function<void()> onLoaded;    // 501
  std::function<void()> onLoadFail;  // 502
  std::function<void()> onShow;      // 503
  std::function<void()> onShown;     // 504
  std::function<void()> onShowFail;  // 505
  std::function<void()> onClick;     // 506
  std::function<void()> onClose;     // 507
  std::function<void()> onRewarded;  // 509

  // Runs the action of `p.adStatus` when `p.adType` is `adType`.
  void Run(const AdParams& p, int adType) const;
};

}  // namespace game
