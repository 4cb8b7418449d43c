// The swing streak and its gauge, the buff HUD's entries, the boost buildings and the hit
// shake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/core/game_data.h"
#include "game/mining/boost_buildings.h"
#include "game/mining/miner.h"
#include "game/mining/mining_boost.h"
#include "game/mining/mining_model.h"
#include "game/mining/screen_shaker.h"
#include "game/skills/skill_controller.h"
#include "game/ui/buffs/buff_on_ui.h"
#include "game/ui/buffs/buffs_layout.h"
#include "game/ui/buffs/mining_boost_ui.h"
#include "game/ui/widgets/widgets.h"
#include "mining_fixture.h"

namespace game {
namespace {

// Raises swing and block-hit events, or calls the grant methods directly, then steps the world by
// fixed amounts and reads the outcome from the components and the HUD they drive. The constructor
// creates the miner, builds the HUD and subscribes to gauge changes, then runs one step of 1/16 s,
// so a test body starts on a world that has already ticked once. Swing() reaches the boost through
// the CharacterMiner event, not by a direct call. The gauge, the entries and the multipliers
// change over later steps, so most expectations are placed just before or just after a deadline.
struct BoostFixture : testing::MiningFixture {
  Miner* miner = nullptr;
  hud::BuffHud hud;
  std::vector<float> fills;
  engine::Subscription fillSub;

