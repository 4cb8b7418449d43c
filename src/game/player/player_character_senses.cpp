// The physics side of the character: enemies entering and leaving the side volume.
// (Kept apart from player_character_controller.cpp: see the note in the header.)
#include <algorithm>

#include "engine/collider.h"
#include "game/player/character_links.h"
#include "game/player/player_character_controller.h"

namespace game {

namespace {
// The live enemy a collider belongs to, or null (wrong tag, no enemy, dead).
EnemyTarget* LiveEnemyOf(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Enemy")) return nullptr;
  EnemyTarget* enemy = other.gameObject().GetComponentInParent<EnemyTarget>();
  return enemy && !enemy->is_die ? enemy : nullptr;
}

bool Listed(const std::vector<engine::WeakRef<engine::GameObject>>& list, const engine::GameObject& obj) {
  return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.Get() == &obj; });
}
}  // namespace

void PlayerCharacterController::OnEnemyEnter(engine::Collider& other) {
  EnemyTarget* enemy = LiveEnemyOf(other);
  if (!enemy) return;
  is_atk = true;
  if (!Listed(side_enemy_list, enemy->gameObject())) side_enemy_list.emplace_back(enemy->gameObject());
}

void PlayerCharacterController::OnEnemyExit(engine::Collider& other) {
  EnemyTarget* enemy = LiveEnemyOf(other);
  if (!enemy) return;
  engine::GameObject* obj = &enemy->gameObject();
  std::erase_if(side_enemy_list, [obj](const auto& r) { return r.Get() == obj; });
  is_atk = !side_enemy_list.empty();
}

// --- SideTrigger -------------------------------------------------------------------------------

void SideTrigger::OnTriggerEnter(engine::Collider& other) {
  if (PlayerCharacterController* c = controller.Get()) c->OnEnemyEnter(other);
}

void SideTrigger::OnTriggerExit(engine::Collider& other) {
  if (PlayerCharacterController* c = controller.Get()) c->OnEnemyExit(other);
}

}  // namespace game
