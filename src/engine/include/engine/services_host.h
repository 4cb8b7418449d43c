// ServicesHost: the one seam between the game and the phone's native advertising and
// analytics services, and the desktop stand-in that speaks the same protocol.
//
//   NetworkReachability      what network the device has
//   native::                 the protocol's numbers: request types, message types, ad types
//                            and ad statuses
//   ServicesHost             requests (integer type + text), readiness queries by method
//                            name, messages back as JSON text delivered on the main thread
//   InstallServicesHost      the world owns the host and advances it once per frame
//   FindServicesHost         the installed host, or nullptr
//   DesktopServicesSettings  what the desktop stand-in simulates (readiness, network, delays,
//                            failing calls, the analytics log file)
//   DesktopAdOverlay         what the stand-in shows now (read by its placeholder view)
//   DesktopServicesHost      the desktop stand-in
//
// Messages from the native side are one JSON object as text: {"type": N, "msg": "..."}.
// The host never calls the receiver from inside Request or Query: every message is posted to
// the world's MainThreadQueue and reaches the receiver at the next frame's pump.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class MainThreadQueue;
class World;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace native {
// Requests from the game (ServicesHost::Request type).
inline constexpr int kShowInters = 3;       // text empty
inline constexpr int kShowBanner = 4;       // text: the banner text
inline constexpr int kShowReward = 5;       // text empty
inline constexpr int kExit = 8;             // text empty
inline constexpr int kShowSplash = 11;      // text empty
inline constexpr int kHideBanner = 14;      // text empty
inline constexpr int kHideBigNative = 16;   // text empty
inline constexpr int kShowBigNative = 19;   // text empty
inline constexpr int kEvent = 20;           // text: {"eventId": "...", "data": {...}?}
inline constexpr int kSubmitExtraData = 39; // text: the user-data record as a JSON object

// Messages to the game ("type" of the JSON object).
inline constexpr int kInitSDKSuccessful = 0;
inline constexpr int kInitSDKFail = 1;
inline constexpr int kLoginSuccess = 2;
inline constexpr int kLoginFail = 3;
inline constexpr int kOnResult = 7;    // msg: a result code ("1" rewarded, "0" failed, "106" closed)
inline constexpr int kLogOut = 9;
inline constexpr int kOnAdResult = 14; // msg: {"adCode", "adSource", "adType", "adStatus", "error"}

// Ad types of an ad status message.
inline constexpr int kAdSplash = 1, kAdBanner = 2, kAdInters = 3, kAdVideo = 4, kAdNative = 5, kAdFloatIcon = 6;

// Ad statuses of an ad status message.
inline constexpr int kLoad = 500, kLoaded = 501, kLoadFailed = 502, kShow = 503, kShown = 504,
                     kShowFailed = 505, kClicked = 506, kClosed = 507, kHidden = 508, kRewarded = 509,
                     kSkipped = 510;
}  // namespace native

class ServicesHost {
 public:
  // Receives one message (JSON text) on the main thread.
  using Receiver = std::function<void(const std::string& message)>;

  // Messages are posted to `queue`, which must outlive the host.
  explicit ServicesHost(MainThreadQueue& queue);
  virtual ~ServicesHost();
  ServicesHost(const ServicesHost&) = delete;
  ServicesHost& operator=(const ServicesHost&) = delete;

  // Sends a request. False when the call did not reach the native side (logged).
  virtual bool Request(int type, const std::string& text) = 0;
  // Calls the boolean method `method` of the native side ("getVideoFlag", ...). nullopt
  // when the call failed (logged).
  virtual std::optional<bool> Query(std::string_view method) = 0;
  virtual NetworkReachability internetReachability() const = 0;
  // Asks the host application to close. The program's loop reads quitRequested().
  virtual void QuitApplication();
  bool quitRequested() const { return quitRequested_; }
  // Advances the host's clock by real (unscaled) seconds; the world calls it once per frame.
  virtual void Advance(double /*realSeconds*/) {}

