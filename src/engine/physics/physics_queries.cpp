// PhysicsWorld queries: overlap sphere / box and the sphere cast, on the spatial hash.
//
// Every query first re-reads colliders changed since the last step, then visits only the
// cells its bounds touch (a long cast walks its path a cell at a time), deduplicates by a
// per-query stamp, filters by layer mask and trigger flag before any shape test, and sorts
// the hits by distance then by collider id. Hits are gathered in a reused buffer.
#include <algorithm>
#include <cmath>

#include "physics_internal.h"

namespace engine {

using physics_detail::Aabb;
using Impl = PhysicsWorld::Impl;

namespace {

// Visits each candidate inside `box` once, filtered by mask and trigger flag.
template <class F>
void VisitBox(Impl& m, const Aabb& box, uint32_t stamp, uint32_t mask, QueryTriggers triggers, F&& f) {
  m.hash.Visit(m.hash.RangeOf(box), [&](uint32_t q) {
    Impl::Hot& h = m.hot[q];
    if (h.stamp == stamp) return;
    if (!(h.layerBit() & mask) || (h.trigger && triggers == QueryTriggers::Ignore)) {
      h.stamp = stamp;
      return;
    }
    if (!h.aabb.Overlaps(box)) return;  // not stamped: a later box of the same cast may reach it
    h.stamp = stamp;
    f(q);
  });
}

void SortHits(std::vector<Impl::QueryHit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const Impl::QueryHit& a, const Impl::QueryHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.id.index != b.id.index) return a.id.index < b.id.index;
    return a.id.generation < b.id.generation;
  });
}

void GatherSphere(Impl& m, const Vec3& c, float r, uint32_t mask, QueryTriggers triggers) {
  m.FlushDirty();
  m.hits.clear();
  r = std::max(r, 0.f);
  const Aabb box{c - Vec3(r), c + Vec3(r)};
  VisitBox(m, box, m.NextStamp(), mask, triggers, [&](uint32_t q) {
    float d;
    if (m.SphereOverlap(q, c, r, d)) m.hits.push_back({d, m.proxies[q].colliderId, m.proxies[q].collider, {}, {}});
  });
  SortHits(m.hits);
}

}  // namespace

size_t PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                                   QueryTriggers triggers) {
  GatherSphere(*impl_, center, radius, layerMask, triggers);
  out.clear();
  for (const auto& h : impl_->hits) out.push_back(h.collider);
  return out.size();
}

size_t PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::span<Collider*> out,
                                   QueryTriggers triggers) {
  GatherSphere(*impl_, center, radius, layerMask, triggers);
  const size_t n = std::min(out.size(), impl_->hits.size());
  for (size_t i = 0; i < n; ++i) out[i] = impl_->hits[i].collider;
  return n;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, uint32_t layerMask, QueryTriggers triggers) {
  Impl& m = *impl_;
  m.FlushDirty();
  radius = std::max(radius, 0.f);
  const Aabb box{center - Vec3(radius), center + Vec3(radius)};
  bool any = false;
  VisitBox(m, box, m.NextStamp(), layerMask, triggers, [&](uint32_t q) {
    float d;
    any = any || m.SphereOverlap(q, center, radius, d);
  });
  return any;
}

namespace {

template <class F>
void GatherBox(Impl& m, const Vec3& center, const Vec3& half, const Quat& rotation, uint32_t mask,
               QueryTriggers triggers, F&& onHit) {
  m.FlushDirty();
  const physics_detail::WorldShape shape = physics_detail::MakeBox(center, half, rotation);
  VisitBox(m, shape.Bounds(), m.NextStamp(), mask, triggers, [&](uint32_t q) {
    if (physics_detail::Overlap(shape, m.proxies[q].shape)) onHit(q);
  });
}

}  // namespace

size_t PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t layerMask,
                                std::vector<Collider*>& out, QueryTriggers triggers) {
  Impl& m = *impl_;
  m.hits.clear();
  GatherBox(m, center, halfExtents, rotation, layerMask, triggers, [&](uint32_t q) {
    float d;
    m.SphereOverlap(q, center, 0, d);
    m.hits.push_back({d, m.proxies[q].colliderId, m.proxies[q].collider, {}, {}});
  });
  SortHits(m.hits);
  out.clear();
  for (const auto& h : m.hits) out.push_back(h.collider);
  return out.size();
}

bool PhysicsWorld::CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t layerMask,
                            QueryTriggers triggers) {
  bool any = false;
  GatherBox(*impl_, center, halfExtents, rotation, layerMask, triggers, [&](uint32_t) { any = true; });
  return any;
}

size_t PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                   uint32_t layerMask, std::vector<RaycastHit>& hits, QueryTriggers triggers) {
  Impl& m = *impl_;
  m.FlushDirty();
  m.hits.clear();
  hits.clear();
  radius = std::max(radius, 0.f);
  const float len = glm::length(direction);
  Vec3 dir(0, 0, 1);
  float tEnd = 0;
  if (len > 1e-9f && maxDistance > 0) {
    dir = direction / len;
    tEnd = maxDistance;
    // Nothing lies outside the bounds of all colliders ever read: an endless cast stops there.
    if (m.anyBounds) {
      for (int i = 0; i < 3; ++i) {
        const float lo = m.worldBounds.min[i] - radius - origin[i], hi = m.worldBounds.max[i] + radius - origin[i];
        if (std::fabs(dir[i]) > 1e-9f)
          tEnd = std::min(tEnd, std::max(lo / dir[i], hi / dir[i]));
        else if (lo > 0 || hi < 0)
          tEnd = 0;  // runs beside the world, never into it
      }
      tEnd = std::max(tEnd, 0.f);
    } else {
      tEnd = 0;
    }
  }
  const uint32_t stamp = m.NextStamp();
  auto test = [&](uint32_t q) {
    const Impl::Proxy& p = m.proxies[q];
    physics_detail::SweepResult r;
    if (physics_detail::SweepSphere(p.shape, origin, radius, dir, tEnd, r))
      m.hits.push_back({r.distance, p.colliderId, p.collider, r.point, r.normal});
  };
  // Walk the path one cell length at a time so the cost follows what lies along it.
  const float stepLen = m.hash.cellSize();
  float t0 = 0;
  do {
    const float t1 = std::min(t0 + stepLen, tEnd);
    const Vec3 a = origin + dir * t0, b = origin + dir * t1;
    const Aabb box{glm::min(a, b) - Vec3(radius), glm::max(a, b) + Vec3(radius)};
    VisitBox(m, box, stamp, layerMask, triggers, test);
    t0 = t1;
  } while (t0 < tEnd);
  SortHits(m.hits);
  for (const auto& h : m.hits) hits.push_back({h.collider, h.point, h.normal, h.distance});
  return hits.size();
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              uint32_t layerMask, RaycastHit& hit, QueryTriggers triggers) {
  std::vector<RaycastHit>& all = impl_->castScratch;
  if (SphereCastAll(origin, radius, direction, maxDistance, layerMask, all, triggers) == 0) return false;
  hit = all.front();
  return true;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, QueryTriggers triggers) {
  return SphereCast(origin, 0, direction, maxDistance, layerMask, hit, triggers);
}

}  // namespace engine
