// PhysicsWorld: registration, the fixed step and the trigger pairs.
//
//   setup          construction, Get, settings, counts
//   reading        building world shapes from components, Sync, the static move check
//   registration   colliders and bodies joining and leaving; bodies adopting colliders
//   bodies         kinematic targets; dynamic integration, sub-steps and contact pushes
//   triggers       pair search around bodies, the diff with the last step, delivery
// Queries are in physics_queries.cpp.
#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "physics_internal.h"

namespace engine {

using physics_detail::Contact;
using physics_detail::MakeBox;
using physics_detail::MakeCapsule;
using physics_detail::MakeSphere;
using physics_detail::WorldShape;
using Proxy = PhysicsWorld::Impl::Proxy;
using Form = PhysicsWorld::Impl::Form;

// --- setup -------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(float cellSize, float cellOffset) : impl_(std::make_unique<Impl>(cellSize, cellOffset)) {
  // The step's pair lists, sized for a pile of pickups up front so that a growing pile does
  // not grow them during play (pairs and nextPairs swap every step).
  constexpr size_t kPairsReserved = 1024;
  Impl& m = *impl_;
  for (auto* v : {&m.pairs, &m.nextPairs}) v->reserve(kPairsReserved);
  m.found.reserve(kPairsReserved);
  m.entering.reserve(kPairsReserved);
  m.events.reserve(kPairsReserved);
  m.touchedList.reserve(kPairsReserved);
}

PhysicsWorld::~PhysicsWorld() {
  // Normally every component has left already (the world deletes objects before systems);
  // make sure none keeps a pointer to this.
  for (size_t i = 0; i < impl_->proxies.size(); ++i)
    if (impl_->hot[i].alive) {
      impl_->proxies[i].collider->physics_ = nullptr;
      impl_->proxies[i].collider->proxy_ = Impl::kNone;
    }
  for (Rigidbody* rb : impl_->bodies) {
    rb->physics_ = nullptr;
    rb->slot_ = Impl::kNone;
    rb->proxies_.clear();
  }
}

PhysicsWorld& PhysicsWorld::Get(World& world) {
  if (auto* p = world.GetSystem<PhysicsWorld>()) return *p;
  return world.AddSystem<PhysicsWorld>();
}

const Vec3& PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->gravity = g; }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) {
    LogError("[Physics] IgnoreLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
             "): layers are 0..31");
    return;
  }
  auto set = [ignore](uint32_t& m, int bit) { m = ignore ? (m & ~(1u << bit)) : (m | (1u << bit)); };
  set(impl_->collideMask[a], b);
  set(impl_->collideMask[b], a);
  impl_->allTouched = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return false;
  return !impl_->Collides(uint8_t(a), uint8_t(b));
}

void PhysicsWorld::SetStaticCheckBudget(size_t perStep) { impl_->staticBudget = perStep; }

size_t PhysicsWorld::colliderCount() const { return impl_->liveColliders; }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::triggerPairCount() const { return impl_->pairs.size(); }
const PhysicsWorld::StepTimings& PhysicsWorld::lastStepTimings() const { return impl_->timings; }

// --- reading -----------------------------------------------------------------

namespace {

WorldShape ShapeOf(const PhysicsWorld::Impl::LocalShape& l, const Transform& t) {
  const Vec3 s = glm::abs(t.lossyScale());
  const Vec3 center = l.center == Vec3(0) ? t.position() : t.TransformPoint(l.center);
  switch (l.kind) {
    case Collider::Shape::Box: return MakeBox(center, 0.5f * l.size * s, t.rotation());
    case Collider::Shape::Sphere: return MakeSphere(center, l.size.x * std::max({s.x, s.y, s.z}));
    case Collider::Shape::Capsule: {
      const int k = l.axis;
      const float r = l.size.x * std::max(s[(k + 1) % 3], s[(k + 2) % 3]);
      const float h = std::max(l.size.y * s[k], 2 * r);
      Vec3 axis(0);
      axis[k] = 1;
      axis = t.rotation() * axis * (0.5f * h - r);
      return MakeCapsule(center - axis, center + axis, r);
    }
  }
  return MakeSphere(center, 0);
}

uint8_t LayerOf(const GameObject& o) {
  int l = o.layer();
  return l >= 0 && l < LayerMask::kLayerCount ? uint8_t(l) : 0;
}

}  // namespace

