// The collision world's state (private): proxies, bodies, the spatial hash, trigger pairs
// and the pending callbacks. Shared by physics_world.cpp and physics_queries.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics.h"
#include "shapes.h"
#include "spatial_hash.h"

namespace engine {

struct PhysicsWorld::Impl {
  using WorldShape = physics_detail::WorldShape;
  using Aabb = physics_detail::Aabb;
  using SpatialHash = physics_detail::SpatialHash;
  static constexpr uint32_t kNone = ~0u;

  // What most tests need, packed apart from the full shape so that a search through many
  // colliders stays in cache. For an axis-aligned box the bounds are the shape; for a
  // sphere the bounds' inscribed sphere is.
  enum class Form : uint8_t { Other, Box, Sphere };
  struct Hot {
    Aabb aabb;
    uint32_t stamp = 0;  // last search that visited it (deduplication)
    uint8_t layer = 0;
    Form form = Form::Other;
    bool trigger : 1 = false;
    bool alive : 1 = false;
    bool hasBody : 1 = false;  // the body itself is in the Proxy
    uint32_t layerBit() const { return 1u << layer; }
  };
  static_assert(sizeof(Hot) <= 32, "keep the packed record within half a cache line");

  // A collider's own parameters, copied when it is added or changed through a setter, so
  // that following a moved transform does not read the component again.
  struct LocalShape {
    Collider::Shape kind = Collider::Shape::Sphere;
    uint8_t axis = 1;     // capsule direction
    Vec3 center{0};
    Vec3 size{0};         // box size; sphere: (radius, -, -); capsule: (radius, height, -)
  };

  // The rest of a registered collider, as last read from its component.
  struct Proxy {
    LocalShape local;
    WorldShape shape;
    SpatialHash::Range cells;
    Collider* collider = nullptr;
    const GameObject* object = nullptr;
    Rigidbody* body = nullptr;  // attached body; nullptr: static
    ObjectId colliderId;
    uint32_t version = 0;       // transform version at the last read
    uint32_t staticSlot = kNone;
    uint32_t pairCount = 0;
    bool hashed = false;
    bool dirty = false;         // queued for a re-read before the next step or query
  };

  struct Pair {
    uint64_t key;     // lower proxy index << 32 | higher
    bool announced;   // its enter has been delivered
  };

  struct Event {
    uint64_t key;
    ObjectId a, b;    // the colliders, by handle: a callback may have destroyed them
    bool enter;
  };

  struct QueryHit {
    float distance;
    ObjectId id;
    Collider* collider;
    Vec3 point, normal;
  };

  Impl(float cellSize, float cellOffset) : hash(cellSize, cellOffset) {
    for (uint32_t& m : collideMask) m = ~0u;
  }

  static uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
  }
  static uint32_t KeyLow(uint64_t k) { return uint32_t(k >> 32); }
  static uint32_t KeyHigh(uint64_t k) { return uint32_t(k); }
  bool Collides(uint8_t a, uint8_t b) const { return (collideMask[a] >> b) & 1u; }

  uint32_t NextStamp() {
    if (++stamp == 0) {  // wrapped: forget every old stamp
      for (Hot& h : hot) h.stamp = 0;
      stamp = 1;
    }
    return stamp;
  }

  // Shape tests through the packed record where it is exact, the full shape otherwise.
  static float BoxDistanceSq(const Aabb& b, const Vec3& c) {
    Vec3 e = c - glm::clamp(c, b.min, b.max);
    return glm::dot(e, e);
  }
  static Vec3 Center(const Aabb& b) { return (b.min + b.max) * 0.5f; }
  static float Radius(const Aabb& b) { return (b.max.x - b.min.x) * 0.5f; }

  bool Overlap(uint32_t i, uint32_t j) const __attribute__((always_inline)) {
    const Hot &a = hot[i], &b = hot[j];
    if (a.form == Form::Box && b.form == Form::Box)
      return a.aabb.min.x < b.aabb.max.x && b.aabb.min.x < a.aabb.max.x && a.aabb.min.y < b.aabb.max.y &&
             b.aabb.min.y < a.aabb.max.y && a.aabb.min.z < b.aabb.max.z && b.aabb.min.z < a.aabb.max.z;
    if (a.form == Form::Sphere && b.form == Form::Box)
      return BoxDistanceSq(b.aabb, Center(a.aabb)) < Radius(a.aabb) * Radius(a.aabb);
    if (a.form == Form::Box && b.form == Form::Sphere)
      return BoxDistanceSq(a.aabb, Center(b.aabb)) < Radius(b.aabb) * Radius(b.aabb);
    if (a.form == Form::Sphere && b.form == Form::Sphere) {
      Vec3 d = Center(a.aabb) - Center(b.aabb);
      float r = Radius(a.aabb) + Radius(b.aabb);
      return glm::dot(d, d) < r * r;
    }
    return physics_detail::Overlap(proxies[i].shape, proxies[j].shape);
  }

