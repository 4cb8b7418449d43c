// DesktopServicesHost: the phone's native ad and analytics side, simulated on the desktop.
//
//   requests     Request: what each request type does here
//   queries      Query: the readiness flags
//   stages       Advance: load -> show -> end of the full-screen slot, banner, native ad
//   actions      SkipVideo, CloseInterstitial, CloseBanner, ClickAd
//   messages     Status (type 14), Result (type 7)
//   analytics    WriteAnalytics: one JSON line per event
//
// Each stage reports the ad status a phone SDK would (500 load, 501 loaded, 503 show,
// 504 shown, then 509/510/507), so the game's status handlers see the same sequence here as
// on a phone. Every message goes through Deliver: the game hears it at the next frame.
#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/services_host.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using Kind = DesktopAdOverlay::Kind;

int AdTypeOf(Kind kind) {
  switch (kind) {
    case Kind::Splash: return native::kAdSplash;
    case Kind::Video: return native::kAdVideo;
    case Kind::Interstitial: return native::kAdInters;
    case Kind::None: break;
  }
  return 0;
}

const char* AdCodeOf(int adType) {
  switch (adType) {
    case native::kAdSplash: return "desktop_splash";
    case native::kAdBanner: return "desktop_banner";
    case native::kAdInters: return "desktop_inters";
    case native::kAdVideo: return "desktop_video";
    case native::kAdNative: return "desktop_native";
    default: return "desktop";
  }
}

std::string Message(int type, std::string_view msg) {
  Json j = Json::object();
  j["type"] = type;
  j["msg"] = msg;
  return j.dump();
}

}  // namespace

DesktopServicesHost::DesktopServicesHost(MainThreadQueue& queue, DesktopServicesSettings settings)
    : ServicesHost(queue), settings_(std::move(settings)) {
  // A phone's SDK reports its start as soon as it is up; the game hears it at the first frame.
  if (settings_.callsFail) return;
  Deliver(Message(native::kInitSDKSuccessful, ""));
  if (settings_.autoLogin) Deliver(Message(native::kLoginSuccess, ""));
}

// --- requests ------------------------------------------------------------------------

bool DesktopServicesHost::Request(int type, const std::string& text) {
  if (settings_.callsFail) {
    LogError("[DesktopServices] request " + std::to_string(type) + " failed: no native activity");
    return false;
  }
  requests_.push_back({type, text});
  if (requests_.size() > kKeepRequests) requests_.pop_front();

  std::string why;
  switch (type) {
    case native::kShowReward:
    case native::kShowInters:
    case native::kShowSplash: {
      const Kind kind = type == native::kShowReward   ? Kind::Video
                        : type == native::kShowInters ? Kind::Interstitial
                                                      : Kind::Splash;
      const int adType = AdTypeOf(kind);
      // One full-screen ad at a time, as on a phone. A video refused while another video
      // plays gets no result of its own (the playing one's result answers the game); one
      // refused behind a splash or interstitial fails, or the game would wait for it forever.
      if (overlay_.kind != Kind::None) {
        Status(adType, native::kShowFailed, "another ad is showing");
        if (kind == Kind::Video && overlay_.kind != Kind::Video) Result("0");
        return true;
      }
      Status(adType, native::kLoad);
      if (!Available(adType, &why)) {
        Status(adType, native::kLoadFailed, why);
        if (kind == Kind::Video) Result("0");
        return true;
      }
      StartFullScreen(kind);
      return true;
    }
    case native::kShowBanner:
    case native::kShowBigNative: {
      const bool banner = type == native::kShowBanner;
      const int adType = banner ? native::kAdBanner : native::kAdNative;
      Status(adType, native::kLoad);
      if (!Available(adType, &why)) {
        Status(adType, native::kLoadFailed, why);
        return true;
      }
      (banner ? bannerUntil_ : nativeUntil_) = now_ + settings_.loadSeconds;
      if (banner) overlay_.bannerText = text;
      return true;
    }
    case native::kHideBanner:
      if (overlay_.banner || bannerUntil_ >= 0) Status(native::kAdBanner, native::kHidden);
      overlay_.banner = false;
      bannerUntil_ = -1;
      return true;
    case native::kHideBigNative:
      if (overlay_.bigNative || nativeUntil_ >= 0) Status(native::kAdNative, native::kHidden);
      overlay_.bigNative = false;
      nativeUntil_ = -1;
      return true;
    case native::kExit:
      // A phone SDK would ask "quit the game?"; the desktop has nobody to ask.
      QuitApplication();
      return true;
    case native::kEvent:
      WriteAnalytics(text);
      return true;
    case native::kSubmitExtraData: {
      Json j = Json::parse(text, nullptr, false);
      if (j.is_discarded() || !j.is_object())
        LogWarning("[DesktopServices] user data is not a JSON object; ignored");
      else
        Log("[DesktopServices] user data received (" + std::to_string(j.size()) + " fields)");
      return true;
    }
    default:
      LogWarning("[DesktopServices] unknown request type " + std::to_string(type) + "; ignored");
      return true;
  }
}

// --- queries -------------------------------------------------------------------------

