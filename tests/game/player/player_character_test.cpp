// The player character: walking from the joystick, the fight (sensing, cadence, the hit
// reaction, leaving the fight), death and respawn behind the black fade, healing, the
// portal spin and the hand-over to and from a level.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log.h"
#include "engine/render.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/map/map_controller.h"
#include "game/player/blood.h"
#include "game/player/camera_manager.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/skills/skill_controller.h"
#include "player/player_world.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;
using testing::CharacterWorld;

constexpr float kSpeed = 5.5f;

// Compares the straight-line distance between the two points, not each axis on its own, and a
// distance of exactly eps still passes.
bool Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) { return glm::length(a - b) <= eps; }

// Counts the swings the character starts: the attack clip entered, or restarted.
struct SwingCounter {
  explicit SwingCounter(engine::Animator* a) : animator(a) {}
  // Borrowed, not owned: the world that holds the animator has to outlive the counter, so tests
  // declare the world first.
  engine::Animator* animator;
  std::string last;
  float lastTime = 0;
  int swings = 0;
  // Call this once after each frame. A swing that restarts "Atk" without leaving it shows up only
  // as the normalized time going backwards, say from 0.6 to 0.05. If frames were skipped, the
  // restarted clip could already have passed the last sampled time and the swing would be missed.
  void Sample() {
    const std::string& now = animator->GetCurrentStateName(2);
    const float t = animator->GetNormalizedTime(2);
    if (now == "Atk" && (last != "Atk" || t < lastTime)) ++swings;
    last = now;
    lastTime = t;
  }
};

TEST(PlayerCharacterTest, WalksWithTheJoystickOnlyWhileTheGameRunsAndWalkingIsAllowed) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    GmaeState state;
    bool canWalk;
    Vec3 direction;  // expected, unit or zero
  };
  // Gives the diagonal case a direction of length 1, so walking diagonally is expected to be no
  // faster than walking straight: about 3.89 on each axis, 5.5 in total.
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {"right", {Key::D}, GmaeState::Start, true, {1, 0, 0}},
      {"up-left (arrows)", {Key::Up, Key::Left}, GmaeState::Start, true, {-d, 0, d}},
      {"down", {Key::S}, GmaeState::Start, true, {0, 0, -1}},
      {"game over", {Key::D}, GmaeState::Over, true, {0, 0, 0}},
      {"paused", {Key::D}, GmaeState::Pause, true, {0, 0, 0}},
      {"walking not allowed", {Key::D}, GmaeState::Start, false, {0, 0, 0}},
  };
  CharacterWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one world, so body, place, facing, game state and permission are all set
    // again here. Otherwise the distance from the start would include the previous case's walk.
    w.pcc->Stop();
    w.player->transform().SetPosition(w.start);
    w.pcc->visuals->transform().SetRotation(engine::Quat(1, 0, 0, 0));
    GameData::Instantce().gmaeState = c.state;
    w.pcc->canWalk = c.canWalk;
    for (Key k : c.keys) w.input->KeyDown(k);
    w.Seconds(0.5);
    const Vec3 v = w.Velocity();
    // Only the horizontal part is compared, since falling or floor contact can give the body a
    // vertical speed that has nothing to do with the stick.
    EXPECT_TRUE(Near(Vec3(v.x, 0, v.z), c.direction * kSpeed, 1e-3f)) << v.x << ", " << v.z;
    const Vec3 moved = w.Position() - w.start;
    // Projects the path onto the expected direction: 5.5 * 0.5 = 2.75 units for a walking case.
    // The 0.25 of slack is worth about 0.045 s at full speed, enough for the frames lost at the
    // start.
    EXPECT_NEAR(glm::dot(Vec3(moved.x, 0, moved.z), c.direction), glm::length(c.direction) * kSpeed * 0.5f, 0.25f);
    if (glm::length(c.direction) > 0) {
      EXPECT_TRUE(Near(w.Facing(), c.direction, 1e-3f)) << "faces the way it walks";
      // At full speed this reads 5.5 * 5.5 = 30.25, so the bound of 20 means a speed above roughly
      // 4.5.
      EXPECT_GT(w.animator->GetFloat("moveSpeed"), 20.f);  // squared speed of the last step
      EXPECT_EQ(w.animator->GetCurrentStateName(0), "Walk");
      EXPECT_TRUE(w.pcc->movementParticles->isPlaying());
    } else {
      EXPECT_EQ(w.animator->GetFloat("moveSpeed"), 0.f);
      EXPECT_FALSE(w.pcc->movementParticles->isPlaying());
    }
    // Keys stay down until released, so one left held would be mixed into the next case's
    // direction.
    for (Key k : c.keys) w.input->KeyUp(k);
    w.Frames(2);
  }
}

