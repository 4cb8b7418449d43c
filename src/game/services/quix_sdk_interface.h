// The adapters between the bridge facade and the native services.
//
//   QuixSDKInterface          base: the result handlers and the request operations
//   QuixSDKInterfaceAndroid   the native-side adapter: speaks the message protocol through
//                             the world's engine::ServicesHost (a phone's activity, or the
//                             desktop stand-in)
//   QuixSDKInterfaceNoAd      the app store build: no ads, every flag true, rewards at once
//
// Handlers are installed by the facade and FirstIn and run on the main thread when
// QuixReceive hands over a native message. Use Fire() to run one: a handler may be replaced
// while it runs (a reward that asks for the next video), so Fire runs a copy.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "game/services/ad_params.h"
#include "game/services/quix_user_extra_data.h"

namespace game {

class QuixSDKInterface {
 public:
  virtual ~QuixSDKInterface() = default;

  std::function<void(const std::string& code)> OnIntersClose;
  std::function<void(const std::string& code)> OnRewardVideo;
  std::function<void(const AdParams&)> OnVideoResult;
  std::function<void(const AdParams&)> OnSplashResult;
  std::function<void(const AdParams&)> OnBannerResult;
  std::function<void(const AdParams&)> OnIntersResult;
  std::function<void(const AdParams&)> OnNativeResult;
  std::function<void()> OnInitSDKSuccessful;
  std::function<void()> OnInitSDKFail;
  std::function<void()> OnLoginSuccess;
  std::function<void()> OnLoginFail;
  std::function<void()> OnLoginOut;

  template <class... A>
  static void Fire(const std::function<void(A...)>& handler, const std::remove_cvref_t<A>&... args) {
    auto copy = handler;
    if (copy) copy(args...);
  }

  // Requests. True when the request reached the native side; a failed call is logged.
  virtual bool ShowReward() = 0;
  virtual bool ShowInters() = 0;
  virtual bool showBigNative() = 0;
  virtual bool hideBigNative() = 0;
  virtual bool ShowBanner(const std::string& msg) = 0;
  virtual bool HideBanner() = 0;
  virtual bool ShowSplash() = 0;
  // {"eventId": eventId}, plus "data" (eventData read as JSON) when eventData is not empty.
  virtual bool UmCustomEvent(const std::string& eventId, const std::string& eventData) = 0;
  virtual bool submitExtraData(const QUIXUserExtraData& userExtraData) = 0;
  virtual bool Exit() = 0;

  // Readiness. A failed call is logged and answers false.
  virtual bool getVideoFlag() = 0;
  virtual bool getIntersFlag() = 0;
  virtual bool getBigNativeFlag() = 0;
};

class QuixSDKInterfaceAndroid : public QuixSDKInterface {
 public:
  bool ShowReward() override;
  bool ShowInters() override;
  bool showBigNative() override;
  bool hideBigNative() override;
  bool ShowBanner(const std::string& msg) override;
  bool HideBanner() override;
  bool ShowSplash() override;
  bool UmCustomEvent(const std::string& eventId, const std::string& eventData) override;
  bool submitExtraData(const QUIXUserExtraData& userExtraData) override;
  bool Exit() override;
  bool getVideoFlag() override;
  bool getIntersFlag() override;
  bool getBigNativeFlag() override;

  // The JSON text of an analytics request (request 20).
  static std::string EventJson(const std::string& eventId, const std::string& eventData);

 private:
  bool Call(int type, const std::string& text);
  bool Flag(const char* method);
};

class QuixSDKInterfaceNoAd : public QuixSDKInterface {
 public:
  bool ShowReward() override;  // reports the reward code "1" at once
  bool ShowInters() override { return true; }
  bool showBigNative() override { return true; }
  bool hideBigNative() override { return true; }
  bool ShowBanner(const std::string&) override { return true; }
  bool HideBanner() override { return true; }
  bool ShowSplash() override { return true; }
  bool UmCustomEvent(const std::string&, const std::string&) override { return true; }
  bool submitExtraData(const QUIXUserExtraData&) override { return true; }
  bool Exit() override { return true; }
  bool getVideoFlag() override { return true; }
  bool getIntersFlag() override { return true; }
  bool getBigNativeFlag() override { return true; }
};

}  // namespace game
