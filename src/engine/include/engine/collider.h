// Collider components: the shapes of the collision world (see engine/physics.h).
//
//   ColliderBounds   world axis-aligned bounds
//   Collider         the common part: trigger flag, attached body, bounds
//   BoxCollider      centre and size, in the object's local units
//   SphereCollider   centre and radius
//   CapsuleCollider  centre, radius, height and the local axis it lies along
//
// A collider is in the collision world while it is enabled and its object is active in the
// hierarchy: it registers itself with PhysicsWorld::Get(world()) in OnEnable and leaves in
// OnDisable (pair exits are raised then, see physics.h). Its pose is its transform's world
// pose; sizes follow lossyScale per axis (a sphere's radius by the largest axis, a capsule's
// radius by the larger of the two axes across it, its height by its own axis).
//
// A collider is moved by the Rigidbody on its object or on its nearest ancestor (the
// "attached" body, found when the collider or the body is enabled: re-parenting a collider
// under another body counts once the collider is enabled again); without one it is static.
// The collision world re-reads the colliders of bodies every fixed step (pose when their
// Transform::version() changed, layer always).
// Static colliders are re-read when added (again before the next step or query, so an
// object switched on and then placed counts where it was placed), after any setter, and
// when a background check notices a new Transform::version(): it looks at 2048 static
// colliders per fixed step, so in a level of 40,000 a moved static collider is seen within
// 20 steps. The layer of a static collider is read with its pose. Call SyncTransform() to
// make a move or layer change count at once. Main thread only.
#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

struct ColliderBounds {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Collider : public Component {
 public:
  enum class Shape : uint8_t { Box, Sphere, Capsule };

  ~Collider() override;

  Shape shape() const { return shape_; }
  // A trigger is not solid: it only reports enter/exit. Changing it mid-overlap ends or
  // starts pairs at the next fixed step.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool on);

  // The enabled Rigidbody that moves this collider (own object first, then ancestors), or
  // nullptr for a static collider or one not in the collision world.
  Rigidbody* attachedRigidbody() const;
  // World bounds as the collision world reads them (changes made through the setters
  // count at once); an empty box at the transform's position when not in the world.
  ColliderBounds bounds() const;
  // True while registered with a collision world.
  bool inWorld() const { return physics_ != nullptr; }
  // Re-reads transform, layer and shape now (see the header comment).
  void SyncTransform();

  // Registration hooks; final so that the collision world always hears of them.
  void OnEnable() final;
  void OnDisable() final;

 protected:
  explicit Collider(Shape s) : shape_(s) {}
  // Derived setters call this so the collision world re-reads the shape.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;  // set while registered (active and enabled)
  PhysicsWorld* home_ = nullptr;     // the world's collision world, kept after the first OnEnable
  uint32_t proxy_ = ~0u;
  Shape shape_;
  bool isTrigger_ = false;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);
  // Full edge lengths in local units (default 1 x 1 x 1); negative values count as positive.
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s);

 private:
  Vec3 center_{0};
  Vec3 size_{1};
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);
  float radius() const { return radius_; }  // default 0.5
  void SetRadius(float r);

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  enum class Axis : uint8_t { X, Y, Z };
  CapsuleCollider() : Collider(Shape::Capsule) {}
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);
  float radius() const { return radius_; }  // default 0.5
  void SetRadius(float r);
  // Tip to tip along the axis (default 2); a height below twice the radius makes a sphere.
  float height() const { return height_; }
  void SetHeight(float h);
  Axis direction() const { return direction_; }  // default Y
  void SetDirection(Axis a);

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
  float height_ = 2.f;
  Axis direction_ = Axis::Y;
};

}  // namespace engine