  // A query sphere against collider i; surface: distance from c to its surface (0 inside).
  bool SphereOverlap(uint32_t i, const Vec3& c, float r, float& surface) const {
    const Hot& h = hot[i];
    if (h.form == Form::Box) {
      float dSq = BoxDistanceSq(h.aabb, c);
      surface = std::sqrt(dSq);
      return dSq == 0 || dSq < r * r;
    }
    if (h.form == Form::Sphere) {
      float d = glm::length(c - Center(h.aabb)), rs = Radius(h.aabb);
      surface = std::max(0.f, d - rs);
      return d < r + rs;
    }
    return physics_detail::SphereOverlap(proxies[i].shape, c, r, surface);
  }

  Pair* FindPair(uint64_t key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs.end() && it->key == key ? &*it : nullptr;
  }

  // Copies the component's parameters and trigger flag (after a setter, or when added).
  void ReadComponent(uint32_t idx);
  // Re-reads a proxy's transform and layer, rebuilds its world shape, and re-hashes it.
  void Sync(uint32_t idx);
  // A proxy whose shape, layer, trigger flag or body changed since the last pair update:
  // only such proxies search for pairs; a pair of two unchanged proxies stands as it was.
  void Touch(uint32_t idx) {
    if (touched[idx] == pairStep) return;
    touched[idx] = pairStep;
    touchedList.push_back(idx);
  }
  bool Touched(uint32_t idx) const { return allTouched || touched[idx] == pairStep; }
  void MarkDirty(uint32_t idx) {
    Proxy& p = proxies[idx];
    if (p.dirty) return;
    p.dirty = true;
    dirty.push_back(idx);
  }
  void FlushDirty();
  void FlushFreed() {
    if (dispatching) return;
    freeProxies.insert(freeProxies.end(), pendingFree.begin(), pendingFree.end());
    pendingFree.clear();
  }

  std::vector<Hot> hot;  // parallel to proxies
  std::vector<Proxy> proxies;
  std::vector<uint32_t> touched;  // parallel to proxies: the pair update that last saw a change
  std::vector<uint32_t> touchedList;  // touched since the last pair update, each once
  uint32_t pairStep = 1;          // the coming pair update
  bool allTouched = true;         // the layer matrix changed: every pair is looked at again
  std::vector<uint32_t> freeProxies;
  std::vector<uint32_t> pendingFree;  // freed while a delivery may still name them
  // Proxies without a body, with what the move check compares, packed for a quick walk.
  struct StaticEntry {
    const GameObject* object;
    uint32_t proxy;
    uint32_t version;
  };
  std::vector<StaticEntry> statics;
  size_t staticCursor = 0;
  size_t staticBudget = 2048;
  std::vector<uint32_t> dirty;
  std::vector<Rigidbody*> bodies;
  // The colliders of bodies as the step left them, packed for the pair search (built while
  // moving the bodies, when their data is in cache anyway).
  struct Moving {
    uint32_t proxy;
    SpatialHash::Range cells;
    Rigidbody* body;
  };
  std::vector<Moving> moving;
  size_t liveColliders = 0;

  std::vector<Pair> pairs;  // sorted by key
  std::vector<Pair> nextPairs;
  std::vector<uint64_t> found;
  std::vector<uint64_t> entering;
  std::vector<Event> events;
  bool dispatching = false;

  std::vector<uint32_t> candidates;
  std::vector<uint32_t> bodyScratch;
  std::vector<Collider*> colliderScratch;
  std::vector<QueryHit> hits;
  std::vector<RaycastHit> castScratch;
  uint32_t stamp = 0;

  StepTimings timings;
  uint32_t collideMask[LayerMask::kLayerCount];
  Vec3 gravity{0, -9.81f, 0};
  Aabb worldBounds{Vec3(0), Vec3(0)};  // grows with every read; bounds long casts
  bool anyBounds = false;
  SpatialHash hash;
};

}  // namespace engine
