// The desktop stand-in for the native side, and the requests the facade sends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/world.h"
#include "game/services/quix_sdk_manager.h"
#include "services_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::ServicesFixture;

// What the game side would hear: (type, adType, adStatus) or (7, code) per message.
struct Heard {
  std::vector<std::string> items;
  void Listen(engine::ServicesHost& host) {
    // The receiver holds a pointer to this object, so it has to stay at its address for as long as
    // messages can arrive.
    host.SetReceiver([this](const std::string& text) {
      auto j = nlohmann::json::parse(text);
      if (j["type"] == 14) {
        // The msg of type 14 is JSON text inside a JSON string, hence the second parse. An adType
        // of 4 with adStatus 500 is noted as "4:500", while type 7 with msg "1" becomes "7=1".
        auto p = nlohmann::json::parse(j["msg"].get<std::string>());
        items.push_back(std::to_string(p["adType"].get<int>()) + ":" + std::to_string(p["adStatus"].get<int>()));
      } else {
        items.push_back(std::to_string(j["type"].get<int>()) + "=" + j["msg"].get<std::string>());
      }
    });
  }
};

// Drives the host with no facade or game objects in between, so the tests see its raw messages.
// The member order matters: the initializer of host uses world, and heard has to exist before the
// constructor body registers it.
struct BareHost {
  engine::World world;
  engine::DesktopServicesHost& host;
  Heard heard;
  BareHost()
      : host(static_cast<engine::DesktopServicesHost&>(engine::InstallServicesHost(
            world, std::make_unique<engine::DesktopServicesHost>(world.mainThread(), testing::FastAds())))) {
    heard.Listen(host);
  }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest frame, so 0.1 s gives 6 steps even if the product falls a
    // hair short of 6.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.Step(1.f / 60);
  }
};

TEST(DesktopServicesTest, VideoReportsEveryStageAndPaysOnlyWhenWatchedToTheEnd) {
  BareHost b;
  ASSERT_TRUE(b.host.Request(engine::native::kShowReward, ""));
  b.Seconds(1.5);
  // The type 0 message comes once at the start, so it heads this list and is missing from the one
  // after the clear. The two lists otherwise differ in two places: a full watch has 4:509 and
  // result 1, a skip has 4:510 and result 0.
  EXPECT_EQ(b.heard.items,
            (std::vector<std::string>{"0=", "4:500", "4:501", "4:503", "4:504", "4:509", "4:507", "7=1"}));
  b.heard.items.clear();

  ASSERT_TRUE(b.host.Request(engine::native::kShowReward, ""));
  b.Seconds(0.5);
  EXPECT_EQ(b.host.overlay().kind, engine::DesktopAdOverlay::Kind::Video);
  // Proves that the skip below cuts the countdown short, so that the 0 result cannot come from a
  // video that was about to end anyway.
  EXPECT_GT(b.host.overlay().secondsLeft, 0.5);
  b.host.SkipVideo();
  b.Seconds(0.1);
  EXPECT_EQ(b.heard.items, (std::vector<std::string>{"4:500", "4:501", "4:503", "4:504", "4:510", "4:507", "7=0"}));
  EXPECT_EQ(b.host.overlay().kind, engine::DesktopAdOverlay::Kind::None);
}

