// The enemy templates: "EnemySmall" (XIAO), "EnemyMedium" (ZHONG), "EnemyLarge" (DA) and
// "EnemyBoss" (DA, as a boss), the names the enemy table places. Each is:
//   root          Enemy1, EnemyAi::AiManager, a kinematic body with a trigger capsule
//                 (tag "Enemy"), a health bar
//   Visuals       the animated model (EnemyAnimatorController), relaying "Atk" to AttackCall
//   SideTrigger   the volume in which the enemy notices the character
//   Zzz           the sleep sign over a sleeping boss
//   Miss          the sign shown when a hit lands on the invincible character
#pragma once

namespace engine {
class World;
}

namespace game {

// Registers the four templates (once per world; names already registered are kept).
void RegisterEnemyTemplates(engine::World& world);

}  // namespace game
