/*
 * Spreads one two-part look over the renderers in the slots, looking each weak reference up again
 * on every call, so a renderer that has gone is skipped.
 */
#include "game/mining/piece_renderer.h"

namespace game {

int PieceRenderer::materialCount() const {
  int n = 0;
  for (const auto& s : slots) n += s ? 1 : 0;
  return n;
}

void PieceRenderer::SetMesh(const PieceMesh& mesh) {
  mesh_ = mesh;
  for (int i = 0; i < kMaxMaterials; ++i)
    if (engine::MeshRenderer* r = slots[i].Get()) r->SetMesh(mesh.parts[i]);
}

void PieceRenderer::SetMaterial(int index, const engine::Material& material) {
  if (index < 0 || index >= kMaxMaterials) return;
  if (engine::MeshRenderer* r = slots[index].Get()) r->SetMaterial(material);
}

const engine::Material& PieceRenderer::material(int index) const {
  // Static because the function returns a reference, which must outlive the call.
  static const engine::Material none;
  if (index < 0 || index >= kMaxMaterials) return none;
  if (engine::MeshRenderer* r = slots[index].Get()) return r->material();
  return none;
}

}  // namespace game