TEST(DesktopServicesTest, RefusalsAndSmallPlaceholders) {
  BareHost b;
  // All three requests go out before the first frame, so their later stages interleave in the list
  // checked below.
  b.host.Request(engine::native::kShowInters, "");
  b.host.Request(engine::native::kShowReward, "");  // refused and failed: the interstitial has the screen
  b.host.Request(engine::native::kShowBanner, "0");
  b.Seconds(0.2);
  EXPECT_TRUE(b.host.overlay().banner);
  EXPECT_EQ(b.host.overlay().bannerText, "0");
  EXPECT_EQ(b.host.overlay().kind, engine::DesktopAdOverlay::Kind::Interstitial);
  b.host.CloseInterstitial();
  b.host.Request(engine::native::kHideBanner, "");
  b.Seconds(0.1);
  EXPECT_FALSE(b.host.overlay().banner);
  // The refused video gets 4:505 and result 0 at once, with no 4:500 before it. Closing the
  // interstitial gives 3:507 and then code 106 under type 7, the same type that carries video
  // results. Hiding the banner gives 2:508.
  EXPECT_EQ(b.heard.items, (std::vector<std::string>{"0=", "3:500", "4:505", "7=0", "2:500", "3:501", "3:503", "3:504",
                                                     "2:501", "2:503", "2:504", "3:507", "7=106", "2:508"}));

  b.heard.items.clear();
  // With no ad ready a request is still accepted and reports its 500, then ends in 502 instead of
  // 501. The video adds a result of 0, so a requester is not left waiting, while the large native
  // ad has no result code.
  b.host.settings().adsReady = false;
  b.host.Request(engine::native::kShowReward, "");
  b.host.Request(engine::native::kShowBigNative, "");
  EXPECT_EQ(b.host.Query("getVideoFlag"), false);
  b.Seconds(0.2);
  EXPECT_EQ(b.heard.items, (std::vector<std::string>{"4:500", "4:502", "7=0", "5:500", "5:502"}));
}

