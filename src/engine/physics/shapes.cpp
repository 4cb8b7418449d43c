// World-space shape tests.
//
//   construction   MakeSphere / MakeCapsule / MakeBox, Bounds
//   helpers        segment-segment, segment-box distance, ray against sphere and capsule
//   overlap        Overlap, SphereOverlap
//   penetration    round-round, round-box (shallow by closest points, deep by separating
//                  axes), box-box (separating axes)
//   sweep          SweepSphere
// Round shapes are segments swept by a radius, so spheres and capsules share every path.
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

namespace engine::physics_detail {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

Vec3 ClampToBox(const Vec3& p, const Vec3& h) { return glm::clamp(p, -h, h); }

// A point given in world space, in the box's own frame.
Vec3 ToBox(const WorldShape& box, const Vec3& p) {
  Vec3 d = p - box.center;
  return box.aligned ? d : glm::transpose(box.axes) * d;
}
Vec3 FromBoxDir(const WorldShape& box, const Vec3& d) { return box.aligned ? d : box.axes * d; }

// Any unit vector perpendicular to v (v need not be unit; zero gives +y).
Vec3 Perpendicular(const Vec3& v) {
  if (glm::dot(v, v) < 1e-12f) return Vec3(0, 1, 0);
  Vec3 other = std::fabs(v.x) < 0.6f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, other));
}

bool RoundRound(const WorldShape& a, const WorldShape& b, Contact* out) {
  float s, t;
  ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, s, t);
  Vec3 pa = a.p0 + (a.p1 - a.p0) * s;
  Vec3 pb = b.p0 + (b.p1 - b.p0) * t;
  Vec3 d = pa - pb;
  float sum = a.radius + b.radius;
  float dSq = glm::dot(d, d);
  if (dSq >= sum * sum) return false;
  if (!out) return true;
  float dist = std::sqrt(dSq);
  if (dist > 1e-6f) {
    out->normal = d / dist;
  } else {
    // Cores cross: any direction across both segments separates them.
    Vec3 c = glm::cross(a.p1 - a.p0, b.p1 - b.p0);
    out->normal = glm::dot(c, c) > 1e-12f ? glm::normalize(c) : Perpendicular(a.p1 - a.p0);
  }
  out->depth = sum - dist;
  return true;
}

