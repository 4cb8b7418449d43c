// Skins on the real game scene: the table's rules for wearing, trials running out in real
// time, the trial an enemy may drop, the per-level analytics, the skin window's tabs and
// tiles, the award window's offers and the worn skins across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/core/tables/table_records.h"
#include "game/core/scene_object_list.h"
#include "game/player/autoplayer.h"
#include "game/player/change_skin.h"
#include "game/player/player_character_controller.h"
#include "game/player/player_controller.h"
#include "game/progression/skin_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/popups/win_show_skin_pop.h"
#include "game/ui/popups/win_skin_pop.h"
#include "game/ui/widgets/template_list.h"
#include "services/services_fixture.h"

namespace game {
namespace {

using testing::ServicesFixture;

constexpr int kMaxStartFrames = 600;
constexpr float kOwned = -1;
constexpr float kNotHeld = 0;
constexpr float kTrial = 30;  // the enemies' trial drop
constexpr const char* kFirstWearKey = "level3_Pack_skin";

struct SkinWorld : ServicesFixture {
  SkinWorld() { Play(); }
  void Play() {
    world->AddSystem<engine::UiSystem>(*world);
    world->AddSystem<engine::Input>(*world);
    StartGame();
    for (int i = 0; i < kMaxStartFrames && GameData::Instantce().gmaeState != GmaeState::Start; ++i) Frames(1);
    const engine::GameObject* fade = world->Find("game/MapView/BlackMaskCanvas/blackMask");
    for (int i = 0; i < kMaxStartFrames && fade && fade->activeSelf(); ++i) Frames(1);
  }
  // `closedFor` real seconds after this run's calendar time, as the next start sees it.
  void RestartGame(double closedFor = 0) {
    const double closedAt = session->unixSeconds();
    Restart();
    session->SetUnixSeconds(closedAt + closedFor);
    DesktopServicesSetup setup;
    setup.channel = ChannelType::XiaoMi;
    setup.host = testing::FastAds();
    InstallDesktopServices(*session, setup);
    host = dynamic_cast<engine::DesktopServicesHost*>(engine::FindServicesHost(*world));
    Play();
  }
  SkinData& Skin(const char* id) { return *SkinController::Find(id); }
  SkinController& skins() { return SkinController::Instantce(); }
  PopupController& popups() { return PopupController::Instantce(); }
  engine::GameObject* Window(PopupTag tag) { return popups().popupView()->win_pop_list.Find(tag)->obj.Get(); }
  template <class T>
  T& Pop(PopupTag tag) { return *Window(tag)->GetComponent<T>(); }
  bool Open(PopupTag tag) { return popups().GetWinPopActiveByTag(tag); }
  int Sent(const std::string& id) {
    const auto& log = session->analyticsLog();
    return static_cast<int>(std::count(log.begin(), log.end(), id));
  }
  // Whether the body skin's accessory is on the character.
  bool AccessoryShown(const char* id) {
    ChangeSkin* body = PlayerController::Instantce().character()->playerSkin.Get();
    const SceneObjectList* list = body->player_skin_list.Find(id)->Get();
    return !list->obj_list.empty() && list->obj_list[0]->activeSelf();
  }
  // Presses a button of a window through the pointer, as a player would.
  void Press(PopupTag tag, const char* path) {
    engine::GameObject* b = Window(tag)->Find(path);
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->activeInHierarchy()) << path;
    const engine::Vec2 at = b->GetComponent<engine::RectTransform>()->ScreenRect().center();
    auto* ui = world->GetSystem<engine::UiSystem>();
    ui->HandlePointer({0, engine::PointerPhase::Down, at});
    ui->HandlePointer({0, engine::PointerPhase::Up, at});
  }
  PackageData Package(const char* id, SkinType type, float time) {
    PackageData d;
    d.awardType = AwardType::Skin;
    d.skin_id = id;
    d.skinType = type;
    d.time = time;
    return d;
  }
};

TEST(SkinTest, WearingFollowsWhatThePlayerHolds) {
  struct Case {
    SkinType type;
    const char* id;
    float time;
    const char* worn;
  };
  const Case cases[] = {
      {SkinType::Weapon, "2003", kNotHeld, "2001"},  // not held: the slot's default
      {SkinType::Weapon, "2003", kOwned, "2003"},
      {SkinType::MiningPick, "3004", kNotHeld, "3001"},
      {SkinType::MiningPick, "3004", kTrial, "3004"},
      {SkinType::Player, "1004", kNotHeld, "1000"},
      {SkinType::Player, "1004", kTrial, "1004"},
      {SkinType::Player, "1999", kNotHeld, "1999"},  // not in the table: passed on as it is
  };
  SkinWorld g;
  for (const Case& c : cases) {
    if (SkinData* s = SkinController::Find(c.id)) s->time = c.time;
    g.skins().PlayerSkinChange(c.type, c.id);
    EXPECT_EQ(*WornSkinOf(c.type), c.worn) << c.id << " at " << c.time;
  }
  // The look and the stored id follow.
  g.Skin("1006").time = kOwned;
  g.skins().PlayerSkinChange(SkinType::Player, "1006");
  EXPECT_TRUE(g.AccessoryShown("1006"));
  EXPECT_EQ(g.store->GetString("player_use_skin_id", ""), "1006");
}

TEST(SkinTest, TrialSkinsWornAreCountedOnLevelsTwoToSixOnly) {
  struct Case {
    int level;
    std::vector<int> sent;  // counts whose event goes out
  };
  for (const Case& c : {Case{3, {1, 2}}, Case{7, {}}}) {
    SkinWorld g;
    GameData::Instantce().level = c.level;
    g.Skin("1004").time = kTrial;
    g.Skin("1005").time = kOwned;
    g.skins().PlayerSkinChange(SkinType::Player, "1005");  // owned: not a trial
    for (int i = 0; i < 3; ++i) g.skins().PlayerSkinChange(SkinType::Player, "1004");
    EXPECT_EQ(SkinModel::Instantce().use_try_skin_count, 3);
    for (int count = 1; count <= 3; ++count) {
      const bool want = std::find(c.sent.begin(), c.sent.end(), count) != c.sent.end();
      EXPECT_EQ(g.Sent("level" + std::to_string(c.level) + "_limitSkin_" + std::to_string(count)), want ? 1 : 0)
          << "level " << c.level << " count " << count;
    }
    SkinModel::Instantce().StartLevel();
    EXPECT_EQ(SkinModel::Instantce().use_try_skin_count, 0);
  }
}

TEST(SkinTest, ATrialRunsOutInRealTimeEvenWhileAWindowPauses) {
  struct Case {
    const char* name;
    const char* worn;  // what the player wears while the 1004 trial runs
    const char* after;
  };
  for (const Case& c : {Case{"worn trial", "1004", "1000"}, Case{"another skin worn", "1005", "1005"}}) {
    SkinWorld g;
    g.Skin("1004").time = kTrial;
    g.Skin("1005").time = kOwned;
    g.skins().PlayerSkinChange(SkinType::Player, c.worn);
    // The skin window on the body tab: the game is paused and the tile counts down too.
    ASSERT_NE(g.popups().ShowWinPopByPopTag(PopupTag::WinSkinPop), nullptr);
    auto& win = g.Pop<WinSkinPop>(PopupTag::WinSkinPop);
    win.PlayerClick();
    ASSERT_EQ(GameData::Instantce().gmaeState, GmaeState::Pause);
    auto* tile = win.content->entry(4)->GetComponent<PopSkinItem>();
    ASSERT_EQ(tile->skin_id, "1004");
    EXPECT_GT(tile->try_time, 0);

    g.Seconds(kTrial - 1);
    EXPECT_EQ(GameData::Instantce().player_skin_id, c.worn) << c.name;
    EXPECT_GT(g.Skin("1004").time, 0) << c.name;
    g.Seconds(2);
    EXPECT_EQ(g.Skin("1004").time, 0) << c.name;
    EXPECT_EQ(GameData::Instantce().player_skin_id, c.after) << c.name;
    EXPECT_EQ(g.AccessoryShown("1005"), std::string(c.after) == "1005") << c.name;
    // The tile is rebuilt as a skin not held.
    EXPECT_EQ(tile->click_type, PopSkinItem::kNotHeld) << c.name;
  }
}

TEST(SkinTest, ATrialWornWhenTheGameClosesResumesOrHasEndedAtTheNextStart) {
  struct Case {
    const char* skin;
    SkinType type;
    double closedFor;  // seconds between closing and the next start
    bool resumes;
  };
  const Case cases[] = {
      {"1009", SkinType::Player, 10, true},
      {"1009", SkinType::Player, 60, false},
      {"2003", SkinType::Weapon, 10, true},
      {"2003", SkinType::Weapon, 60, false},
  };
  constexpr float kPlayed = 5;  // seconds of the trial used before closing
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skin) + " closed for " + std::to_string(c.closedFor) + " s");
    SkinWorld g;
    // Taken as the award window takes it: the time set, the skin worn, the times stored.
    g.Skin(c.skin).time = kTrial;
    g.skins().PlayerSkinChange(c.type, c.skin);
    DataManager::Instance->SaveSkinTimeList();
    const double takenAt = g.session->unixSeconds();
    g.Seconds(kPlayed);
    g.RestartGame(c.closedFor);
    // Real time since it was taken: the play, the closed time and the next start's frames
    // (the times are stamped in whole seconds, so up to one more).
    const double left = kTrial - (g.session->unixSeconds() - takenAt);
    if (c.resumes) {
      EXPECT_NEAR(g.Skin(c.skin).time, left, 1.1);
      EXPECT_EQ(*WornSkinOf(c.type), c.skin);
    } else {
      EXPECT_EQ(g.Skin(c.skin).time, kNotHeld);
      EXPECT_EQ(*WornSkinOf(c.type), DefaultSkinOf(c.type));
    }
  }
}

