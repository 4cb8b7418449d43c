// The collision world's state (private): proxies, bodies, the spatial hash, trigger pairs
// and the pending callbacks. Shared by physics_world.cpp and physics_queries.cpp.
#pragma once

#include <algorithm>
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

  // One registered collider, as last read from its component.
  struct Proxy {
    WorldShape shape;
    Aabb aabb;
    SpatialHash::Range cells;
    Collider* collider = nullptr;
    const GameObject* object = nullptr;
    Rigidbody* body = nullptr;  // attached body; nullptr: static
    ObjectId colliderId;
    uint32_t version = 0;       // transform version at the last read
    uint32_t stamp = 0;         // last query that visited it (deduplication)
    uint32_t staticSlot = kNone;
    uint32_t pairCount = 0;
    uint32_t layerBit = 1;
    uint8_t layer = 0;
    bool alive = false;
    bool trigger = false;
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
      for (Proxy& p : proxies) p.stamp = 0;
      stamp = 1;
    }
    return stamp;
  }

  Pair* FindPair(uint64_t key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs.end() && it->key == key ? &*it : nullptr;
  }

  // Re-reads a proxy's transform, layer, trigger flag and shape, and re-hashes it.
  void Sync(uint32_t idx);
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

  std::vector<Proxy> proxies;
  std::vector<uint32_t> freeProxies;
  std::vector<uint32_t> pendingFree;  // freed while a delivery may still name them
  std::vector<uint32_t> statics;      // proxies without a body, for the move check
  size_t staticCursor = 0;
  size_t staticBudget = 4096;
  std::vector<uint32_t> dirty;
  std::vector<Rigidbody*> bodies;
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

  uint32_t collideMask[LayerMask::kLayerCount];
  Vec3 gravity{0, -9.81f, 0};
  Aabb worldBounds{Vec3(0), Vec3(0)};  // grows with every read; bounds long casts
  bool anyBounds = false;
  SpatialHash hash;
};

}  // namespace engine
