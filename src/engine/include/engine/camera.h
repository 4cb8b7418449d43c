// Camera: the eye of the scene, and the projections between world and screen.
//
//   Ray      origin + unit direction
//   Frustum  six planes from a view-projection matrix; box test for culling
//   Camera   perspective camera component: matrices, world <-> screen, shake, Camera::Main
//
// Screen points are drawable pixels with the origin at the top-left and y down, the same
// space as the UI draw list (ui_draw.h). Camera space is left-handed like the world: x right,
// y up, z forward; the projection maps it to OpenGL clip space. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh.h"

namespace engine {

class RenderRegistry;
class World;

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Frustum {
  // Inside where dot(plane.xyz, p) + plane.w >= 0; order: left, right, bottom, top, near, far.
  Vec4 planes[6];
  static Frustum FromViewProjection(const Mat4& viewProjection);
  // Conservative: true for boxes inside or crossing the frustum (and rarely for boxes just
  // outside a corner); false only for boxes certainly outside.
  bool Intersects(const Bounds& box) const;
};

class Camera final : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;     // world units, > 0
  float farClip = 200.f;
  // Procedural shake ("noise"): 0 = still; 1 = a gentle hit shake (about 0.05 units and
  // 0.6 degrees). The frequency gain scales the speed of the noise (1 = about 12 Hz).
  // Runs on game time; the offset is applied to the view only, never to the transform.
  float shakeAmplitude = 0.f;
  float shakeFrequency = 1.f;

  // Pixel size of the screen this camera draws to. The window host sets it every frame to
  // the drawable size; headless worlds keep the default 540 x 960.
  void SetViewport(int widthPixels, int heightPixels);
  int viewportWidth() const { return viewportWidth_; }
  int viewportHeight() const { return viewportHeight_; }
  float aspect() const { return float(viewportWidth_) / float(viewportHeight_); }

  // World -> camera space, including the shake offset.
  Mat4 worldToCameraMatrix() const;
  // Camera space -> OpenGL clip space (depth -w..w).
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
  // Eye position in the world, including the shake offset.
  Vec3 viewPosition() const;
  Frustum frustum() const { return Frustum::FromViewProjection(viewProjectionMatrix()); }

  // x, y: screen pixels (top-left origin, y down); z: depth along the view direction in world
  // units (negative behind the camera, where x and y are meaningless).
  Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;
  // The inverse: a screen point at depth z (world units along the view) back to the world.
  Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const;
  // The ray from the near plane through a screen pixel, pointing into the scene.
  Ray ScreenPointToRay(const Vec2& screenPoint) const;

  // The first active camera tagged "MainCamera", else the first active camera, else null.
  static Camera* Main(World& world);

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

 private:
  friend class RenderRegistry;
  void ShakeOffset(Vec3& position, Quat& rotation) const;

  int viewportWidth_ = 540;
  int viewportHeight_ = 960;
  double shakeTime_ = 0;
  RenderRegistry* registry_ = nullptr;
  int slot_ = -1;
};

}  // namespace engine