std::optional<bool> DesktopServicesHost::Query(std::string_view method) {
  if (settings_.callsFail) {
    LogError("[DesktopServices] call " + std::string(method) + " failed: no native activity");
    return std::nullopt;
  }
  int adType = method == "getVideoFlag"       ? native::kAdVideo
               : method == "getIntersFlag"    ? native::kAdInters
               : method == "getBigNativeFlag" ? native::kAdNative
                                              : 0;
  if (adType == 0) {
    LogError("[DesktopServices] no native method " + std::string(method));
    return std::nullopt;
  }
  std::string why;
  return Available(adType, &why);
}

bool DesktopServicesHost::Available(int /*adType*/, std::string* why) const {
  if (settings_.network == NetworkReachability::NotReachable) {
    *why = "no network";
    return false;
  }
  if (!settings_.adsReady) {
    *why = "no ad ready";
    return false;
  }
  return true;
}

// --- stages --------------------------------------------------------------------------

void DesktopServicesHost::Advance(double realSeconds) {
  now_ += std::max(0.0, realSeconds);

  if (overlay_.kind != Kind::None) {
    const int adType = AdTypeOf(overlay_.kind);
    if (!overlay_.showing && now_ >= until_) {
      Status(adType, native::kLoaded);
      Status(adType, native::kShow);
      Status(adType, native::kShown);
      overlay_.showing = true;
      until_ = now_ + (overlay_.kind == Kind::Video    ? settings_.videoSeconds
                       : overlay_.kind == Kind::Splash ? settings_.splashSeconds
                                                       : settings_.interstitialSeconds);
    }
    if (overlay_.showing) {
      overlay_.secondsLeft = std::max(0.0, until_ - now_);
      if (now_ >= until_) FinishFullScreen(true);
    }
  }

  auto finishLoad = [&](double& until, bool& shown, int adType) {
    if (until < 0 || now_ < until) return;
    until = -1;
    Status(adType, native::kLoaded);
    Status(adType, native::kShow);
    Status(adType, native::kShown);
    shown = true;
  };
  finishLoad(bannerUntil_, overlay_.banner, native::kAdBanner);
  finishLoad(nativeUntil_, overlay_.bigNative, native::kAdNative);
}

void DesktopServicesHost::StartFullScreen(Kind kind) {
  overlay_.kind = kind;
  overlay_.showing = false;
  overlay_.secondsLeft = 0;
  until_ = now_ + settings_.loadSeconds;
}

void DesktopServicesHost::FinishFullScreen(bool completed) {
  const Kind kind = overlay_.kind;
  overlay_.kind = Kind::None;
  overlay_.showing = false;
  overlay_.secondsLeft = 0;
  const int adType = AdTypeOf(kind);
  if (kind == Kind::Video) {
    Status(adType, completed ? native::kRewarded : native::kSkipped);
    Status(adType, native::kClosed);
    Result(completed ? "1" : "0");
  } else if (kind == Kind::Interstitial) {
    Status(adType, native::kClosed);
    Result("106");
  } else if (kind == Kind::Splash) {
    Status(adType, native::kClosed);
  }
}

// --- actions -------------------------------------------------------------------------

void DesktopServicesHost::SkipVideo() {
  if (overlay_.kind == Kind::Video && overlay_.showing) FinishFullScreen(false);
}

void DesktopServicesHost::CloseInterstitial() {
  if (overlay_.kind == Kind::Interstitial && overlay_.showing) FinishFullScreen(true);
}

void DesktopServicesHost::CloseBanner() {
  if (!overlay_.banner) return;
  overlay_.banner = false;
  Status(native::kAdBanner, native::kClosed);
}

void DesktopServicesHost::ClickAd(int adType) {
  const bool shown = adType == native::kAdBanner   ? overlay_.banner
                     : adType == native::kAdNative ? overlay_.bigNative
                                                   : overlay_.showing && AdTypeOf(overlay_.kind) == adType;
  if (shown) Status(adType, native::kClicked);
}

// --- messages ------------------------------------------------------------------------

void DesktopServicesHost::Status(int adType, int status, std::string_view error) {
  Json params = Json::object();
  params["adCode"] = AdCodeOf(adType);
  params["adSource"] = 1;
  params["adType"] = adType;
  params["adStatus"] = status;
  if (!error.empty()) params["error"] = error;
  Deliver(Message(native::kOnAdResult, params.dump()));
}

void DesktopServicesHost::Result(std::string_view code) { Deliver(Message(native::kOnResult, code)); }

// --- analytics -----------------------------------------------------------------------

void DesktopServicesHost::WriteAnalytics(const std::string& text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("eventId") || !j["eventId"].is_string()) {
    LogWarning("[DesktopServices] analytics event is not {\"eventId\": text}; dropped: " + text.substr(0, 200));
    return;
  }
  if (settings_.analyticsPath.empty()) return;
  // One event per line: a text that spans lines is written in its compact form.
  const bool oneLine = text.find_first_of("\r\n") == std::string::npos;
  std::ofstream out(settings_.analyticsPath, std::ios::app);
  out << (oneLine ? text : j.dump()) << '\n';
  out.flush();
  if (!out) {
    if (!analyticsWarned_)
      LogWarning("[DesktopServices] cannot append to analytics log '" + settings_.analyticsPath + "'");
    analyticsWarned_ = true;
    return;
  }
  ++analyticsWritten_;
}

}  // namespace engine
