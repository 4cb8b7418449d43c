// TopObjectSettings: one look of a block's top piece — its mesh and the materials of its
// two slots. A block's `randomTopObjs` holds the intact look at index 0 and the damaged
// looks after it (at least two entries, or the block cannot show damage).
#pragma once

#include "engine/render.h"
#include "game/mining/piece_renderer.h"

namespace game {

struct TopObjectSettings {
  PieceMesh mesh;
  engine::Material material0;  // slot 0: the rock; for damaged looks the ore's rockInsideMaterial
  engine::Material material1;  // slot 1: the ore chunks
};

}  // namespace game
