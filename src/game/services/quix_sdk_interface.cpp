/*
 * Carries the game's requests to the native services, or answers them on the spot in the build
 * without ads. The native adapter funnels requests through Call and readiness questions through
 * Flag, and both look up the current world's host every time. Their return values speak only of
 * the call itself; ad outcomes arrive later as messages and reach the result handlers.
 * AdActions::Run is the last step there, turning a status into one action.
 */
#include "game/services/quix_sdk_interface.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/services_host.h"
#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {
namespace {

// Looked up per call and not cached, so the answer follows the current session's world. It can be
// null, which Call and Flag both test.
engine::ServicesHost* Host() { return engine::FindServicesHost(GameSession::Current().world()); }

}  // namespace

void AdActions::Run(const AdParams& p, int adType) const {
  // A status of another ad type is ignored, so a set of actions for video does not react to a
  // banner's status.
  if (p.adType != adType) return;
  const std::function<void()>* action = nullptr;
  switch (p.adStatus) {
    case engine::native::kLoad: action = &onLoad; break;
    case engine::native::kLoaded: action = &onLoaded; break;
    case engine::native::kLoadFailed: action = &onLoadFail; break;
    case engine::native::kShow: action = &onShow; break;
    case engine::native::kShown: action = &onShown; break;
    case engine::native::kShowFailed: action = &onShowFail; break;
    case engine::native::kClicked: action = &onClick; break;
    case engine::native::kClosed: action = &onClose; break;
    case engine::native::kRewarded: action = &onRewarded; break;
    // Leaving on an unknown status keeps `action` non-null at the copy below.
    default: return;
  }
  auto copy = *action;  // the action may install a new handler and with it new actions
  if (copy) copy();
}

// --- native-side adapter ---------------------------------------------------------------

bool QuixSDKInterfaceAndroid::Call(int type, const std::string& text) {
  engine::ServicesHost* host = Host();
  if (!host) {
    engine::LogError("[QuixSDKInterfaceAndroid] request " + std::to_string(type) + " failed: no native host");
    return false;
  }
  // The host's own answer is passed on; without a host the request is logged and reported as
  // false.
  return host->Request(type, text);
}

bool QuixSDKInterfaceAndroid::Flag(const char* method) {
  engine::ServicesHost* host = Host();
  if (!host) {
    engine::LogError(std::string("[QuixSDKInterfaceAndroid] ") + method + " failed: no native host");
    return false;
  }
  // An empty answer becomes false, so the caller cannot tell a failed call from an ad that is not
  // ready. Either way it should not count on showing one.
  return host->Query(method).value_or(false);  // the host has logged a failed call
}

// Requests without data send an empty text; the request number alone says what is wanted.
bool QuixSDKInterfaceAndroid::ShowReward() { return Call(engine::native::kShowReward, ""); }
bool QuixSDKInterfaceAndroid::ShowInters() { return Call(engine::native::kShowInters, ""); }
bool QuixSDKInterfaceAndroid::showBigNative() { return Call(engine::native::kShowBigNative, ""); }
bool QuixSDKInterfaceAndroid::hideBigNative() { return Call(engine::native::kHideBigNative, ""); }
bool QuixSDKInterfaceAndroid::ShowBanner(const std::string& msg) { return Call(engine::native::kShowBanner, msg); }
bool QuixSDKInterfaceAndroid::HideBanner() { return Call(engine::native::kHideBanner, ""); }
bool QuixSDKInterfaceAndroid::ShowSplash() { return Call(engine::native::kShowSplash, ""); }
bool QuixSDKInterfaceAndroid::Exit() { return Call(engine::native::kExit, ""); }
bool QuixSDKInterfaceAndroid::getVideoFlag() { return Flag("getVideoFlag"); }
bool QuixSDKInterfaceAndroid::getIntersFlag() { return Flag("getIntersFlag"); }
bool QuixSDKInterfaceAndroid::getBigNativeFlag() { return Flag("getBigNativeFlag"); }

bool QuixSDKInterfaceAndroid::submitExtraData(const QUIXUserExtraData& userExtraData) {
  return Call(engine::native::kSubmitExtraData, userExtraData.ToJson());
}

std::string QuixSDKInterfaceAndroid::EventJson(const std::string& eventId, const std::string& eventData) {
  using Json = nlohmann::ordered_json;
  constexpr auto kReplace = Json::error_handler_t::replace;  // never throw on odd bytes
  // The text is joined by hand, with dump adding the quotes and escapes around the id. The ordered
  // JSON type keeps the keys of the data as they were written: id "start" with data {"b":1,"a":2}
  // gives {"eventId": "start", "data": {"b":1,"a":2}}. An indent of -1 keeps it all on one line.
  std::string text = "{\"eventId\": " + Json(eventId).dump(-1, ' ', false, kReplace);
  if (!eventData.empty()) {
    // Parsing without exceptions gives a discarded value for bad text, and the event still goes
    // out with its id alone. Any JSON value is accepted, not just an object: "5" is sent as the
    // number 5.
    Json data = Json::parse(eventData, nullptr, false);
    if (data.is_discarded())
      engine::LogWarning("[QuixSDKInterfaceAndroid] data of event \"" + eventId + "\" is not JSON; sent without it");
    else
      text += ", \"data\": " + data.dump(-1, ' ', false, kReplace);
  }
  return text + "}";
}

bool QuixSDKInterfaceAndroid::UmCustomEvent(const std::string& eventId, const std::string& eventData) {
  return Call(engine::native::kEvent, EventJson(eventId, eventData));
}

// --- no-advertisement adapter ----------------------------------------------------------

bool QuixSDKInterfaceNoAd::ShowReward() {
  // The handler runs before this call returns, so OnRewardVideo must be installed before the
  // reward is asked for. Unlike a result arriving through QuixReceive, this does not fire
  // OnIntersClose.
  Fire(OnRewardVideo, std::string("1"));
  return true;
}

}  // namespace game
