// The bot's fighting sense against a boss that stays put: it backs off from one it cannot
// win against and stands up to one worn down further than the character. Its way to an
// open portal it cannot get closer to, and to a pickup behind the first level's wall.
#include <gtest/gtest.h>

#include "engine/pathfinding.h"
#include "game/agents/base_enemy.h"
#include "game/core/game_data.h"
#include "game/map/drops.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/map/portal_controller.h"
#include "game/player/autoplayer_combat.h"
#include "game/player/autoplayer_pickups.h"
#include "game/player/player_character_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr float kBossAhead = 5.f;  // inside the boss range, outside the fight range
constexpr float kCharacterLife = 0.5f;

class AutoplayerCombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.world->AddSystem<engine::Pathfinder>(*f.world);
    f.StartGame();
    for (int i = 0; i < 240; ++i) {  // the level is built over a few frames behind the fade
      f.files->WaitUntilPosted();
      f.world->Step(kFrame);
    }
    pcc = f.world->FindObjectOfType<PlayerCharacterController>();
    ASSERT_NE(pcc, nullptr);
    pcc->current_hp = kCharacterLife * pcc->max_hp;
    // Every enemy of the level out of the way but one, made the boss and woken.
    engine::GameObject* box = MapModel::Instantce().enemyBox.Get();
    ASSERT_NE(box, nullptr);
    for (engine::Transform* t : box->transform().children())
      if (BaseEnemy* e = t->gameObject().GetComponent<BaseEnemy>()) {
        if (!boss) boss = e;
        else e->is_die = true;
      }
    ASSERT_NE(boss, nullptr);
    boss->is_boss = true;
    boss->is_die = false;
    boss->is_sleep = false;
    boss->transform().SetPosition(pcc->transform().position() + engine::Vec3(0, 0, kBossAhead));
  }
  void BossLife(float share) { boss->current_hp = share * boss->max_hp; }
  bool Steer(engine::Vec2& dir) {
    dir = engine::Vec2(0);
    return combat.Steer(*f.world, *pcc, kFrame, dir);
  }

  testing::GameFixture f;
  PlayerCharacterController* pcc = nullptr;
  BaseEnemy* boss = nullptr;
  AutoplayerCombat combat;
};

TEST_F(AutoplayerCombatTest, BacksOffOnlyFromABossWithMoreLifeLeftThanTheCharacter) {
  struct Case {
    float bossLife;
    bool backsOff;
  };
  for (const Case c : {Case{0.9f, true}, Case{kCharacterLife, true}, Case{0.3f, false}}) {
    SCOPED_TRACE(c.bossLife);
    AutoplayerCombat fresh;
    combat = fresh;
    BossLife(c.bossLife);
    engine::Vec2 dir;
    EXPECT_EQ(Steer(dir), c.backsOff);
  }
}

TEST_F(AutoplayerCombatTest, AnOpenPortalItGetsNoCloserToWaitsAMinute) {
  boss->is_die = true;
  PortalController* portal = PortalController::Instance.Get();
  ASSERT_NE(portal, nullptr);
  portal->gameObject().SetActive(true);
  portal->is_lock = false;
  engine::Vec2 dir;
  // The character does not move (nothing steps the world): the walk never gets closer.
  const int stall = static_cast<int>(AutoplayerCombat::kPortalStallSeconds / kFrame);
  for (int i = 0; i < stall - 1; ++i) ASSERT_TRUE(Steer(dir)) << "walking to the portal at frame " << i;
  for (int i = 0; i < 2 * static_cast<int>(1 / kFrame); ++i) Steer(dir);
  EXPECT_FALSE(Steer(dir)) << "the portal waits; the mining bot goes on";
  for (int i = 0; i < static_cast<int>(AutoplayerCombat::kPortalRestSeconds / kFrame); ++i) Steer(dir);
  EXPECT_TRUE(Steer(dir)) << "and is tried again";
}

TEST_F(AutoplayerCombatTest, APickupBehindTheClosedDoorOrOnABlockIsNotWalkedTo) {
  // The first level's wall runs along z = 1, its door shut; the character stands 3 units
  // before it, the blocks mined away but one (blocks part the grid's areas too).
  const engine::Vec3 at(8, 0, -2);
  pcc->transform().SetPosition(at);
  engine::Transform& blocks = MapModel::Instantce().blockBox.Get()->transform();
  ASSERT_FALSE(blocks.children().empty());
  for (engine::Transform* t : blocks.children()) t->gameObject().SetActive(false);
  engine::GameObject& block = blocks.children().front()->gameObject();
  block.SetActive(true);
  block.transform().SetPosition(engine::Vec3(at.x + 3, block.transform().position().y, at.z));
  engine::GameObject* magnet = nullptr;
  if (engine::GameObject* box = MapModel::Instantce().mapView.Get()->buff_box.Get())
    for (engine::Transform* t : box->transform().children())
      if (t->gameObject().GetComponent<SpecialMagnet>()) magnet = &t->gameObject();
  ASSERT_NE(magnet, nullptr);
  auto* pf = f.world->GetSystem<engine::Pathfinder>();
  pf->BakeSurface();
  ASSERT_TRUE(pf->hasSurface());
  const engine::GridGraph& grid = pf->grid();
  struct Case {
    const char* name;
    engine::Vec3 where;
    bool walked;
  };
  const Case cases[] = {
      {"behind the door", engine::Vec3(at.x, 0, 4), false},
      {"on the block", engine::Vec3(at.x + 3, 0, at.z), false},
      {"on open ground", engine::Vec3(at.x, 0, -5), true},
      {"beside the block", engine::Vec3(at.x + 2.2f, 0, at.z), true},
  };
  ASSERT_NE(grid.RegionNear(cases[0].where), grid.RegionNear(at)) << "the door parts the areas";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    magnet->transform().SetPosition(c.where);
    PickupSeeker seeker;
    engine::Vec2 dir(0);
    EXPECT_EQ(seeker.Tick(*f.world, at, kFrame, pf, dir), c.walked);
  }
}

}  // namespace
}  // namespace game
