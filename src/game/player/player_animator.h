// The character's animation controller: its parameters, layers, states and the procedural
// clips that pose the miner model (player_model.h).
//
// Layers (the index matters: the fight checks layer 1 for the hit reaction):
//   0 "Base"    "Idle" (loop), "Walk" (loop, while "moveSpeed" > 0.1), "dead" (one-shot, holds)
//   1 "Hit"     "Empty", "beattack" (one-shot, additive flinch, back to "Empty" at its end)
//   2 "Action"  "Empty", "Mine" (on trigger "mine"; raises "Mine" at the impact), "Atk" (played
//               by the fight; raises "Atk" at the hit). Upper body only, so the legs keep
//               walking under a swing.
// Parameters: floats "moveSpeed", "atkSpeed" (rate of "Atk"), "mineSpeed" (rate of "Mine"),
// trigger "mine". The Animator sits on the model root ("Visuals"); its clip events reach the
// components on that object.
#pragma once

#include <memory>

#include "engine/animator.h"

namespace game {

namespace player_anim {
inline constexpr const char* kIdle = "Idle";
inline constexpr const char* kWalk = "Walk";
inline constexpr const char* kDead = "dead";
inline constexpr const char* kHit = "beattack";
inline constexpr const char* kMine = "Mine";
inline constexpr const char* kAtk = "Atk";
inline constexpr const char* kEmpty = "Empty";
inline constexpr const char* kMoveSpeed = "moveSpeed";
inline constexpr const char* kAtkSpeed = "atkSpeed";
inline constexpr const char* kMineSpeed = "mineSpeed";
inline constexpr const char* kMineTrigger = "mine";
// Clip events.
inline constexpr const char* kMineEvent = "Mine";
inline constexpr const char* kAtkEvent = "Atk";

inline constexpr int kBaseLayer = 0;
inline constexpr int kHitLayer = 1;
inline constexpr int kActionLayer = 2;

// Clip lengths in seconds at rate 1, and where the events sit (normalised).
inline constexpr float kMineLength = 0.6f;
inline constexpr float kMineImpact = 0.55f;
inline constexpr float kAtkLength = 1.0f;  // played at "atkSpeed" 2: half a second
inline constexpr float kAtkHit = 0.5f;
inline constexpr float kHitLength = 0.35f;
inline constexpr float kDeadLength = 1.0f;
}  // namespace player_anim

// The controller, built once per process and shared by every character (and its tests).
std::shared_ptr<const engine::AnimatorController> PlayerAnimatorController();

}  // namespace game
