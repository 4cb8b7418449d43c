// The render registry and the small scene components: MeshRenderer, AddPart,
// DirectionalLight, Outline, RenderSettings access.
#include <cassert>
#include <cstring>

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
  assert(r.slot_ < 0 && r.pending_ < 0);
  Link(renderers_, r);
  r.batch_ = -1;
  if (r.mesh_) {
    r.pending_ = static_cast<int>(pending_.size());
    pending_.push_back(&r);
  }
}

void RenderRegistry::Unregister(MeshRenderer& r) {
  if (r.pending_ >= 0)
    DropPending(r);
  else if (r.batch_ >= 0)
    ReleaseBatch(r.batch_);
  r.batch_ = -1;
  Unlink(renderers_, r, false);
}

void RenderRegistry::Rebind(MeshRenderer& r) {
  if (r.pending_ >= 0) {  // it takes the batch of whatever pair it has when batches are read
    if (!r.mesh_) DropPending(r);
    return;
  }
  // Acquire before releasing so an unchanged pair keeps its batch number.
  int next = r.mesh_ ? AcquireBatch(r.mesh_, r.material_) : -1;
  if (r.batch_ >= 0) ReleaseBatch(r.batch_);
  r.batch_ = next;
}

void RenderRegistry::BindPendingNow() {
  for (MeshRenderer* r : pending_) {
    r->pending_ = -1;
    r->batch_ = AcquireBatch(r->mesh_, r->material_);
  }
  pending_.clear();
}

void RenderRegistry::DropPending(MeshRenderer& r) {
  const auto i = static_cast<size_t>(r.pending_);
  pending_[i] = pending_.back();
  pending_[i]->pending_ = static_cast<int>(i);
  pending_.pop_back();
  r.pending_ = -1;
}

namespace {

bool ColourBits(const Color& c, uint32_t* out) {
  const float v[4] = {c.r, c.g, c.b, c.a};
  for (int i = 0; i < 4; ++i) {
    if (v[i] != v[i]) return false;
    const float f = v[i] == 0 ? 0.f : v[i];  // -0 == 0
    std::memcpy(&out[i], &f, sizeof f);
  }
  return true;
}

}  // namespace

bool RenderRegistry::KeyOf(const Mesh* mesh, const Material& material, BatchKey& out) {
  out.mesh = mesh;
  out.texture = material.texture.get();
  out.flags = material.flags;
  return ColourBits(material.color, out.colour) && ColourBits(material.emissive, out.colour + 4);
}

size_t RenderRegistry::BatchKeyHash::operator()(const BatchKey& k) const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
    h ^= h >> 29;
  };
  mix(reinterpret_cast<uintptr_t>(k.mesh));
  mix(reinterpret_cast<uintptr_t>(k.texture));
  for (uint32_t c : k.colour) mix(c);
  mix(k.flags);
  return static_cast<size_t>(h);
}

int RenderRegistry::FindIndexed(const BatchKey& key) const {
  if (index_.empty()) return -1;
  const size_t mask = index_.size() - 1;
  for (size_t i = BatchKeyHash{}(key) & mask;; i = (i + 1) & mask) {
    const IndexSlot& s = index_[i];
    if (s.batch < 0) return -1;
    if (s.key == key) return s.batch;
  }
}

void RenderRegistry::AddIndexed(const BatchKey& key, int batch) {
  if ((indexed_ + 1) * 2 > index_.size()) {
    std::vector<IndexSlot> old(index_.empty() ? 64 : index_.size() * 2);
    old.swap(index_);
    indexed_ = 0;
    for (const IndexSlot& s : old)
      if (s.batch >= 0) AddIndexed(s.key, s.batch);
  }
  const size_t mask = index_.size() - 1;
  size_t i = BatchKeyHash{}(key) & mask;
  while (index_[i].batch >= 0) i = (i + 1) & mask;
  index_[i] = IndexSlot{key, batch};
  ++indexed_;
}

void RenderRegistry::RemoveIndexed(const BatchKey& key) {
  if (index_.empty()) return;
  const size_t mask = index_.size() - 1;
  size_t i = BatchKeyHash{}(key) & mask;
  for (;; i = (i + 1) & mask) {
    if (index_[i].batch < 0) return;
    if (index_[i].key == key) break;
  }
  // Backward shift: pull later members of the probe run into the hole, so lookups never
  // need tombstones.
  for (size_t j = (i + 1) & mask; index_[j].batch >= 0; j = (j + 1) & mask) {
    const size_t home = BatchKeyHash{}(index_[j].key) & mask;
    const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (between) continue;  // already as close to home as it can be
    index_[i] = index_[j];
    i = j;
  }
  index_[i].batch = -1;
  --indexed_;
}

int RenderRegistry::AcquireBatch(const std::shared_ptr<const Mesh>& mesh, const Material& material) {
  // At most one live batch per equal pair: a pair that exists is always joined.
  static_assert((kRecent & (kRecent - 1)) == 0);
  for (size_t k = 1; k <= kRecent; ++k) {
    const size_t i = (nextRecent_ - k) % kRecent;
    const int r = recent_[i];
    if (r < 0 || recentMesh_[i] != mesh.get()) continue;
    Batch& b = batches_[static_cast<size_t>(r)];
    if (b.mesh == mesh && b.users > 0 && b.material == material) {
      ++b.users;
      return r;
    }
  }
  BatchKey key;
  const bool indexed = KeyOf(mesh.get(), material, key);
  if (indexed) {
    if (const int found = FindIndexed(key); found >= 0) {
      Batch& b = batches_[static_cast<size_t>(found)];
      assert(b.users > 0 && b.mesh == mesh && b.material == material);
      ++b.users;
      NoteRecent(found);
      return found;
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
  batches_[static_cast<size_t>(index)] = Batch{mesh, material, 1};
  NoteRecent(index);
  if (indexed) AddIndexed(key, index);
  return index;
}

void RenderRegistry::ReleaseBatch(int batch) {
  Batch& b = batches_[static_cast<size_t>(batch)];
  assert(b.users > 0);
  if (--b.users == 0) {
    BatchKey key;
    if (KeyOf(b.mesh.get(), b.material, key)) RemoveIndexed(key);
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

// By reference: pooled blocks are given the material they already show most of the time,
// and a copy would touch the texture's reference count for nothing.
void MeshRenderer::SetMaterial(const Material& material) {
  if (material == material_) return;
  material_ = material;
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

// Systems live as long as their world, so the registry found once stays valid: pooled
// renderers switch on and off thousands of times per level.
void MeshRenderer::OnEnable() {
  if (!home_) home_ = &RenderRegistry::Of(world());
  home_->Register(*this);
}
void MeshRenderer::OnDisable() {
  if (registry_) registry_->Unregister(*this);
}

MeshRenderer& AddPart(GameObject& parent, std::string name, std::shared_ptr<const Mesh> mesh,
                      const Material& material, const PartPose& pose) {
  GameObject& part = parent.world().CreateObject(std::move(name), &parent.transform());
  Transform& t = part.transform();
  t.SetLocalPosition(pose.position);
  // Most parts are not turned, and a new node already has no rotation.
  if (pose.eulerDegrees != Vec3(0)) t.SetLocalEulerAngles(pose.eulerDegrees);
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
