/*
 * Turns the contacts of a weapon's volume into hits: Attack opens a timed window, and a contact
 * inside it passes a tag test and the list of objects already struck before its damage is dealt.
 */
#include "game/player/weapon_trigger.h"

#include <algorithm>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "game/player/character_links.h"
#include "game/player/player_character_controller.h"

namespace game {

void WeaponTrigger::setAttack(float _atk) {
  atk = _atk;
  atk_obj_list.clear();
  is_check = false;
}

void WeaponTrigger::Attack() {
  is_check = true;
  atk_obj_list.clear();
  // A swing begun before the last one closed drops the old timer, which would otherwise end the
  // new window early.
  CancelInvoke("AttackEnd");
  Invoke("AttackEnd", kWindowSeconds, [this] { AttackEnd(); });
}

void WeaponTrigger::AttackEnd() { is_check = false; }

void WeaponTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!is_check) return;
  engine::GameObject& obj = other.gameObject();
  const bool enemyWeapon = weaponType == WeaponType::Enemy;
  if (!obj.CompareTag(enemyWeapon ? "Player" : "Enemy")) return;
  // Compared by game object, so a second collider of the same object adds no hit.
  if (std::any_of(atk_obj_list.begin(), atk_obj_list.end(), [&](const auto& r) { return r.Get() == &obj; })) return;
  atk_obj_list.emplace_back(obj);
  if (enemyWeapon) {
    if (auto* pcc = obj.GetComponent<PlayerCharacterController>()) pcc->beAttack(atk);
  } else if (auto* enemy = obj.GetComponentInParent<EnemyTarget>()) {
    enemy->beAttack(atk);
  }
}

}  // namespace game
