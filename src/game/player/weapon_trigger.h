// WeaponTrigger: a hit volume on a weapon. A swing opens its window (Attack) for 0.75 s;
// while it is open each collider entering the volume is hit at most once: a character's or
// helper's weapon hits enemies (tag "Enemy"), an enemy's weapon hits the character (tag
// "Player"). setAttack sets the damage of the swings to come.
//
// The game's own models deal their damage at the attack clip's hit frame (AttackCall on the
// character and the enemies), so none of them carries this volume today; it is for models
// whose weapon should hit what it touches.
// Main thread only.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "game/core/enums.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class WeaponTrigger : public engine::Component {
 public:
  static constexpr float kWindowSeconds = 0.75f;

  WeaponType weaponType = WeaponType::Player;
  std::vector<engine::WeakRef<engine::GameObject>> atk_obj_list;  // hit in this swing
  bool is_check = false;  // the swing window is open
  float atk = 0;

  // The damage of the swings to come; a new empty hit list, the window closed.
  void setAttack(float _atk);
  // Opens the window with an empty hit list; it closes kWindowSeconds later.
  void Attack();
  void AttackEnd();

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
