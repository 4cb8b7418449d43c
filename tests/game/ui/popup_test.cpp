// The popup framework and its three windows on the real game scene: show and hide by tag,
// the pause, the result screen's text, list and analytics, the pickaxe screen's rewards,
// and the bot pressing their buttons through the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/mining/miner.h"
#include "game/mining/node_pool.h"
#include "game/player/autoplayer.h"
#include "game/player/player_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/popups/win_result.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/win_pickaxe_screen.h"
#include "services/services_fixture.h"

namespace game {
namespace {

using testing::ServicesFixture;

// Caps each waiting loop at ten seconds of 60 Hz frames, so a start that never finishes ends in a
// failed check and not in a hang.
constexpr int kMaxStartFrames = 600;

// A game scene with UI and input, played until its level runs.
struct PopupWorld : ServicesFixture {
  // Each test's world is already in its running level when the test body begins.
  PopupWorld() { Play(); }
  // A second start of the game over the same store.
  void RestartGame() {
    // The services go in before Play, as the game start uses them, and `host` is looked up again
    // so that it points at the one in the current world.
    Restart();
    DesktopServicesSetup setup;
    setup.channel = ChannelType::XiaoMi;
    setup.host = testing::FastAds();
    InstallDesktopServices(*session, setup);
    host = dynamic_cast<engine::DesktopServicesHost*>(engine::FindServicesHost(*world));
    Play();
  }
  // The UI and input systems are added before the game starts, so they are there while the scene
  // comes up. Neither loop reports that it gave up; a test that depends on the Start state has to
  // check it.
  void Play() {
    world->AddSystem<engine::UiSystem>(*world);
    world->AddSystem<engine::Input>(*world);
    StartGame();
    for (int i = 0; i < kMaxStartFrames && GameData::Instantce().gmaeState != GmaeState::Start; ++i) Frames(1);
    // The start's black fade takes presses until it has lifted.
    const engine::GameObject* fade = world->Find("game/MapView/BlackMaskCanvas/blackMask");
    for (int i = 0; i < kMaxStartFrames && fade && fade->activeSelf(); ++i) Frames(1);
  }
  PopupController& popups() { return PopupController::Instantce(); }
  // Gives null for a tag with no entry in the view's list, as for a tag that has been removed from
  // it.
  engine::GameObject* Window(PopupTag tag) {
    const PopupData* d = popups().popupView()->win_pop_list.Find(tag);
    return d ? d->obj.Get() : nullptr;
  }
  const std::vector<PopupTag>& open() { return popups().popupView()->pop_open; }
  // Counts exact matches of the whole id, so "settle_next_button_6" does not count for another
  // level.
  int Sent(const std::string& id) {
    const auto& log = session->analyticsLog();
    return static_cast<int>(std::count(log.begin(), log.end(), id));
  }
};

TEST(PopupFrameworkTest, ShowingATagTwiceOpensItOnceAndPauses) {
  PopupWorld g;
  ASSERT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  // Counts runs of the parameter action, which ShowWinPopByPopTag calls only when it really opens
  // the window.
  int parameterRuns = 0;
  auto count = [&](engine::GameObject&) { ++parameterRuns; };

  engine::GameObject* first = g.popups().ShowWinPopByPopTag(PopupTag::WinResult, count);
  ASSERT_EQ(first, g.Window(PopupTag::WinResult));
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Pause);
  EXPECT_EQ(g.Sent("level_Button"), 0);
  // Later siblings are drawn on top, so the opened window must be the last child of its parent.
  const size_t siblings = first->transform().parent()->children().size();
  EXPECT_EQ(first->transform().GetSiblingIndex(), static_cast<int>(siblings) - 1) << "drawn above the others";

  // Null here means "already open", the same answer as for a tag without a window, so callers must
  // check before using the result.
  EXPECT_EQ(g.popups().ShowWinPopByPopTag(PopupTag::WinResult, count), nullptr);
  EXPECT_EQ(parameterRuns, 1) << "the second show runs neither onShow nor the parameter action";
  EXPECT_EQ(g.open(), std::vector<PopupTag>{PopupTag::WinResult});
  EXPECT_EQ(g.popups().shown, std::vector<PopupTag>{PopupTag::WinResult});
  EXPECT_TRUE(g.popups().GetWinPopActiveByTag(PopupTag::WinResult));