void PhysicsWorld::Impl::ReadComponent(uint32_t idx) {
  const Collider& c = *proxies[idx].collider;
  LocalShape& l = proxies[idx].local;
  l.kind = c.shape();
  switch (l.kind) {
    case Collider::Shape::Box: {
      const auto& b = static_cast<const BoxCollider&>(c);
      l.center = b.center();
      l.size = b.size();
      break;
    }
    case Collider::Shape::Sphere: {
      const auto& sp = static_cast<const SphereCollider&>(c);
      l.center = sp.center();
      l.size = Vec3(sp.radius(), 0, 0);
      break;
    }
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      l.center = cap.center();
      l.size = Vec3(cap.radius(), cap.height(), 0);
      l.axis = static_cast<uint8_t>(cap.direction());
      break;
    }
  }
  hot[idx].trigger = c.isTrigger();
}

void PhysicsWorld::Impl::Sync(uint32_t idx) {
  Proxy& p = proxies[idx];
  Hot& h = hot[idx];
  const Transform& t = p.object->transform();
  p.version = t.version();
  h.layer = LayerOf(*p.object);
  p.shape = ShapeOf(p.local, t);
  h.aabb = p.shape.Bounds();
  h.form = p.shape.kind == physics_detail::ShapeKind::Box ? (p.shape.aligned ? Form::Box : Form::Other)
                                                         : (p.shape.p0 == p.shape.p1 ? Form::Sphere : Form::Other);
  if (!anyBounds) {
    worldBounds = h.aabb;
    anyBounds = true;
  } else {
    worldBounds.min = glm::min(worldBounds.min, h.aabb.min);
    worldBounds.max = glm::max(worldBounds.max, h.aabb.max);
  }
  SpatialHash::Range r = hash.RangeOf(h.aabb);
  if (!p.hashed) {
    hash.Insert(idx, r);
    p.hashed = true;
  } else if (!(r == p.cells)) {
    hash.Remove(idx, p.cells);
    hash.Insert(idx, r);
  }
  p.cells = r;
  if (p.staticSlot != kNone) statics[p.staticSlot].version = p.version;
  Touch(idx);
}

void PhysicsWorld::Impl::FlushDirty() {
  // Index loop: nothing here calls out, but keep it robust to growth.
  for (size_t i = 0; i < dirty.size(); ++i) {
    Proxy& p = proxies[dirty[i]];
    if (!hot[dirty[i]].alive || !p.dirty) continue;
    p.dirty = false;
    ReadComponent(dirty[i]);
    Sync(dirty[i]);
  }
  dirty.clear();
}

void PhysicsWorld::SyncTransforms() {
  impl_->FlushDirty();
  for (size_t i = 0; i < impl_->statics.size(); ++i) impl_->Sync(impl_->statics[i].proxy);
}

void PhysicsWorld::FlushChanges() { impl_->FlushDirty(); }

void PhysicsWorld::SyncCollider(Collider& c) {
  impl_->ReadComponent(c.proxy_);
  impl_->Sync(c.proxy_);
}

void PhysicsWorld::ColliderChanged(Collider& c) { impl_->MarkDirty(c.proxy_); }

ColliderBounds PhysicsWorld::BoundsOf(const Collider& c) const {
  impl_->FlushDirty();
  const Impl::Hot& h = impl_->hot[c.proxy_];
  return {h.aabb.min, h.aabb.max};
}

Rigidbody* PhysicsWorld::BodyOf(const Collider& c) const { return impl_->proxies[c.proxy_].body; }

// --- registration --------------------------------------------------------------

namespace {

// The registered body nearest up the hierarchy (own object first). Bodies are few and
// static colliders many (every block), so an object's components are only searched when
// a registered body sits on it.
Rigidbody* FindBody(const std::vector<Rigidbody*>& bodies, const GameObject& obj) {
  if (bodies.empty()) return nullptr;
  for (const Transform* t = &obj.transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if (std::none_of(bodies.begin(), bodies.end(), [&o](const Rigidbody* rb) { return &rb->gameObject() == &o; }))
      continue;
    for (const auto& comp : o.components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->inWorld() && rb->isActiveAndEnabled())
        return rb;
  }
  return nullptr;
}

}  // namespace

