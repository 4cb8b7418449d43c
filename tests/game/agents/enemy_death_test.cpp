// A defeated enemy: the death, the drops of the first and later deaths, parking, revival and
// the late revive delay.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/random.h"
#include "game/core/data_manager.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "enemy_fixture.h"

namespace game {
namespace {

using engine::Vec3;

// Kills enemies in the running scene and checks the counters, drops, parking and revival that
// follow. A test calls Start, since enemies exist only in a built level, then Kill, which deals a
// lethal hit and runs frames past the hide delay. Drops arrive through the BaseEnemy::OnDrop
// subscription made in SetUp, and Kill clears the record first, so Count covers the latest kill
// alone. Tests that kill the same enemy again call Revive in between instead of waiting out its
// delay.
class EnemyDeathTest : public testing::EnemyScene {
 protected:
  void SetUp() override {
    sub = BaseEnemy::OnDrop.Subscribe([this](const EnemyDrop& d) { drops.push_back(d.kind); });
  }
  // Kills `e` and waits until its model is gone and its drops are out.
  void Kill(BaseEnemy& e) {
    drops.clear();
    e.beAttack(e.current_hp + 1);
    // A fatal assertion in a helper returns from the helper only, so the calling test would go on
    // after a failure here.
    ASSERT_TRUE(e.is_die);
    Seconds(BaseEnemy::kHideDelay + 0.05f);
  }
  int Count(DropKind k) const { return static_cast<int>(std::count(drops.begin(), drops.end(), k)); }
  const EnemyData& Table(const BaseEnemy& e) const { return *DataManager::Instance->enemyTable->enemyDatas.Find(e.id); }

  std::vector<DropKind> drops;
  engine::Subscription sub;
};

TEST_F(EnemyDeathTest, DiesThenVanishesParkedAboveHomeAndComesBackAfterItsReviveTime) {
  Start();
  BaseEnemy& e = *First(false);
  const int killed = CombatStats::Instantce().enemies_killed;
  Kill(e);
  EXPECT_EQ(CombatStats::Instantce().enemies_killed, killed + 1);
  EXPECT_EQ(GameData::Instantce().lv_des_enemy_count, 1);
  EXPECT_FALSE(e.virsul->activeSelf());
  EXPECT_EQ(Pos(e), e.begin_pos + Vec3(0, BaseEnemy::kParkHeight, 0));
  EXPECT_FALSE(e.is_first_die);
  e.beAttack(5);  // a hit on the dead changes nothing
  EXPECT_LE(e.current_hp, 0);

  // Kill has already used the hide delay plus 0.05 s, so this wait ends 0.15 s before the revive
  // time; the next 0.3 s ends 0.15 s after it.
  Seconds(Table(e).revive_time - BaseEnemy::kHideDelay - 0.2f);
  EXPECT_TRUE(e.is_die);
  Seconds(0.3f);
  EXPECT_FALSE(e.is_die);
  EXPECT_EQ(e.current_hp, e.max_hp);
  EXPECT_EQ(Pos(e), e.begin_pos);
  EXPECT_TRUE(e.virsul->activeSelf());
  EXPECT_FALSE(Ai(e).is_die);
}

TEST_F(EnemyDeathTest, LevelPackagesDropOnTheFirstDeathOnlyAndABossAlwaysDropsASkillPackage) {
  Start(2);
  struct Case {
    bool boss;
    // The boss's 2 first skill packages are the carried one plus its own, and the skin trial is
    // its 1 level package. Later deaths leave just its own: 0 and 1.
    int firstLevelPackages, firstSkill, laterLevelPackages, laterSkill;
  };
  // Level 2: each small enemy carries one ore package; the boss a skin trial and a skill
  // package, and drops a skill package of its own at every death.
  for (const Case& c : {Case{false, 1, 0, 0, 0}, Case{true, 1, 2, 0, 1}}) {
    SCOPED_TRACE(c.boss ? "boss" : "small");
    BaseEnemy& e = *First(c.boss);
    // A sleeping boss takes no damage, so it must be fully awake before Kill can work.
    if (c.boss) {
      e.Active();
      Seconds(BaseEnemy::kWakeDelay + 0.1f);
    }
    Kill(e);
    EXPECT_EQ(Count(DropKind::LevelPackage), c.firstLevelPackages);
    EXPECT_EQ(Count(DropKind::SkillPackage), c.firstSkill);
    e.Revive();
    Kill(e);
    EXPECT_EQ(Count(DropKind::LevelPackage), c.laterLevelPackages);
    EXPECT_EQ(Count(DropKind::SkillPackage), c.laterSkill);
    if (c.boss) {
      EXPECT_EQ(Count(DropKind::OrePickaxe) + Count(DropKind::HpPackage), 0) << "no rolls for a boss";
    }
  }
  auto& log = GameSession::Current().analyticsLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "kill_boss_2"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "killBoss_skin_2"), log.end()) << "the boss's two packages";
}

TEST_F(EnemyDeathTest, OnlyTheMediumEnemyDropsHealthAndItCanDropBothRewardsAtOnce) {
  Start(2);
  BaseEnemy* medium = nullptr;
  for (BaseEnemy* e : Enemies())
    if (e->enemyType == EnemyType::ZHONG) medium = e;
  ASSERT_NE(medium, nullptr);
  BaseEnemy& small = *First(false);
  ASSERT_EQ(small.enemyType, EnemyType::XIAO);
  // The fixed seed makes the drop rolls the same on each run.
  engine::Random::InitState(7);
  bool both = false;
  int smallHp = 0;
  for (int i = 0; i < 40; ++i) {
    Kill(*medium);
    // Both counts must come from one Kill, as the next one clears the record.
    both = both || (Count(DropKind::OrePickaxe) == 1 && Count(DropKind::HpPackage) == 1);
    medium->Revive();
    Kill(small);
    smallHp += Count(DropKind::HpPackage);
    small.Revive();
  }
  EXPECT_TRUE(both);
  EXPECT_EQ(smallHp, 0);
}

TEST_F(EnemyDeathTest, AfterThePortalOpensTheNextDeathUsesTheLateReviveTime) {
  Start();
  BaseEnemy& e = *First(false);
  // With equal times the test could not tell which one a death used.
  ASSERT_NE(Table(e).revive_time, Table(e).revive_last_time);
  Kill(e);
  EXPECT_NEAR(e.revive_del_time, Table(e).revive_time - BaseEnemy::kHideDelay, 0.1f);
  PortalController::Instance->UpdateEnemyData();
  EXPECT_NEAR(e.revive_del_time, Table(e).revive_time - BaseEnemy::kHideDelay, 0.1f) << "the running delay stands";
  e.Revive();
  Kill(e);
  EXPECT_NEAR(e.revive_del_time, Table(e).revive_last_time - BaseEnemy::kHideDelay, 0.1f);
}

TEST_F(EnemyDeathTest, TheFirstMoneyPickaxeEverSendsItsEventOnce) {
  Start();
  engine::Random::InitState(3);
  BaseEnemy& e = *First(false);
  int pickaxes = 0;
  for (int i = 0; i < 10; ++i) {
    Kill(e);
    pickaxes += Count(DropKind::OrePickaxe);
    e.Revive();
  }
  // With fewer than two pickaxes, a single event would not show that repeats are silent.
  ASSERT_GE(pickaxes, 2);
  auto& log = GameSession::Current().analyticsLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "EnemyAward_1"), 1);
  EXPECT_EQ(LocalStrongth::GetStringItem("EnemyAward_1"), "1");
}

}  // namespace
}  // namespace game
