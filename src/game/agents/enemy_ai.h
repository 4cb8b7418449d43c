// EnemyAi: an enemy's small state machine (idle, move, attack) and the side volume that
// tells it the character is in reach.
//
//   StateType, MoveTarget   the states and the two destinations of a walk
//   Parameter               what the states share (transforms, animator, speeds, hitInfo)
//   AIState                 OnEnter / OnUpdate / OnExit; IdleState, MoveState, AtkState
//   AiManager               the component: the states by type, the switch, the frame step
//   EnemySideTrigger        the enemy's trigger volume: the character entering starts a fight
//
// Rules the states follow:
//   Idle  waits wait_time (1.5 s), then walks: home when the character is dead or on the
//         bridge (GameData::player_is_bridge), else after the character.
//   Move  asks the level's Pathfinder for a path and follows it at `speed`; a path that ends
//         1.0 or more from its goal is dropped (back to Idle, which retries). Stops when the
//         bridge rule flips, reaches home (1.0) or comes within atk_radius of the character
//         (then Atk). While chasing, every reached waypoint asks for a fresh path.
//   Atk   swings at once on entry, then every 1 s while a live character is in the volume;
//         with none there it idles and walks on at the next frame.
// Nothing runs while the game state is not Start or while the AI is stopped (is_die: dead,
// asleep, or the freeze skill). A state change asked for while stopped is ignored.
//
// Main thread only. The steady frame allocates nothing: paths reuse their buffers.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/pathfinding.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class PlayerCharacterController;

namespace EnemyAi {

enum class StateType { Idle = 0, Move = 1, Atk = 2 };
enum class MoveTarget { Player = 0, Back = 1 };

class AiManager;

struct Parameter {
  engine::WeakRef<engine::GameObject> self_trans;  // the enemy
  engine::WeakRef<engine::GameObject> player;      // the character
  MoveTarget moveTarget = MoveTarget::Player;
  engine::WeakRef<engine::Animator> animator;
  engine::WeakRef<engine::GameObject> virsul;  // the model (turned to face the walk)
  float speed = 6.0f;                          // units per second
  float wait_time = 1.5f;                      // idle time left
  std::vector<engine::WeakRef<engine::GameObject>> hitInfo;  // characters inside the side volume
  float atk_radius = 1.5f;                     // a chase this close turns into an attack
};

class AIState {
 public:
  AIState(AiManager& m, Parameter& p) : manager(m), parameter(p) {}
  virtual ~AIState() = default;
  virtual void OnEnter() = 0;
  virtual void OnUpdate() = 0;
  virtual void OnExit() = 0;

 protected:
  AiManager& manager;
  Parameter& parameter;
};

class IdleState final : public AIState {
 public:
  using AIState::AIState;
  void OnEnter() override;
  void OnUpdate() override;
  void OnExit() override {}
};

class MoveState final : public AIState {
 public:
  using AIState::AIState;
  void OnEnter() override;
  void OnUpdate() override;
  void OnExit() override;

  std::vector<engine::Vec3> path_points;  // waypoints still to walk, the next first
  // The path answer (called by the Pathfinder; public for tests that answer by hand).
  void OnPathComplete(const engine::Path& path);

 private:
  engine::Vec3 Destination() const;
  void RequestPath();
  engine::PathRequest request_;
  size_t next_ = 0;  // index of the next waypoint in path_points
};

class AtkState final : public AIState {
 public:
  using AIState::AIState;
  void OnEnter() override;
  void OnUpdate() override;
  void OnExit() override {}
  float next_atk_time = 1;  // seconds to the next swing
};

class AiManager : public engine::Component {
 public:
  // Distance of a path's end from its goal at which the path is dropped, the reach of home,
  // and the waypoint radius.
  static constexpr float kPathGoalTolerance = 1.0f;
  static constexpr float kHomeReach = 1.0f;
  static constexpr float kWaypointReach = 0.2f;
  static constexpr float kIdleWait = 1.5f;
  static constexpr float kAtkInterval = 1.0f;
  static constexpr size_t kPathCapacity = 512;  // waypoints kept without growing

  AIState* currentState = nullptr;
  Parameter parameter;
  engine::Vec3 begin_pos{0};  // home, taken at Init
  StateType stateType = StateType::Idle;
  float atk = 0;
  bool is_die = true;  // stopped until Init

  // Starts the AI in Idle with the character to chase.
  void Init(engine::GameObject* player, float _atk, float atk_radius);
  void TransitonState(StateType type);
  void Sleep() { is_die = true; }
  void Die() { is_die = true; }
  void Revive();
  // The hit moment: every character in the side volume takes `atk`, last to first.
  void AttackCall();

  // The character is in the side volume (EnemySideTrigger).
  void OnPlayerEnter(engine::GameObject& player);
  void OnPlayerExit(engine::GameObject& player);

  MoveState* move() const { return static_cast<MoveState*>(states_[1].get()); }
  AtkState* attack() const { return static_cast<AtkState*>(states_[2].get()); }

  // The character's controller, or null.
  PlayerCharacterController* character() const;
  // True when the character is dead (or missing).
  bool PlayerDead() const;

  void Update() override;

 private:
  std::array<std::unique_ptr<AIState>, 3> states_;  // by StateType
};

// The enemy's trigger volume: a collider tagged "Player" entering starts the fight.
class EnemySideTrigger : public engine::Component {
 public:
  engine::WeakRef<AiManager> aiManager;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace EnemyAi
}  // namespace game