void PhysicsWorld::AddCollider(Collider& c) {
  Impl& m = *impl_;
  assert(!c.physics_ && "collider registered twice");
  uint32_t idx;
  if (!m.freeProxies.empty()) {
    idx = m.freeProxies.back();
    m.freeProxies.pop_back();
  } else {
    idx = static_cast<uint32_t>(m.proxies.size());
    m.proxies.emplace_back();
    m.hot.emplace_back();
    m.touched.push_back(0);
  }
  Proxy& p = m.proxies[idx];
  p = Proxy{};
  m.hot[idx] = Impl::Hot{};
  m.hot[idx].alive = true;
  p.collider = &c;
  p.object = &c.gameObject();
  p.colliderId = c.id();
  c.physics_ = this;
  c.proxy_ = idx;
  ++m.liveColliders;
  Attach(idx, FindBody(m.bodies, c.gameObject()));
  // Read before the next step or query, not now: pooled objects are switched on where they
  // were parked (all in one crowded cell) and placed just after, so a read here would hash
  // each of them twice. Until then the proxy is in no cell and nothing looks at it.
  m.MarkDirty(idx);
}

void PhysicsWorld::Attach(uint32_t idx, Rigidbody* body) {
  Impl& m = *impl_;
  Proxy& p = m.proxies[idx];
  p.body = body;
  m.hot[idx].hasBody = body != nullptr;
  m.Touch(idx);
  if (body) {
    body->proxies_.push_back(idx);
  } else {
    p.staticSlot = static_cast<uint32_t>(m.statics.size());
    m.statics.push_back({p.object, idx, p.version});
  }
}

void PhysicsWorld::Detach(uint32_t idx) {
  Impl& m = *impl_;
  Proxy& p = m.proxies[idx];
  if (Rigidbody* body = p.body) {
    auto& list = body->proxies_;
    auto it = std::find(list.begin(), list.end(), idx);
    assert(it != list.end());
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
    p.body = nullptr;
    m.hot[idx].hasBody = false;
    m.Touch(idx);
  } else if (p.staticSlot != Impl::kNone) {
    const Impl::StaticEntry moved = m.statics.back();
    m.statics[p.staticSlot] = moved;
    m.proxies[moved.proxy].staticSlot = p.staticSlot;
    m.statics.pop_back();
    p.staticSlot = Impl::kNone;
  }
}

void PhysicsWorld::RemoveCollider(Collider& c, bool quiet) {
  Impl& m = *impl_;
  const uint32_t idx = c.proxy_;
  Proxy& p = m.proxies[idx];
  if (p.hashed) m.hash.Remove(idx, p.cells);
  p.hashed = false;
  Detach(idx);
  if (p.pairCount > 0) DropPairs(idx, quiet);
  m.hot[idx].alive = false;
  p.collider = nullptr;
  p.object = nullptr;
  c.physics_ = nullptr;
  c.proxy_ = Impl::kNone;
  --m.liveColliders;
  // The slot may still be named by a pending delivery: reuse it only once that is over.
  m.pendingFree.push_back(idx);
  if (!quiet) Deliver();
  m.FlushFreed();
}

