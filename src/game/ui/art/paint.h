// A small painter for icons drawn in code: shapes are signed distance functions in icon
// units (the icon spans -1..1 both ways, y up), filled with one pixel of anti-aliasing and
// composited over what is there. The result goes into the UI sprite atlas as RGBA.
// A shape's distance may be a bound rather than exact (unions, cut-outs), but must not
// grow faster than 1.6 times the true distance: fills skip ahead by it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/math.h"

namespace game::art {

using engine::Color;
using engine::Vec2;

// Distance from p to the shape's edge, negative inside.
using Sdf = std::function<float(Vec2)>;

// Straight-alpha RGBA canvas, float channels.
class Paint {
 public:
  explicit Paint(int size) : size_(size), px_(size_t(size) * size * 4, 0.f) {}
  int size() const { return size_; }
  // Icon units per pixel.
  float unit() const { return 2.f / float(size_); }
  // The icon-space centre of pixel (x, y), row 0 at the top.
  Vec2 At(int x, int y) const { return {(x + 0.5f) * unit() - 1, 1 - (y + 0.5f) * unit()}; }

  // Composites `c` with coverage `a` over pixel (x, y).
  void Over(int x, int y, const Color& c, float a) {
    a = std::clamp(a * c.a, 0.f, 1.f);
    if (a <= 0) return;
    float* p = &px_[(size_t(y) * size_ + x) * 4];
    const float out = a + p[3] * (1 - a);
    const float keep = p[3] * (1 - a);
    p[0] = (c.r * a + p[0] * keep) / out;
    p[1] = (c.g * a + p[1] * keep) / out;
    p[2] = (c.b * a + p[2] * keep) / out;
    p[3] = out;
  }
  // Fills `shape` with a flat colour.
  void Fill(const Sdf& shape, const Color& c) {
    FillWith(shape, [&](Vec2) { return c; });
  }
  // Fills `shape` with a colour per point. Along a row, a point far outside the shape skips
  // the pixels its distance proves are outside too (with a margin for shapes whose distance
  // runs up to 1.6 times faster than the true one).
  template <class ColorAt>
  void FillWith(const Sdf& shape, ColorAt colorAt) {
    constexpr float kSafety = 1 / 1.6f;
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_;) {
        const Vec2 q = At(x, y);
        const float d = shape(q);
        const float cov = Coverage(d);
        if (cov > 0) Over(x, y, colorAt(q), cov);
        x += std::max(1, int((d * kSafety) / unit() - 0.5f));
      }
  }
  // Anti-aliased coverage of a distance, one pixel wide.
  float Coverage(float d) const { return std::clamp(0.5f - d / unit(), 0.f, 1.f); }

  template <class Fn>
  void Each(Fn fn) {
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) fn(x, y, At(x, y));
  }

  std::vector<uint8_t> ToRgba8() const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) out[i] = uint8_t(std::clamp(px_[i], 0.f, 1.f) * 255 + 0.5f);
    return out;
  }

 private:
  int size_;
  std::vector<float> px_;
};

// --- shapes ---------------------------------------------------------------------------------

inline float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

inline float RoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
  const Vec2 q = glm::abs(p - c) - half + Vec2(r, r);
  return glm::length(glm::max(q, Vec2(0, 0))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

// A capsule from a to b of radius r.
inline float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - r;
}

// Exact distance to a simple polygon (either winding).
inline float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    const bool c0 = p.y >= v[i].y, c1 = p.y < v[j].y, c2 = e.x * w.y > e.y * w.x;
    if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
  }
  return s * std::sqrt(d);
}

// A regular polygon of `n` corners on radius r, the first corner at angle `start` (degrees).
inline std::vector<Vec2> RegularCorners(int n, float r, float startDeg, Vec2 c = {0, 0}) {
  std::vector<Vec2> v;
  for (int i = 0; i < n; ++i) {
    const float a = (startDeg + 360.f * float(i) / float(n)) * engine::kDeg2Rad;
    v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
  }
  return v;
}

// A star of `n` points between radii r1 (points) and r2 (notches), a point straight up.
inline std::vector<Vec2> StarCorners(int n, float r1, float r2, Vec2 c = {0, 0}) {
  std::vector<Vec2> v;
  for (int i = 0; i < 2 * n; ++i) {
    const float a = (90.f + 180.f * float(i) / float(n)) * engine::kDeg2Rad;
    v.push_back(c + Vec2(std::cos(a), std::sin(a)) * (i % 2 ? r2 : r1));
  }
  return v;
}

inline Vec2 Rotate(Vec2 p, float deg) {
  const float a = deg * engine::kDeg2Rad, c = std::cos(a), s = std::sin(a);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// --- colour ---------------------------------------------------------------------------------

inline Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Color Shade(const Color& c, float k) {
  return {std::clamp(c.r * k, 0.f, 1.f), std::clamp(c.g * k, 0.f, 1.f), std::clamp(c.b * k, 0.f, 1.f), c.a};
}
inline float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
inline Color WithAlpha(Color c, float a) { return c.a = a, c; }

}  // namespace game::art
