// A game world with the desktop services stand-in installed on a chosen channel, with
// short ad timings so tests step only a few seconds.
#pragma once

#include <cmath>
#include <vector>

#include "engine/services_host.h"
#include "game/services/desktop_services.h"
#include "game_fixture.h"

namespace game::testing {

inline engine::DesktopServicesSettings FastAds() {
  engine::DesktopServicesSettings s;
  s.loadSeconds = 0.1;
  s.videoSeconds = 1;
  s.splashSeconds = 0.5;
  s.interstitialSeconds = 0.5;
  return s;
}

struct ServicesFixture : GameFixture {
  engine::DesktopServicesHost* host = nullptr;

  explicit ServicesFixture(ChannelType channel = ChannelType::XiaoMi, engine::DesktopServicesSettings s = FastAds()) {
    DesktopServicesSetup setup;
    setup.channel = channel;
    setup.host = std::move(s);
    InstallDesktopServices(*session, setup);
    host = dynamic_cast<engine::DesktopServicesHost*>(engine::FindServicesHost(*world));
  }
  // Steps frames of 1/60 s until `seconds` of real time have passed.
  void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60))); }
  std::vector<int> RequestTypes() const {
    std::vector<int> out;
    for (const auto& r : host->requests()) out.push_back(r.type);
    return out;
  }
};

}  // namespace game::testing
