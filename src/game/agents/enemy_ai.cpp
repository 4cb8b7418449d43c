// Index: Idle, Move, Atk, AiManager, EnemySideTrigger
#include "game/agents/enemy_ai.h"

#include <cmath>

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/agents/enemy_animator.h"
#include "game/core/game_data.h"
#include "game/player/player_character_controller.h"

namespace game::EnemyAi {
namespace {

using engine::Vec3;
namespace anim = enemy_anim;

// A reference whose animator is gone yields null, which SetMoveSpeed and the states check before
// use.
engine::Animator* AnimatorOf(const Parameter& p) { return p.animator.Get(); }

void SetMoveSpeed(const Parameter& p, float v) {
  if (engine::Animator* a = AnimatorOf(p)) a->SetFloat(anim::kMoveSpeed, v);
}

Vec3 PositionOf(const engine::WeakRef<engine::GameObject>& ref) {
  const engine::GameObject* g = ref.Get();
  return g ? g->transform().position() : Vec3(0);
}

// Turns the enemy about the vertical to look along `dir` (x/z).
void Face(engine::GameObject& self, Vec3 dir) {
  // Height is dropped first, and a direction with almost no x/z length keeps the old heading. Yaw
  // 0 looks along +z: dir (1, 0, 0) gives atan2(1, 0), which is 90 degrees.
  dir.y = 0;
  if (glm::length(dir) < 1e-5f) return;
  const float yaw = std::atan2(dir.x, dir.z) * 57.29578f;
  self.transform().SetEulerAngles(Vec3(0, yaw, 0));
}

bool OnBridge() { return GameData::Instantce().player_is_bridge; }

}  // namespace

// --- Idle ----------------------------------------------------------------------------------

void IdleState::OnEnter() {
  if (engine::Animator* a = AnimatorOf(parameter)) a->Play(anim::kIdel, anim::kBaseLayer);
  SetMoveSpeed(parameter, 0);
  if (parameter.moveTarget == MoveTarget::Back)
    if (engine::GameObject* self = parameter.self_trans.Get()) self->transform().SetLocalEulerAngles(Vec3(0, 180, 0));
  // Replaces the 0 that AtkState leaves when it finds no live target, so with a dead character the
  // full pause runs.
  if (manager.PlayerDead()) parameter.wait_time = AiManager::kIdleWait;
}

void IdleState::OnUpdate() {
  parameter.wait_time -= manager.world().time().deltaTime;
  if (parameter.wait_time > 0) return;
  // Refilled before leaving: MoveState does not touch wait_time, so a dropped path leads to a full
  // 1.5 s pause instead of a new search on the next frame.
  parameter.wait_time = AiManager::kIdleWait;
  parameter.moveTarget = manager.PlayerDead() || OnBridge() ? MoveTarget::Back : MoveTarget::Player;
  manager.TransitonState(StateType::Move);
}

// --- Move ----------------------------------------------------------------------------------

Vec3 MoveState::Destination() const {
  return parameter.moveTarget == MoveTarget::Player ? PositionOf(parameter.player) : manager.begin_pos;
}

// Asks for a path from where the enemy stands to Destination(). A request still open is cancelled
// first, so only the newest answer counts. path_points is left alone, so the old points are walked
// until the answer comes. The callback holds a weak reference, as the manager may be gone by then.
void MoveState::RequestPath() {
  auto* pf = manager.world().GetSystem<engine::Pathfinder>();
  engine::GameObject* self = parameter.self_trans.Get();
  if (!pf || !self) return;
  if (request_) pf->Cancel(request_);
  engine::WeakRef<AiManager> owner(&manager);
  request_ = pf->RequestPath(self->transform().position(), Destination(), [owner](const engine::Path& path) {
    if (AiManager* m = owner.Get()) m->move()->OnPathComplete(path);
  }, engine::WeakRef<engine::Object>(&manager));
}

void MoveState::OnEnter() {
  path_points.clear();
  next_ = 0;
  RequestPath();
}

void MoveState::OnExit() {
  if (request_)
    if (auto* pf = manager.world().GetSystem<engine::Pathfinder>()) pf->Cancel(request_);
  request_ = {};
  path_points.clear();
  next_ = 0;
}

void MoveState::OnPathComplete(const engine::Path& path) {
  request_ = {};
  // An answer that comes after a state change or a stop is ignored; acting on it could pull an
  // attacking enemy back to Idle.
  if (manager.stateType != StateType::Move || manager.is_die) return;
  // The goal is read again here, so a character that has moved 1.0 or more away from the path's
  // end during the search also gets the path dropped. A path of one point has nothing to walk.
  const auto& wp = path.waypoints;
  // The first waypoint is where the search started.
  if (wp.size() >= 2 && glm::distance(wp.back(), Destination()) < AiManager::kPathGoalTolerance) {
    path_points.assign(wp.begin() + 1, wp.end());
    next_ = 0;
    return;
  }
  manager.TransitonState(StateType::Idle);
}

void MoveState::OnUpdate() {
  const bool chasing = parameter.moveTarget == MoveTarget::Player;
  // True in two cases: chasing while the character is on the bridge, or walking home while it is
  // not. Idle then picks the target anew.
  if (OnBridge() == chasing) {
    manager.TransitonState(StateType::Idle);
    return;
  }
  if (next_ >= path_points.size()) return;  // waiting for a path
  engine::GameObject* self = parameter.self_trans.Get();
  if (!self) return;
  Vec3 pos = self->transform().position();
  Vec3 point = path_points[next_];
  point.y = pos.y;
  Vec3 dir = point - pos;
  const float len = glm::length(dir);
  if (len > 1e-5f) dir /= len;
  Face(*self, dir);
  // At 4.2 units per second and a frame of 1/60 s the step is 0.07, well inside the 0.2 waypoint
  // radius, so the enemy does not jump over a point.
  pos += dir * (parameter.speed * manager.world().time().deltaTime);
  self->transform().SetPosition(pos);

  Vec3 goal = Destination();
  goal.y = pos.y;
  const float reach = chasing ? parameter.atk_radius : AiManager::kHomeReach;
  if (glm::distance(pos, goal) < reach) {
    // The switch runs OnExit, which empties path_points and resets next_, so the waypoint code
    // below must not run after it.
    manager.TransitonState(chasing ? StateType::Atk : StateType::Idle);
    return;
  }
  if (glm::distance(pos, point) < AiManager::kWaypointReach) {
    ++next_;
    // The index has already moved on, so the rest of the old path is walked during the new search.
    if (chasing) RequestPath();
  } else {
    SetMoveSpeed(parameter, parameter.speed);
  }
}

// --- Atk -----------------------------------------------------------------------------------

void AtkState::OnEnter() {
  next_atk_time = 0;
  SetMoveSpeed(parameter, 0);
}

void AtkState::OnUpdate() {
  // The countdown runs on through a flinch, so a swing that came due during beattack starts once
  // the animator has left that state.
  next_atk_time -= manager.world().time().deltaTime;
  engine::Animator* a = AnimatorOf(parameter);
  if (a && a->IsInState(anim::kBaseLayer, anim::kBeattack)) return;
  if (next_atk_time > 0) return;
  bool live = false;
  for (const auto& ref : parameter.hitInfo) {
    engine::GameObject* g = ref.Get();
    auto* pcc = g ? g->GetComponent<PlayerCharacterController>() : nullptr;
    if (pcc && !pcc->is_die) live = true;
  }
  if (!live) {
    // No pause after a fight: Idle moves on at its next update, unless its OnEnter refills the
    // wait for a dead character.
    parameter.wait_time = 0;
    manager.TransitonState(StateType::Idle);
    return;
  }
  next_atk_time = AiManager::kAtkInterval;
  if (engine::GameObject* self = parameter.self_trans.Get())
    Face(*self, PositionOf(parameter.player) - self->transform().position());
  // This only starts the clip; the damage belongs to its Atk event. At rate 2 the 1 s clip takes
  // 0.5 s and the hit at 0.55 falls about 0.28 s in, before the next swing is due.
  if (a) {
    a->Play(anim::kAtk, anim::kBaseLayer);
    a->SetFloat(anim::kAtkSpeed, 2);
  }
}

// --- AiManager -----------------------------------------------------------------------------

void AiManager::Init(engine::GameObject* player, float _atk, float atk_radius) {
  atk = _atk;
  parameter.atk_radius = atk_radius;
  parameter.self_trans = &gameObject();
  // The states are made once and keep references to this manager and its parameter; a later Init
  // reuses them.
  if (!states_[0]) {
    states_[0] = std::make_unique<IdleState>(*this, parameter);
    states_[1] = std::make_unique<MoveState>(*this, parameter);
    states_[2] = std::make_unique<AtkState>(*this, parameter);
    // Room for a path across the largest level, so a chase never grows it mid-level.
    move()->path_points.reserve(kPathCapacity);
  }
  // Set before Idle is entered, because its OnEnter asks PlayerDead(), which reads this reference.
  parameter.player = player;
  // A character already inside the volume stays listed: a boss woken with the character
  // beside it would otherwise never swing, as no new entry comes (the volume notes entries
  // while the AI is stopped, and every exit).
  std::erase_if(parameter.hitInfo, [](const auto& r) { return !r.Get(); });
  parameter.hitInfo.reserve(2);
  is_die = false;
  if (currentState) currentState->OnExit();
  stateType = StateType::Idle;
  currentState = states_[0].get();
  currentState->OnEnter();
  begin_pos = transform().position();
  // A level's enemies are set up in one frame: their first waits are spread over 0.75 to
  // 1.5 s by where they stand, so that their path requests do not all fall in one frame.
  const float spread = std::fabs(std::fmod(begin_pos.x * 0.37f + begin_pos.z * 0.61f, 1.f));
  // Written after OnEnter, which may set the full wait. At x 2, z 1 the sum is 1.35, the spread
  // 0.35 and the wait 1.5 * 0.675, about 1.01 s.
  parameter.wait_time = kIdleWait * (0.5f + 0.5f * spread);
}

// The enum value doubles as the index into states_. Asking for the current state again still runs
// its OnExit and OnEnter, which restarts the path search or the swing timer. States call this from
// their own OnUpdate, so they return right after it.
void AiManager::TransitonState(StateType type) {
  if (is_die || !states_[0]) return;
  if (currentState) currentState->OnExit();
  stateType = type;
  currentState = states_[static_cast<size_t>(type)].get();
  currentState->OnEnter();
}

void AiManager::Revive() {
  // Cleared first, since TransitonState ignores requests while is_die is set.
  is_die = false;
  TransitonState(StateType::Idle);
}

// If a hit makes hitInfo shrink, the index may lie past its end, so it is checked against the
// current size each round and no iterator is held.
void AiManager::AttackCall() {
  for (size_t i = parameter.hitInfo.size(); i-- > 0;) {
    if (i >= parameter.hitInfo.size()) continue;
    engine::GameObject* g = parameter.hitInfo[i].Get();
    if (auto* pcc = g ? g->GetComponent<PlayerCharacterController>() : nullptr) pcc->beAttack(atk);
  }
}

// A character is listed once, so one swing hits it once. While the AI is stopped the entry is
// still recorded; only the switch to Atk is ignored.
void AiManager::OnPlayerEnter(engine::GameObject& player) {
  for (const auto& r : parameter.hitInfo)
    if (r.Get() == &player) return TransitonState(StateType::Atk);
  parameter.hitInfo.emplace_back(player);
  TransitonState(StateType::Atk);
}

void AiManager::OnPlayerExit(engine::GameObject& player) {
  std::erase_if(parameter.hitInfo, [&player](const auto& r) { return r.Get() == &player || !r.Get(); });
}

PlayerCharacterController* AiManager::character() const {
  engine::GameObject* p = parameter.player.Get();
  return p ? p->GetComponent<PlayerCharacterController>() : nullptr;
}

bool AiManager::PlayerDead() const {
  const PlayerCharacterController* c = character();
  return !c || c->is_die;
}

void AiManager::Update() {
  if (GameData::Instantce().gmaeState != GmaeState::Start || is_die || !currentState) return;
  currentState->OnUpdate();
}

// --- EnemySideTrigger ----------------------------------------------------------------------

void EnemySideTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (AiManager* m = aiManager.Get()) m->OnPlayerEnter(other.gameObject());
}

void EnemySideTrigger::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (AiManager* m = aiManager.Get()) m->OnPlayerExit(other.gameObject());
}

}  // namespace game::EnemyAi
