// Rewarded videos end to end: AdController -> facade -> native-side adapter -> desktop
// stand-in -> receiver -> the requester's callback, and the no-advertisement adapter.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "game/services/ad_controller.h"
#include "game/services/quix_receive.h"
#include "game/services/quix_sdk_manager.h"
#include "game/services/toast.h"
#include "services_fixture.h"

namespace game {
namespace {

using testing::ServicesFixture;

struct Calls {
  std::vector<bool> results;
  // The callback points back at this object, which therefore has to outlive the request. Keeping
  // every result in a list lets the tests tell no answer from a negative one, and one answer from
  // two.
  std::function<void(bool)> Callback() {
    return [this](bool ok) { results.push_back(ok); };
  }
};

float TimeScale(ServicesFixture& g) { return g.world->time().timeScale; }

TEST(AdRewardTest, WatchedVideoPaysOnceAndGameTimeStandsStillMeanwhile) {
  ServicesFixture g;
  engine::LogCapture quiet;
  Calls calls;
  AdController::Instantce().PlayRewardAd(calls.Callback());
  EXPECT_EQ(g.RequestTypes(), std::vector<int>{5});
  EXPECT_EQ(TimeScale(g), 0.f);
  // Game time has to stay at this value during the video, although frames go on. The video still
  // comes to its end, so its countdown cannot depend on scaled time.
  const double gameTimeBefore = g.world->time().time;
  g.Seconds(0.9);  // loading 0.1 s, then the 1 s countdown is running
  EXPECT_TRUE(calls.results.empty());
  EXPECT_EQ(g.host->overlay().kind, engine::DesktopAdOverlay::Kind::Video);
  EXPECT_EQ(g.world->time().time, gameTimeBefore);
  // At 1.3 s in total the 0.1 s load and the 1 s countdown are both over.
  g.Seconds(0.4);
  EXPECT_EQ(calls.results, std::vector<bool>{true});
  EXPECT_EQ(TimeScale(g), 1.f);
  // Leaves time for a second result to arrive, if one were sent by mistake.
  g.Seconds(2);
  EXPECT_EQ(calls.results.size(), 1u);
  EXPECT_GT(g.world->time().time, gameTimeBefore);
}

TEST(AdRewardTest, SkippedVideoFailsAndTimeRunsAgain) {
  ServicesFixture g;
  engine::LogCapture quiet;
  Calls calls;
  AdController::Instantce().PlayRewardAd(calls.Callback());
  g.Seconds(0.5);
  g.host->SkipVideo();
  // The result comes as a message with the next frame, not from within SkipVideo.
  g.Frames(1);
  EXPECT_EQ(calls.results, std::vector<bool>{false});
  EXPECT_EQ(TimeScale(g), 1.f);
}

TEST(AdRewardTest, SecondRequestBeforeTheResultGetsTheFirstResult) {
  ServicesFixture g;
  engine::LogCapture quiet;
  Calls first, second;
  AdController::Instantce().PlayRewardAd(first.Callback());
  g.Seconds(0.3);
  // The controller keeps one pending callback, so this one replaces the first, which then gets no
  // answer at all.
  AdController::Instantce().PlayRewardAd(second.Callback());
  EXPECT_EQ(TimeScale(g), 0.f);
  g.Seconds(2);
  EXPECT_TRUE(first.results.empty());
  EXPECT_EQ(second.results, std::vector<bool>{true});
  // Two requests and a single result still release time, so the hold must not be counted per
  // request.
  EXPECT_EQ(TimeScale(g), 1.f);
  // The stand-in refused the second video while the first played: one video, one result.
  EXPECT_EQ(g.RequestTypes(), (std::vector<int>{5, 5}));
}

TEST(AdRewardTest, OtherResultCodesGrantNothingButReleaseTime) {
  // The code is compared as text, so "01" and "true" do not pass for "1". Such codes leave the
  // callback uncalled, not even with false, but game time must not stay stopped.
  for (const char* code : {"2", "", "106", "01", "true"}) {
    SCOPED_TRACE(code);
    ServicesFixture g;
    engine::LogCapture quiet;
    Calls calls;
    // A video this long cannot end by itself, so the message sent below is the one result in play.
    g.host->settings().videoSeconds = 100;
    AdController::Instantce().PlayRewardAd(calls.Callback());
    ASSERT_EQ(TimeScale(g), 0.f);
    std::string message = std::string(R"({"type":7,"msg":")") + code + "\"}";
    g.world->Find("QuixReceive")->GetComponent<QuixReceive>()->recieveMessageFromAndroid(message);
    EXPECT_TRUE(calls.results.empty());
    EXPECT_EQ(TimeScale(g), 1.f);
  }
}

TEST(AdRewardTest, NoNetworkOrNoVideoShowsAToastAndAsksNothing) {
  struct Case {
    const char* ads;
    bool callsFail;
    const char* toast;
  };
  // The first toast asks the player to connect to the network, the second says there are no ads at
  // the moment. In the last row ads are ready but the native call fails, and this is treated as no
  // video.
  for (const Case& c : {Case{"offline", false, "请连接网络！"}, Case{"none", false, "暂时没有广告！"},
                        Case{"ready", true, "暂时没有广告！"}}) {
    SCOPED_TRACE(c.ads);
    engine::DesktopServicesSettings s = testing::FastAds();
    ASSERT_TRUE(ApplyAdsMode(c.ads, &s));
    s.callsFail = c.callsFail;
    ServicesFixture g(ChannelType::XiaoMi, s);
    engine::LogCapture log;
    Calls calls;
    AdController::Instantce().PlayRewardAd(calls.Callback());
    g.Seconds(2);
    EXPECT_EQ(ShownToasts(), std::vector<std::string>{c.toast});
    // The callback is not called with false either; the toast is all the answer the player gets.
    EXPECT_TRUE(calls.results.empty());
    EXPECT_TRUE(g.host->requests().empty());
    EXPECT_EQ(TimeScale(g), 1.f);
    // A failing native call is logged.
    EXPECT_EQ(log.Contains("getVideoFlag failed", engine::LogLevel::Error), c.callsFail);
  }
}

TEST(AdRewardTest, NoAdChannelGrantsAtOnceAndTheGameKeepsRunning) {
  ServicesFixture g(ChannelType::NoAd);
  engine::LogCapture quiet;
  Calls calls;
  AdController::Instantce().PlayRewardAd(calls.Callback());
  // Checked before any frame has run, so the callback must be called from within PlayRewardAd.
  EXPECT_EQ(calls.results, std::vector<bool>{true});
  EXPECT_EQ(TimeScale(g), 1.f);
  const double before = g.world->time().time;
  g.Frames(3);
  EXPECT_GT(g.world->time().time, before);
  EXPECT_TRUE(g.host->requests().empty());
  EXPECT_EQ(calls.results.size(), 1u);
}

TEST(AdRewardTest, ACallbackMayAskForTheNextVideo) {
  ServicesFixture g;
  engine::LogCapture quiet;
  int paid = 0;
  // Declared as std::function because the lambda has to refer to itself by reference, which a
  // variable declared with auto cannot do in its own initializer.
  std::function<void(bool)> again = [&](bool ok) {
    // Only the first paid result asks again, so the chain ends after two videos. Time has to be
    // released before the callback runs, or the release would undo the hold of the video requested
    // here.
    if (ok && ++paid == 1) AdController::Instantce().PlayRewardAd(again);
  };
  AdController::Instantce().PlayRewardAd(again);
  // One video takes about 1.1 s, so at 1.4 s the first has paid and the second is under way. At
  // 2.8 s both are over.
  g.Seconds(1.4);
  ASSERT_EQ(paid, 1);
  EXPECT_EQ(TimeScale(g), 0.f);  // the second video holds time again
  g.Seconds(1.4);
  EXPECT_EQ(paid, 2);
  EXPECT_EQ(TimeScale(g), 1.f);
}

}  // namespace
}  // namespace game