TEST(DesktopServicesTest, FailingCallsAreLoggedAndAnswerNothing) {
  BareHost b;
  engine::LogCapture log;
  // A failing call differs from a negative answer: Query gives nullopt here, but false in the test
  // above, where the call worked and no ad was ready.
  b.host.settings().callsFail = true;
  EXPECT_FALSE(b.host.Request(engine::native::kShowReward, ""));
  EXPECT_EQ(b.host.Query("getVideoFlag"), std::nullopt);
  b.host.settings().callsFail = false;
  // Calls work again, yet an unknown name also gives nullopt. The caller cannot tell the two
  // causes apart, so the log has to name them.
  EXPECT_EQ(b.host.Query("getSomethingElse"), std::nullopt);
  EXPECT_TRUE(log.Contains("request 5 failed", engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("no native method getSomethingElse", engine::LogLevel::Error));
}

TEST(AdRequestTest, HuaweiTestSendsNoBannerOrLargeNativeRequest) {
  struct Case {
    ChannelType channel;
    // Expected request types in the order they are sent. bigNative holds just those that
    // ShowBigNative adds after the banner's.
    std::vector<int> banner, bigNative;
  };
  for (const Case& c : {Case{ChannelType::XiaoMi, {14, 16, 4}, {16, 14, 19}},
                        Case{ChannelType::Huawei, {14, 16, 4}, {16, 14, 19}},
                        Case{ChannelType::HuaweiTest, {}, {}}}) {
    SCOPED_TRACE(ChannelName(c.channel));
    ServicesFixture g(c.channel);
    engine::LogCapture quiet;
    QuixSDKManager::Instance()->ShowBanner("0");
    EXPECT_EQ(g.RequestTypes(), c.banner);
    if (!c.banner.empty()) {
      // The placement text given to ShowBanner travels with the last of the three requests.
      EXPECT_EQ(g.host->requests().back().text, "0");
    }
    // Gives the banner time to load, since the overlay shows it some frames after the request is
    // recorded.
    g.Seconds(0.3);
    EXPECT_EQ(g.host->overlay().banner, !c.banner.empty());
    std::vector<int> before = g.RequestTypes();
    QuixSDKManager::Instance()->ShowBigNative();
    std::vector<int> after = g.RequestTypes();
    // The host's record keeps growing, so cutting off the earlier length leaves the new requests.
    // On XiaoMi the record is 14, 16, 4, 16, 14, 19, and dropping the first three leaves 16, 14,
    // 19.
    std::vector<int> added(after.begin() + static_cast<long>(before.size()), after.end());
    EXPECT_EQ(added, c.bigNative);
  }
}

TEST(AdRequestTest, InterstitialShowsWhenReadyAndItsCloseCodeRunsTheCloseAction) {
  ServicesFixture g;
  engine::LogCapture quiet;
  int closed = 0, shown = 0;
  AdActions actions;
  actions.onShown = [&] { ++shown; };
  QuixSDKManager::Instance()->ShowInters(actions, [&] { ++closed; });
  EXPECT_EQ(g.RequestTypes(), std::vector<int>{3});
  // The interstitial closes by itself within this second, so no CloseInterstitial call is needed
  // for the close action to run.
  g.Seconds(1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(closed, 1);

  g.host->settings().adsReady = false;
  // With no ad ready the facade sends nothing, so the record still holds the single 3 from the
  // first call. Both arguments may be left out.
  QuixSDKManager::Instance()->ShowInters();
  EXPECT_EQ(g.RequestTypes(), std::vector<int>{3});
}

class ServicesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs out of each other's directory. Leftovers
    // under the same name are removed first, because the tests depend on which files exist.
    dir = fs::temp_directory_path() / ("orerush-analytics-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Runs after the test body's locals are gone, so a game fixture created there no longer uses the
  // directory.
  void TearDown() override { fs::remove_all(dir); }
  // A missing file gives an empty list, the same as an empty file.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    std::ifstream in(dir / kAnalyticsLogFile);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  fs::path dir;
};

TEST_F(ServicesFileTest, EventsReachTheLogFileExceptOnNoAdButAreAlwaysRecorded) {
  for (ChannelType channel : {ChannelType::XiaoMi, ChannelType::NoAd}) {
    SCOPED_TRACE(ChannelName(channel));
    // Both channels share one directory. Without this, the file written for XiaoMi would still be
    // there when the NoAd pass checks that none exists.
    fs::remove(dir / kAnalyticsLogFile);
    testing::GameFixture g;
    engine::LogCapture quiet;
    std::string error;
    ASSERT_TRUE(SetUpDesktopServices(*g.session, dir.string(), "", ChannelName(channel), &error)) << error;
    QuixSDKManager::Instance()->UmCustomeEvent("kill_boss_3");
    // The quotes and the line break must be escaped in the file. A raw line break would split this
    // event in two, and Lines() would return three lines instead of two.
    QuixSDKManager::Instance()->UmCustomeEvent("say \"hi\"\n");
    // The session keeps the ids unescaped and on both channels, whether or not a file is written.
    EXPECT_EQ(g.session->analyticsLog(), (std::vector<std::string>{"kill_boss_3", "say \"hi\"\n"}));
    if (channel == ChannelType::NoAd) {
      EXPECT_FALSE(fs::exists(dir / kAnalyticsLogFile));
      continue;
    }
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"eventId": "kill_boss_3"})");
    // Parsing the line back checks that the id survives, without fixing how the escapes are
    // spelled.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["eventId"], "say \"hi\"\n");
  }
}

TEST_F(ServicesFileTest, FreshStartOnAStoreChannelWritesTheFirstLevelEvent) {
  testing::GameFixture g;
  engine::LogCapture quiet;
  std::string error;
  ASSERT_TRUE(SetUpDesktopServices(*g.session, dir.string(), "", "XiaoMi", &error)) << error;
  g.world->LoadScene(kEntrySceneIndex);
  g.Frames(100);  // the entry scene hands over after 1.5 s; the game scene starts
  ASSERT_EQ(g.world->activeSceneIndex(), kGameSceneIndex);
  // Every event sent reaches the log file, in order; the start-up's last one is the first level's.
  std::vector<std::string> expected;
  // The id goes in unescaped, which holds as long as start-up events contain no quotes,
  // backslashes or control characters.
  for (const std::string& id : g.session->analyticsLog()) expected.push_back(R"({"eventId": ")" + id + R"("})");
  EXPECT_EQ(Lines(), expected);
  // Has to stop the test here, because back() on an empty vector is undefined.
  ASSERT_FALSE(g.session->analyticsLog().empty());
  EXPECT_EQ(g.session->analyticsLog().back(), "loading_level_1");
  // The game scene's start asked for the level file: let that read land before the world
  // goes, since its reply is addressed to the world's queue.
  for (int i = 0; i < 6000 && !g.files->Idle(); ++i) g.Frames(1);
}

