// The collision world: named layers, queries, and the fixed-step simulation of bodies and
// trigger pairs. The components are in engine/collider.h and engine/rigidbody.h.
//
//   LayerMask      layer names <-> indices 0..31, and masks
//   QueryTriggers  whether a query reports trigger colliders
//   RaycastHit     one hit of a cast
//   PhysicsWorld   the WorldSystem: stepping, queries, layer collision matrix
//
// Each fixed step (after every FixedUpdate):
//   1. colliders added or changed since the last step are re-read, and a slice of the
//      static colliders is checked for moves (see collider.h);
//   2. bodies move: kinematic ones first, to their MovePosition/MoveRotation targets; then
//      dynamic ones by gravity, forces and velocity, and out of solid colliders (see
//      rigidbody.h);
//   3. trigger pairs are recomputed around every collider that moved or changed (a pair of
//      two colliders that did neither stands as it was);
//   4. the pairs that ended get OnTriggerExit, then the new ones OnTriggerEnter.
//
// Trigger pairs. Two colliders form a pair while they overlap (touching is not enough), at
// least one is a trigger, at least one has an attached Rigidbody (kinematic or dynamic),
// they are not moved by the same body, and their layers collide (IgnoreLayerCollision).
// Static colliders never pair with each other. A pair enters once and exits once: on
// separation, when it stops qualifying (trigger flag, body or layer changed: at the next
// step), and at once when either collider leaves the world (disabled, its object
// deactivated or destroyed). Enter and exit go to every active and enabled component of
// each collider's own object, with the other collider as argument (a collider on a child
// of its body reports on the child). Pairs are per collider: an object with two colliders
// in one trigger enters twice.
//
// Changes during callbacks. The world is walked from copies and handles: a callback may
// destroy, deactivate, move or add objects and colliders, change bodies and run queries.
// When a collider leaves during the delivery, its pairs that had entered exit later in the
// same delivery, and its pairs whose enter was still queued are dropped unheard (no enter,
// no exit); new colliders pair from the next step. Exits raised outside a step (a collider
// disabled in Update, an object destroyed at the end of the frame) are delivered at once,
// while the collider still exists.
//
// Queries see the colliders as of the last step (a body the game moved since is found
// where the step left it), plus colliders added or changed through their setters since
// (re-read before the query). Results are ordered by distance, then by collider id, so
// they are the same in every run. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/collider.h"
#include "engine/math.h"
#include "engine/rigidbody.h"
#include "engine/world.h"

namespace engine {

// The layer table is process-wide (layers are names the whole game agrees on). Layer 0 is
// "Default"; the game names the others once at start-up.
class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr uint32_t kAll = 0xffffffffu;

  // -1 for a name that is not defined.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed or out-of-range layer.
  static std::string_view LayerToName(int layer);
  // The mask of the named layers; an unknown name is logged and left out.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  // Names a layer. Naming it again the same way is fine; a name already used by another
  // layer, a layer already named otherwise, an empty name or an index outside 0..31 is
  // logged and refused (false).
  static bool DefineLayer(int layer, std::string_view name);
};

enum class QueryTriggers : uint8_t { Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0};    // on the collider; the cast origin for a hit at distance 0
  Vec3 normal{0};   // the collider's surface normal, facing the cast; -direction at distance 0
  float distance = 0;  // travel along the direction to first contact; 0 when already touching
};

class PhysicsWorld final : public WorldSystem {
 public:
  // cellSize: edge of the spatial hash's cells in units. The cells are offset by
  // cellOffset so that unit blocks centred on integer coordinates sit in one cell each.
  explicit PhysicsWorld(float cellSize = 2.f, float cellOffset = 0.5f);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's collision world, added on first use. Colliders and bodies call this, so a
  // game that adds the system itself must do so before the first collider is enabled.
  static PhysicsWorld& Get(World& world);

  // --- settings ---
  const Vec3& gravity() const;
  void SetGravity(const Vec3& g);  // default (0, -9.81, 0)
  // Whether colliders on layers a and b form trigger pairs and push each other (queries
  // are not affected: they take a mask). Out-of-range layers are logged and ignored.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  // Static colliders checked for moves per fixed step (default 2048; 0 turns it off).
  // Each check is one cache miss into the object: the budget bounds the step's cost.
  void SetStaticCheckBudget(size_t perStep);
  // Re-reads every static collider now (costs all of them: for after a bulk move).
  void SyncTransforms();
  // Re-reads the colliders marked changed since the last step, as any query does first.
  // The front ends call it before a frame's input, so a query made then (the bot's) finds
  // nothing left to re-read and a run with the bot replays the same without it.
  void FlushChanges();

  // --- queries (main thread; allowed in callbacks) ---
  // Colliders on layerMask overlapping the sphere, nearest surface first. `out` is cleared
  // and filled; returns the count.
  size_t OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                       QueryTriggers triggers = QueryTriggers::Collide);
  // The same into a caller-owned buffer: writes the first out.size() and returns how many
  // were written.
  size_t OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::span<Collider*> out,
                       QueryTriggers triggers = QueryTriggers::Collide);
  bool CheckSphere(const Vec3& center, float radius, uint32_t layerMask,
                   QueryTriggers triggers = QueryTriggers::Collide);
  // Oriented box (half extents, world rotation); ordered by distance from the box centre.
  size_t OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t layerMask,
                    std::vector<Collider*>& out, QueryTriggers triggers = QueryTriggers::Collide);
  bool CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t layerMask,
                QueryTriggers triggers = QueryTriggers::Collide);
  // Every collider met by a sphere moving from origin along direction (need not be unit)
  // up to maxDistance; colliders the sphere overlaps at the start are hits at distance 0.
  // `hits` is cleared and filled, nearest first; returns the count. A zero direction
  // reports the starting overlaps only.
  size_t SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                       uint32_t layerMask, std::vector<RaycastHit>& hits,
                       QueryTriggers triggers = QueryTriggers::Collide);
  // The nearest hit of the same cast.
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, uint32_t layerMask,
                  RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Collide);
  // A cast of radius 0.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
               QueryTriggers triggers = QueryTriggers::Collide);

  // --- state (tests, tools) ---
  size_t colliderCount() const;
  size_t bodyCount() const;
  size_t triggerPairCount() const;
  // Wall time of the parts of the last fixed step, in seconds (for profiling overlays and
  // benchmarks): re-reading changed and moved static colliders, moving bodies, finding
  // trigger pairs, delivering their callbacks.
  struct StepTimings {
    double prepare = 0, bodies = 0, pairs = 0, deliver = 0;
  };
  const StepTimings& lastStepTimings() const;

  // --- WorldSystem ---
  void FixedStep(float dt) override;

  struct Impl;

 private:
  friend class Collider;
  friend class Rigidbody;
  // The components' side (see collider.h / rigidbody.h). quiet: world teardown, no callbacks.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c, bool quiet);
  void ColliderChanged(Collider& c);
  void SyncCollider(Collider& c);
  ColliderBounds BoundsOf(const Collider& c) const;
  Rigidbody* BodyOf(const Collider& c) const;
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb, bool quiet);
  // The step's parts (physics_world.cpp).
  void Attach(uint32_t proxy, Rigidbody* body);
  void Detach(uint32_t proxy);
  void DropPairs(uint32_t proxy, bool quiet);
  void SyncBody(Rigidbody& rb);
  void MoveBodies(float dt);
  void ResolveMotion(Rigidbody& rb, Vec3& pos, const Vec3& delta, Vec3& velocity);
  void UpdatePairs();
  void Deliver();

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