  // A tag without a window: none, and nothing changes.
  g.popups().popupView()->win_pop_list.Remove(PopupTag::WinSkillPop);
  EXPECT_EQ(g.popups().ShowWinPopByPopTag(PopupTag::WinSkillPop, count), nullptr);
  EXPECT_FALSE(g.popups().GetWinPopActiveByTag(PopupTag::WinSkillPop));
  EXPECT_EQ(g.open(), std::vector<PopupTag>{PopupTag::WinResult});

  // Closing goes through the window itself. It must clear the tag from the open list as well as
  // hide the object, or the show at the end would be refused as a repeat.
  first->GetComponent<WinResult>()->onHide();
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(g.open().empty());
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  EXPECT_NE(g.popups().ShowWinPopByPopTag(PopupTag::WinResult), nullptr) << "closed windows open again";
}

// Kept as designed: the pause is not counted, so closing one window lets the world run
// while the other is still up.
TEST(PopupFrameworkTest, ClosingOneOfTwoWindowsResumesWhileTheOtherStaysOpen) {
  PopupWorld g;
  g.popups().ShowWinPopByPopTag(PopupTag::WinResult);
  g.popups().ShowWinPopByPopTag(PopupTag::WinPickaxeScreen, [](engine::GameObject& w) {
    w.GetComponent<WinPickaxeScreen>()->InitView(SpecialEffectType::Strength, 0, nullptr);
  });
  // The list keeps the order of opening, and closing the first window must take out only its own
  // tag.
  EXPECT_EQ(g.open(), (std::vector<PopupTag>{PopupTag::WinResult, PopupTag::WinPickaxeScreen}));

  g.Window(PopupTag::WinResult)->GetComponent<WinResult>()->onHide();
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  EXPECT_TRUE(g.popups().GetWinPopActiveByTag(PopupTag::WinPickaxeScreen));
  EXPECT_EQ(g.open(), std::vector<PopupTag>{PopupTag::WinPickaxeScreen});
}

TEST(PopupFrameworkTest, FollowObjectPopupDoesNotPause) {
  PopupWorld g;
  int runs = 0;
  // The second call finds the panel already shown and skips its action, so the count stays at one,
  // the same rule as for windows.
  g.popups().ShowFollowObjPop(PopupTag::MaterialLockPop, [&](engine::GameObject&) { ++runs; });
  g.popups().ShowFollowObjPop(PopupTag::MaterialLockPop, [&](engine::GameObject&) { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(g.popups().GetWinPopActiveByTag(PopupTag::MaterialLockPop));
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  g.popups().HideFollowObjPop(PopupTag::MaterialLockPop);
  EXPECT_FALSE(g.popups().GetWinPopActiveByTag(PopupTag::MaterialLockPop));
  EXPECT_TRUE(g.open().empty());
}

TEST(PopupFrameworkTest, PopAnimationOvershootsAndSettles) {
  PopupWorld g;
  engine::GameObject* w = g.popups().ShowWinPopByPopTag(PopupTag::WinResult);
  engine::Transform& screen = *w->transform().Find("Screen");
  // Read before any frame has run: the show itself sets the starting scale of 0.9.
  EXPECT_FLOAT_EQ(screen.localScale().x, 0.9f);
  float peak = 0;
  for (int i = 0; i < 30; ++i) {  // half a second: past the 0.4 s pop
    g.Frames(1);
    // The overshoot lies between the start and the end of the animation, so the scale is sampled
    // after every frame and the largest value kept.
    peak = std::max(peak, screen.localScale().x);
  }
  EXPECT_GT(peak, 1.15f);
  EXPECT_FLOAT_EQ(screen.localScale().x, 1.f);
  EXPECT_FLOAT_EQ(screen.localScale().z, 1.f);
}

TEST(PopupFrameworkTest, EveryWindowFitsOnTallNarrowAndWideScreens) {
  PopupWorld g;
  engine::UiSystem& ui = *g.world->GetSystem<engine::UiSystem>();
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{750, 1334}, Size{1080, 2520}, Size{1280, 720}}) {
    ui.SetScreenSize(size.w, size.h);
    for (PopupTag tag : {PopupTag::WinResult, PopupTag::WinPickaxeScreen, PopupTag::WinGoldFinger, PopupTag::WinSkillPop}) {
      SCOPED_TRACE(EnumName(tag) + " on " + std::to_string(size.w) + "x" + std::to_string(size.h));
      engine::GameObject* w = g.popups().ShowWinPopByPopTag(tag);
      ASSERT_NE(w, nullptr);
      // Half a second outlasts the 0.4 s animation. Measured earlier, the scale could still be
      // above 1 and the panel larger than at rest.
      g.Frames(30);  // the pop has settled
      const engine::Rect r = w->Find("Screen/Panel")->GetComponent<engine::RectTransform>()->ScreenRect();
      EXPECT_GE(r.x, 0);
      EXPECT_LE(r.x + r.width, size.w);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.y + r.height, size.h);
      // Closed through the base type, since the loop covers several window classes. Without this,
      // the same tag would return null at the next screen size.
      w->GetComponent<BasePop>()->onHide();
    }
  }
}

