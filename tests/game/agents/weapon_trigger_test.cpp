// A weapon's hit volume against the level's enemies and the character: what it hits, once per
// swing, and only while the swing's window is open.
#include <gtest/gtest.h>

#include "engine/collider.h"
#include "game/player/weapon_trigger.h"
#include "enemy_fixture.h"

namespace game {
namespace {

class WeaponTriggerTest : public testing::EnemyScene {
 protected:
  WeaponTrigger& Weapon(WeaponType type) {
    auto& w = g.world->CreateObject("weapon").AddComponent<WeaponTrigger>();
    w.weaponType = type;
    w.setAttack(7);
    return w;
  }
};

TEST_F(WeaponTriggerTest, HitsItsTargetKindOncePerSwingWhileTheWindowIsOpen) {
  Start();
  BaseEnemy& enemy = *First(false);
  auto& enemyBody = *enemy.GetComponent<engine::CapsuleCollider>();
  auto& characterBody = *pcc->GetComponent<engine::CapsuleCollider>();
  struct Case {
    WeaponType type;
    engine::Collider* touched;
    bool hurtsEnemy, hurtsCharacter;
  };
  for (const Case& c : {Case{WeaponType::Player, &enemyBody, true, false},
                        Case{WeaponType::Player, &characterBody, false, false},
                        Case{WeaponType::Enemy, &characterBody, false, true},
                        Case{WeaponType::Enemy, &enemyBody, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    enemy.Revive();
    pcc->current_hp = pcc->max_hp;
    WeaponTrigger& w = Weapon(c.type);
    w.OnTriggerEnter(*c.touched);  // before the swing: nothing
    w.Attack();
    w.OnTriggerEnter(*c.touched);
    w.OnTriggerEnter(*c.touched);  // the same body twice in one swing
    EXPECT_EQ(enemy.current_hp, enemy.max_hp - (c.hurtsEnemy ? 7.f : 0.f));
    EXPECT_EQ(pcc->current_hp, pcc->max_hp - (c.hurtsCharacter ? 7.f : 0.f));
    Seconds(WeaponTrigger::kWindowSeconds + 0.05f);
    EXPECT_FALSE(w.is_check);
    w.OnTriggerEnter(*c.touched);  // after the window
    EXPECT_EQ(enemy.current_hp, enemy.max_hp - (c.hurtsEnemy ? 7.f : 0.f));
    w.Attack();
    w.OnTriggerEnter(*c.touched);  // a new swing hits again
    EXPECT_EQ(enemy.current_hp, enemy.max_hp - (c.hurtsEnemy ? 14.f : 0.f));
  }
}

}  // namespace
}  // namespace game