void PhysicsWorld::DropPairs(uint32_t idx, bool quiet) {
  Impl& m = *impl_;
  size_t out = 0;
  for (size_t i = 0; i < m.pairs.size(); ++i) {
    const Impl::Pair pr = m.pairs[i];
    const uint32_t a = Impl::KeyLow(pr.key), b = Impl::KeyHigh(pr.key);
    if (a != idx && b != idx) {
      m.pairs[out++] = pr;
      continue;
    }
    --m.proxies[a == idx ? b : a].pairCount;
    // A pair whose enter is still queued just vanishes: its enter will find it gone.
    if (!quiet && pr.announced) m.events.push_back({pr.key, m.proxies[a].colliderId, m.proxies[b].colliderId, false});
  }
  m.pairs.resize(out);
  m.proxies[idx].pairCount = 0;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  Impl& m = *impl_;
  assert(!rb.physics_ && "body registered twice");
  rb.physics_ = this;
  rb.slot_ = static_cast<uint32_t>(m.bodies.size());
  rb.proxies_.clear();
  rb.grounded_ = false;
  m.bodies.push_back(&rb);
  // Colliders already in the world on this object or below it may now be carried by it.
  m.colliderScratch.clear();
  rb.gameObject().GetComponentsInChildren<Collider>(m.colliderScratch);
  for (Collider* c : m.colliderScratch) {
    if (c->physics_ != this) continue;
    Rigidbody* body = FindBody(m.bodies, c->gameObject());
    if (m.proxies[c->proxy_].body == body) continue;
    Detach(c->proxy_);
    Attach(c->proxy_, body);
  }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb, bool quiet) {
  Impl& m = *impl_;
  Rigidbody* last = m.bodies.back();
  m.bodies[rb.slot_] = last;
  last->slot_ = rb.slot_;
  m.bodies.pop_back();
  rb.slot_ = Impl::kNone;
  rb.physics_ = nullptr;
  // Its colliders fall to the next body up, or become static. Pairs that no longer qualify
  // end at the next step. In a teardown the hierarchy may be half gone: no search then.
  m.bodyScratch.assign(rb.proxies_.begin(), rb.proxies_.end());
  rb.proxies_.clear();
  for (uint32_t idx : m.bodyScratch) {
    m.proxies[idx].body = nullptr;
    m.hot[idx].hasBody = false;
    m.proxies[idx].staticSlot = Impl::kNone;
    Rigidbody* next = quiet ? nullptr : FindBody(m.bodies, *m.proxies[idx].object);
    Attach(idx, next);
    m.MarkDirty(idx);
  }
}

// --- bodies --------------------------------------------------------------------

namespace {

Vec3 Freeze(Vec3 v, uint32_t constraints, uint32_t firstBit) {
  for (int i = 0; i < 3; ++i)
    if (constraints & (firstBit << i)) v[i] = 0;
  return v;
}

float SmallestExtent(const WorldShape& s) {
  return s.kind == physics_detail::ShapeKind::Round ? s.radius : std::min({s.half.x, s.half.y, s.half.z});
}

}  // namespace

void PhysicsWorld::SyncBody(Rigidbody& rb) {
  Impl& m = *impl_;
  for (uint32_t idx : rb.proxies_) {
    Proxy& p = m.proxies[idx];
    if (p.dirty) {
      p.dirty = false;
      m.ReadComponent(idx);
      m.Sync(idx);
    } else if (p.object->transform().version() != p.version) {
      m.Sync(idx);
    } else {
      // Cheap flags every step: a layer change has no setter to tell us.
      const uint8_t layer = LayerOf(*p.object);
      if (layer != m.hot[idx].layer) {
        m.hot[idx].layer = layer;
        m.Touch(idx);
      }
    }
  }
}

void PhysicsWorld::MoveBodies(float dt) {
  Impl& m = *impl_;
  m.moving.clear();
  // Kinematic bodies first, so that dynamic ones are pushed out of where they now are.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t bi = 0; bi < m.bodies.size(); ++bi) {
      Rigidbody& rb = *m.bodies[bi];
      if (rb.isKinematic_ != (pass == 0)) continue;
      Transform& tr = rb.transform();
      rb.grounded_ = false;
      if (rb.isKinematic_) {
        if (rb.hasMoveRotation_) tr.SetRotation(rb.moveRotation_);
        if (rb.hasMovePosition_) tr.SetPosition(rb.movePosition_);
      } else {
        Vec3 v = rb.velocity_;
        if (rb.useGravity_) v += m.gravity * dt;
        v += (rb.force_ / rb.mass_ + rb.acceleration_) * dt;
        if (rb.drag_ > 0) v *= 1.f / (1.f + rb.drag_ * dt);
        v = Freeze(v, rb.constraints_, kFreezePositionX);
        if (rb.hasMoveRotation_) {
          tr.SetRotation(rb.moveRotation_);
        } else {
          Vec3 w = Freeze(rb.angularVelocity_, rb.constraints_, kFreezeRotationX);
          float speed = glm::length(w);
          if (speed > 1e-6f) tr.SetRotation(glm::angleAxis(speed * dt, w / speed) * tr.rotation());
        }
        Vec3 pos = tr.position();
        Vec3 delta = v * dt + (rb.hasMovePosition_ ? rb.movePosition_ - pos : Vec3(0));
        SyncBody(rb);  // the pose the game (or the rotation above) left it in
        Vec3 moved = pos;
        ResolveMotion(rb, moved, delta, v);
        if (moved != pos) tr.SetPosition(moved);
        rb.velocity_ = v;
      }
      rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
      rb.force_ = rb.acceleration_ = Vec3(0);
      SyncBody(rb);
      for (uint32_t idx : rb.proxies_) {
        // The motion above moves the shapes in place; a push back to the same pose leaves
        // no new version but may leave the bounds a rounding apart: look again.
        if (!rb.isKinematic_) m.Touch(idx);
        m.moving.push_back({idx, m.proxies[idx].cells, &rb});
      }
    }
  }
}