// --- the world stands still -------------------------------------------------------------

TEST(PopupFrameworkTest, WorldStandsStillWhileAWindowIsOpen) {
  PopupWorld g;
  engine::GameObject* player = PlayerController::Instantce().player();
  ASSERT_NE(player, nullptr);
  engine::Input& in = *g.world->GetSystem<engine::Input>();
  // The key stays down until the end of the test, so the character must stop because of the window
  // and walk again without a new press.
  in.KeyDown(engine::Key::W);
  g.Frames(20);
  const engine::Vec3 before = player->transform().position();
  g.popups().ShowWinPopByPopTag(PopupTag::WinResult);
  g.Frames(60);
  const engine::Vec3 paused = player->transform().position();
  EXPECT_LT(glm::length(paused - before), 0.05f) << "the character walked under an open window";
  // A finger anywhere on the window lands on it, not on the joystick under it.
  constexpr int kFinger = 3;
  in.PointerDown(kFinger, engine::Vec2(200, 1200));
  // The pointer can be looked up only between its press and release. Its owner is settled at the
  // press, so this is checked before PointerUp.
  EXPECT_EQ(in.FindPointer(kFinger)->owner, engine::PointerOwner::Ui);
  in.PointerUp(kFinger, engine::Vec2(200, 1200));

  g.Window(PopupTag::WinResult)->GetComponent<WinResult>()->onHide();
  g.Frames(30);
  EXPECT_GT(glm::length(player->transform().position() - paused), 0.5f) << "walking resumes when it closes";
  in.KeyUp(engine::Key::W);
}

// Only played time counts: 10 s, then 30 s paused, then 19 s make 29 s of boost, so the multiplier
// is still 4. Two more seconds make 31 and it falls back to 1, though 61 s have gone by in all.
TEST(PopupFrameworkTest, BoostClocksHoldWhileAWindowIsOpen) {
  PopupWorld g;
  Miner& miner = *Miner::Instance(*g.world);
  PlayerController::Instantce().ReceiveSpecialPickaxe(SpecialEffectType::Strength);
  g.Seconds(10);
  g.popups().ShowWinPopByPopTag(PopupTag::WinResult);
  g.Seconds(30);
  EXPECT_EQ(miner.strengthMultiplier, 4.f) << "30 s of boost, only 10 of them played";
  g.Window(PopupTag::WinResult)->GetComponent<WinResult>()->onHide();
  g.Seconds(19);
  EXPECT_EQ(miner.strengthMultiplier, 4.f);
  g.Seconds(2);
  EXPECT_EQ(miner.strengthMultiplier, 1.f);
}

// --- the result screen ------------------------------------------------------------------

