// The character template "Player": the player character with everything its components need,
// wired the way PlayerCharacterController expects.
//
//   "Player"                     tag "Player"; Rigidbody (dynamic, no tipping), solid capsule,
//                                PlayerCharacterController, ChangeSkin x3 (weapon, pick, body)
//     "Visuals"                  the model root: Animator (player_animator.h); its clip events
//                                "Mine" and "Atk" reach the components on this object
//       "Model" ...              the bones and parts (player_model.h), with an Outline
//       "MiningPosition"         where the mining sphere sits (in front of the pick's impact)
//       "Dust"                   walking dust
//       ".../Backpack/BackpackRoot", ".../Backpack/BackpackTop"   the ore stack's base and opening
//     "SideTrigger"              trigger sphere sensing enemies (radius kSideTriggerRadius)
//     "CameraRig"                CameraManager; its child "Main Camera" (tag "MainCamera")
//     "BloodCanvas/Blood"        the health bar; "BloodPoint" is the point it follows
//     "UpgradeEffect"            burst played on a weapon or pick upgrade (two child effects)
//     "HealEffect"               healing glow, hidden
//
// The Miner sits on "Player" with its sensor below it and is handed to
// PlayerCharacterController::miner; the pick's clip event reaches MinerAnimationEvents on
// "Visuals".
#pragma once

#include <string_view>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class PlayerCharacterController;

inline constexpr std::string_view kPlayerTemplate = "Player";
inline constexpr float kPlayerMoveSpeed = 5.5f;    // units per second at full deflection
inline constexpr float kSideTriggerRadius = 2.2f;  // enemies this close are fought

// Registers "Player" (once per world; again is a no-op).
void RegisterPlayerTemplates(engine::World& world);

// The paths below the character root, for code that wires into the character.
namespace player_paths {
inline constexpr const char* kVisuals = "Visuals";
inline constexpr const char* kMiningPosition = "Visuals/MiningPosition";
inline constexpr const char* kBackpackRoot = "Visuals/Model/Hips/Torso/Backpack/BackpackRoot";
inline constexpr const char* kBackpackTop = "Visuals/Model/Hips/Torso/Backpack/BackpackTop";
inline constexpr const char* kToolMount = "Visuals/Model/Hips/Torso/ArmR/HandR/ToolMount";
inline constexpr const char* kSideTrigger = "SideTrigger";
inline constexpr const char* kCameraRig = "CameraRig";
inline constexpr const char* kCamera = "CameraRig/Main Camera";
}  // namespace player_paths

}  // namespace game
