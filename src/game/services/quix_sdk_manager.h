// QuixSDKManager: the facade over the native advertising and analytics services. Game code
// reaches the native side only through it (and AdController for rewarded videos).
//
// Created on first use (Instance()) as a root object "QuixSDKManager" kept across scene
// loads; its creation also creates the receiver "QuixReceive" and chooses the adapter once:
// QuixSDKInterfaceNoAd for the NoAd channel, otherwise QuixSDKInterfaceAndroid. Destroying
// the object asks the host application to quit. Main thread only; requires a game session.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "game/services/ad_params.h"
#include "game/services/game_setting.h"
#include "game/services/quix_sdk_interface.h"
#include "game/services/quix_user_extra_data.h"

namespace game {

class QuixSDKManager : public engine::Component {
 public:
  // The facade, created on first use. Never null inside a session.
  static QuixSDKManager* Instance();
  // The facade if it exists, else nullptr (never creates one).
  static QuixSDKManager* Existing();

  bool IsLogin = false;      // the account login reported by the native side
  bool IsShowLogin = false;  // the splash of this run has been requested

  // Sends an analytics event with no data. Every id is also recorded in the session's
  // analytics log (the run report), whatever the adapter does with it.
  void UmCustomeEvent(const std::string& eventId);

  // Asks for a rewarded video. Returns whether the video was requested. Without network the
  // toast "请连接网络！" is shown, without a ready video "暂时没有广告！"; then neither action
  // runs. Otherwise game time stands still (timeScale 0) until the result: "1" runs
  // `success`, "0" runs `fail`, any other code neither; time runs again in every case.
  // A newer request replaces the actions of a pending one.
  bool ShowReward(std::function<void()> success, std::function<void()> fail);
  // Shows an interstitial when one is ready. `onClose` runs for the close code "106".
  void ShowInters(AdActions actions = {}, std::function<void()> onClose = {});
  // Shows the large native ad (hiding the banner) when one is ready; never on HuaweiTest.
  void ShowBigNative(AdActions actions = {});
  // Shows the banner with `msg` passed through (hiding the large native ad); never on
  // HuaweiTest.
  void ShowBanner(const std::string& msg, std::function<void()> onClick = {}, std::function<void()> onClose = {});
  // Requests the splash ad (FirstIn does, once per run).
  void ShowSplash();
  void submitExtraData(const QUIXUserExtraData& userExtraData);
  // Asks the native side to leave the game (it decides how). The back and home keys do this.
  void Exit();

  QuixSDKInterface& adapter() { return *adapter_; }
  ChannelType channel() const { return channel_; }
  // True from a rewarded video's start until its result: the facade holds timeScale at 0.
  bool videoHoldsTime() const { return videoHoldsTime_; }

  void Awake() override;
  void Update() override;  // back and home keys
  void OnDestroy() override;

 private:
  void ReleaseTime();

  std::unique_ptr<QuixSDKInterface> adapter_;
  ChannelType channel_ = ChannelType::NoAd;
  bool videoHoldsTime_ = false;
};

}  // namespace game
