// RenderRegistry: the world's list of what can be drawn, kept by the components themselves
// (they join in OnEnable and leave in OnDisable), so the renderer walks dense arrays instead
// of the scene tree. Also interns (mesh, material) pairs into batch numbers, once per change
// of a renderer's mesh or material rather than once per frame.
//
// Internal to the engine: the window front end includes it; game code uses render.h.
#pragma once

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
  const std::vector<Batch>& batches() const { return batches_; }
  int batchOf(const MeshRenderer& r) const { return r.batch_; }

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
  int AcquireBatch(const std::shared_ptr<const Mesh>& mesh, const Material& material);
  void ReleaseBatch(int batch);

  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<DirectionalLight*> lights_;
  std::vector<Outline*> outlines_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Batch> batches_;
  std::vector<int> freeBatches_;
};

}  // namespace engine