void PhysicsWorld::ResolveMotion(Rigidbody& rb, Vec3& pos, const Vec3& delta, Vec3& v) {
  Impl& m = *impl_;
  auto translate = [&](const Vec3& d) {
    pos += d;
    for (uint32_t idx : rb.proxies_) {
      m.proxies[idx].shape.Translate(d);
      m.hot[idx].aabb.min += d;
      m.hot[idx].aabb.max += d;
    }
  };
  float extent = INFINITY;
  for (uint32_t idx : rb.proxies_)
    if (!m.hot[idx].trigger) extent = std::min(extent, SmallestExtent(m.proxies[idx].shape));
  if (extent == INFINITY) {  // nothing solid: nothing to collide
    translate(delta);
    return;
  }
  // Sub-steps no longer than half the thinnest solid part, so a fall cannot skip a floor.
  const float maxStep = std::max(0.5f * extent, 1e-3f);
  const int steps = std::clamp(static_cast<int>(std::ceil(glm::length(delta) / maxStep)), 1, 8);
  const Vec3 step = delta / float(steps);
  for (int s = 0; s < steps; ++s) {
    translate(step);
    // Obstacles near the body's solid parts, once per sub-step.
    m.candidates.clear();
    const uint32_t stamp = m.NextStamp();
    for (uint32_t idx : rb.proxies_) {
      const Impl::Hot& p = m.hot[idx];
      if (p.trigger) continue;
      physics_detail::Aabb box{p.aabb.min - Vec3(0.05f), p.aabb.max + Vec3(0.05f)};
      m.hash.Visit(m.hash.RangeOf(box), [&](uint32_t q) {
        Impl::Hot& o = m.hot[q];
        if (o.stamp == stamp) return;
        o.stamp = stamp;
        if (o.trigger || (o.hasBody && m.proxies[q].body == &rb)) return;
        m.candidates.push_back(q);
      });
    }
    for (int iter = 0; iter < 4; ++iter) {
      bool pushed = false;
      for (uint32_t idx : rb.proxies_) {
        if (m.hot[idx].trigger) continue;
        for (uint32_t q : m.candidates) {
          const Proxy &p = m.proxies[idx], &o = m.proxies[q];
          if (!m.Collides(m.hot[idx].layer, m.hot[q].layer) || !m.hot[idx].aabb.Overlaps(m.hot[q].aabb)) continue;
          Contact ct;
          if (!physics_detail::Penetration(p.shape, o.shape, ct) || ct.depth < 1e-5f) continue;
          // Two dynamic bodies each take half of the push.
          const Rigidbody* other = o.body;
          const float share = (other && !other->isKinematic_) ? 0.5f : 1.f;
          const Vec3 push = Freeze(ct.normal * (ct.depth * share), rb.constraints_, kFreezePositionX);
          if (glm::dot(push, push) < 1e-12f) continue;
          translate(push);
          const float into = glm::dot(v, ct.normal);
          if (into < 0) v = Freeze(v - ct.normal * into, rb.constraints_, kFreezePositionX);
          if (ct.normal.y > 0.7071f) {
            rb.grounded_ = true;
            rb.groundNormal_ = ct.normal;
          }
          pushed = true;
        }
      }
      if (!pushed) break;
    }
  }
}

