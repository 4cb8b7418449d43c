// The top piece's renderer: a model of up to two sub-meshes, each drawn with its own
// material, so a rock cap and the ore chunks on it can be coloured apart.
//
//   PieceMesh       the two sub-meshes of one look (either may be null)
//   PieceRenderer   the component on the top piece: a mesh slot and two material slots,
//                   drawn by one engine MeshRenderer per slot (child objects the template
//                   makes and hands over)
//
// Render side only (engine/render.h). Main thread only.
#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"

namespace game {

struct PieceMesh {
  std::shared_ptr<const engine::Mesh> parts[2];
  bool operator==(const PieceMesh&) const = default;
};

class PieceRenderer : public engine::Component {
 public:
  static constexpr int kMaxMaterials = 2;

  // The renderers drawing sub-mesh 0 and 1; set by the template before first use. A slot
  // left empty counts as no material.
  engine::WeakRef<engine::MeshRenderer> slots[kMaxMaterials];

  // Number of material slots in use (1 or 2 for the block's top piece, 0 before set-up).
  int materialCount() const;
  // Sub-mesh i goes to slot i; a slot without a renderer ignores its part.
  void SetMesh(const PieceMesh& mesh);
  const PieceMesh& mesh() const { return mesh_; }
  // Out-of-range slots are ignored. Unchanged values do not regroup the batch.
  void SetMaterial(int index, const engine::Material& material);
  // The material of slot `index` (a default material for an empty or out-of-range slot).
  const engine::Material& material(int index) const;

 private:
  PieceMesh mesh_;
};

}  // namespace game
