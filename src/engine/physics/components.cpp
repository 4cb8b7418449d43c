// The collider and body components: their setters and their registration with the
// collision world. The simulation itself is in physics_world.cpp.
#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"

namespace engine {
namespace {

// Bad sizes are data faults (a template or a table gave them): say where, keep going.
bool CheckLength(const Component& c, const char* what, float v) {
  // Zero passes, so a shape may have no extent. NaN and the infinities fail here, before they
  // could reach the bounds and the cell ranges computed from them.
  if (std::isfinite(v) && v >= 0) return true;
  LogWarning("[Physics] " + std::string(what) + " of '" + c.gameObject().name() + "' set to " + std::to_string(v) +
             ": kept the previous value");
  return false;
}

// Tests only for finite values, not for sign, which is why SetSize takes the absolute value
// itself.
bool CheckVector(const Component& c, const char* what, const Vec3& v) {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  LogWarning("[Physics] " + std::string(what) + " of '" + c.gameObject().name() +
             "' is not finite: kept the previous value");
  return false;
}

}  // namespace

// --- Collider ----------------------------------------------------------------

Collider::~Collider() {
  // Only a world being torn down deletes a collider that is still registered.
  if (physics_) physics_->RemoveCollider(*this, true);
}

// Systems live as long as their world: look the collision world up once, not on every
// activation of a pooled object.
void Collider::OnEnable() {
  if (!home_) home_ = &PhysicsWorld::Get(world());
  home_->AddCollider(*this);
}

void Collider::OnDisable() {
  // Not quiet: exits of announced trigger pairs are delivered. RemoveCollider clears physics_, so
  // the destructor does not unregister a second time.
  if (physics_) physics_->RemoveCollider(*this, false);
}

void Collider::SetTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  ShapeChanged();
}

// Only queues a re-read: several setters in a row cost one, done before the next step or query. An
// unregistered collider can skip this because AddCollider queues a read of its own.
void Collider::ShapeChanged() {
  if (physics_) physics_->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return physics_ ? physics_->BodyOf(*this) : nullptr; }

// While registered, pending changes are applied first. Otherwise the result is a single point at
// the object's position, without centre or size.
ColliderBounds Collider::bounds() const {
  if (physics_) return physics_->BoundsOf(*this);
  Vec3 p = transform().position();
  return {p, p};
}

void Collider::SyncTransform() {
  if (physics_) physics_->SyncCollider(*this);
}

void BoxCollider::SetCenter(const Vec3& c) {
  if (!CheckVector(*this, "BoxCollider centre", c)) return;
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& s) {
  if (!CheckVector(*this, "BoxCollider size", s)) return;
  size_ = glm::abs(s);
  ShapeChanged();
}

void SphereCollider::SetCenter(const Vec3& c) {
  if (!CheckVector(*this, "SphereCollider centre", c)) return;
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  if (!CheckLength(*this, "SphereCollider radius", r)) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetCenter(const Vec3& c) {
  if (!CheckVector(*this, "CapsuleCollider centre", c)) return;
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  if (!CheckLength(*this, "CapsuleCollider radius", r)) return;
  radius_ = r;
  ShapeChanged();
}

// The height includes both caps. ShapeOf raises it to twice the radius when building the world
// shape, so radius 0.5 with height 0.6 at unit scale gives 1.0, a sphere; radius and height can
// therefore be set in either order.
void CapsuleCollider::SetHeight(float h) {
  if (!CheckLength(*this, "CapsuleCollider height", h)) return;
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis a) {
  direction_ = a;
  ShapeChanged();
}

// --- Rigidbody ---------------------------------------------------------------

Rigidbody::~Rigidbody() {
  if (physics_) physics_->RemoveBody(*this, true);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get(world()).AddBody(*this); }

void Rigidbody::OnDisable() {
  // Not quiet: its colliders pass to the next registered body up the hierarchy, or become static
  // if there is none.
  if (physics_) physics_->RemoveBody(*this, false);
}

void Rigidbody::SetMass(float kg) {
  // Zero is refused too, because AddForce and the step divide by the mass.
  if (!(std::isfinite(kg) && kg > 0)) {
    LogWarning("[Physics] Rigidbody mass of '" + gameObject().name() + "' set to " + std::to_string(kg) +
               ": kept " + std::to_string(mass_));
    return;
  }
  mass_ = kg;
}

void Rigidbody::SetDrag(float perSecond) {
  if (!CheckLength(*this, "Rigidbody drag", perSecond)) return;
  // The step multiplies velocity by 1 / (1 + drag * dt): drag 2 at dt 0.02 keeps about 96% of it.
  drag_ = perSecond;
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (isKinematic_ || !CheckVector(*this, "Rigidbody force", f)) return;
  // Force and Acceleration add up until the next step, which scales them by dt and clears them;
  // the other two change the velocity at once. With mass 2, an Impulse of 10 adds 5 immediately,
  // while a Force of 10 adds 0.1 over a step of 0.02.
  switch (mode) {
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Acceleration: acceleration_ += f; break;
    case ForceMode::Impulse: velocity_ += f / mass_; break;
    case ForceMode::VelocityChange: velocity_ += f; break;
  }
}

void Rigidbody::MovePosition(const Vec3& p) {
  if (!CheckVector(*this, "Rigidbody MovePosition target", p)) return;
  // Held until the next step, so the last call wins. A kinematic body is placed there; a dynamic
  // one adds the offset to its motion and can be stopped by contacts.
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quat& q) {
  moveRotation_ = glm::normalize(q);
  hasMoveRotation_ = true;
}

Vec3 Rigidbody::position() const { return transform().position(); }

}  // namespace engine
