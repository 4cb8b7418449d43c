// The bot in a fight and at the end of a level, through its keys only.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input.h"
#include "game/map/camera_flight.h"
#include "game/player/autoplayer.h"
#include "game/skills/skill_controller.h"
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
  Seconds(CameraFlight::kFlySeconds + 0.1f);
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

// Hit points do not come back by waiting: one retreat on a wound, then it stands its ground
// until something heals it, and a heal makes it careful again.
TEST_F(BotCombatTest, AfterOneRetreatItFightsOnUntilHealed) {
  Start();
  BaseEnemy& e = *First(false);
  SkillModel::Instantce().wd_del_time = 1e6f;  // no hit lands: the hit points stay where the test puts them
  e.current_hp = 1e6f;                          // and the fight lasts
  auto backsOff = [&](float hpShare) {
    pcc->current_hp = pcc->max_hp * hpShare;
    PlaceCharacterNear(e, 3.f);
    ClearAround(Pos(*pcc), 8.f);
    const float start = Flat(Pos(*pcc), Pos(e));
    Play(1.5f);
    return Flat(Pos(*pcc), Pos(e)) > start + 2.f;
  };
  EXPECT_TRUE(backsOff(0.2f)) << "the first time";
  Play(AutoplayerCombat::kRetreatSeconds);  // the retreat is over by now, whatever the enemy does
  EXPECT_FALSE(backsOff(0.2f)) << "the same wound again";
  EXPECT_FALSE(backsOff(0.15f)) << "a worse one";
  EXPECT_TRUE(backsOff(0.22f)) << "healed a little: careful again";
}

}  // namespace
}  // namespace game
