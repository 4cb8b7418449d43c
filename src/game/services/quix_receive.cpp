/*
 * Receives native messages from the services host and turns them into handler calls on the
 * manager's adapter. Awake registers a callback with the host, which passes each text to
 * recieveMessageFromAndroid for parsing and logging. Dispatch then picks the handler by message
 * type, and for ad statuses by ad type as well. Login messages also change the manager's IsLogin.
 */
#include "game/services/quix_receive.h"

#include "engine/log.h"
#include "engine/services_host.h"
#include "engine/world.h"
#include "game/services/quix_sdk_manager.h"

namespace game {
namespace {

// A log-safe excerpt of outside text: short, control bytes shown as '?'.
std::string Excerpt(std::string_view text) {
  // The limit counts bytes, so a cut can fall inside a multi-byte character. The unsigned cast in
  // the loop matters: where char is signed, bytes from 0x80 up would be negative and all turn into
  // '?'.
  constexpr size_t kMax = 120;
  std::string out(text.substr(0, kMax));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  if (text.size() > kMax) out += "...";
  return out;
}

}  // namespace

void QuixReceive::Awake() {
  engine::ServicesHost* host = engine::FindServicesHost(world());
  if (!host) {
    engine::Log("[QuixReceive] no native services host: nothing will arrive");
    return;
  }
  // The host keeps this callback, which may outlive the component; the weak reference lets it
  // notice that and drop the message rather than call a destroyed object.
  engine::WeakRef<QuixReceive> self(this);
  host->SetReceiver([self](const std::string& message) {
    if (QuixReceive* r = self.Get())
      r->recieveMessageFromAndroid(message);
    else
      engine::LogWarning("[QuixReceive] gone; native message dropped");
  });
}

void QuixReceive::OnDestroy() {
  if (engine::ServicesHost* host = engine::FindServicesHost(world())) host->SetReceiver(nullptr);
}

void QuixReceive::recieveMessageFromAndroid(const std::string& message) {
  std::string why;
  auto parsed = ParseQuixMessage(message, &why);
  if (!parsed) {
    engine::LogWarning("[QuixReceive] native message dropped (" + why + "): " + Excerpt(message));
    return;
  }
  // A message can be usable and still carry a complaint, such as a `msg` of the wrong kind. It is
  // logged and handling goes on.
  if (!why.empty())
    engine::LogWarning("[QuixReceive] native message type " + std::to_string(parsed->type) + ": " + why);
  QuixSDKManager* manager = QuixSDKManager::Existing();
  if (!manager) {
    engine::LogWarning("[QuixReceive] no QuixSDKManager; native message dropped");
    return;
  }
  Dispatch(*parsed, *manager);
}

// Handlers that are not installed are skipped, because Fire tests its copy before calling it.
void QuixReceive::Dispatch(const QuixMessage& m, QuixSDKManager& manager) {
  namespace native = engine::native;
  QuixSDKInterface& a = manager.adapter();
  switch (m.type) {
    case native::kInitSDKSuccessful: QuixSDKInterface::Fire(a.OnInitSDKSuccessful); return;
    case native::kInitSDKFail: QuixSDKInterface::Fire(a.OnInitSDKFail); return;
    case native::kLoginSuccess:
      // The state changes before the handler runs, so a handler that reads IsLogin sees the new
      // value. Logging out below keeps the same order.
      manager.IsLogin = true;
      QuixSDKInterface::Fire(a.OnLoginSuccess);
      return;
    case native::kLoginFail: QuixSDKInterface::Fire(a.OnLoginFail); return;
    case native::kOnResult:
      // Nothing here tells which ad the result code belongs to, so both handlers get the same
      // text, the reward one first.
      QuixSDKInterface::Fire(a.OnRewardVideo, m.msg);
      QuixSDKInterface::Fire(a.OnIntersClose, m.msg);
      return;
    case native::kLogOut:
      manager.IsLogin = false;
      QuixSDKInterface::Fire(a.OnLoginOut);
      return;
    case native::kOnAdResult: {
      std::string why;
      // A status that cannot be read comes back with the default ad type, matches no case below
      // and ends in the default branch: one warning, then the drop is logged.
      AdParams p = ParseAdParams(m.msg, &why);
      if (!why.empty()) engine::LogWarning("[QuixReceive] ad status: " + why + ": " + Excerpt(m.msg));
      switch (p.adType) {
        case native::kAdSplash: QuixSDKInterface::Fire(a.OnSplashResult, p); return;
        case native::kAdBanner: QuixSDKInterface::Fire(a.OnBannerResult, p); return;
        case native::kAdInters: QuixSDKInterface::Fire(a.OnIntersResult, p); return;
        case native::kAdVideo: QuixSDKInterface::Fire(a.OnVideoResult, p); return;
        case native::kAdNative: QuixSDKInterface::Fire(a.OnNativeResult, p); return;
        default:
          engine::Log("[QuixReceive] ad status of ad type " + std::to_string(p.adType) + " not handled; dropped");
          return;
      }
    }
    default:
      engine::Log("[QuixReceive] native message type " + std::to_string(m.type) + " not used; dropped");
      return;
  }
}

}  // namespace game