TEST(WinResultTest, ProgressTextRoundsUpAndShowsAHundredOnlyWhenDone) {
  struct Case {
    float progress;
    const char* text;
  };
  // Fractions of a percent round up: 0.011 is 1.1 percent and reads 2%, and 0.9901 is 99.01 and
  // reads 100%. The 7/100 case guards against float noise: the stored value is slightly above
  // 0.07, and a plain round-up in double precision would give 8%.
  for (const Case& c : {Case{0.9901f, "100%"}, Case{1.f, "100%"}, Case{0.5f, "50%"}, Case{0.f, "0%"},
                        Case{0.011f, "2%"}, Case{7.f / 100, "7%"}})
    EXPECT_EQ(WinResult::ProgressText(c.progress), c.text) << c.progress;
}

TEST(WinResultTest, RewardListGrowsByCopiesAndHidesWhatIsNotNeeded) {
  PopupWorld g;
  GameData& data = GameData::Instantce();
  // The window is fetched without being shown and InitView is called directly, so only the filling
  // of the list is under test.
  engine::GameObject* w = g.Window(PopupTag::WinResult);
  WinResult& result = *w->GetComponent<WinResult>();
  widgets::TemplateList& content = *result.content.Get();
  content.Resize(6);  // a list that already has six entries
  // Adds up each entry's own active flag as 0 or 1. The flag does not depend on the parents, so it
  // can be read while the window is hidden.
  auto active = [&] {
    int n = 0;
    for (size_t i = 0; i < content.entryCount(); ++i) n += content.entry(i)->activeSelf();
    return n;
  };

  data.level_ore_list = {"Ore01", "Ore02", "Ore03"};
  data.level_skin_list = {"1002"};
  // One entry per ore and per skin: 3 + 1 = 4 of the six are shown and the other two are hidden.
  result.InitView();
  EXPECT_EQ(content.entryCount(), 6u);
  EXPECT_EQ(active(), 4);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(content.entry(i)->activeSelf()) << i;

  data.level_ore_list = {"Ore01", "Ore02", "Ore03", "Ore04", "Ore05", "Ore06", "Ore07", "Ore08"};
  result.InitView();
  // 8 + 1 = 9 are needed and six exist, so three are added. The list never shrinks: the last case
  // needs one entry and leaves eight hidden.
  EXPECT_EQ(content.entryCount(), 9u) << "three copies of the template added";
  EXPECT_EQ(active(), 9);
  for (size_t i = 0; i < 9; ++i) EXPECT_NE(content.entry(i)->Find("img"), nullptr) << i;

  data.level_ore_list = {"Ore01"};
  data.level_skin_list.clear();
  result.InitView();
  EXPECT_EQ(content.entryCount(), 9u);
  EXPECT_EQ(active(), 1);
}

TEST(WinResultTest, OpeningStoresTheLevelsOresAndWritesTheUnlockedLevel) {
  PopupWorld g;
  GameData& data = GameData::Instantce();
  data.lock_ore_list = {"Ore01"};
  data.level_ore_list = {"Ore01", "Ore02"};
  data.level = 4;
  g.popups().ShowWinPopByPopTag(PopupTag::WinResult);
  // The list already held Ore01 and the level brings it again. Both stay, and the stored text is
  // the same list joined by commas.
  EXPECT_EQ(data.lock_ore_list, (std::vector<std::string>{"Ore01", "Ore01", "Ore02"})) << "appended as it comes";
  EXPECT_EQ(LocalStrongth::GetStringItem("lock_ore_list"), "Ore01,Ore01,Ore02");
  // The label names the level after the current one, 4 + 1.
  EXPECT_EQ(g.Window(PopupTag::WinResult)->GetComponent<WinResult>()->lock_lv->text(), "解锁关卡：5");
}