TEST(PlayerCharacterTest, ReleasingTheJoystickStopsAtOnceButTheFallGoesOn) {
  CharacterWorld w;
  w.input->KeyDown(Key::D);
  w.Seconds(0.3);
  ASSERT_NEAR(w.Velocity().x, kSpeed, 1e-3f);
  // Lifted into the air as the stick is let go.
  Vec3 p = w.Position();
  // p keeps the place from before the lift, so its x is still the reference for how far the body
  // slid after the release.
  w.player->transform().SetPosition(Vec3(p.x, 3, p.z));
  w.input->KeyUp(Key::D);
  w.Frames(6);
  // Exactly zero, not merely small: letting go must clear the horizontal speed instead of damping
  // it, while the vertical speed below is left to gravity.
  EXPECT_EQ(w.Velocity().x, 0.f);
  EXPECT_EQ(w.Velocity().z, 0.f);
  EXPECT_LT(w.Velocity().y, -0.5f);
  EXPECT_LT(w.Position().y, 3.f);
  // One frame at 5.5 units per second covers about 0.09 units, so 0.2 allows for a frame or two
  // before the release takes effect.
  EXPECT_NEAR(w.Position().x, p.x, 0.2f);
  w.Seconds(1.5);
  EXPECT_NEAR(w.Position().y, 0.f, 0.05f) << "lands on the floor";
}

TEST(PlayerCharacterTest, SetCanWalkFalseStopsTheBodyAndKeepsItStill) {
  CharacterWorld w;
  w.input->KeyDown(Key::W);
  w.Seconds(0.3);
  w.pcc->SetCanWalk(false);
  // Read before another frame runs, with W still held: the call itself has to clear the velocity,
  // not the next update.
  EXPECT_EQ(w.Velocity(), Vec3(0));
  const Vec3 p = w.Position();
  w.Seconds(0.5);
  EXPECT_NEAR(w.Position().z, p.z, 1e-3f);
  // W was never released, so walking must resume without a new key press. In 0.3 s that is about
  // 1.65 units, comfortably past the 1 unit asked for below.
  w.pcc->SetCanWalk(true);
  w.Seconds(0.3);
  EXPECT_GT(w.Position().z, p.z + 1.f);
}

TEST(PlayerCharacterTest, ASecondOfWalkingOnGuideStepOneMovesTheGuideOn) {
  CharacterWorld w;
  GuideController::Instantce().is_show_guide = true;
  GuideController::Instantce().ShowGuideByStep(1);
  w.Seconds(2);  // standing still does not count
  EXPECT_EQ(GuideModel::Instantce().guide_step, 1);
  // The two waits bracket the one-second mark: 0.9 s of walking must not move the guide on, 1.1 s
  // must. The 2 s of standing before would have tipped it over if idle time were counted.
  w.input->KeyDown(Key::W);
  w.Seconds(0.9);
  EXPECT_EQ(GuideModel::Instantce().guide_step, 1);
  w.Seconds(0.2);
  EXPECT_EQ(GuideModel::Instantce().guide_step, 2);
}

TEST(PlayerCharacterTest, GoesBackToItsLevelStartAfterUnpackAndListensOnlyWhileLive) {
  CharacterWorld w;
  w.player->transform().SetPosition(Vec3(4, 0, 7));
  // Raising the action stands in for the weapon station, and is_atk has to follow in both
  // directions. This proves the subscription exists before unPackInit is shown to end it.
  PlayerController::Instantce().WeaponModelActiveAction.Raise(true);
  EXPECT_TRUE(w.pcc->is_atk) << "the weapon station puts the weapon in hand";
  PlayerController::Instantce().WeaponModelActiveAction.Raise(false);
  EXPECT_FALSE(w.pcc->is_atk);

  w.pcc->unPackInit();
  EXPECT_TRUE(Near(w.Position(), Vec3(0, 0, 0), 0.05f));
  EXPECT_FALSE(w.pcc->is_init);
  PlayerController::Instantce().WeaponModelActiveAction.Raise(true);
  EXPECT_FALSE(w.pcc->is_atk) << "not subscribed between levels";
  // The key goes down only after unPackInit, so this also covers input that arrives while the
  // character belongs to no level.
  w.input->KeyDown(Key::D);
  w.Seconds(0.3);
  EXPECT_NEAR(w.Position().x, 0.f, 1e-3f) << "no walking out of a level";
}