TEST(SkinTest, AnEnemyTrialIsOnlyASkinThePlayerLacks) {
  SkinWorld g;
  std::vector<std::string> body;
  for (auto& [id, skin] : DataManager::Instance->skinTable->skinDatas)
    if (skin.skin_type == SkinType::Player) body.push_back(id), skin.time = kOwned;
  g.Skin(body[3].c_str()).time = kTrial;
  g.Skin("1000").time = kNotHeld;  // the default look is never offered as a trial
  EXPECT_EQ(g.skins().getUnGetSkin(), nullptr) << "every other body skin owned or on trial";
  g.Skin(body[5].c_str()).time = kNotHeld;
  g.Skin("2003").time = kNotHeld;  // not a body skin
  for (int draw = 0; draw < 5; ++draw) {
    const SkinData* pick = g.skins().getUnGetSkin();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->skin_id, body[5]);
  }
  // The pause between two drops runs down in real time and stops at 0.
  SkinModel::Instantce().next_get_try_skin_time = 1;
  g.Seconds(2);
  EXPECT_EQ(SkinModel::Instantce().next_get_try_skin_time, 0);
}

TEST(SkinTest, TheSkinWindowOpensOnTheWeaponTabAndWearsHeldSkins) {
  SkinWorld g;
  g.Skin("2002").time = kOwned;
  auto& win = g.Pop<WinSkinPop>(PopupTag::WinSkinPop);
  for (int open = 0; open < 2; ++open) {
    win.PlayerClick();
    ASSERT_NE(g.popups().ShowWinPopByPopTag(PopupTag::WinSkinPop), nullptr);
    EXPECT_EQ(win.skinType, SkinType::Weapon);
    EXPECT_TRUE(win.weaponBox->activeSelf());
    EXPECT_FALSE(win.playerBox->activeSelf());
    g.Press(PopupTag::WinSkinPop, "Screen/Panel/CloseBtn");
    EXPECT_FALSE(g.Open(PopupTag::WinSkinPop));
    EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  }
  EXPECT_EQ(win.weaponSkinDatas.size(), 5u) << "lists are built once";

  g.popups().ShowWinPopByPopTag(PopupTag::WinSkinPop);
  auto tile = [&](size_t i) { return win.content->entry(i)->GetComponent<PopSkinItem>(); };
  EXPECT_EQ(tile(0)->click_type, PopSkinItem::kWorn);
  EXPECT_EQ(tile(1)->click_type, PopSkinItem::kCanWear);
  EXPECT_EQ(tile(2)->click_type, PopSkinItem::kNotHeld);
  tile(2)->ItemClick();
  EXPECT_EQ(GameData::Instantce().weapon_skin_id, "2001") << "a skin not held is not worn";
  EXPECT_FALSE(LocalStrongth::HasKey(kFirstWearKey));
  tile(1)->ItemClick();
  EXPECT_EQ(GameData::Instantce().weapon_skin_id, "2002");
  EXPECT_EQ(tile(1)->click_type, PopSkinItem::kWorn);
  EXPECT_EQ(tile(0)->click_type, PopSkinItem::kCanWear);
  tile(0)->ItemClick();
  EXPECT_EQ(g.Sent(kFirstWearKey), 1) << "once per installation";

  win.MiniPickClick();
  EXPECT_EQ(win.content->entry(6)->activeSelf(), true);
  EXPECT_EQ(tile(0)->skin_id, "3001");
  win.PlayerClick();
  EXPECT_EQ(tile(10)->skin_id, "1010");
  EXPECT_EQ(tile(0)->click_type, PopSkinItem::kWorn) << "the default look is held, though the table says 0";
  EXPECT_FALSE(win.content->entry(11) && win.content->entry(11)->activeSelf());
}