// Round shape r against box b; the normal pushes r out of b.
bool RoundBox(const WorldShape& r, const WorldShape& b, Contact* out) {
  Vec3 q0 = ToBox(b, r.p0);
  Vec3 q1 = ToBox(b, r.p1);
  float t;
  float dSq = SegmentBoxDistanceSq(q0, q1, b.half, t);
  if (dSq >= r.radius * r.radius) return false;
  if (!out) return true;
  Vec3 local(0, 1, 0);
  Vec3 q = q0 + (q1 - q0) * t;
  Vec3 e = q - ClampToBox(q, b.half);
  float dist = std::sqrt(glm::dot(e, e));  // from the vector itself: a unit normal
  if (dSq > 1e-10f && dist > 1e-5f) {
    local = e / dist;
    out->depth = r.radius - dist;
  } else {
    // The core is inside the box: the segment and the box are both polytopes, so their
    // minimum separation lies along a box face normal or a cross of the segment with a box
    // edge; the radius adds the same amount along every axis.
    Vec3 seg = q1 - q0;
    Vec3 axes[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int n = 3;
    if (glm::dot(seg, seg) > 1e-12f)
      for (int i = 0; i < 3; ++i) {
        Vec3 c = glm::cross(seg, axes[i]);
        if (glm::dot(c, c) > 1e-10f) axes[n++] = glm::normalize(c);
      }
    float best = kInf;
    for (int k = 0; k < n; ++k) {
      const Vec3& ax = axes[k];
      float reach = std::fabs(ax.x) * b.half.x + std::fabs(ax.y) * b.half.y + std::fabs(ax.z) * b.half.z;
      float s0 = glm::dot(q0, ax), s1 = glm::dot(q1, ax);
      float up = reach - std::min(s0, s1);
      float down = std::max(s0, s1) + reach;
      if (up < best) best = up, local = ax;
      if (down < best) best = down, local = -ax;
    }
    out->depth = best + r.radius;
  }
  out->normal = FromBoxDir(b, local);
  return true;
}

bool BoxBox(const WorldShape& a, const WorldShape& b, Contact* out) {
  Vec3 t = b.center - a.center;
  if (a.aligned && b.aligned) {
    Vec3 overlap = a.half + b.half - glm::abs(t);
    if (overlap.x <= 0 || overlap.y <= 0 || overlap.z <= 0) return false;
    if (!out) return true;
    int k = overlap.x < overlap.y ? (overlap.x < overlap.z ? 0 : 2) : (overlap.y < overlap.z ? 1 : 2);
    out->normal = Vec3(0);
    out->normal[k] = t[k] > 0 ? -1.f : 1.f;
    out->depth = overlap[k];
    return true;
  }
  float best = kInf;
  Vec3 bestAxis(0, 1, 0);
  auto test = [&](Vec3 axis, float bias) {
    float len2 = glm::dot(axis, axis);
    if (len2 < 1e-10f) return true;  // parallel edges: covered by the face axes
    axis /= std::sqrt(len2);
    float ra = 0, rb = 0;
    for (int k = 0; k < 3; ++k) {
      ra += a.half[k] * std::fabs(glm::dot(a.axes[k], axis));
      rb += b.half[k] * std::fabs(glm::dot(b.axes[k], axis));
    }
    float dist = glm::dot(t, axis);
    float overlap = ra + rb - std::fabs(dist);
    if (overlap <= 0) return false;
    // Edge axes must win clearly, or resting boxes would jitter between near-equal axes.
    if (overlap + bias < best) {
      best = overlap;
      bestAxis = dist > 0 ? -axis : axis;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axes[i], 0) || !test(b.axes[i], 0)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(glm::cross(a.axes[i], b.axes[j]), 1e-4f)) return false;
  if (out) {
    out->normal = bestAxis;
    out->depth = best;
  }
  return true;
}

bool Test(const WorldShape& a, const WorldShape& b, Contact* out) {
  if (a.kind == ShapeKind::Round && b.kind == ShapeKind::Round) return RoundRound(a, b, out);
  if (a.kind == ShapeKind::Round) return RoundBox(a, b, out);
  if (b.kind == ShapeKind::Round) {
    if (!RoundBox(b, a, out)) return false;
    if (out) out->normal = -out->normal;
    return true;
  }
  return BoxBox(a, b, out);
}

}  // namespace

// --- construction ------------------------------------------------------------

Aabb WorldShape::Bounds() const {
  if (kind == ShapeKind::Round) {
    Vec3 r(radius);
    return {glm::min(p0, p1) - r, glm::max(p0, p1) + r};
  }
  Vec3 ext = half;
  if (!aligned)
    for (int i = 0; i < 3; ++i)
      ext[i] = std::fabs(axes[0][i]) * half[0] + std::fabs(axes[1][i]) * half[1] + std::fabs(axes[2][i]) * half[2];
  return {center - ext, center + ext};
}

WorldShape MakeSphere(const Vec3& center, float radius) { return MakeCapsule(center, center, radius); }

WorldShape MakeCapsule(const Vec3& a, const Vec3& b, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Round;
  s.p0 = a;
  s.p1 = b;
  s.center = (a + b) * 0.5f;
  s.radius = std::fabs(radius);
  return s;
}

WorldShape MakeBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  s.half = glm::abs(halfExtents);
  s.axes = glm::mat3_cast(rotation);
  // A box turned by quarter turns is still axis-aligned: keep it on the fast paths.
  int perm[3];
  bool aligned = true;
  for (int j = 0; j < 3 && aligned; ++j) {
    perm[j] = -1;
    for (int i = 0; i < 3; ++i)
      if (std::fabs(s.axes[j][i]) > 1 - 1e-5f) perm[j] = i;
    aligned = perm[j] >= 0;
  }
  if (aligned && perm[0] != perm[1] && perm[1] != perm[2] && perm[0] != perm[2]) {
    Vec3 h;
    for (int j = 0; j < 3; ++j) h[perm[j]] = s.half[j];
    s.half = h;
    s.axes = glm::mat3(1);
    s.aligned = true;
  }
  return s;
}

