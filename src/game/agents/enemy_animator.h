// The enemies' animation controller and the bone paths of their procedural model
// (enemy_model.cpp builds the model with these names under the animated "Visuals").
//
// One layer, "Base":
//   "Idel"           loop; "Walk" while "moveSpeed" > 0.1
//   "Atk"            one-shot at rate "atkSpeed", raises "Atk" at the hit, back to "Idel"
//   "beattack"       one-shot flinch, back to "Idel" (the attack waits while it plays)
//   "Monste_1_dead"  one-shot fall, holds; back to "Idel" once the bool "Idle" is set again
//   "sleep"          loop, curled up (a sleeping boss)
//   "active"         one-shot wake-up stretch of 2 s, then "Idel"
//   "xi"             loop, pulled through the air: spinning, claws thrown up, feet dangling
// Parameters: floats "moveSpeed", "atkSpeed", bool "Idle".
#pragma once

#include <memory>

#include "engine/animator.h"

namespace game {

namespace enemy_anim {
inline constexpr const char* kIdel = "Idel";
inline constexpr const char* kWalk = "Walk";
inline constexpr const char* kAtk = "Atk";
inline constexpr const char* kBeattack = "beattack";
inline constexpr const char* kDead = "Monste_1_dead";
inline constexpr const char* kSleep = "sleep";
inline constexpr const char* kActive = "active";
inline constexpr const char* kXi = "xi";
inline constexpr const char* kMoveSpeed = "moveSpeed";
inline constexpr const char* kAtkSpeed = "atkSpeed";
inline constexpr const char* kIdleBool = "Idle";
inline constexpr const char* kAtkEvent = "Atk";
inline constexpr int kBaseLayer = 0;

inline constexpr float kAtkLength = 1.0f;  // played at "atkSpeed" 2: half a second
inline constexpr float kAtkHit = 0.55f;
inline constexpr float kHitLength = 0.3f;
inline constexpr float kDeadLength = 0.9f;
inline constexpr float kActiveLength = 2.0f;

// Bones, relative to the animated object.
inline constexpr const char* kBody = "Body";
inline constexpr const char* kHead = "Body/Head";
inline constexpr const char* kArmL = "Body/ArmL";
inline constexpr const char* kArmR = "Body/ArmR";
inline constexpr const char* kFootL = "FootL";
inline constexpr const char* kFootR = "FootR";
}  // namespace enemy_anim

// Built once per process, shared by every enemy.
std::shared_ptr<const engine::AnimatorController> EnemyAnimatorController();

}  // namespace game
