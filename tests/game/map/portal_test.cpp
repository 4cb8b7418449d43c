// The portal in the running level: closed and open, the camera flights and what arrives with
// them, entering it the first and the second time, the result screen's analytics; the
// bridge's volume and the bridge mine's button.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui.h"
#include "game/core/data_manager.h"
#include "game/core/game_session.h"
#include "game/map/bridge_trigger.h"
#include "game/progression/guide_controller.h"
#include "game/player/camera_manager.h"
#include "../agents/enemy_fixture.h"

namespace game {
namespace {

using engine::Vec3;

// Drives the portal through a running level and reads the outcome from three shared places: the
// portal's public fields, the GameData singleton and the session's analytics log. Start comes
// first in each test, since the helpers dereference the singletons without a check. Open then
// unlocks the portal and waits out the camera flight, while Enter and Leave teleport the character
// and step the world so that the trigger reacts. The log accumulates, so tests search it, clear it
// or compare its size before and after.
class PortalTest : public testing::EnemyScene {
 protected:
  PortalController& Portal() { return *PortalController::Instance.Get(); }
  bool Sent(const std::string& id) const {
    auto& log = GameSession::Current().analyticsLog();
    return std::find(log.begin(), log.end(), id) != log.end();
  }
  bool VisualsOn() {
    // The look hangs under the portal's first child. True means that all its parts are on, false
    // that at least one is off; with no parts at all it would be true.
    engine::Transform& v = *Portal().transform().GetChild(0);
    return std::all_of(v.children().begin(), v.children().end(),
                       [](engine::Transform* c) { return c->gameObject().activeSelf(); });
  }
  // Opens the portal and waits for the camera to arrive there.
  void Open(float progress = 0.86f) {
    Portal().Unlock(progress);
    // The extra 0.1 s carries the clock past the arrival, which is when the look is switched on.
    Seconds(GuideView::kFlySeconds + 0.1f);
  }
  // Walks the character into the portal (the physics step notices it).
  void Enter() {
    pcc->transform().SetPosition(Pos(Portal()) + Vec3(0, 0, -0.5f));
    g.Frames(2);
  }
  void Leave() {
    pcc->transform().SetPosition(Pos(Portal()) + Vec3(0, 0, -8.f));
    g.Frames(2);
  }
};

TEST_F(PortalTest, ClosedItShowsTheTipWithTheBlocksLeftAndOpenItShrinksAndLightsUp) {
  Start();
  PortalController& p = Portal();
  EXPECT_TRUE(p.is_lock);
  EXPECT_EQ(p.triggerRadius(), PortalController::kClosedRadius);
  EXPECT_FALSE(VisualsOn());

  Enter();
  ASSERT_TRUE(p.unlock_tip->activeSelf());
  EXPECT_EQ(p.unlock_tip_txt->text(),
            "再挖" + std::to_string(MapController::Instantce().GetUnlockBlockCount()) + "矿\n解锁传送门");
  EXPECT_FALSE(p.is_next) << "a closed portal only shows the tip";
  Leave();
  EXPECT_FALSE(p.unlock_tip->activeSelf());

  p.Unlock(0.86f);
  EXPECT_FALSE(p.is_lock);
  EXPECT_FALSE(VisualsOn()) << "the look comes on when the camera arrives";
  Seconds(GuideView::kFlySeconds + 0.1f);
  EXPECT_TRUE(VisualsOn());
  EXPECT_EQ(p.triggerRadius(), PortalController::kOpenRadius);
  EXPECT_TRUE(Sent("lock_Portal_1"));
  p.Unlock(0.9f);
  EXPECT_EQ(p.progress, 0.9f) << "every call records the progress";
}

TEST_F(PortalTest, OnLevelTwoTheOpeningWakesEverySleeper) {
  Start(2);
  BaseEnemy* boss = First(true);
  ASSERT_TRUE(boss && boss->is_sleep);
  Open();
  Seconds(BaseEnemy::kWakeDelay + 0.1f);
  for (BaseEnemy* e : Enemies()) EXPECT_FALSE(e->is_sleep) << e->id;
}

TEST_F(PortalTest, TheBossWakesAndThePortalOpensWhenBothThresholdsFallInOneFrame) {
  Start(3);
  BaseEnemy* boss = First(true);
  ASSERT_TRUE(boss && boss->is_sleep);
  Portal().EnemyActive();
  Portal().Unlock(0.9f);  // its flight replaces the boss's
  // One flight plus one wake delay, not two flights: the boss has to wake although the flight
  // started for it is cut off.
  Seconds(GuideView::kFlySeconds + BaseEnemy::kWakeDelay + 0.2f);
  EXPECT_FALSE(boss->is_sleep);
  EXPECT_FALSE(boss->is_die) << "awake and killable";
  EXPECT_TRUE(VisualsOn());
  EXPECT_EQ(Portal().triggerRadius(), PortalController::kOpenRadius);
  Portal().EnemyActive();
  EXPECT_TRUE(Portal().boss_enemy_is_active);
}

TEST_F(PortalTest, TheFirstEntryShowsTheResultAndAfterClosingItTheNextEntryGoesOnAtOnce) {
  Start();
  Open();
  PortalController& p = Portal();
  Enter();
  EXPECT_TRUE(p.is_next);
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Over);
  EXPECT_TRUE(p.ribbon_effect_obj->activeSelf());
  EXPECT_FALSE(p.is_show_result_pop);
  // The entry itself sets is_next and the Over state; the result flag follows after kResultDelay,
  // so it is checked on both sides of this wait.
  Seconds(PortalController::kResultDelay + 0.05f);
  EXPECT_TRUE(p.is_show_result_pop);