// --- helpers -----------------------------------------------------------------

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 < 1e-12f) return a;
  return a + ab * Clamp01(glm::dot(p - a, ab) / len2);
}

void ClosestSegmentSegment(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s, float& t) {
  const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  constexpr float eps = 1e-12f;
  if (a <= eps && e <= eps) {
    s = t = 0;
    return;
  }
  if (a <= eps) {
    s = 0;
    t = Clamp01(f / e);
    return;
  }
  const float c = glm::dot(d1, r);
  if (e <= eps) {
    t = 0;
    s = Clamp01(-c / a);
    return;
  }
  const float b = glm::dot(d1, d2);
  const float denom = a * e - b * b;  // 0 when parallel: any s works, take 0
  s = denom > eps ? Clamp01((b * f - c * e) / denom) : 0.f;
  t = (b * s + f) / e;
  if (t < 0) {
    t = 0;
    s = Clamp01(-c / a);
  } else if (t > 1) {
    t = 1;
    s = Clamp01((b - c) / a);
  }
}

float SegmentBoxDistanceSq(const Vec3& a, const Vec3& b, const Vec3& half, float& tBest) {
  const Vec3 d = b - a;
  if (glm::dot(d, d) < 1e-14f) {
    tBest = 0;
    Vec3 e = a - ClampToBox(a, half);
    return glm::dot(e, e);
  }
  // The squared distance along the segment is convex and piecewise quadratic, with breaks
  // where the segment crosses a slab plane; minimise each piece exactly.
  float breaks[8];
  int n = 0;
  breaks[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (float bound : {-half[i], half[i]}) {
      float tb = (bound - a[i]) / d[i];
      if (tb > 0 && tb < 1) breaks[n++] = tb;
    }
  }
  breaks[n++] = 1;
  for (int k = 2; k < n - 1; ++k)  // at most six breaks: insertion sort
    for (int j = k; j > 1 && breaks[j - 1] > breaks[j]; --j) std::swap(breaks[j - 1], breaks[j]);
  float best = kInf;
  tBest = 0;
  for (int k = 0; k + 1 < n; ++k) {
    const float ta = breaks[k], tb = breaks[k + 1];
    const float tm = 0.5f * (ta + tb);
    float A = 0, B = 0, C = 0;
    for (int i = 0; i < 3; ++i) {
      float x = a[i] + d[i] * tm;
      float e;
      if (x < -half[i])
        e = a[i] + half[i];
      else if (x > half[i])
        e = a[i] - half[i];
      else
        continue;
      A += d[i] * d[i];
      B += 2 * d[i] * e;
      C += e * e;
    }
    float ts = A > 1e-20f ? std::clamp(-B / (2 * A), ta, tb) : ta;
    float f = (A * ts + B) * ts + C;
    if (f < best) {
      best = f;
      tBest = ts;
    }
  }
  return std::max(best, 0.f);
}

bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float tMax, float& t) {
  Vec3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc > 0 && b > 0) return false;  // outside and moving away
  float disc = b * b - cc;
  if (disc < 0) return false;
  float ts = std::max(0.f, -b - std::sqrt(disc));
  if (ts > tMax) return false;
  t = ts;
  return true;
}

bool RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float tMax, float& t) {
  // A capsule is a finite cylinder and two end spheres; its first hit is the earliest of
  // the cylinder's side (within the segment) and the spheres (which also cover the flat ends).
  float best = kInf;
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 > 1e-12f) {
    Vec3 m = o - a;
    float md = glm::dot(m, ab), nd = glm::dot(d, ab);
    float qa = glm::dot(d, d) - nd * nd / len2;
    float qb = glm::dot(m, d) - md * nd / len2;
    float qc = glm::dot(m, m) - md * md / len2 - r * r;
    if (qa > 1e-12f) {
      float disc = qb * qb - qa * qc;
      if (disc >= 0) {
        float tc = (-qb - std::sqrt(disc)) / qa;
        float u = (md + tc * nd) / len2;
        if (tc >= 0 && tc <= tMax && u >= 0 && u <= 1) best = tc;
      }
    }
  }
  float ts;
  if (RaySphere(o, d, a, r, tMax, ts)) best = std::min(best, ts);
  if (len2 > 1e-12f && RaySphere(o, d, b, r, tMax, ts)) best = std::min(best, ts);
  if (best > tMax) return false;
  t = best;
  return true;
}

