// The miner model: a cheerful low-poly character with overalls, a yellow helmet with a lamp,
// a leather backpack, interchangeable picks and weapons in the right hand, special picks for
// the boosts, and body skins (shirt colour plus an accessory).
//
//   bone paths       from the model root (the object that carries the Animator)
//   PlayerModel      what BuildPlayerModel made: bones, variant groups, anchors for the miner
//   materials        the body skin materials by name ("skin_<id>"), the default one
//
// Units: one world unit is one block; the character stands on y = 0 and is about 1.55 tall,
// facing +z. Every bone is built at identity rotation so clips write absolute rotations.
// Meshes are shared primitives: all characters draw in the same batches. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/render.h"
#include "game/core/enums.h"

namespace game {

class SceneObjectList;

namespace player_model {
inline constexpr const char* kBody = "Model";
inline constexpr const char* kHips = "Model/Hips";
inline constexpr const char* kTorso = "Model/Hips/Torso";
inline constexpr const char* kHead = "Model/Hips/Torso/Head";
inline constexpr const char* kArmL = "Model/Hips/Torso/ArmL";
inline constexpr const char* kArmR = "Model/Hips/Torso/ArmR";
inline constexpr const char* kHandR = "Model/Hips/Torso/ArmR/HandR";
inline constexpr const char* kLegL = "Model/Hips/LegL";
inline constexpr const char* kLegR = "Model/Hips/LegR";

// Variant counts: weapon skins "2001"... and pick skins "3001"... map to these indexes.
inline constexpr int kWeaponModels = 5;
inline constexpr int kPickModels = 7;
// Body skins "1000" ... "1010".
inline constexpr int kFirstBodySkin = 1000;
inline constexpr int kLastBodySkin = 1010;
}  // namespace player_model

// The parts ChangeSkin and the character switch between, and the nodes others attach to.
// All pointers are into the model just built (owned by the world).
struct PlayerModel {
  engine::GameObject* model = nullptr;      // "Model": the body root bone (outlined)
  engine::GameObject* torso = nullptr;
  engine::GameObject* head = nullptr;
  engine::GameObject* handR = nullptr;
  engine::GameObject* toolMount = nullptr;  // the tools hang here, in the right hand
  // The skinned body: the shirt parts that take the skin material.
  engine::GameObject* body = nullptr;
  std::vector<engine::MeshRenderer*> skinnedParts;
  // One group per variant, in index order; each group is one object shown or hidden whole.
  std::vector<SceneObjectList*> weaponGroups;
  std::vector<SceneObjectList*> pickGroups;
  // Special picks of the boosts.
  std::vector<std::pair<SpecialEffectType, engine::GameObject*>> specialPicks;
  // Body skins by id, each with its accessory objects and its material name.
  std::vector<std::pair<std::string, SceneObjectList*>> bodySkins;
  // Anchors for the miner and the backpack (children of the model root or the torso).
  engine::GameObject* miningPosition = nullptr;  // in front of the pick's impact, under the model root
  engine::GameObject* backpackRoot = nullptr;    // top of the pack: the ore stack's base
  engine::GameObject* backpackTop = nullptr;     // above it: where flying ore enters
  engine::GameObject* dust = nullptr;            // walking dust emitter at the feet
};

// Builds the model under `modelRoot` (which should carry the Animator). Variant groups start
// hidden; ChangeSkin shows the ones in use.
PlayerModel BuildPlayerModel(engine::GameObject& modelRoot);

// The body material of a skin by material name ("skin_1003"), or nullptr.
const engine::Material* PlayerSkinMaterial(std::string_view name);
// The body material worn when no skin entry matches.
const engine::Material& PlayerDefaultMaterial();

// What a skin looks like on the model, for icons that must agree with it: a body skin's
// shirt colour and accessory name (nullptr: none; found false for an id without a skin),
// a pick skin's head colour by model index.
struct BodySkinLook {
  bool found = false;
  uint32_t shirt = 0;
  const char* accessory = nullptr;
};
BodySkinLook BodySkinLookOf(int id);
uint32_t PickHeadColour(int index);

}  // namespace game