TEST(WinResultTest, ButtonAnalyticsAreSentUpToLevelSix) {
  struct Case {
    int level;
    bool next;  // the next-level button, else the close button
  };
  // Levels 6 and 7 are the two sides of the limit. Every case gets a new world, so its analytics
  // log holds nothing from the case before.
  for (const Case c : {Case{6, true}, Case{6, false}, Case{7, true}, Case{7, false}}) {
    PopupWorld g;
    GameData::Instantce().level = c.level;
    int advanced = 0, closed = 0;
    g.popups().ShowWinPopByPopTag(PopupTag::WinResult, {}, false, [&] { ++advanced; }, [&] { ++closed; });
    WinResult& r = *g.Window(PopupTag::WinResult)->GetComponent<WinResult>();
    // Both ways out end in a close. The next-level button runs the advance action as well, which
    // is why `closed` is 1 in all four cases.
    c.next ? r.NextLevelClick() : r.onHide();
    const std::string lv = std::to_string(c.level);
    SCOPED_TRACE(lv + (c.next ? " next" : " return"));
    // The count is compared with a bool, so true asks for exactly one event and false for none.
    EXPECT_EQ(g.Sent("settle_next_button_" + lv), c.next && c.level <= 6);
    EXPECT_EQ(g.Sent("settle_return_button_" + lv), !c.next && c.level <= 6);
    // This event has no level limit: the next-level button sends it at level 7 too, where the
    // numbered ones stop.
    EXPECT_EQ(g.Sent("level_Button"), c.next);
    EXPECT_EQ(advanced, c.next);
    EXPECT_EQ(closed, 1) << "every close runs the opener's close action";
    EXPECT_FALSE(g.popups().GetWinPopActiveByTag(PopupTag::WinResult));
  }
}

// --- the pickaxe screen -----------------------------------------------------------------

struct Rewards {
  std::vector<int> multipliers;
  // The action keeps a pointer to this object, so the Rewards must stay in place until the window
  // has paid out.
  std::function<void(int)> Action() {
    return [this](int m) { multipliers.push_back(m); };
  }
};

// InitView runs as the parameter action, so it is skipped if the screen is already open. The
// result is then null, and callers that use it directly must have closed the screen first.
engine::GameObject* OpenPickaxe(PopupWorld& g, SpecialEffectType type, Rewards& rewards) {
  return g.popups().ShowWinPopByPopTag(PopupTag::WinPickaxeScreen, [&](engine::GameObject& w) {
    w.GetComponent<WinPickaxeScreen>()->InitView(type, 10, rewards.Action());
  });
}

float LocalX(engine::GameObject* obj) { return obj->GetComponent<engine::RectTransform>()->anchoredPosition.x; }

TEST(WinPickaxeScreenTest, MoneyOffersTheVideoForFiveTimesOtherKindsDoNot) {
  PopupWorld g;
  Rewards rewards;
  // The reference stays good after the screen closes, because the same window object is shown
  // again for the Money case.
  WinPickaxeScreen& s = *OpenPickaxe(g, SpecialEffectType::Strength, rewards)->GetComponent<WinPickaxeScreen>();
  EXPECT_FALSE(s.doubBtn->activeSelf());
  // With the video button hidden, the collect button sits in the middle; with both shown it moves
  // 170 to the left.
  EXPECT_EQ(LocalX(s.getBtn.Get()), 0.f);
  s.GetClick();
  EXPECT_EQ(rewards.multipliers, std::vector<int>{1});
  EXPECT_EQ(Miner::Instance(*g.world)->strengthMultiplier, 4.f) << "the boost is granted";
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);

  OpenPickaxe(g, SpecialEffectType::Money, rewards);
  EXPECT_TRUE(s.doubBtn->activeSelf());
  EXPECT_EQ(LocalX(s.getBtn.Get()), -170.f);
  g.Seconds(1);  // the interstitial of the opening goes
  s.DoubGetClick();
  g.Seconds(2);
  // The list runs on across both openings: 1 from the plain collect, then 5 from the watched
  // video.
  EXPECT_EQ(rewards.multipliers, (std::vector<int>{1, 5}));
  EXPECT_FALSE(g.popups().GetWinPopActiveByTag(PopupTag::WinPickaxeScreen));
}

TEST(WinPickaxeScreenTest, FailedVideoLeavesTheScreenOpenWithNothingGranted) {
  PopupWorld g;
  Rewards rewards;
  WinPickaxeScreen& s = *OpenPickaxe(g, SpecialEffectType::Money, rewards)->GetComponent<WinPickaxeScreen>();
  g.Seconds(1);
  s.DoubGetClick();
  // Half a second in, the video is still playing, so the skip interrupts it before any reward is
  // due.
  g.Seconds(0.5);
  g.host->SkipVideo();
  g.Seconds(1);
  EXPECT_TRUE(rewards.multipliers.empty());
  EXPECT_TRUE(g.popups().GetWinPopActiveByTag(PopupTag::WinPickaxeScreen));
  // The pause has to last as long as the screen does, also after a video that paid nothing.
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Pause);
}