// An enemy in the side volume starts the fight at once: weapon in hand, first swing with no
// cooldown, then one every 0.8 s (sooner under the attack-speed skill); each swing's hit
// lands on every enemy in the volume.
TEST(PlayerCharacterTest, FightsEveryEnemyInTheSideVolumeAtTheSkillCadence) {
  struct Case {
    float multiplier;
    // With 0.8 s between swings they start at about 0, 0.8 and 1.6 s, which makes three. With
    // multiplier 2 the count fits one every 0.4 s: 0, 0.4, 0.8, 1.2 and 1.6 s, the next falling
    // due just as the 2 s run out.
    int swings;  // in 2 s of fighting
  };
  for (const Case& c : {Case{1, 3}, Case{2, 5}}) {
    SCOPED_TRACE(c.multiplier);
    // A fresh world for each case, so that hit counts, damage taken and the cooldown all start
    // from nothing.
    CharacterWorld w;
    SkillModel::Instantce().jskg_multiplier = c.multiplier;
    // The first enemy stands to the right and 0.3 higher, the second behind on the left. Both are
    // near enough to be hit, but only the first decides which way the character turns.
    testing::FakeEnemy& a = testing::AddEnemy(*w.world, w.start + Vec3(1.2f, 0.3f, 0));
    testing::FakeEnemy& b = testing::AddEnemy(*w.world, w.start + Vec3(-0.8f, 0, 1.0f));
    SwingCounter counter{w.animator};
    for (int f = 0; f < 120; ++f) {
      w.Frames(1);
      counter.Sample();
      // The fourth frame leaves a few steps for the volume to report the enemies and for the clip
      // to start, yet is far too early for a second swing.
      if (f == 3) {
        EXPECT_TRUE(w.pcc->is_atk);
        EXPECT_EQ(counter.swings, 1) << "the first swing comes at once";
        EXPECT_TRUE(w.Active("Visuals/Model/Hips/Torso/ArmR/HandR/ToolMount/weapon_0"));
        EXPECT_FALSE(w.Active("Visuals/Model/Hips/Torso/ArmR/HandR/ToolMount/pick_0"));
        // Turned to the first enemy about the vertical only (it stands higher).
        EXPECT_TRUE(Near(w.pcc->visuals->transform().forward(), Vec3(1, 0, 0), 1e-3f));
      }
    }
    EXPECT_EQ(counter.swings, c.swings);
    EXPECT_EQ(a.hits, c.swings) << "every swing hits every enemy";
    EXPECT_EQ(b.hits, c.swings);
    // Each swing costs an enemy the full atk, even though two enemies share it.
    EXPECT_FLOAT_EQ(a.taken, c.swings * w.pcc->atk);
  }
}

// The single hit lands 0.7 s after the first swing and its reaction ends at 1.05 s. The cooldown
// ran out at 0.8 s in the meantime, so the second swing goes at once. A cooldown that paused
// during the reaction would put it near 1.15 s, outside the tolerance.
TEST(PlayerCharacterTest, NoNewSwingDuringTheHitReactionButTheCooldownRunsOn) {
  CharacterWorld w;
  testing::AddEnemy(*w.world, w.start + Vec3(1, 0, 0));
  SwingCounter counter{w.animator};
  double firstSwing = -1, secondSwing = -1;
  for (int f = 0; f < 90; ++f) {
    w.Frames(1);
    int before = counter.swings;
    counter.Sample();
    // The count before the sample tells which swing this is: 0 means the first, anything else the
    // second. The 90 frames end before a third could overwrite secondSwing. The condition below
    // asks for full hit points, which the hit itself takes away, so it strikes only once.
    if (counter.swings > before) (before == 0 ? firstSwing : secondSwing) = w.world->time().time;
    // Hit 0.1 s before the cooldown would let the second swing go.
    if (firstSwing >= 0 && secondSwing < 0 && w.world->time().time >= firstSwing + 0.7 &&
        !w.animator->IsInState(1, "beattack") && w.pcc->current_hp == w.pcc->max_hp)
      w.pcc->beAttack(1);
  }
  ASSERT_GE(firstSwing, 0);
  ASSERT_GE(secondSwing, 0);
  // 0.7 s + the 0.35 s reaction, not 0.8 s.
  EXPECT_NEAR(secondSwing - firstSwing, 1.05, 0.04);
}

