// QuixSDKManager: the facade's operations, in the order of its header.
#include "game/services/quix_sdk_manager.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/services_host.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/services/desktop_ad_view.h"
#include "game/services/quix_receive.h"
#include "game/services/session_ref.h"
#include "game/services/toast.h"

namespace game {
namespace {

constexpr const char* kNoNetwork = "请连接网络！";
constexpr const char* kNoAd = "暂时没有广告！";

bool HasNetwork(const engine::World& world) {
  // Without a host there is no way to ask; the desktop has a network unless told otherwise.
  const engine::ServicesHost* host = engine::FindServicesHost(world);
  return !host || host->internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace

QuixSDKManager* QuixSDKManager::Instance() {
  // The handle is weak, so once the facade has been destroyed this test fails again and the next
  // call builds a new one.
  if (QuixSDKManager* m = Existing()) return m;
  engine::World& world = GameSession::Current().world();
  engine::GameObject& obj = world.CreateObject("QuixSDKManager");
  world.DontDestroyOnLoad(obj);
  return &obj.AddComponent<QuixSDKManager>();  // publishes itself in Awake
}

QuixSDKManager* QuixSDKManager::Existing() { return SessionRef<QuixSDKManager>::Get(); }

void QuixSDKManager::Awake() {
  auto& ref = SessionRef<QuixSDKManager>::Of();
  // An empty handle and one whose component is gone both read as null, so either lets this
  // component take the place.
  if (!ref) ref = this;
  // A duplicate leaves before it builds an adapter or a second receiver, and OnDestroy knows it by
  // the same comparison, so its removal does not quit the application.
  if (ref.Get() != this) {
    engine::LogWarning("[QuixSDKManager] a second one was created; destroyed");
    world().Destroy(*this);
    return;
  }
  channel_ = GameSetting::Instance()->appChannelType;
  if (channel_ == ChannelType::NoAd)
    adapter_ = std::make_unique<QuixSDKInterfaceNoAd>();
  else
    adapter_ = std::make_unique<QuixSDKInterfaceAndroid>();

  engine::GameObject& receiver = world().CreateObject("QuixReceive");
  world().DontDestroyOnLoad(receiver);
  receiver.AddComponent<QuixReceive>();

  // The desktop stand-in draws its placeholders through a view of its own.
  if (dynamic_cast<engine::DesktopServicesHost*>(engine::FindServicesHost(world())))
    world().CreateObject("DesktopAdView", &transform()).AddComponent<DesktopAdView>();
}

void QuixSDKManager::Update() {
  const engine::Input* input = world().GetSystem<engine::Input>();
  if (input && (input->GetKeyDown(engine::Key::Back) || input->GetKeyDown(engine::Key::Home))) Exit();
}

void QuixSDKManager::OnDestroy() {
  if (SessionRef<QuixSDKManager>::Get() != this) return;  // a duplicate going away
  if (engine::ServicesHost* host = engine::FindServicesHost(world())) host->QuitApplication();
}

void QuixSDKManager::UmCustomeEvent(const std::string& eventId) {
  GameSession::Current().analyticsLog().push_back(eventId);
  adapter_->UmCustomEvent(eventId, "");
}

bool QuixSDKManager::ShowReward(std::function<void()> success, std::function<void()> fail) {
  // The callbacks go in before the checks below, so a call refused with a toast has also replaced
  // those of a pending video. Time is still freed when that video's result arrives, because each
  // replacement calls ReleaseTime first.
  adapter_->OnRewardVideo = [this, success = std::move(success), fail = std::move(fail)](const std::string& code) {
    // Time runs again before the action, so an action that asks for the next video keeps
    // the hold it takes.
    ReleaseTime();
    if (code == "1") {
      if (success) success();
    } else if (code == "0") {
      if (fail) fail();
    }
  };
  // Load and show failures are only logged here; the hold on time ends through OnRewardVideo or a
  // failed ShowReward, not through this callback.
  adapter_->OnVideoResult = [](const AdParams& p) {
    if (p.adStatus == engine::native::kLoadFailed || p.adStatus == engine::native::kShowFailed)
      engine::Log("[QuixSDKManager] rewarded video status " + std::to_string(p.adStatus) + ": " + p.msg);
  };

  if (!HasNetwork(world())) {
    ShowToast(kNoNetwork);
    return false;
  }
  if (!adapter_->getVideoFlag()) {
    ShowToast(kNoAd);
    return false;
  }
  // The flag and the zero time scale must be in place before the adapter is called: an answer
  // given inside the call runs ReleaseTime, and with the flag set only afterwards that would do
  // nothing and time would stay at 0.
  videoHoldsTime_ = true;
  world().time().timeScale = 0;
  // The no-advertisement adapter answers inside this call; its result has released time.
  if (!adapter_->ShowReward()) {
    ReleaseTime();  // the call never reached the native side: no result will come
    return false;
  }
  return true;
}

void QuixSDKManager::ReleaseTime() {
  // Without a hold of its own the facade leaves the time scale alone, so a repeated result cannot
  // restart time that something else has stopped since.
  if (!videoHoldsTime_) return;
  videoHoldsTime_ = false;
  world().time().timeScale = 1;
}

void QuixSDKManager::ShowInters(AdActions actions, std::function<void()> onClose) {
  // Stored even when no interstitial is ready; the flag test at the end decides only whether the
  // adapter is asked to show one.
  adapter_->OnIntersResult = [actions = std::move(actions)](const AdParams& p) {
    actions.Run(p, engine::native::kAdInters);
  };
  adapter_->OnIntersClose = [onClose = std::move(onClose)](const std::string& code) {
    if (code == "106" && onClose) onClose();
  };
  if (adapter_->getIntersFlag()) adapter_->ShowInters();
}

void QuixSDKManager::ShowBigNative(AdActions actions) {
  adapter_->OnNativeResult = [actions = std::move(actions)](const AdParams& p) {
    actions.Run(p, engine::native::kAdNative);
  };
  if (channel_ == ChannelType::HuaweiTest) return;
  // Tested before anything is hidden, so a banner on screen stays when no large native ad is ready
  // to take its place.
  if (!adapter_->getBigNativeFlag()) return;
  adapter_->hideBigNative();
  adapter_->HideBanner();
  adapter_->showBigNative();
}

void QuixSDKManager::ShowBanner(const std::string& msg, std::function<void()> onClick, std::function<void()> onClose) {
  AdActions actions;
  actions.onClick = std::move(onClick);
  actions.onClose = std::move(onClose);
  adapter_->OnBannerResult = [actions = std::move(actions)](const AdParams& p) {
    actions.Run(p, engine::native::kAdBanner);
  };
  if (channel_ == ChannelType::HuaweiTest) return;
  // The two formats exclude each other: this hides the large native ad as ShowBigNative hides the
  // banner. The old banner goes as well, so the new msg is shown by a fresh request. Unlike there,
  // no ready flag is asked first.
  adapter_->HideBanner();
  adapter_->hideBigNative();
  adapter_->ShowBanner(msg);
}

void QuixSDKManager::ShowSplash() {
  adapter_->OnSplashResult = [](const AdParams& p) {
    if (p.adStatus == engine::native::kLoadFailed || p.adStatus == engine::native::kShowFailed)
      engine::Log("[QuixSDKManager] splash status " + std::to_string(p.adStatus) + ": " + p.msg);
  };
  adapter_->ShowSplash();
}

void QuixSDKManager::submitExtraData(const QUIXUserExtraData& userExtraData) {
  adapter_->submitExtraData(userExtraData);
}

void QuixSDKManager::Exit() { adapter_->Exit(); }

}  // namespace game