// --- triggers ------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
  using Clock = std::chrono::steady_clock;
  auto Seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  const auto t0 = Clock::now();
  Impl& m = *impl_;
  m.FlushFreed();
  m.FlushDirty();
  if (!m.statics.empty() && m.staticBudget > 0) {
    // Static colliders have no setter for their pose: look at a slice of their transform
    // versions each step. Each look is a cache miss into the object, so ask for the line a
    // little ahead (the version is the transform's last member).
    const size_t n = std::min(m.staticBudget, m.statics.size());
    constexpr size_t kAhead = 32;
    for (size_t k = 0; k < n; ++k) {
      if (m.staticCursor >= m.statics.size()) m.staticCursor = 0;
      size_t ahead = m.staticCursor + kAhead;  // no division in this loop
      while (ahead >= m.statics.size()) ahead -= m.statics.size();
      __builtin_prefetch(reinterpret_cast<const char*>(&m.statics[ahead].object->transform()) + sizeof(Transform) - 4);
      const Impl::StaticEntry& e = m.statics[m.staticCursor++];
      if (e.object->transform().version() != e.version) m.Sync(e.proxy);
    }
  }
  const auto t1 = Clock::now();
  MoveBodies(dt);
  const auto t2 = Clock::now();
  UpdatePairs();
  const auto t3 = Clock::now();
  Deliver();
  const auto t4 = Clock::now();
  m.timings = {Seconds(t1 - t0), Seconds(t2 - t1), Seconds(t3 - t2), Seconds(t4 - t3)};
}

void PhysicsWorld::UpdatePairs() {
  Impl& m = *impl_;
  m.found.clear();
  // Only colliders that changed look for pairs; a pair of two unchanged colliders is
  // carried over in the diff below. A changed body collider looks around itself (and finds
  // unchanged bodies whatever their index); a changed static one looks for the unchanged
  // bodies, which do not look.
  for (const Impl::Moving& mv : m.moving) {
    const uint32_t idx = mv.proxy;
    if (!m.Touched(idx)) continue;
    const Rigidbody* rb = mv.body;
    const Impl::Hot p = m.hot[idx];
    const uint32_t mask = m.collideMask[p.layer];
    const uint32_t stamp = m.NextStamp();
    m.hash.VisitRuns(mv.cells, [&](const uint32_t* items, size_t n) {
      for (size_t i = 0; i < n; ++i) {
        const uint32_t q = items[i];
        Impl::Hot& o = m.hot[q];
        // Bounds first: most neighbours are rejected there, before any write.
        if (!p.aabb.Overlaps(o.aabb) || o.stamp == stamp) continue;
        o.stamp = stamp;
        if (q == idx || !(p.trigger || o.trigger) || !(mask & o.layerBit())) continue;
        // Two changed body colliders: the lower index looks; the same body never pairs.
        if (o.hasBody && ((q < idx && m.Touched(q)) || m.proxies[q].body == rb)) continue;
        // The lower body as the first argument, as if it had looked itself.
        const bool swap = o.hasBody && q < idx;
        if (swap ? m.Overlap(q, idx) : m.Overlap(idx, q)) m.found.push_back(Impl::PairKey(idx, q));
      }
    });
  }
  if (!m.allTouched) {
    for (const uint32_t idx : m.touchedList) {
      const Impl::Hot p = m.hot[idx];
      if (!p.alive || p.hasBody || !m.proxies[idx].hashed) continue;
      const uint32_t mask = m.collideMask[p.layer];
      const uint32_t stamp = m.NextStamp();
      m.hash.VisitRuns(m.proxies[idx].cells, [&](const uint32_t* items, size_t n) {
        for (size_t i = 0; i < n; ++i) {
          const uint32_t q = items[i];
          Impl::Hot& o = m.hot[q];
          if (!o.hasBody || !p.aabb.Overlaps(o.aabb) || o.stamp == stamp) continue;
          o.stamp = stamp;
          if (m.Touched(q) || !(p.trigger || o.trigger) || !(mask & o.layerBit())) continue;
          if (m.Overlap(q, idx)) m.found.push_back(Impl::PairKey(idx, q));
        }
      });
    }
  }
  std::sort(m.found.begin(), m.found.end());

  // Diff against the last step: exits now, enters after every exit.
  m.nextPairs.clear();
  m.entering.clear();
  size_t i = 0, j = 0;
  auto exitPair = [&](const Impl::Pair& pr) {
    const uint32_t a = Impl::KeyLow(pr.key), b = Impl::KeyHigh(pr.key);
    --m.proxies[a].pairCount;
    --m.proxies[b].pairCount;
    if (pr.announced) m.events.push_back({pr.key, m.proxies[a].colliderId, m.proxies[b].colliderId, false});
  };
  auto enterPair = [&](uint64_t key) {
    ++m.proxies[Impl::KeyLow(key)].pairCount;
    ++m.proxies[Impl::KeyHigh(key)].pairCount;
    m.nextPairs.push_back({key, false});
    m.entering.push_back(key);
  };
  while (i < m.pairs.size() || j < m.found.size()) {
    if (j == m.found.size() || (i < m.pairs.size() && m.pairs[i].key < m.found[j])) {
      const Impl::Pair& pr = m.pairs[i++];
      if (m.Touched(Impl::KeyLow(pr.key)) || m.Touched(Impl::KeyHigh(pr.key)))
        exitPair(pr);
      else
        m.nextPairs.push_back(pr);
    } else if (i == m.pairs.size() || m.found[j] < m.pairs[i].key) {
      enterPair(m.found[j++]);
    } else {
      m.nextPairs.push_back(m.pairs[i++]);
      ++j;
    }
  }
  std::swap(m.pairs, m.nextPairs);
  m.touchedList.clear();
  ++m.pairStep;
  m.allTouched = false;
  for (uint64_t key : m.entering)
    m.events.push_back({key, m.proxies[Impl::KeyLow(key)].colliderId, m.proxies[Impl::KeyHigh(key)].colliderId, true});
}