TEST(PlayerCharacterTest, AfterTheFightTheWeaponStaysHalfASecondAndTheBarThree) {
  CharacterWorld w;
  testing::FakeEnemy& e = testing::AddEnemy(*w.world, w.start + Vec3(1, 0, 0));
  w.Seconds(0.3);
  ASSERT_TRUE(w.pcc->is_atk);
  // The enemy is moved away alive, so the fight ends because it left the volume and not because it
  // died.
  testing::Teleport(e.gameObject(), Vec3(40, 0, 40));
  w.Frames(2);
  EXPECT_FALSE(w.pcc->is_atk) << "the enemy left the volume";
  const char* weapon = "Visuals/Model/Hips/Torso/ArmR/HandR/ToolMount/weapon_0";
  const char* pick = "Visuals/Model/Hips/Torso/ArmR/HandR/ToolMount/pick_0";
  // Counted from the enemy's leaving, the checks fall at about 0.43 s, with the weapon still out,
  // and 0.63 s, with the pick back, on either side of the half second.
  w.Seconds(0.4);
  EXPECT_TRUE(w.Active(weapon));
  EXPECT_FALSE(w.Active(pick));
  w.Seconds(0.2);
  EXPECT_FALSE(w.Active(weapon));
  EXPECT_TRUE(w.Active(pick));
  // This brings the time since the fight to about 2.83 s and the next wait to 3.13 s, on either
  // side of the bar's 3 s.
  w.Seconds(2.2);
  EXPECT_TRUE(w.Active("BloodCanvas/Blood"));
  w.Seconds(0.3);
  EXPECT_FALSE(w.Active("BloodCanvas/Blood"));
}

TEST(PlayerCharacterTest, DeadEnemiesAreNotFoughtAndAreDroppedWhenTheyDie) {
  CharacterWorld w;
  testing::FakeEnemy& dead = testing::AddEnemy(*w.world, w.start + Vec3(1, 0, 0));
  // Set before the first frame, so the volume meets an enemy that is already dead and must not
  // list it.
  dead.is_die = true;
  w.Seconds(0.2);
  EXPECT_FALSE(w.pcc->is_atk);
  EXPECT_TRUE(w.pcc->side_enemy_list.empty());

  testing::FakeEnemy& live = testing::AddEnemy(*w.world, w.start + Vec3(0, 0, 1));
  w.Seconds(0.2);
  ASSERT_TRUE(w.pcc->is_atk);
  live.is_die = true;  // dies inside the volume: the next swing attempt prunes it
  // An enemy dying in place never leaves the volume, so its entry stays until the next swing
  // attempt, at most 0.8 s away. One second covers that.
  w.Seconds(1.0);
  EXPECT_FALSE(w.pcc->is_atk);
  EXPECT_TRUE(w.pcc->side_enemy_list.empty());
}

// The lethal hit: the fall, the fade's middle (1 + 0.5 + 1.5 s later) puts the character
// back at its level start with full hit points, the fade's end (1.5 s after that) revives it.
TEST(PlayerCharacterTest, DiesFadesToBlackAndComesBackAtTheLevelStart) {
  CharacterWorld w;
  // D stays down through the whole test. The body must ignore it while dead and walk again by
  // itself once revived.
  w.input->KeyDown(Key::D);
  w.Seconds(0.4);
  // Exactly to zero: zero is not negative, so only the death itself keeps further hits off.
  w.pcc->beAttack(w.pcc->max_hp);
  EXPECT_TRUE(w.pcc->is_die);
  EXPECT_EQ(w.Velocity().x, 0.f) << "a dead body does not slide on";
  const Vec3 fallenAt = w.Position();
  auto& log = w.session->analyticsLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "gamer_die_1"), 1);

  w.Frames(1);
  EXPECT_EQ(w.animator->GetCurrentStateName(0), "dead");
  // The hit points stand at zero here, so a second hit that still counted would show as a negative
  // value.
  const float hp = w.pcc->current_hp;
  w.pcc->beAttack(10);  // hit again while down
  EXPECT_EQ(w.pcc->current_hp, hp);
  EXPECT_EQ(std::count(log.begin(), log.end(), "gamer_die_1"), 1) << "dies once";

  // Together with the frame above this is about 2.87 s after the hit, just short of the fade's
  // middle at 3 s. The next 0.2 s step crosses it.
  w.Seconds(2.85);
  EXPECT_TRUE(Near(w.Position(), fallenAt, 0.05f)) << "still down, the screen going black";
  w.Seconds(0.2);
  EXPECT_TRUE(Near(w.Position(), w.start, 0.05f));
  EXPECT_EQ(w.pcc->current_hp, w.pcc->max_hp);
  EXPECT_EQ(w.animator->GetCurrentStateName(0), "Idle");
  EXPECT_TRUE(w.pcc->is_die) << "revived only when the screen clears";
  // Now about 4.37 s after the hit, with the revival due at 4.5 s. Full hit points and the idle
  // pose are already back, so is_die alone marks the character as out of play.
  w.Seconds(1.3);
  EXPECT_TRUE(w.pcc->is_die);
  w.Seconds(0.2);
  EXPECT_FALSE(w.pcc->is_die);
  w.Seconds(0.3);
  EXPECT_GT(w.Position().x, w.start.x + 1) << "walks again";
}

