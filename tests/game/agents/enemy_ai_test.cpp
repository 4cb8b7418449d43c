// Enemies in the running level: the idle/move/attack machine against the character, the
// bridge and the character's death; the boss's sleep and wake.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/game_session.h"
#include "enemy_fixture.h"

namespace game {
namespace {

using engine::Vec3;
using EnemyAi::MoveTarget;
using EnemyAi::StateType;

class EnemyAiTest : public testing::EnemyScene {
 protected:
  // Level 1's first enemy, with the character `dz` in front of it and unable to hurt it.
  BaseEnemy& Near(float dz) {
    BaseEnemy* e = First(false);
    EXPECT_NE(e, nullptr);
    // The character stands still and never swings: its hits would interrupt the enemy's.
    pcc->SetEnabled(false);
    PlaceCharacterNear(*e, dz);
    g.Frames(2);  // the bridge volume notices the character left it
    return *e;
  }
  static float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(EnemyAiTest, ChasesTheCharacterWhilePathsReachIt) {
  Start();
  BaseEnemy& e = Near(4.f);
  const float before = Flat(Pos(e), Pos(*pcc));
  Seconds(3.f);
  EXPECT_LT(Flat(Pos(e), Pos(*pcc)), before - 1.f);
  EXPECT_EQ(Ai(e).stateType, StateType::Atk);
  EXPECT_LT(pcc->current_hp, pcc->max_hp);
}

TEST_F(EnemyAiTest, StandsStillWhileTheCharacterIsDead) {
  Start();
  BaseEnemy& e = Near(4.f);
  pcc->is_die = true;
  const Vec3 at = Pos(e);
  for (int i = 0; i < 8; ++i) {
    Seconds(0.5f);
    EXPECT_LT(glm::distance(Pos(e), at), 1e-4f) << "after " << 0.5f * (i + 1) << " s";
  }
  EXPECT_EQ(Ai(e).parameter.moveTarget, MoveTarget::Back);
}

TEST_F(EnemyAiTest, TheBridgeSendsChasersHomeAndLeavingItBringsThemBack) {
  Start();
  BaseEnemy& e = Near(7.f);
  auto& ai = Ai(e);
  for (int i = 0; i < 240 && Flat(Pos(e), e.begin_pos) < 3.f; ++i) g.Frames(1);
  ASSERT_EQ(ai.stateType, StateType::Move);
  ASSERT_EQ(ai.parameter.moveTarget, MoveTarget::Player);

  GameData::Instantce().player_is_bridge = true;
  g.Frames(1);
  EXPECT_EQ(ai.stateType, StateType::Idle) << "a chase stops at once";
  Seconds(EnemyAi::AiManager::kIdleWait + 0.3f);
  EXPECT_EQ(ai.stateType, StateType::Move);
  EXPECT_EQ(ai.parameter.moveTarget, MoveTarget::Back);
  const float away = Flat(Pos(e), e.begin_pos);
  Seconds(0.3f);
  EXPECT_LT(Flat(Pos(e), e.begin_pos), away) << "on its way home";

  GameData::Instantce().player_is_bridge = false;
  g.Frames(1);
  EXPECT_EQ(ai.stateType, StateType::Idle) << "the walk home stops at once";
  Seconds(EnemyAi::AiManager::kIdleWait + 0.1f);
  EXPECT_EQ(ai.parameter.moveTarget, MoveTarget::Player);
}

TEST_F(EnemyAiTest, SwingsOnReachingTheCharacterThenOncePerSecond) {
  Start();
  BaseEnemy& e = Near(1.f);
  std::vector<int> hits;  // frames at which the character lost hit points
  float hp = pcc->current_hp;
  for (int f = 0; f < 200; ++f) {
    g.Frames(1);
    if (pcc->current_hp < hp) hits.push_back(f), hp = pcc->current_hp;
  }
  ASSERT_GE(hits.size(), 3u);
  EXPECT_EQ(pcc->max_hp - pcc->current_hp, e.atk * static_cast<float>(hits.size()));
  // The first swing starts on entering the side volume; its hit frame comes a quarter second in.
  EXPECT_LE(hits[0], 30);
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_NEAR(hits[i] - hits[i - 1], 60, 2) << "swing " << i;
}

TEST_F(EnemyAiTest, NothingMovesWhileTheGameIsNotRunning) {
  Start();
  BaseEnemy& e = Near(4.f);
  GameData::Instantce().gmaeState = GmaeState::Pause;
  const Vec3 at = Pos(e);
  Seconds(3.f);
  EXPECT_EQ(Pos(e), at);
  EXPECT_EQ(pcc->current_hp, pcc->max_hp);
}

TEST_F(EnemyAiTest, TheBossSleepsUnhurtUntilWokenThenFights) {
  Start(2);
  BaseEnemy* boss = First(true);
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(boss->is_sleep);
  EXPECT_TRUE(boss->sleep_zzz->activeSelf());
  EXPECT_EQ(PortalController::Instance->boss_pos, boss->begin_pos);
  pcc->atk = 0;
  for (BaseEnemy* e : Enemies())
    if (e != boss) Ai(*e).Sleep();  // only the boss near the character
  PlaceCharacterNear(*boss, 2.f);
  boss->beAttack(50);
  Seconds(3.f);
  EXPECT_EQ(boss->current_hp, boss->max_hp) << "hits on a sleeper change nothing";
  EXPECT_EQ(Pos(*boss), boss->begin_pos);
  EXPECT_EQ(pcc->current_hp, pcc->max_hp);

  auto& log = GameSession::Current().analyticsLog();
  boss->Active();
  EXPECT_NE(std::find(log.begin(), log.end(), "unlock_boss_2"), log.end());
  EXPECT_FALSE(boss->sleep_zzz->activeSelf());
  Seconds(BaseEnemy::kWakeDelay - 0.1f);
  EXPECT_TRUE(boss->is_sleep) << "still stretching";
  Seconds(2.5f);  // its first wait, the walk up and the swing's hit frame
  EXPECT_FALSE(boss->is_sleep);
  EXPECT_LT(pcc->current_hp, pcc->max_hp);
  boss->beAttack(50);
  EXPECT_EQ(boss->current_hp, boss->max_hp - 50);
}

}  // namespace
}  // namespace game
