// The helper miner's scene object: a smaller miner in an orange shirt whose helmet colour
// and pick show its tier (PlayerController::getHelperIndex of the helper level).
//
//   "HelperN"            kinematic Rigidbody, HelperController, HelperAi::AiManager,
//                        ChangeSkin (one group per tier: helmet shell and pick)
//     "Visuals"          the model (it turns; the root does not): Animator with the
//                        character's controller, its "Mine" clip event relayed to the helper
//       "MiningPosition" the mining sphere's centre
//     "MiningSensor"     trigger sphere: the blocks in front (MiningSensor)
//     "CheckRound"       trigger sphere: the blocks around (CheckRoundObj)
//
// No solid collider: helpers walk pathfinder paths and never push or block the character.
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

inline constexpr int kHelperTiers = 6;
inline constexpr float kHelperScale = 0.8f;
inline constexpr float kHelperSensorRadius = 1.4f;
inline constexpr float kHelperRoundRadius = 4.0f;

// The helmet colour of a tier (clamped to 0 .. kHelperTiers - 1); the upgrade station's
// preview uses it too.
engine::Color HelperTierColor(int tier);

// A helper miner as a root object named `name`, hidden (HelperController::Init shows it).
engine::GameObject& BuildHelperMiner(engine::World& world, const std::string& name);

}  // namespace game
