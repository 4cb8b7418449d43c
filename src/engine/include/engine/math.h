// Maths types and helpers. Coordinates are left-handed, y up: x right, z forward, and a
// positive yaw turns +z towards +x. Rotations are quaternions; Euler angles are degrees,
// applied z, then x, then y (roll, pitch, yaw).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color RGBA(uint32_t rgba) {
    return {((rgba >> 24) & 0xff) / 255.f, ((rgba >> 16) & 0xff) / 255.f, ((rgba >> 8) & 0xff) / 255.f,
            (rgba & 0xff) / 255.f};
  }
  static Color RGB(uint32_t rgb) { return RGBA((rgb << 8) | 0xff); }
  bool operator==(const Color&) const = default;
};

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

// Euler angles (degrees, z then x then y) to a rotation, and back (each in 0..360).
Quat EulerToQuat(const Vec3& degrees);
Vec3 QuatToEuler(const Quat& q);

// Rotation that looks along `forward` with `up` as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
  Vec3 d = to - from;
  float len = glm::length(d);
  if (len <= maxStep || len == 0) return to;
  return from + d / len * maxStep;
}

}  // namespace engine
