// What the character needs of its neighbours, as narrow seams, so that the character can be
// built and tested before those neighbours exist:
//
//   CharacterMiner       the digging component on the character's object; Miner derives from it
//   EnemyTarget          what the character's fight needs of an enemy; BaseEnemy derives from it
//   CharacterSkillState  the two skill values the character obeys (attack speed, invincibility)
//
// Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "game/core/tables/table_records.h"

namespace game {

// The miner as the character sees it. The Miner component derives from this and keeps these
// members under these names; the character writes is_init and damage and reads the move-speed
// buff every fixed step.
class CharacterMiner : public engine::Component {
 public:
  // Raised at every impact of the pick, and once per landed attack swing (the mining boost
  // counts it). Miner::OnMine names this event.
  static inline engine::Event<> OnMine;

  bool is_init = false;           // the character is set up for play (set and cleared by the character)
  double damage = 0;              // damage of one swing; the pick level's power
  float moveSpeedMultiplier = 1;  // move-speed buff, multiplies the walking speed

  // A new pick level (called through the character). The miner also resets its upgrade
  // balloon here; this base only takes the power.
  virtual void MiningPickUpgrade(const MiningPickUpgradeData& data) { damage = data.power; }
};

// An enemy as the character's fight sees it: tagged "Enemy", with a collider inside the
// character's side volume. BaseEnemy derives from this and keeps these names.
class EnemyTarget : public engine::Component {
 public:
  bool is_die = false;  // dead enemies are dropped from the fight
  // One hit of `atk` damage from the character.
  virtual void beAttack(float atk) = 0;
};

// The skill values the character obeys. The skill model writes them while its skills run;
// until it does they keep their idle values (no attack-speed bonus, no invincibility).
struct CharacterSkillState {
  float jskg_multiplier = 1;  // attack-speed skill: the attack cooldown runs this much faster
  float wd_del_time = 0;      // invincibility skill: seconds left; hits are ignored while > 0

  static CharacterSkillState& Instantce();
};

}  // namespace game