TEST(SkinTest, TheAwardWindowGivesGiftsAndTrials) {
  struct Case {
    const char* name;
    float held;        // the skin's time before the offer
    float offer;       // the package's time
    bool listed;       // on the level's result list
    float timeAfter;   // after the take button
    const char* wornAfterRestart;  // a trial does not outlive the run
  };
  const Case cases[] = {
      {"gift", kNotHeld, 0, true, kOwned, "1007"},
      {"trial", kNotHeld, kTrial, false, kTrial, "1007"},  // resumed after the restart
      {"trial of an owned skin", kOwned, kTrial, false, kOwned, "1007"},  // stays owned
  };
  for (const Case& c : cases) {
    SkinWorld g;
    g.Skin("1007").time = c.held;
    ASSERT_TRUE(OfferSkinPackage(g.Package("1007", SkinType::Player, c.offer))) << c.name;
    const auto& listed = GameData::Instantce().level_skin_list;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "1007"), c.listed ? 1 : 0) << c.name;
    auto& win = g.Pop<WinShowSkinPop>(PopupTag::WinShowSkinPop);
    EXPECT_EQ(win.TryBox->activeSelf(), c.offer > 0) << c.name;
    EXPECT_EQ(win.getBox->activeSelf(), c.offer == 0) << c.name;
    g.Frames(60);  // the pop settles
    g.Press(PopupTag::WinShowSkinPop, "Screen/Panel/TakeBtn");
    EXPECT_EQ(g.Skin("1007").time, c.timeAfter) << c.name;
    EXPECT_EQ(GameData::Instantce().player_skin_id, "1007") << c.name;
    EXPECT_FALSE(g.Open(PopupTag::WinShowSkinPop)) << c.name;
    EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start) << c.name;
    // Persisted: a restart wears the stored body skin while the player holds it, a trial
    // with what is left of it.
    g.RestartGame();
    if (c.timeAfter == kOwned) {
      EXPECT_EQ(g.Skin("1007").time, kOwned) << c.name;
    } else {
      EXPECT_GT(g.Skin("1007").time, 0) << c.name;
      EXPECT_LT(g.Skin("1007").time, kTrial) << c.name;
    }
    EXPECT_EQ(GameData::Instantce().player_skin_id, c.wornAfterRestart) << c.name;
    EXPECT_EQ(g.AccessoryShown("1007"), std::string(c.wornAfterRestart) == "1007") << c.name;
  }
}