TEST(PlayerCharacterTest, ADeathDuringAnotherFadeStillEndsInARespawn) {
  CharacterWorld w;
  // On the clock that starts here, death comes at 0.2 s. The refused fade is asked for again 5 s
  // later, which puts the respawn at 0.2 + 5 + 3 = 8.2 s and the revival at 9.7 s. The checks fall
  // at 7.7, 8.3 and 9.9 s.
  w.map->ShowBlackMask(nullptr, nullptr, 0);  // a level change's fade, 3.5 s long
  w.Seconds(0.2);
  // Moved off the start so that the respawn can be seen as a change of place.
  w.player->transform().SetPosition(w.start + Vec3(3, 0, 0));
  w.pcc->beAttack(9999);
  w.Seconds(7.5);
  EXPECT_TRUE(w.pcc->is_die) << "the refused request is asked again after 5 s";
  w.Seconds(0.6);
  EXPECT_TRUE(Near(w.Position(), w.start, 0.05f));
  w.Seconds(1.6);
  EXPECT_FALSE(w.pcc->is_die);
}

TEST(PlayerCharacterTest, HitsAreIgnoredWhileInvincible) {
  CharacterWorld w;
  w.Seconds(3.2);  // out of the start's bar time
  ASSERT_FALSE(w.Active("BloodCanvas/Blood"));
  SkillModel::Instantce().wd_del_time = 2;
  w.pcc->beAttack(50);
  w.Frames(2);
  EXPECT_EQ(w.pcc->current_hp, w.pcc->max_hp);
  EXPECT_FALSE(w.Active("BloodCanvas/Blood")) << "not even the bar shows";
  SkillModel::Instantce().wd_del_time = 0;
  w.pcc->beAttack(50);
  w.Frames(2);
  EXPECT_EQ(w.pcc->current_hp, w.pcc->max_hp - 50);
  EXPECT_TRUE(w.Active("BloodCanvas/Blood"));
  EXPECT_TRUE(w.animator->IsInState(1, "beattack"));
}

TEST(PlayerCharacterTest, HealingStopsAtFullAndUpgradesSetTheStats) {
  CharacterWorld w;
  const float max = w.pcc->max_hp;
  ASSERT_GT(max, 0);
  struct Case {
    float from, to;  // fractions of max_hp
  };
  // A heal adds 0.4 of max_hp and stops at full: 0.9 would reach 1.3 and is cut to 1.0, while 0.3
  // becomes 0.7. The bar has to show the same fraction straight away.
  for (const Case& c : {Case{0.9f, 1.0f}, Case{0.3f, 0.7f}, Case{0.01f, 0.41f}}) {
    w.pcc->current_hp = c.from * max;
    w.pcc->RecoverHp();
    EXPECT_NEAR(w.pcc->current_hp, c.to * max, 1e-3f) << c.from;
    EXPECT_NEAR(w.pcc->blood->blood_img->fillAmount, c.to, 1e-3f);
  }
  EXPECT_TRUE(w.Active("HealEffect"));
  w.Seconds(2.1);
  EXPECT_FALSE(w.Active("HealEffect"));

  // Low on purpose, so that the full heal that comes with the upgrade is visible.
  w.pcc->current_hp = 10;
  WeaponUpgradeData weapon;
  weapon.atk = 33;
  weapon.hp = 240;
  w.pcc->WeaponUpgrade(weapon);
  EXPECT_EQ(w.pcc->atk, 33.f);
  EXPECT_EQ(w.pcc->max_hp, 240.f);
  EXPECT_EQ(w.pcc->current_hp, 240.f) << "an upgrade heals fully";
  EXPECT_TRUE(w.pcc->upbuff_effect->isPlaying());

  auto& miner = w.player->AddComponent<CharacterMiner>();
  w.pcc->miner = miner;
  MiningPickUpgradeData pick;
  pick.power = 7;
  // The pick's power has to reach both the character's own damage and the miner's copy.
  w.pcc->MiningPickUpgrade(pick);
  EXPECT_EQ(w.pcc->damage, 7.f);
  EXPECT_EQ(miner.damage, 7.0);
}