  Enter();  // ignored while the level ends
  // Closing the result puts is_next and the game state back, which is what lets a later entry
  // count again.
  p.OnResultClose();
  EXPECT_FALSE(p.is_next);
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  EXPECT_FALSE(p.ribbon_effect_obj->activeSelf());

  Leave();
  // Taken after leaving and right before entering, so the difference below holds this entry's
  // events alone.
  const size_t events = GameSession::Current().analyticsLog().size();
  Enter();
  EXPECT_TRUE(p.is_next);
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Over);
  EXPECT_TRUE(pcc->is_rotate) << "the character spins into the portal";
  EXPECT_FALSE(p.ribbon_effect_obj->activeSelf()) << "no second result screen";
  // The level goes on at once: the only event is the one of leaving the level.
  const auto& log = GameSession::Current().analyticsLog();
  ASSERT_EQ(log.size(), events + 1);
  // The level number has already moved on here, so the event carries the one before: with level at
  // 2 it must be StageData_1.
  EXPECT_EQ(log.back(), "StageData_" + std::to_string(GameData::Instantce().level - 1));
}

TEST_F(PortalTest, TheResultReportsHowMuchOfTheLevelWasMined) {
  struct Case {
    int level;
    float progress;
    const char* event;  // null: none of the three
  };
  // Equal progress is paired with different levels to show that both count: 1.0 gives suffix 3 on
  // level 5 but nothing on level 2, and 0.85 gives suffix 1 on level 3 but nothing on level 1.
  const Case cases[] = {{2, 0.95f, "ore_surplus_2_2"}, {2, 1.0f, nullptr}, {5, 1.0f, "ore_surplus_5_3"},
                        {3, 0.85f, "ore_surplus_3_1"}, {1, 0.85f, nullptr}, {4, 0.8f, nullptr}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.progress));
    GameData::Instantce().level = c.level;
    auto& log = GameSession::Current().analyticsLog();
    log.clear();
    Portal().progress = c.progress;
    Portal().ShowWinResultPop();
    // rfind at position 0 is a prefix test. Counting catches a second surplus event beside the
    // expected one, which Sent alone would miss.
    const auto surplus = std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("ore_surplus_", 0) == 0; });
    EXPECT_EQ(surplus, c.event ? 1 : 0);
    if (c.event) {
      EXPECT_TRUE(Sent(c.event));
    }
  }
}

TEST_F(PortalTest, TheBridgeVolumeTellsEnemiesAndMovesTheCamera) {
  Start();
  EXPECT_TRUE(GameData::Instantce().player_is_bridge) << "the level starts on the bridge";
  CameraManager& rig = *pcc->cameraManager.Get();
  BridgeTrigger& bridge = *g.world->FindObjectOfType<BridgeTrigger>();
  const Vec3 onBridge = pcc->transform().position();
  // Twelve units along z is clear of the volume. Leaving zeroes the rig's target_pos, and coming
  // back sets it to the trigger's own.
  pcc->transform().SetPosition(onBridge + Vec3(0, 0, 12));
  g.Frames(2);
  EXPECT_FALSE(GameData::Instantce().player_is_bridge);
  EXPECT_EQ(rig.target_pos, Vec3(0));
  pcc->transform().SetPosition(onBridge);
  g.Frames(2);
  EXPECT_TRUE(GameData::Instantce().player_is_bridge);
  EXPECT_EQ(rig.target_pos, bridge.target_pos);
}

TEST_F(PortalTest, TheMinePaysOnceThenCoolsDownAndOffersAVideoMeanwhile) {
  Start();
  BridgeMineTip& tip = *g.world->FindObjectOfType<BridgeMineTip>(true);
  GameData& data = GameData::Instantce();
  const int before = data.bridgeMine_count;
  tip.GetClick();
  EXPECT_EQ(data.bridgeMine_count, before + 1);
  EXPECT_EQ(tip.cool_time, BridgeMineTip::kCoolSeconds);
  EXPECT_TRUE(tip.adImg->activeSelf());
  EXPECT_TRUE(Sent("online_Award_1"));

  tip.GetClick();  // the video: granted at once without an ad channel
  g.Frames(2);
  EXPECT_EQ(data.bridgeMine_count, before + 2);
  EXPECT_TRUE(Sent("online_Award_2"));
  EXPECT_LT(tip.cool_time, BridgeMineTip::kCoolSeconds);
  EXPECT_GT(tip.cool_time, 0) << "the video does not end the cooldown";

  Seconds(60.f);
  EXPECT_NEAR(tip.image->fillAmount, 60.f / BridgeMineTip::kCoolSeconds, 0.01f);
  // Slightly over 60 s have gone because of the two frames above, so with a cooldown of 300 s
  // about 239.97 s are left; without the fraction that reads 3 minutes 59.
  EXPECT_EQ(tip.text->text(), "03:59");
  Seconds(BridgeMineTip::kCoolSeconds - 60.f);
  // -1, not 0, is the value that means no cooldown is running.
  EXPECT_EQ(tip.cool_time, -1);
  EXPECT_FALSE(tip.adImg->activeSelf());
  EXPECT_EQ(tip.text->text(), "");
}

}  // namespace
}  // namespace game
