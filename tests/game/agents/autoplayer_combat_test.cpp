// The bot in a fight and at the end of a level, through its keys only.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input.h"
#include "game/progression/guide_controller.h"
#include "game/player/autoplayer.h"
#include "game/player/autoplayer_combat.h"
#include "game/ui/popup_controller.h"
#include "enemy_fixture.h"

namespace game {
namespace {

using engine::Vec3;

class BotCombatTest : public testing::EnemyScene {
 protected:
  void Play(float seconds) {
    if (!g.world->GetSystem<engine::Input>()) g.world->AddSystem<engine::Input>(*g.world);
    for (long i = 0; i < std::lround(seconds * 60); ++i) {
      bot.Tick(*g.world, 1.f / 60);
      g.Frames(1);
    }
  }
  static float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
  Autoplayer bot;
};

TEST_F(BotCombatTest, WalksIntoTheOpenPortal) {
  Start();
  PortalController& portal = *PortalController::Instance.Get();
  ClearAround(Pos(portal), 9.f);
  pcc->transform().SetPosition(Pos(portal) + Vec3(3, 0, -6));
  portal.Unlock(0.9f);
  Seconds(GuideView::kFlySeconds + 0.1f);
  Play(6.f);
  // In, the level ends with the result screen (which the bot may have confirmed already).
  const std::vector<PopupTag>& shown = PopupController::Instantce().shown;
  EXPECT_NE(std::find(shown.begin(), shown.end(), PopupTag::WinResult), shown.end());
}

TEST_F(BotCombatTest, WeakItBacksOffAndHealthyItStandsToFight) {
  Start();
  BaseEnemy& e = *First(false);
  PlaceCharacterNear(e, 3.f);
  ClearAround(Pos(*pcc), 8.f);
  pcc->current_hp = pcc->max_hp * 0.2f;
  const float start = Flat(Pos(*pcc), Pos(e));
  Play(1.5f);
  EXPECT_GT(Flat(Pos(*pcc), Pos(e)), start + 2.f) << "backs off";

  pcc->current_hp = pcc->max_hp;
  PlaceCharacterNear(e, 1.5f);
  const Vec3 at = Pos(*pcc);
  for (int i = 0; i < 180 && !e.is_die; ++i) {
    Play(1.f / 60);
    ASSERT_LT(Flat(Pos(*pcc), at), 1.f) << "stays in the fight";
  }
  EXPECT_TRUE(e.is_die);
}

// The fear rules on a still world: Steer alone, called frame by frame with the world held.
TEST_F(BotCombatTest, FearsNoSleepingEnemyAndGivesUpARetreatThatHealsNothing) {
  Start();
  BaseEnemy& e = *First(false);
  PlaceCharacterNear(e, 3.f);
  pcc->current_hp = pcc->max_hp * 0.2f;
  engine::Vec2 dir(0);
  constexpr float kFrame = 1.f / 60;
  auto steerFor = [&](AutoplayerCombat& c, float seconds) {
    bool steered = false;
    for (long i = 0; i < std::lround(seconds * 60); ++i) steered = c.Steer(*g.world, *pcc, kFrame, dir);
    return steered;
  };

  AutoplayerCombat asleep;
  e.is_sleep = true;
  EXPECT_FALSE(steerFor(asleep, 1.f)) << "a sleeping enemy is no danger";
  e.is_sleep = false;

  AutoplayerCombat combat;
  EXPECT_TRUE(steerFor(combat, 1.f)) << "weak beside an awake enemy: backs off";
  EXPECT_TRUE(steerFor(combat, AutoplayerCombat::kHopelessRetreatSeconds - 2.f));
  EXPECT_FALSE(steerFor(combat, 2.f)) << "nothing healed it: back to work";
  EXPECT_FALSE(steerFor(combat, 5.f)) << "and it stays at work while no better";
  pcc->current_hp = pcc->max_hp * 0.22f;  // a little healing
  EXPECT_TRUE(steerFor(combat, 0.5f)) << "healed a little, careful again";
}

}  // namespace
}  // namespace game
