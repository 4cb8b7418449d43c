// The entry scene and the facade's life: one splash per run, the game scene 1.5 s later,
// the login record, the back and home keys, quitting with the facade.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/input.h"
#include "engine/log.h"
#include "game/services/first_in.h"
#include "game/services/quix_receive.h"
#include "game/services/quix_sdk_manager.h"
#include "services_fixture.h"

namespace game {
namespace {

using testing::ServicesFixture;

int Count(const std::vector<int>& v, int x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }

TEST(FirstInTest, OneSplashPerRunAndTheGameSceneFollows) {
  ServicesFixture g;
  engine::LogCapture quiet;
  g.world->LoadScene(kEntrySceneIndex);
  EXPECT_EQ(g.RequestTypes(), std::vector<int>{11});
  EXPECT_TRUE(QuixSDKManager::Instance()->IsShowLogin);
  g.Seconds(1.4);
  EXPECT_EQ(g.world->activeSceneIndex(), kEntrySceneIndex);
  g.Seconds(0.2);
  EXPECT_EQ(g.world->activeSceneIndex(), kGameSceneIndex);

  // The entry scene again in the same run: no second splash, and it hands over again.
  g.world->LoadScene(kEntrySceneIndex);
  g.Frames(1);
  g.Seconds(1.6);
  EXPECT_EQ(g.world->activeSceneIndex(), kGameSceneIndex);
  EXPECT_EQ(Count(g.RequestTypes(), 11), 1);
  // The bridge objects are single and survived both loads.
  int managers = 0, receivers = 0, entries = 0;
  for (auto* root : g.world->roots()) {
    managers += root->name() == "QuixSDKManager";
    receivers += root->name() == "QuixReceive";
    entries += root->GetComponent<FirstIn>() != nullptr;
  }
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(receivers, 1);
  EXPECT_EQ(entries, 1);
}

TEST(FirstInTest, LoggedInAtStartSkipsTheSplashAndSubmitsTheUserRecord) {
  engine::DesktopServicesSettings s = testing::FastAds();
  s.autoLogin = true;
  ServicesFixture g(ChannelType::Oppo, s);
  engine::LogCapture quiet;
  QuixSDKManager::Instance();
  g.Frames(1);  // the stand-in's start and login messages arrive
  ASSERT_TRUE(QuixSDKManager::Instance()->IsLogin);
  g.world->LoadScene(kEntrySceneIndex);  // a logged-in user gets no splash
  EXPECT_EQ(g.RequestTypes(), std::vector<int>{});
  // A login reported now reaches FirstIn's handler.
  g.world->Find("QuixReceive")->GetComponent<QuixReceive>()->recieveMessageFromAndroid(R"({"type":2,"msg":""})");
  ASSERT_EQ(g.RequestTypes(), std::vector<int>{39});
  auto record = nlohmann::ordered_json::parse(g.host->requests().back().text);
  std::vector<std::string> keys;
  for (auto& [k, v] : record.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"dataType", "roleID", "roleName", "roleLevel", "serverID", "serverName",
                                            "moneyNum", "roleCreateTime", "roleLevelUpTime", "vip", "roleGender",
                                            "professionID", "professionName", "power", "partyID", "partyName"}));
}

TEST(FirstInTest, BackAndHomeKeysAskTheNativeSideToExit) {
  for (engine::Key key : {engine::Key::Back, engine::Key::Home}) {
    ServicesFixture g;
    engine::LogCapture quiet;
    auto& input = g.world->AddSystem<engine::Input>(*g.world);
    QuixSDKManager::Instance();
    g.Frames(1);
    input.KeyDown(key);
    g.Frames(1);
    input.KeyUp(key);
    g.Frames(1);
    EXPECT_EQ(g.RequestTypes(), std::vector<int>{8});
    EXPECT_TRUE(g.host->quitRequested());
  }
}

TEST(FirstInTest, DestroyingTheFacadeQuitsTheApplication) {
  ServicesFixture g;
  engine::LogCapture quiet;
  QuixSDKManager* sdk = QuixSDKManager::Instance();
  g.Frames(1);
  EXPECT_FALSE(g.host->quitRequested());
  g.world->Destroy(sdk->gameObject());
  g.Frames(1);
  EXPECT_TRUE(g.host->quitRequested());
  EXPECT_EQ(QuixSDKManager::Existing(), nullptr);
}

}  // namespace
}  // namespace game
