// What the character needs of its neighbours, as narrow seams, so that the character can be
// built and tested before those neighbours exist:
//
//   CharacterMiner       the digging component on the character's object; Miner derives from it
//   EnemyTarget          what the character's fight needs of an enemy; BaseEnemy derives from it
//
// The skill values the character obeys (attack speed, invincibility) are SkillModel's.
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

}  // namespace game
