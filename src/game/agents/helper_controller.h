// The helper miners: hired companions that follow the character and dig the blocks near
// them. They never fight and take no damage.
//
//   HelperController   level data, looks, the swing's hit
//   HelperAi           the AI: AiManager with three states (Idle, Move, Miner) and their
//                      Parameter record
//   CheckRoundObj      the surroundings volume that lists the blocks near a helper
//
// A helper is hidden while the helper level is 0 or on game level 1. From its Init on a
// working level it decides every 1.5 s (Idle) whether to walk to the character, to the
// nearest listed block or to stay; it walks pathfinder paths (Move) and swings at the block
// it reached (Miner) until the block is gone. A walk to a block ends within kBlockReach of it
// or at the end of its path, whichever comes first (the path ends as close as the grid
// lets it, and the swing reaches from there). Beyond `max_player_dis` from the character it
// drops whatever it does and walks back (tested every frame).
//
// The helper's template is agents/helper_template.h. Main thread only; the AI runs only
// while the game state is Start.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/pathfinding.h"
#include "engine/physics.h"
#include "game/core/tables/table_records.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class ChangeSkin;
class MiningSensor;

namespace HelperAi {

class AiManager;

enum class StateType { Idle = 0, Move = 1, Miner = 2 };
enum class FlooweState { MineBlock = 0, Player = 1 };

struct Parameter {
  engine::WeakRef<engine::GameObject> self_trans;  // the helper's root
  engine::WeakRef<engine::GameObject> player;      // the character
  engine::WeakRef<engine::Rigidbody> rigidbody;
  engine::WeakRef<engine::GameObject> floow_target;  // a block or the character
  FlooweState flooweState = FlooweState::MineBlock;
  engine::WeakRef<engine::Animator> anim_controller;
  engine::Pathfinder* seeker = nullptr;  // the world's path service (found at Init)
  float speed = 6.0f;                    // units per second
  engine::WeakRef<engine::GameObject> virsul;  // the model; it turns, the root does not
  float max_player_dis = 9.0f;  // beyond this the helper walks back to the character
  float min_player_dis = 2.5f;  // a walk to the character ends this close
};

class State {
 public:
  State(AiManager& manager, Parameter& parameter) : manager(manager), parameter(parameter) {}
  virtual ~State() = default;
  virtual void OnEnter() {}
  virtual void OnUpdate(float dt) = 0;
  virtual void OnExit() {}

 protected:
  AiManager& manager;
  Parameter& parameter;
};

class IdleState final : public State {
 public:
  using State::State;
  static constexpr float kDecideSeconds = 1.5f;
  float wati_time = kDecideSeconds;
  void OnEnter() override;
  void OnUpdate(float dt) override;
};

class MoveState final : public State {
 public:
  using State::State;
  static constexpr float kPathEndSlack = 2.5f;  // a path must end this close to its target
  static constexpr float kBlockReach = 1.3f;    // a walk to a block ends this close
  static constexpr float kWaypointReached = 0.1f;
  std::vector<engine::Vec3> path_points;  // reserved once; refilled by each answer
  float per_second_rotate = 270.f;        // degrees per second
  engine::Quat raw_rotation{1, 0, 0, 0}, lookat_rotation{1, 0, 0, 0};
  float lerp_speed = 0, lerp_tm = 0;
  void OnEnter() override;
  void OnUpdate(float dt) override;
  void OnExit() override;
  // Answer of a path request (first waypoint the start).
  void OnPathComplete(const engine::Path& path);
  // One frame's turn of the model toward `target`: the share dt * per_second_rotate / angle
  // of the way, capped at the look-at rotation. Facing it already (angle 0) snaps, so a
  // frozen frame (dt 0) never divides by zero.
  static engine::Quat TurnToward(const engine::Quat& from, const engine::Quat& to, float dt, float degreesPerSecond);

 private:
  void RequestPath();
  engine::PathRequest request_;
};

class MinerState final : public State {
 public:
  using State::State;
  float hitTimer = 0, miningTimer = 0;
  float miningCooldown = 0.4f, miningDelayAfterAnimation = 0.1f;
  float speedMultiplier = 1, reachMultiplier = 1, strengthMultiplier = 1;
  float rotationSpeed = 180.f;  // degrees per second
  float miningForward = 0.8f;   // cosine below which the model turns to the block
  float miningRadius = 1.3f;
  void OnEnter() override;
  void OnUpdate(float dt) override;

 private:
  void MiningStep(float dt);
};

class AiManager : public engine::Component {
 public:
  static constexpr float kSweepUp = 0.11f;  // the mining sphere is swept this far upward

  State* currentState = nullptr;
  std::array<std::unique_ptr<State>, 3> states;  // by StateType
  Parameter parameter;
  std::vector<engine::WeakRef<engine::GameObject>> side_mineObj_list;  // blocks near the helper
  engine::WeakRef<engine::GameObject> miningPosition;  // centre of the mining sphere
  uint32_t miningLayer = 0;
  engine::WeakRef<MiningSensor> sensor;
  std::vector<engine::RaycastHit> hitInfo;  // the last mining sphere query
  StateType stateType = StateType::Idle;

  // A fresh surroundings list, then Idle.
  void Init();
  void TransitonState(StateType type);
  // The listed live block nearest to the helper (the first listed wins a tie), or null.
  engine::GameObject* getFollowTarget() const;
  float getPlayerDis() const;
  // Drops destroyed and inactive entries (from the end).
  void CheckListObj();
  // Follows the character: floow_target, flooweState and Move.
  void FollowPlayer();

  // The surroundings volume.
  void AddRoundObj(engine::GameObject& obj);
  void RemoveRoundObj(const engine::GameObject& obj);

  engine::Vec3 position() const { return transform().position(); }
  engine::Transform* model() const;

  void Awake() override;
  void Update() override;
};

}  // namespace HelperAi

class HelperController : public engine::Component {
 public:
  engine::WeakRef<engine::GameObject> virsul;          // the model; it turns, the root does not
  engine::WeakRef<engine::GameObject> miningPosition;  // hit height reference
  engine::WeakRef<ChangeSkin> changeSkin;              // model variants by helper level
  engine::WeakRef<HelperAi::AiManager> aiManager;
  engine::WeakRef<MiningSensor> sensor;                // found in the children at Init
  engine::WeakRef<engine::Rigidbody> rigidBody;        // found at Init
  double damage = 0;                                   // mining power of one hit
  float strengthMultiplier = 1;
  engine::WeakRef<engine::GameObject> playerObj;
  bool is_init = false, is_active = false;  // initialised; shown and working

  // Map construction and the first hire: power and looks from the helper level; shown and
  // working on game level 2 and up once hired, hidden otherwise.
  void Init(engine::GameObject* playerObj);
  // A later helper level: power and looks. A helper that may work and has no AI running yet
  // (hired on level 1) starts it; on level 1 it stays hidden.
  void Upgrade(const HelperUpgradeData& data);
  // The swing's hit moment (the model's "Mine" clip event): every block of the last query
  // takes damage x strengthMultiplier, rounded half to even.
  void Mine();
  // Helpers take no damage.
  void beAttack(float atk);

  // The row of the helper table for a level (clamped to the table), or null without one.
  static const HelperUpgradeData* Row(int helper_lv);
  // Whether hired helpers work on the current game level.
  static bool Works();
};

// The surroundings volume: blocks (layer "Block") entering are listed once, leaving unlisted.
class CheckRoundObj : public engine::Component {
 public:
  engine::WeakRef<HelperAi::AiManager> aiManager;
  uint32_t layerMask = 0;  // the block layer, set at creation

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