TEST(SkinTest, OnlyTheFirstOfTwoSkinsInOneRewardIsOffered) {
  SkinWorld g;
  EXPECT_TRUE(OfferSkinPackage(g.Package("1002", SkinType::Player, 0)));
  EXPECT_FALSE(OfferSkinPackage(g.Package("3003", SkinType::MiningPick, 0)));
  EXPECT_EQ(g.Pop<WinShowSkinPop>(PopupTag::WinShowSkinPop).packageData.skin_id, "1002");
  EXPECT_EQ(GameData::Instantce().level_skin_list, std::vector<std::string>{"1002"});
}

TEST(SkinTest, GivingUpClosesTheWindowSoTheNextOfferOpens) {
  SkinWorld g;
  SkinModel::Instantce().next_get_try_skin_time = 300;
  ASSERT_TRUE(OfferSkinPackage(g.Package("1003", SkinType::Player, kTrial)));
  g.Frames(60);
  g.Press(PopupTag::WinShowSkinPop, "Screen/Panel/TryBox/GiveUpBtn");
  EXPECT_EQ(SkinModel::Instantce().next_get_try_skin_time, 0);
  EXPECT_FALSE(g.Open(PopupTag::WinShowSkinPop));
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  EXPECT_EQ(g.Skin("1003").time, kNotHeld);
  EXPECT_TRUE(OfferSkinPackage(g.Package("1003", SkinType::Player, kTrial)));
}