namespace {

Collider* ResolveCollider(ObjectId id) { return static_cast<Collider*>(Object::Resolve(id)); }

// Every active, enabled component of self's object hears of other. Walked by index and
// handle: a callback may add components or (outside a frame) destroy things, so both are
// looked up again after each call. The collider itself and its body are final engine
// classes with no trigger hooks: skipped.
void Notify(Collider* self, ObjectId selfId, Collider* other, ObjectId otherId, bool enter) {
  GameObject* o = &self->gameObject();
  if (!o->activeInHierarchy()) return;  // an inactive object hears nothing
  const WeakRef<GameObject> obj(*o);
  const Component* body = self->attachedRigidbody();
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (c == self || c == body || !c->enabled() || !c->isActiveAndEnabled()) continue;
    if (enter)
      c->OnTriggerEnter(*other);
    else
      c->OnTriggerExit(*other);
    o = obj.Get();
    other = ResolveCollider(otherId);
    if (!o || !other || !ResolveCollider(selfId)) return;
  }
}

}  // namespace

void PhysicsWorld::Deliver() {
  Impl& m = *impl_;
  if (m.dispatching) return;  // the running delivery picks up what was queued
  m.dispatching = true;
  for (size_t i = 0; i < m.events.size(); ++i) {
    const Impl::Event e = m.events[i];  // copy: callbacks may queue more
    if (e.enter) {
      Impl::Pair* pr = m.FindPair(e.key);
      if (!pr || pr->announced) continue;  // a collider left before its enter came up
      pr->announced = true;
    }
    Collider* a = ResolveCollider(e.a);
    Collider* b = ResolveCollider(e.b);
    if (!a || !b) continue;
    Notify(a, e.a, b, e.b, e.enter);
    // a's side may have destroyed either (outside a frame).
    if ((a = ResolveCollider(e.a)) && (b = ResolveCollider(e.b))) Notify(b, e.b, a, e.a, e.enter);
  }
  m.events.clear();
  m.dispatching = false;
  m.FlushFreed();
}

}  // namespace engine