  BoostFixture() {
    GameData::Instantce().gmaeState = GmaeState::Start;
    miner = &world->CreateObject("P").AddComponent<Miner>();
    hud = hud::BuildBuffHud(*world, nullptr);
    fillSub = MiningBoost::OnBoostFillChange.Subscribe([this](float f) { fills.push_back(f); });
    world->Step(0.0625f);
  }
  MiningBoost& boost() { return *hud.boost; }
  void Swing() { CharacterMiner::OnMine.Raise(); }
  // Runs whole steps, rounding up. The 1e-4 slack absorbs the error of summing dt: 1.9 s at 0.1
  // must be nineteen steps, and a sum falling a hair short would otherwise add a twentieth and
  // reach the two-second limit.
  void Seconds(float s, float dt = 0.0625f) {
    for (float t = 0; t < s - 1e-4f; t += dt) world->Step(dt);
  }
  float Gauge() { return hud.gauge->fillBar->value(); }
};

TEST(MiningBoostTest, QuickSwingsFillTheGaugeAndAPauseOfTwoSecondsDrainsIt) {
  struct Case {
    const char* name;
    float gap, dt;
    BoostState after;
    float hitsAfterGap;  // the streak of 5, once the gap has passed
  };
  // The two gaps sit either side of the limit. 2.0 s uses steps of 1/16, which are exact in
  // binary, so 32 of them land on the limit itself.
  const Case cases[] = {
      {"1.9 s apart: still filling", 1.9f, 0.1f, BoostState::FillingUp, 5},
      {"2 s apart: the drain starts", 2.0f, 0.0625f, BoostState::Decaying, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoostFixture f;
    // Five swings with no time between them: ten fill the gauge, so it stands at 5/10.
    for (int i = 0; i < 5; ++i) f.Swing();
    EXPECT_FLOAT_EQ(f.Gauge(), 0.5f);
    f.Seconds(c.gap, c.dt);
    EXPECT_EQ(f.boost().state, c.after);
    EXPECT_FLOAT_EQ(f.boost().currentHits, c.hitsAfterGap) << "the drain begins the frame after";
  }
  BoostFixture f;
  for (int i = 0; i < 5; ++i) f.Swing();
  f.Seconds(2.0f);
  // Two steps of the drain take 1.25 hits each: 5 - 2.5 leaves 2.5, a quarter of the gauge.
  f.Seconds(0.125f);
  EXPECT_FLOAT_EQ(f.boost().currentHits, 5 - 20 * 0.125f) << "20 hits a second";
  EXPECT_FLOAT_EQ(f.Gauge(), 0.25f);
  // The remaining 2.5 hits are gone after 0.125 s; the rest of the second shows that the count
  // stops at zero instead of going negative.
  f.Seconds(1);
  EXPECT_EQ(f.boost().currentHits, 0);
  f.Swing();
  EXPECT_EQ(f.boost().state, BoostState::FillingUp);
  EXPECT_FLOAT_EQ(f.Gauge(), 0.1f);
}

TEST(MiningBoostTest, TheTenthSwingRunsTheBoostForTenSecondsAndSwingsMeanwhileCountForNothing) {
  BoostFixture f;
  std::vector<bool> changes;
  auto sub = MiningBoost::OnBoostChanged.Subscribe([&](bool on, SpecialEffectType powers) {
    changes.push_back(on);
    // Checked on both events: the end has to carry the same powers value as the start.
    EXPECT_EQ(powers, static_cast<SpecialEffectType>(10));
  });
  // Gaps of 1.5 s stay under the two-second limit, so the streak survives to the tenth swing. The
  // wait after that swing already uses up 1.5 s of the boost.
  for (int i = 0; i < 10; ++i) {
    f.Swing();
    f.Seconds(1.5f);
  }
  ASSERT_EQ(changes, std::vector<bool>{true});
  EXPECT_EQ(f.boost().state, BoostState::Active);
  EXPECT_TRUE(f.hud.gauge->boostActiveObj->activeSelf());
  EXPECT_EQ(f.hud.gauge->boostar_icon->sprite(), "boost_on");
  f.Swing();  // ignored while running
  EXPECT_NEAR(f.Gauge(), 1 - 1.5f / 10, 1e-4f) << "the gauge shows the time left";
  // Brings the boost to 9.9375 s, one step short of its end; the two steps that follow carry it
  // past ten.
  f.Seconds(8.5f - 0.0625f);
  EXPECT_EQ(f.boost().state, BoostState::Active);
  f.Seconds(0.125f);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(f.boost().state, BoostState::FillingUp);
  EXPECT_EQ(f.boost().currentHits, 0);
  EXPECT_TRUE(SkillModel::Instantce().skill_is_cool);
  EXPECT_FALSE(f.hud.gauge->boostActiveObj->activeSelf());
  EXPECT_EQ(f.hud.gauge->boostar_icon->sprite(), "boost_idle");
  EXPECT_EQ(f.Gauge(), 0);

  // The developer key: full at once.
  f.boost().AtOnceActive();
  EXPECT_EQ(f.boost().state, BoostState::Active);
  EXPECT_EQ(changes.back(), true);
  EXPECT_EQ(f.Gauge(), 1);
}

// Lists the entries in display order as kind and shown text. A missing label reads "?", so it
// fails the comparison instead of being dereferenced.
std::vector<std::pair<SpecialEffectType, std::string>> Entries(const BuffOnUI& ui) {
  std::vector<std::pair<SpecialEffectType, std::string>> out;
  for (const BuffInfo& b : ui.activeBuffs) out.emplace_back(b.buffType, b.timerText.Get() ? b.timerText->text() : "?");
  return out;
}

TEST(BuffHudTest, EntriesCountDownAReGrantReplacesItsEntryAndAnEndedOneMovesTheRestUp) {
  BoostFixture f;
  BuffOnUI& ui = *f.hud.buffs;
  using T = SpecialEffectType;
  int strengthStarts = 0;
  auto sub = Miner::OnStrengthBoostStarted.Subscribe([&](int) { ++strengthStarts; });
  f.miner->ChangeReachForTime(3, 5);
  f.miner->ChangeStrengthForTime(4, 30);
  EXPECT_EQ(Entries(ui), (std::vector<std::pair<T, std::string>>{{T::Reach, "5"}, {T::Strength, "30"}}));
  // Kept to follow this row by identity: first when it moves up, later when it is replaced.
  engine::RectTransform* strengthRow = ui.activeBuffs[1].rect.Get();
  EXPECT_FLOAT_EQ(strengthRow->anchoredPosition.y, -ui.buffsDistance);
  f.Seconds(2);
  EXPECT_EQ(Entries(ui), (std::vector<std::pair<T, std::string>>{{T::Reach, "3"}, {T::Strength, "28"}}));
  // At 5.0625 s the reach has ended and strength has about 24.94 s left, which is shown as 25, so
  // the text is not cut down to whole seconds.
  f.Seconds(3.0625f);
  EXPECT_EQ(Entries(ui), (std::vector<std::pair<T, std::string>>{{T::Strength, "25"}}));
  EXPECT_FLOAT_EQ(strengthRow->anchoredPosition.y, 0) << "moved up into the reach's place";

  f.Seconds(15);  // 20 s into the strength buff: granted again
  f.miner->ChangeStrengthForTime(4, 30);
  f.Seconds(0.0625f);
  EXPECT_EQ(Entries(ui), (std::vector<std::pair<T, std::string>>{{T::Strength, "30"}}));
  // Compares addresses and does not dereference strengthRow, whose row may be destroyed by now.
  EXPECT_NE(ui.activeBuffs[0].rect.Get(), strengthRow) << "a new entry, the old one gone";
  // 29.9375 s after the second grant, one step before its end; the next quarter second crosses it.
  f.Seconds(29.875f);
  EXPECT_EQ(f.miner->strengthMultiplier, 4);
  f.Seconds(0.25f);
  EXPECT_EQ(f.miner->strengthMultiplier, 1) << "30 s after the second grant";
  EXPECT_TRUE(ui.activeBuffs.empty());
  EXPECT_EQ(strengthStarts, 2);
  // Counts grants, not entries: one reach and two strength.
  EXPECT_EQ(MiningModel::Instantce().buffs_granted, 3);
}

TEST(BuffHudTest, StrengthAndReachTogetherKeepTheSpecialPickUntilBothEnd) {
  BoostFixture f;
  f.miner->ChangeStrengthForTime(4, 2);
  f.miner->ChangeReachForTime(3, 4);
  // Just past the strength's two seconds, with nearly two of the reach left. Both buffs share the
  // special pick, so the first to end must not take it away.
  f.Seconds(2.125f);
  EXPECT_EQ(f.miner->strengthMultiplier, 1);
  EXPECT_FALSE(f.miner->HasNoPickaxeBuff()) << "reach still runs: the special pick stays";
  f.Seconds(2);
  EXPECT_TRUE(f.miner->HasNoPickaxeBuff());
}

TEST(BoostBuildingTest, BuildingsGrantTheirBuffAndTheMysteryPicksAnotherOrWarns) {
  {
    BoostFixture f;
    engine::GameObject& obelisk = f.world->CreateObject("Obelisk");
    // Added before the mystery building so that it is on the object when the list of boosts is
    // checked. With one candidate besides the mystery building itself, the pick is certain and the
    // test needs no fixed random seed.
    obelisk.AddComponent<Building_StrengthBoost>().buffTime = 7;
    auto& mystery = obelisk.AddComponent<Building_MysteryBoost>();
    ASSERT_EQ(mystery.availableBoosts.size(), 2u) << "the strength building and itself";
    mystery.GiveBoost();
    EXPECT_EQ(f.miner->strengthMultiplier, 4);
    f.Seconds(7.125f);
    EXPECT_EQ(f.miner->strengthMultiplier, 1) << "the building's own buff time";
  }
  BoostFixture f;
  auto& alone = f.world->CreateObject("Obelisk").AddComponent<Building_MysteryBoost>();
  engine::LogCapture log;
  alone.GiveBoost();
  EXPECT_TRUE(log.Contains("[MysteryBoostObelisk] There is no available boost", engine::LogLevel::Warning));
  // Zero also shows that the grant made in the block above did not carry over into this fixture.
  EXPECT_EQ(MiningModel::Instantce().buffs_granted, 0);
}

TEST(ScreenShakerTest, AHitShakesAndTheFirstHitsResetEndsTheShakeEvenAfterLaterHits) {
  BoostFixture f;
  engine::GameObject& eye = f.world->CreateObject("Eye");
  engine::Camera& cam = eye.AddComponent<engine::Camera>();
  engine::GameObject& rig = f.world->CreateObject("Rig");
  // Held inactive until the camera, intensity and time are set, so the shaker first becomes active
  // fully configured.
  rig.SetActive(false);
  auto& shaker = rig.AddComponent<ScreenShaker>();
  shaker.shakingCameras.emplace_back(&cam);
  shaker.intensity = 0.5f;
  shaker.time = 1;
  rig.SetActive(true);
  f.Seconds(0.0625f);
  // Hits come at 0, 0.5 and 1.25 s, and with time = 1 their resets fall due at 1.0, 1.5 and 2.25
  // s. The last check, at 1.5625 s, is therefore past the second reset but well before the third.
  MiningBlock& block = f.Block("Ore01", 5);
  MiningBlock::OnBlockHit.Raise(block);
  EXPECT_EQ(cam.shakeAmplitude, 0.5f);
  f.Seconds(0.5f);
  MiningBlock::OnBlockHit.Raise(block);
  f.Seconds(0.5f);
  EXPECT_EQ(cam.shakeAmplitude, 0) << "one second after the first hit";
  f.Seconds(0.25f);
  MiningBlock::OnBlockHit.Raise(block);
  EXPECT_EQ(cam.shakeAmplitude, 0.5f);
  f.Seconds(0.3125f);
  EXPECT_EQ(cam.shakeAmplitude, 0) << "the second hit's reset cuts the third hit's shake short";
}

}  // namespace
}  // namespace game