// --- overlap -----------------------------------------------------------------

bool Overlap(const WorldShape& a, const WorldShape& b) { return Test(a, b, nullptr); }

bool Penetration(const WorldShape& a, const WorldShape& b, Contact& out) { return Test(a, b, &out); }

bool SphereOverlap(const WorldShape& s, const Vec3& c, float r, float& surfaceDistance) {
  if (s.kind == ShapeKind::Round) {
    Vec3 d = c - ClosestOnSegment(s.p0, s.p1, c);
    float dist = std::sqrt(glm::dot(d, d));
    surfaceDistance = std::max(0.f, dist - s.radius);
    return dist < r + s.radius;
  }
  Vec3 l = ToBox(s, c);
  Vec3 e = l - ClampToBox(l, s.half);
  float dSq = glm::dot(e, e);
  surfaceDistance = std::sqrt(dSq);
  return dSq == 0 || dSq < r * r;  // a centre inside the box always overlaps
}

// --- sweep -------------------------------------------------------------------

bool SweepSphere(const WorldShape& s, const Vec3& origin, float r, const Vec3& dir, float maxDistance,
                 SweepResult& out) {
  float surface;
  if (SphereOverlap(s, origin, r, surface)) {
    out.distance = 0;
    out.normal = -dir;
    out.point = origin;
    return true;
  }
  float t;
  if (s.kind == ShapeKind::Round) {
    if (!RayCapsule(origin, dir, s.p0, s.p1, s.radius + r, maxDistance, t)) return false;
    Vec3 h = origin + dir * t;
    Vec3 core = ClosestOnSegment(s.p0, s.p1, h);
    Vec3 n = h - core;
    n = glm::dot(n, n) > 1e-12f ? glm::normalize(n) : -dir;
    out.distance = t;
    out.normal = n;
    out.point = core + n * s.radius;
    return true;
  }

  // The swept sphere meets the box rounded by r. Enter the box grown by r; when the entry
  // point lies in a face's region it is on the rounded box, otherwise the first contact can
  // only be on an edge's capsule (the faces of the rounded box lie on the grown box).
  const Vec3 o = ToBox(s, origin);
  const Vec3 d = s.aligned ? dir : glm::transpose(s.axes) * dir;
  const Vec3 h = s.half;
  const Vec3 grown = h + Vec3(r);
  float tEnter = 0, tExit = maxDistance;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(o[i]) > grown[i]) return false;
      continue;
    }
    float inv = 1 / d[i];
    float t1 = (-grown[i] - o[i]) * inv, t2 = (grown[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tEnter) tEnter = t1, axis = i;
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return false;
  }
  Vec3 q = o + d * tEnter;
  bool faceRegion = axis >= 0;
  for (int i = 0; i < 3 && faceRegion; ++i)
    if (i != axis && std::fabs(q[i]) > h[i] * (1 + 1e-6f) + 1e-6f) faceRegion = false;
  if (faceRegion) {
    t = tEnter;
  } else {
    float best = kInf;
    for (int k = 0; k < 3; ++k) {
      int i = (k + 1) % 3, j = (k + 2) % 3;
      for (float si : {-1.f, 1.f})
        for (float sj : {-1.f, 1.f}) {
          Vec3 a, b;
          a[i] = b[i] = si * h[i];
          a[j] = b[j] = sj * h[j];
          a[k] = -h[k];
          b[k] = h[k];
          float te;
          if (RayCapsule(o, d, a, b, r, maxDistance, te)) best = std::min(best, te);
        }
    }
    if (best > maxDistance) return false;
    t = best;
  }
  Vec3 nl(0);
  if (faceRegion) {
    nl[axis] = d[axis] > 0 ? -1.f : 1.f;
  } else {
    Vec3 hl = o + d * t;
    nl = hl - ClampToBox(hl, h);
    nl = glm::dot(nl, nl) > 1e-12f ? glm::normalize(nl) : -d;
  }
  out.distance = t;
  out.normal = FromBoxDir(s, nl);
  out.point = origin + dir * t - out.normal * r;
  return true;
}

}  // namespace engine::physics_detail