TEST(QuixEventJsonTest, DataIsSentParsedOrLeftOut) {
  // Empty data leaves the key out, valid JSON is nested as a value rather than quoted as a string,
  // and broken JSON costs the event its data but not its id.
  EXPECT_EQ(QuixSDKInterfaceAndroid::EventJson("a", ""), R"({"eventId": "a"})");
  EXPECT_EQ(QuixSDKInterfaceAndroid::EventJson("a", R"({"n":1})"), R"({"eventId": "a", "data": {"n":1}})");
  engine::LogCapture log;
  EXPECT_EQ(QuixSDKInterfaceAndroid::EventJson("a", "{oops"), R"({"eventId": "a"})");
  EXPECT_TRUE(log.Contains("is not JSON", engine::LogLevel::Warning));
}

TEST_F(ServicesFileTest, SettingsFileAndFlags) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // settings are read.
  auto write = [&](const std::string& text) { std::ofstream(dir / kServicesSettingsFile) << text; };
  struct Case {
    // An empty file text means that no settings file is written at all. The two flags stand for
    // command values that take precedence over the file.
    std::string file, adsFlag, channelFlag;
    bool ok;
    ChannelType channel;
    bool ready;
    engine::NetworkReachability network;
    std::string errorHas;
  };
  using NR = engine::NetworkReachability;
  // In the Vivo row the file asks for Vivo and "none", but the flags "_233" and "offline" win.
  // Rows expected to fail leave channel, ready and network at {}, since the loop goes on to the
  // next row before comparing them.
  const Case cases[] = {
      {"", "", "", true, ChannelType::NoAd, true, NR::ReachableViaLocalAreaNetwork, ""},
      {R"({"channel":"HuaweiTest","ads":"none"})", "", "", true, ChannelType::HuaweiTest, false,
       NR::ReachableViaLocalAreaNetwork, ""},
      {R"({"channel":"HuaweiTest","font":"x.ttf"})", "", "", false, {}, {}, {}, "unknown key \"font\""},
      {R"({"channel":"Vivo","ads":"none"})", "offline", "_233", true, ChannelType::_233, false, NR::NotReachable, ""},
      {R"({"channel":"Nokia"})", "", "", false, {}, {}, {}, "\"channel\" must be one of"},
      {R"({"ads":true})", "", "", false, {}, {}, {}, "\"ads\" must be"},
      {R"({"video_seconds":0})", "", "", false, {}, {}, {}, "\"video_seconds\""},
      {R"({"native_calls_fail":"yes"})", "", "", false, {}, {}, {}, "\"native_calls_fail\""},
      {R"([1])", "", "", false, {}, {}, {}, "is not a JSON object"},
      {"{", "", "", false, {}, {}, {}, "is not a JSON object"},
      {"", "", "Nokia", false, {}, {}, {}, "unknown channel 'Nokia'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.adsFlag + " " + c.channelFlag);
    // Removes the previous row's file, which a row without a file would otherwise read.
    fs::remove(dir / kServicesSettingsFile);
    if (!c.file.empty()) write(c.file);
    testing::GameFixture g;
    std::string error;
    ASSERT_EQ(SetUpDesktopServices(*g.session, dir.string(), c.adsFlag, c.channelFlag, &error), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
      // The message has to fit on one line, even when it reports a file that does not parse.
      EXPECT_EQ(error.find('\n'), std::string::npos);
      continue;
    }
    auto* host = dynamic_cast<engine::DesktopServicesHost*>(engine::FindServicesHost(*g.world));
    // The cast gives null if another kind of host was installed, so this has to come before the
    // settings are read.
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(ServicesConfig::Instantce().channel, c.channel);
    EXPECT_EQ(host->settings().adsReady, c.ready);
    EXPECT_EQ(host->settings().network, c.network);
  }
}

}  // namespace
}  // namespace game
