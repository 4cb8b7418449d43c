// The mining templates and the object-pool entries they need.
//
//   "MiningBlock"   a block: MiningBlock on the root with a box collider over the cell on
//                   the "Block" layer; child "Block" (the body, its renderer) and child
//                   "Top" (the top piece: PieceRenderer with "Rock" and "Ore" slots), one
//                   intact and three damaged top looks. Map construction takes it through
//                   MiningBlock::GetMiningBlock.
//   "BaseOre"       the ore pickup: CollectableOre, a dynamic body with a small solid
//                   sphere, the nugget renderer, and the inactive touch child "Collectable"
//                   (a trigger sphere).
//   "hit_rock", "hit_metal", "hit_gem", "hit_crystal"
//                   the hit bursts named by the ore table; each goes back to its pool by
//                   itself once its particles are done.
//
// RegisterMiningTemplates names the "Block" layer (layer 8) when nobody has yet.
#pragma once

#include <string_view>
#include <vector>

#include "game/mining/object_pool.h"

namespace engine {
class World;
}

namespace game {

inline constexpr std::string_view kMiningBlockTemplate = "MiningBlock";
inline constexpr int kBlockLayerIndex = 8;

// Registers the templates above with `world`. Call once per world, before the game scene
// is built (the scene's object pool creates from them when it wakes).
void RegisterMiningTemplates(engine::World& world);

// The entries the scene's ObjectPool needs for blocks: "BaseOre" and every hit effect id.
std::vector<ObjectPool::ObjectDefinition> MiningPoolObjects();

// The index of the "Block" layer (named kBlockLayerIndex when it was not named yet).
int EnsureBlockLayer();

}  // namespace game