  // Main thread. Where messages go from now on; nullptr drops them (each drop is logged).
  void SetReceiver(Receiver receiver);
  bool hasReceiver() const;

 protected:
  // Posts `message` for the receiver. Safe from any thread.
  void Deliver(std::string message);

 private:
  struct Shared;
  MainThreadQueue& queue_;
  std::shared_ptr<Shared> shared_;  // outlives the host while posted messages hold it
  bool quitRequested_ = false;
};

// Installs `host` into `world` (replacing an earlier one); the world owns it and advances it
// in its late step with the frame's unscaled delta. Returns the host.
ServicesHost& InstallServicesHost(World& world, std::unique_ptr<ServicesHost> host);
// The installed host, or nullptr.
ServicesHost* FindServicesHost(const World& world);

// --- desktop stand-in ------------------------------------------------------------------

struct DesktopServicesSettings {
  bool adsReady = true;  // videos, interstitials, banners and native ads are available
  NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
  double loadSeconds = 0.3;          // a show request's load stage, real seconds
  double videoSeconds = 5;           // the rewarded video's countdown
  double splashSeconds = 2;          // how long the splash stays
  double interstitialSeconds = 3;    // how long an interstitial stays unless closed
  bool callsFail = false;            // every request and query fails, as without an activity
  bool autoLogin = false;            // reports a login (type 2) after the SDK start message
                                     // (both are sent when the host is created)
  std::string analyticsPath;         // analytics events appended as JSON lines; "" = none
};

// The stand-in's visible state. Full-screen ads (splash, video) and the interstitial share
// one slot; banner and native ad have their own.
struct DesktopAdOverlay {
  enum class Kind { None, Splash, Video, Interstitial };
  Kind kind = Kind::None;
  bool showing = false;       // false while the ad of `kind` is still loading
  double secondsLeft = 0;     // countdown of the shown ad (video: until the reward)
  bool banner = false;
  std::string bannerText;
  bool bigNative = false;
};

class DesktopServicesHost : public ServicesHost {
 public:
  DesktopServicesHost(MainThreadQueue& queue, DesktopServicesSettings settings);

  bool Request(int type, const std::string& text) override;
  std::optional<bool> Query(std::string_view method) override;
  NetworkReachability internetReachability() const override { return settings_.network; }
  void Advance(double realSeconds) override;

  // May be changed at any time; takes effect with the next request or query.
  DesktopServicesSettings& settings() { return settings_; }
  const DesktopAdOverlay& overlay() const { return overlay_; }

  // The player's actions on the placeholders.
  void SkipVideo();          // closes the video before the countdown ends: no reward ("0")
  void CloseInterstitial();  // closes the interstitial early
  void CloseBanner();
  void ClickAd(int adType);  // a click on the ad of that type, if it is shown

  // The last requests received (type and text), oldest first; at most kKeepRequests.
  struct Received {
    int type;
    std::string text;
  };
  static constexpr size_t kKeepRequests = 64;
  const std::deque<Received>& requests() const { return requests_; }
  // Analytics lines written to the log file this run.
  int analyticsWritten() const { return analyticsWritten_; }

 private:
  void Status(int adType, int status, std::string_view error = {});
  void Result(std::string_view code);
  void StartFullScreen(DesktopAdOverlay::Kind kind);
  void FinishFullScreen(bool completed);
  bool Available(int adType, std::string* why) const;
  void WriteAnalytics(const std::string& text);

  DesktopServicesSettings settings_;
  DesktopAdOverlay overlay_;
  double now_ = 0;
  double until_ = 0;          // end of the full-screen slot's current stage
  double bannerUntil_ = -1;   // end of the banner's load stage; < 0 when not loading
  double nativeUntil_ = -1;
  bool analyticsWarned_ = false;
  int analyticsWritten_ = 0;
  std::deque<Received> requests_;
};

}  // namespace engine
