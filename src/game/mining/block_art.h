// The procedural art of blocks and pickups: chunky bevelled rock bodies, a rock cap with ore
// chunks on top (one intact and three damaged looks that crack and crumble), the ore
// nugget of a pickup, and the hit bursts.
//
// Meshes are built once per process and shared by every block, so blocks of one ore draw
// in a handful of instanced batches. Units: a block is one grid cell (1 × 1 × 1), its body
// standing on y = 0; the top looks are modelled around their own origin, which sits on
// the body's top face. Render side (engine/render.h). Main thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/mesh.h"
#include "game/mining/piece_renderer.h"

namespace engine {
class ParticleSystem;
}

namespace game {

struct BlockArt {
  std::shared_ptr<const engine::Mesh> body;  // from y = 0 to 1
  std::vector<PieceMesh> topLooks;           // [0] intact, then ever more broken
  std::shared_ptr<const engine::Mesh> oreNugget;  // the pickup, about 0.22 across
  float topHeight = 1.f;                     // where the top piece sits on an intact body
};

const BlockArt& GetBlockArt();

// The burst of a hit effect pool id ("hit_rock", "hit_metal", "hit_gem", "hit_crystal");
// an unknown id gets the rock dust.
void SetUpHitBurst(engine::ParticleSystem& ps, std::string_view effectId);

}  // namespace game
