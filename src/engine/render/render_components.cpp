// The render registry and the small scene components: MeshRenderer, AddPart,
// DirectionalLight, Outline, RenderSettings access.
#include <cassert>

#include "engine/game_object.h"
#include "engine/world.h"
#include "render/render_registry.h"

namespace engine {

// --- RenderRegistry --------------------------------------------------------

RenderRegistry& RenderRegistry::Of(World& world) {
  if (auto* r = world.GetSystem<RenderRegistry>()) return *r;
  return world.AddSystem<RenderRegistry>();
}

void RenderRegistry::Register(MeshRenderer& r) {
  assert(r.slot_ < 0);
  Link(renderers_, r);
  r.batch_ = r.mesh_ ? AcquireBatch(r.mesh_, r.material_) : -1;
}

void RenderRegistry::Unregister(MeshRenderer& r) {
  if (r.batch_ >= 0) ReleaseBatch(r.batch_);
  r.batch_ = -1;
  Unlink(renderers_, r, false);
}

void RenderRegistry::Rebind(MeshRenderer& r) {
  // Acquire before releasing so an unchanged pair keeps its batch number.
  int next = r.mesh_ ? AcquireBatch(r.mesh_, r.material_) : -1;
  if (r.batch_ >= 0) ReleaseBatch(r.batch_);
  r.batch_ = next;
}

int RenderRegistry::AcquireBatch(const std::shared_ptr<const Mesh>& mesh, const Material& material) {
  // Few distinct pairs exist at a time (shapes x materials), so a linear scan on change is
  // cheaper than keeping a hash of materials.
  for (size_t i = 0; i < batches_.size(); ++i) {
    Batch& b = batches_[i];
    if (b.users > 0 && b.mesh == mesh && b.material == material) {
      ++b.users;
      return static_cast<int>(i);
    }
  }
  int index;
  if (!freeBatches_.empty()) {
    index = freeBatches_.back();
    freeBatches_.pop_back();
  } else {
    index = static_cast<int>(batches_.size());
    batches_.emplace_back();
  }
  batches_[index] = Batch{mesh, material, 1};
  return index;
}

void RenderRegistry::ReleaseBatch(int batch) {
  Batch& b = batches_[static_cast<size_t>(batch)];
  assert(b.users > 0);
  if (--b.users == 0) {
    b = Batch{};  // drops the mesh and texture references
    freeBatches_.push_back(batch);
  }
}

RenderSettings& GetRenderSettings(World& world) { return RenderRegistry::Of(world).settings; }

// --- MeshRenderer ----------------------------------------------------------

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, Material material)
    : mesh_(std::move(mesh)), material_(std::move(material)) {}

// The world tears objects down without hooks, so a renderer may still be registered here;
// the registry outlives the objects (systems are destroyed after them).
MeshRenderer::~MeshRenderer() {
  if (registry_) registry_->Unregister(*this);
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
  if (mesh == mesh_) return;
  mesh_ = std::move(mesh);
  Rebind();
}

void MeshRenderer::SetMaterial(Material material) {
  if (material == material_) return;
  material_ = std::move(material);
  Rebind();
}

void MeshRenderer::Rebind() {
  if (registry_) registry_->Rebind(*this);
}

Bounds MeshRenderer::worldBounds() const {
  const Mat4& m = transform().localToWorldMatrix();
  if (!mesh_) return {Vec3(m[3]), Vec3(0)};
  return mesh_->bounds().Transformed(m);
}

void MeshRenderer::OnEnable() { RenderRegistry::Of(world()).Register(*this); }
void MeshRenderer::OnDisable() {
  if (registry_) registry_->Unregister(*this);
}

MeshRenderer& AddPart(GameObject& parent, std::string name, std::shared_ptr<const Mesh> mesh,
                      const Material& material, const PartPose& pose) {
  GameObject& part = parent.world().CreateObject(std::move(name), &parent.transform());
  Transform& t = part.transform();
  t.SetLocalPosition(pose.position);
  t.SetLocalEulerAngles(pose.eulerDegrees);
  t.SetLocalScale(pose.scale);
  return part.AddComponent<MeshRenderer>(std::move(mesh), material);
}

// --- DirectionalLight ------------------------------------------------------

Vec3 DirectionalLight::direction() const { return transform().forward(); }
void DirectionalLight::OnEnable() { RenderRegistry::Of(world()).Register(*this); }
void DirectionalLight::OnDisable() {
  if (registry_) registry_->Unregister(*this);
}
DirectionalLight::~DirectionalLight() {
  if (registry_) registry_->Unregister(*this);
}

// --- Outline ---------------------------------------------------------------

void Outline::OnEnable() { RenderRegistry::Of(world()).Register(*this); }
void Outline::OnDisable() {
  if (registry_) registry_->Unregister(*this);
}
Outline::~Outline() {
  if (registry_) registry_->Unregister(*this);
}

}  // namespace engine
