// Camera matrices, world <-> screen projections, frustum planes and the shake noise.
#include "engine/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"
#include "engine/world.h"
#include "render/render_registry.h"

namespace engine {

// --- Frustum ---------------------------------------------------------------

Frustum Frustum::FromViewProjection(const Mat4& m) {
  // Gribb-Hartmann: each plane is the last row of the matrix plus or minus another row.
  auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Frustum f;
  // The planes come out as left, right, bottom, top, near, far, with normals pointing inwards: a
  // point is inside when dot(n, p) + w is not negative. The near plane as row 3 plus row 2 assumes
  // clip depth from -w to w, as projectionMatrix produces.
  f.planes[0] = row(3) + row(0);
  f.planes[1] = row(3) - row(0);
  f.planes[2] = row(3) + row(1);
  f.planes[3] = row(3) - row(1);
  f.planes[4] = row(3) + row(2);
  f.planes[5] = row(3) - row(2);
  for (Vec4& p : f.planes) {
    // Scaling the whole plane by the normal's length makes its value a true distance; a zero
    // normal is left as it is.
    float len = glm::length(Vec3(p));
    if (len > 0) p /= len;
  }
  return f;
}

// Reach is how far the box extends along the plane normal. For n = (1, 0, 0), w = 5 and an x
// extent of 2, a centre at x = -6 gives 1 and passes, while -8 gives -1 and is rejected. A box
// outside near a frustum corner can still pass, so true means possibly visible.
bool Frustum::Intersects(const Bounds& b) const {
  for (const Vec4& p : planes) {
    Vec3 n(p);
    float reach = glm::dot(b.extents, glm::abs(n));
    if (glm::dot(n, b.center) + p.w + reach < 0) return false;
  }
  return true;
}

// --- shake noise -----------------------------------------------------------

namespace {

// The same index and seed always give the same value, so Noise needs no stored state. The low 24
// bits fit a float exactly and map 0 to -1 and 0xffffff to 1.
float Hash(int64_t i, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ seed * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return (h & 0xffffff) / float(0xffffff) * 2.f - 1.f;
}

// Smooth value noise in -1..1 with a second, faster octave for texture.
float Noise(double t, uint32_t seed) {
  auto octave = [seed](double x, uint32_t salt) {
    // Neighbouring cells share the knot between them, so the curve has no jumps; floor keeps this
    // true for negative x.
    double fl = std::floor(x);
    float f = static_cast<float>(x - fl);
    int64_t i = static_cast<int64_t>(fl);
    // Smoothstep flattens the slope at each knot, so the shake does not kink there: f = 0.25 gives
    // about 0.16.
    float s = f * f * (3.f - 2.f * f);
    return Lerp(Hash(i, seed + salt), Hash(i + 1, seed + salt), s);
  };
  // The weights add up to 1, which keeps the sum within -1..1.
  return octave(t, 0) * 0.75f + octave(t * 2.3, 101) * 0.25f;
}

constexpr float kShakeUnits = 0.05f;    // position offset per unit of amplitude
constexpr float kShakeDegrees = 0.6f;   // rotation per unit of amplitude
constexpr float kShakeKnotsPerSecond = 12.f;

}  // namespace

// Six seeds give each axis of movement and rotation its own curve. At amplitude 2 the position
// moves by at most 0.1 per axis and each angle by at most 1.2 degrees.
void Camera::ShakeOffset(Vec3& position, Quat& rotation) const {
  if (shakeAmplitude == 0.f) return;
  double t = shakeTime_;
  Vec3 offset(Noise(t, 1), Noise(t, 2), Noise(t, 3));
  Vec3 angles(Noise(t, 4), Noise(t, 5), Noise(t, 6));
  // Uses the rotation before it is shaken, so the offset follows the camera's undisturbed axes;
  // swapping these two lines would mix them.
  position += rotation * (offset * (kShakeUnits * shakeAmplitude));
  rotation = rotation * EulerToQuat(angles * (kShakeDegrees * shakeAmplitude));
}

void Camera::Update() {
  const Time& time = world().time();
  // Phase is accumulated rather than computed as time times frequency, so changing shakeFrequency
  // alters the pace without a jump.
  shakeTime_ += static_cast<double>(time.deltaTime) * shakeFrequency * kShakeKnotsPerSecond;
}

// --- matrices --------------------------------------------------------------

void Camera::SetViewport(int w, int h) {
  // At least 1, because ScreenToWorldPoint divides by both sizes.
  viewportWidth_ = w > 0 ? w : 1;
  viewportHeight_ = h > 0 ? h : 1;
}

Vec3 Camera::viewPosition() const {
  Vec3 p = transform().position();
  Quat q = transform().rotation();
  ShakeOffset(p, q);
  return p;
}

Mat4 Camera::worldToCameraMatrix() const {
  Vec3 p = transform().position();
  Quat q = transform().rotation();
  ShakeOffset(p, q);
  // The inverse of a rotation and translation: move by -p first, then undo the rotation, for which
  // the conjugate of a unit quaternion is enough. The transform's scale plays no part.
  return glm::mat4_cast(glm::conjugate(q)) * glm::translate(Mat4(1), -p);
}

Mat4 Camera::projectionMatrix() const {
  // Camera space is left-handed with +z ahead, which is what the LH projection expects.
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClip, farClip);
}

// Gives pixels from the top left with y down, and in z the depth along the view axis. On an
// 800-wide viewport a point straight ahead has x = 400. Points behind the camera still get an x
// and y, so callers need the sign of z.
Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const {
  Vec4 cam = worldToCameraMatrix() * Vec4(worldPoint, 1);
  Vec4 clip = projectionMatrix() * cam;
  float w = std::fabs(clip.w) > 1e-7f ? clip.w : 1e-7f;
  float nx = clip.x / w, ny = clip.y / w;
  return {(nx * 0.5f + 0.5f) * viewportWidth_, (0.5f - ny * 0.5f) * viewportHeight_, cam.z};
}

// Undoes WorldToScreenPoint. s.z is depth along the view axis, not distance from the camera: with
// a 90 degree field of view and depth 10, the top edge lies 10 units above the axis.
Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  float nx = s.x / viewportWidth_ * 2.f - 1.f;
  float ny = 1.f - s.y / viewportHeight_ * 2.f;
  Vec4 cam(nx * s.z * tanHalf * aspect(), ny * s.z * tanHalf, s.z, 1);
  return Vec3(glm::inverse(worldToCameraMatrix()) * cam);
}

// The origin lies on the near plane, not at the camera; a second point one unit deeper fixes the
// direction.
Ray Camera::ScreenPointToRay(const Vec2& s) const {
  Vec3 nearPoint = ScreenToWorldPoint({s.x, s.y, nearClip});
  Vec3 farPoint = ScreenToWorldPoint({s.x, s.y, nearClip + 1.f});
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

// --- registration ----------------------------------------------------------

Camera* Camera::Main(World& world) {
  // A camera tagged MainCamera wins, otherwise the first in the registry's list; null when the
  // world has no registry or no cameras.
  RenderRegistry* reg = RenderRegistry::Find(world);
  if (!reg || reg->cameras().empty()) return nullptr;
  for (Camera* c : reg->cameras())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return reg->cameras().front();
}

void Camera::OnEnable() { RenderRegistry::Of(world()).Register(*this); }
void Camera::OnDisable() {
  if (registry_) registry_->Unregister(*this);
}
Camera::~Camera() {
  if (registry_) registry_->Unregister(*this);
}

}  // namespace engine
