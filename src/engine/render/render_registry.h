// RenderRegistry: the world's list of what can be drawn, kept by the components themselves
// (they join in OnEnable and leave in OnDisable), so the renderer walks dense arrays instead
// of the scene tree. Also interns (mesh, material) pairs into batch numbers, once per change
// of a renderer's mesh or material rather than once per frame.
//
// Internal to the engine: the window front end includes it; game code uses render.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/world.h"

namespace engine {

class RenderRegistry final : public WorldSystem {
 public:
  // The registry of `world`, added on first use.
  static RenderRegistry& Of(World& world);
  // The registry of `world`, or null when nothing ever registered.
  static RenderRegistry* Find(const World& world) { return world.GetSystem<RenderRegistry>(); }

  struct Batch {
    std::shared_ptr<const Mesh> mesh;
    Material material;
    int users = 0;  // 0: a free entry, reused by the next new pair
  };

  RenderSettings settings;

  // Active and enabled components. Renderers are unordered; the small lists keep the order
  // in which their members became active.
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<DirectionalLight*>& lights() const { return lights_; }
  const std::vector<Outline*>& outlines() const { return outlines_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  // A renderer that joined since the last read takes its batch now (see Register).
  const std::vector<Batch>& batches() const {
    BindPending();
    return batches_;
  }
  int batchOf(const MeshRenderer& r) const {
    BindPending();
    return r.batch_;
  }

  // A joining renderer with a mesh waits for its batch until batches are next read: a new
  // or pooled object is usually given its real mesh and material right after it switches
  // on, and only the pair it ends the frame with is worth interning.
  void Register(MeshRenderer& r);
  void Unregister(MeshRenderer& r);
  // Moves a registered renderer to the batch of its current mesh and material.
  void Rebind(MeshRenderer& r);
  void Register(Camera& c) { Link(cameras_, c); }
  void Unregister(Camera& c) { Unlink(cameras_, c, true); }
  void Register(DirectionalLight& l) { Link(lights_, l); }
  void Unregister(DirectionalLight& l) { Unlink(lights_, l, true); }
  void Register(Outline& o) { Link(outlines_, o); }
  void Unregister(Outline& o) { Unlink(outlines_, o, true); }
  void Register(ParticleSystem& p) { Link(particles_, p); }
  void Unregister(ParticleSystem& p) { Unlink(particles_, p, true); }

 private:
  template <class T>
  void Link(std::vector<T*>& list, T& c) {
    c.registry_ = this;
    c.slot_ = static_cast<int>(list.size());
    list.push_back(&c);
  }
  template <class T>
  void Unlink(std::vector<T*>& list, T& c, bool keepOrder) {
    size_t i = static_cast<size_t>(c.slot_);
    if (keepOrder) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      for (size_t k = i; k < list.size(); ++k) list[k]->slot_ = static_cast<int>(k);
    } else {
      list[i] = list.back();
      list[i]->slot_ = static_cast<int>(i);
      list.pop_back();
    }
    c.slot_ = -1;
    c.registry_ = nullptr;
  }
  // A live (mesh, material) pair as a hashable value: pointers and colour bits, with -0
  // read as 0 so that keys are equal exactly when Material::operator== says so.
  struct BatchKey {
    const Mesh* mesh = nullptr;
    const TextureImage* texture = nullptr;
    uint32_t colour[8] = {};
    uint8_t flags = 0;
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const;
  };
  // False for a material with a NaN channel: it equals nothing, not even itself, so it gets
  // a batch of its own every time and is never indexed.
  static bool KeyOf(const Mesh* mesh, const Material& material, BatchKey& out);

  int AcquireBatch(const std::shared_ptr<const Mesh>& mesh, const Material& material);
  void ReleaseBatch(int batch);
  // Batches for the waiting renderers, in the order they joined. Logically const: the
  // batches are what the renderers' pairs already determine.
  void BindPending() const {
    if (!pending_.empty()) const_cast<RenderRegistry*>(this)->BindPendingNow();
  }
  void BindPendingNow();
  void DropPending(MeshRenderer& r);
  std::vector<MeshRenderer*> pending_;

  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<DirectionalLight*> lights_;
  std::vector<Outline*> outlines_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Batch> batches_;
  std::vector<int> freeBatches_;
  // Live batches by pair: a pool refill registers tens of thousands of renderers, and a scan
  // of every batch per renderer grew with the number of ore kinds on screen. Open addressing
  // with linear probing in one array, so that a pair coming and going (a block's damaged look
  // swapped in and out) allocates nothing.
  struct IndexSlot {
    BatchKey key;
    int batch = -1;  // -1: empty
  };
  int FindIndexed(const BatchKey& key) const;  // the batch, or -1
  void AddIndexed(const BatchKey& key, int batch);
  void RemoveIndexed(const BatchKey& key);
  std::vector<IndexSlot> index_;  // size 0 or a power of two, at most half full
  size_t indexed_ = 0;
  // The batches joined last, tried newest first before the index: a level's blocks come in
  // runs of a few ores of three parts each, so most renderers join one of these (a live equal
  // batch is the pair's only one).
  // Each entry keeps the mesh it was noted with, so the scan reads one small array and
  // opens a batch only on a mesh match (an entry gone stale fails that check or the batch's
  // own, and the index still finds the pair).
  void NoteRecent(int batch) {
    const size_t i = nextRecent_++ % kRecent;
    recent_[i] = batch;
    recentMesh_[i] = batches_[static_cast<size_t>(batch)].mesh.get();
  }
  static constexpr size_t kRecent = 16;  // a power of two
  int recent_[kRecent] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  const Mesh* recentMesh_[kRecent] = {};
  size_t nextRecent_ = 0;
};

}  // namespace engine