TEST(PlayerCharacterTest, InitTakesTheTablesRowsAndTheMinersFlags) {
  CharacterWorld w;
  auto& miner = w.player->AddComponent<CharacterMiner>();
  miner.moveSpeedMultiplier = 2;
  w.pcc->miner = miner;
  // Levels count from 1, so level 3 reads row index 2. The pick level lies past the end of its
  // table and takes the last row.
  GameData::Instantce().weapon_lv = 3;
  GameData::Instantce().mining_pick_lv = 99;  // past the table: clamped, logged
  // Has to exist before Init runs, or the message about the clamped level would go by unrecorded.
  engine::LogCapture logs;
  w.pcc->Init();
  EXPECT_TRUE(miner.is_init);
  EXPECT_TRUE(logs.Contains("mining_pick_lv 99"));
  auto& tables = *DataManager::Instance.Get();
  EXPECT_EQ(w.pcc->max_hp, tables.weaponUpgrade->weaponUpgradeDatas[2].hp);
  EXPECT_EQ(w.pcc->atk, tables.weaponUpgrade->weaponUpgradeDatas[2].atk);
  EXPECT_EQ(miner.damage, tables.miningPickUpgrade->miningPickUpgradeDatas.back().power);
  EXPECT_EQ(w.pcc->cameraManager->target_pos, Vec3(0, 5, -3));
  w.input->KeyDown(Key::D);
  w.Seconds(0.3);
  EXPECT_NEAR(w.Velocity().x, 2 * kSpeed, 1e-3f) << "the miner's move-speed buff";
  w.pcc->unPackInit();
  EXPECT_FALSE(miner.is_init);
}

// The portal spin: three turns and three units down in 1.5 s, then the character stands at
// the map's centre and the callback runs once.
TEST(PlayerCharacterTest, PortalSpinTurnsSinksAndCallsBackOnce) {
  CharacterWorld w;
  GameData::Instantce().gmaeState = GmaeState::Over;  // the portal ends the level first
  int calls = 0;
  const Vec3 center(3, 0, 6);
  w.pcc->visualsRotate(center, [&] { ++calls; });
  EXPECT_TRUE(Near(w.Position(), center));
  EXPECT_EQ(w.pcc->cameraManager->target_pos, Vec3(0, -4.6f, 0));
  EXPECT_FALSE(w.pcc->visuals->transform().Find("Model")->gameObject().GetComponent<engine::Outline>()->enabled())
      << "outlines off for the spin";
  // Taken before any step has turned the model, as the reference for both the half-way and the
  // final facing.
  const Vec3 before = w.Facing();
  // The spin runs at 1080 / 1.5 = 720 degrees per second. After 0.76 s that is 547 degrees, one
  // turn plus 187, so the model faces almost exactly backwards. The sinking, at 2 units per
  // second, has reached about 1.52.
  w.Seconds(0.76);  // 38 fixed steps: 547 degrees
  EXPECT_NEAR(w.pcc->visuals->transform().localPosition().y, -1.53f, 0.05f);
  EXPECT_LT(glm::dot(w.Facing(), before), -0.9f) << "half way: faces the other way";
  EXPECT_EQ(calls, 0);
  w.Seconds(0.8);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(w.pcc->is_rotate);
  EXPECT_NEAR(w.pcc->visuals->transform().localPosition().y, -3.f, 1e-3f) << "exactly 1.5 s of sinking";
  EXPECT_TRUE(Near(w.Facing(), before, 1e-3f)) << "exactly three turns";
  // The body ends at x and z zero but keeps the height of the centre it was given. Only the
  // visuals stay 3 units down.
  EXPECT_TRUE(Near(w.Position(), Vec3(0, center.y, 0), 0.05f));
  // Runs on past the end, so a callback repeated on later steps would be counted.
  w.Seconds(0.5);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace game