TEST(SkinTest, AVideoBuysTheTrialSkinAndAFailedOneChangesNothing) {
  for (bool watched : {false, true}) {
    SkinWorld g;
    engine::LogCapture quiet;
    GameData::Instantce().level = 3;
    ASSERT_TRUE(OfferSkinPackage(g.Package("2004", SkinType::Weapon, kTrial)));
    g.Pop<WinShowSkinPop>(PopupTag::WinShowSkinPop).WatchGetClick();
    g.Seconds(0.5);
    if (!watched) g.host->SkipVideo();
    g.Seconds(2);
    EXPECT_EQ(g.Skin("2004").time, watched ? kOwned : kNotHeld) << watched;
    EXPECT_EQ(g.Open(PopupTag::WinShowSkinPop), !watched) << watched;
    EXPECT_EQ(GameData::Instantce().weapon_skin_id, watched ? "2004" : "2001") << watched;
    EXPECT_EQ(SkinModel::Instantce().watch_ad_get_skin, watched ? 1 : 0);
    EXPECT_EQ(g.Sent("level3_awardSkin_1"), watched ? 1 : 0);
  }
}

TEST(SkinTest, TheBotTakesTheOfferAndClosesTheSkinWindow) {
  SkinWorld g;
  Autoplayer bot;
  auto play = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      bot.Tick(*g.world, 1.f / 60);
      g.Frames(1);
    }
  };
  ASSERT_TRUE(OfferSkinPackage(g.Package("1009", SkinType::Player, kTrial)));
  play(90);
  EXPECT_FALSE(g.Open(PopupTag::WinShowSkinPop));
  EXPECT_EQ(GameData::Instantce().player_skin_id, "1009");
  g.popups().ShowWinPopByPopTag(PopupTag::WinSkinPop);
  play(90);
  EXPECT_FALSE(g.Open(PopupTag::WinSkinPop));
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  EXPECT_EQ(bot.buttonPresses(), 2);
}

}  // namespace
}  // namespace game
