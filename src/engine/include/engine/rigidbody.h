// Rigidbody: makes an object (and the colliders on it and below it) move in the collision
// world (see engine/physics.h).
//
//   ForceMode             how AddForce is applied
//   RigidbodyConstraints  axes frozen against the simulation
//   Rigidbody             kinematic or dynamic body
//
// Dynamic bodies integrate gravity, forces and their velocity each fixed step and are pushed
// out of solid colliders along the shortest way; the part of the velocity going into a
// contact is removed, so they slide along walls and come to rest on the ground. There is no
// rotation from contacts and no friction (use drag). Kinematic bodies go where the game puts
// them (MovePosition, or setting the transform) and are never pushed; their colliders take
// part in trigger pairs, and dynamic bodies are pushed out of their solid ones. Two dynamic
// bodies that overlap each take half of the push.
// The transform is the body's state: the game may set it at any time (a teleport).
// Main thread only; safe to call from trigger callbacks.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode : uint8_t {
  Force,           // newtons: mass-scaled, spread over the next fixed step
  Acceleration,    // units/s^2 over the next fixed step, mass ignored
  Impulse,         // newton-seconds: velocity += impulse / mass, at once
  VelocityChange,  // units/s: velocity += value, at once, mass ignored
};

enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 0,
  kFreezePositionY = 1 << 1,
  kFreezePositionZ = 1 << 2,
  kFreezeRotationX = 1 << 3,
  kFreezeRotationY = 1 << 4,
  kFreezeRotationZ = 1 << 5,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  // Kinematic: moved by the game only. Default false (dynamic).
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool on) { isKinematic_ = on; }
  // Gravity acts on dynamic bodies only. Default true.
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on) { useGravity_ = on; }
  // Kilograms, > 0 (default 1); other values are refused with a logged message.
  float mass() const { return mass_; }
  void SetMass(float kg);
  // Linear damping per second, >= 0 (default 0).
  float drag() const { return drag_; }
  void SetDrag(float perSecond);

  // Units per second, world space. Integrated only while dynamic; kept while kinematic.
  const Vec3& velocity() const { return velocity_; }
  void SetVelocity(const Vec3& v) { velocity_ = v; }
  // Radians per second about the world axes; integrated only while dynamic.
  const Vec3& angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const Vec3& w) { angularVelocity_ = w; }
  // A mask of RigidbodyConstraints. Frozen position axes keep their coordinate (velocity
  // and contact pushes along them are dropped); frozen rotation axes do not spin.
  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t mask) { constraints_ = mask; }

  // Ignored (with no message) on kinematic bodies, like the velocity they do not integrate.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // The body goes to this world position at the next fixed step: a kinematic body is placed
  // there, a dynamic body moves there and is then pushed out of what it overlaps.
  void MovePosition(const Vec3& worldPosition);
  // The body takes this world rotation at the next fixed step.
  void MoveRotation(const Quat& worldRotation);

  Vec3 position() const;
  // The last fixed step pushed this dynamic body out of something below it (a contact
  // normal within 45 degrees of up); groundNormal() is that contact's normal.
  bool isGrounded() const { return grounded_; }
  const Vec3& groundNormal() const { return groundNormal_; }
  // True while registered with a collision world.
  bool inWorld() const { return physics_ != nullptr; }

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  uint32_t slot_ = ~0u;             // index in the world's body list
  std::vector<uint32_t> proxies_;   // the colliders it moves (kept across pool reuse)
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool grounded_ = false;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  float mass_ = 1;
  float drag_ = 0;
  uint32_t constraints_ = kFreezeNone;
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
  Vec3 force_{0};          // accumulated for the next step (newtons)
  Vec3 acceleration_{0};   // accumulated for the next step
  Vec3 movePosition_{0};
  Quat moveRotation_{1, 0, 0, 0};
  Vec3 groundNormal_{0, 1, 0};
};

}  // namespace engine