TEST(WinPickaxeScreenTest, FirstVideoRewardIsReportedOnceAcrossRestarts) {
  // Opens the screen and watches the video twice in one session. Both videos pay five times, but
  // at most the first may send the event.
  auto watch = [](PopupWorld& g) {
    Rewards rewards;
    for (int i = 0; i < 2; ++i) {
      WinPickaxeScreen& s = *OpenPickaxe(g, SpecialEffectType::Money, rewards)->GetComponent<WinPickaxeScreen>();
      g.Seconds(1);
      s.DoubGetClick();
      g.Seconds(2);
    }
    EXPECT_EQ(rewards.multipliers, (std::vector<int>{5, 5}));
    return g.Sent("EnemyAward_2");
  };
  PopupWorld g;
  EXPECT_EQ(watch(g), 1);
  g.RestartGame();
  // Zero also shows that the log does not carry over from the earlier session, while the record of
  // the first reward does.
  EXPECT_EQ(watch(g), 0) << "the store remembers the first one";
}

TEST(TipFlyTest, TipRisesThreeHundredThenGoesBackToThePool) {
  PopupWorld g;
  PlayerController::Instantce().ShowTipFly("清理成功", 300);
  engine::GameObject* box = PlayerController::Instantce().playerView()->tip_box.Get();
  ASSERT_EQ(box->transform().children().size(), 1u);
  // Taken while the tip is still a child of the box. Once it has gone back to the pool the box is
  // empty, so the position and text are read before that.
  engine::Transform& tip = *box->transform().children().front();
  EXPECT_FLOAT_EQ(tip.localPosition().y, 300);
  g.Seconds(0.5);
  // The tip starts at the 300 passed in and rises by another 300, which it has finished within
  // half a second.
  EXPECT_FLOAT_EQ(tip.localPosition().y, 600);
  EXPECT_EQ(tip.gameObject().Find("Text")->GetComponent<engine::Text>()->text(), "清理成功");
  g.Seconds(1);
  EXPECT_EQ(NodePool::instance->StoredCount("tip_fly"), 1u);
  EXPECT_TRUE(box->transform().children().empty());
}

// --- the bot ----------------------------------------------------------------------------

TEST(AutoplayerButtonsTest, BotTakesTheNextLevelAndTheCollectButtonThroughThePointer) {
  PopupWorld g;
  Autoplayer bot;
  // The bot acts before each frame, so its pointer input is there for the frame that follows.
  auto play = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      bot.Tick(*g.world, 1.f / 60);
      g.Frames(1);
    }
  };
  int advanced = 0;
  g.popups().ShowWinPopByPopTag(PopupTag::WinResult, {}, false, [&] { ++advanced; });
  // Half a second is too short for the bot to press. The 60 frames after it bring the wait to 1.5
  // s, by which time it must have pressed.
  play(30);
  EXPECT_EQ(advanced, 0) << "it reads the window first";
  EXPECT_EQ(bot.heldDirection(), engine::Vec2(0)) << "and stands still meanwhile";
  play(60);
  EXPECT_EQ(advanced, 1);
  EXPECT_FALSE(g.popups().GetWinPopActiveByTag(PopupTag::WinResult));
  EXPECT_EQ(g.Sent("level_Button"), 1);

  Rewards rewards;
  OpenPickaxe(g, SpecialEffectType::Reach, rewards);
  play(90);
  // A multiplier of 1 shows that the bot took the plain collect button.
  EXPECT_EQ(rewards.multipliers, std::vector<int>{1});
  EXPECT_FALSE(g.popups().GetWinPopActiveByTag(PopupTag::WinPickaxeScreen));
  // One press for each window: the bot neither repeats a press nor hits a button that does
  // nothing.
  EXPECT_EQ(bot.buttonPresses(), 2);
}

}  // namespace
}  // namespace game
