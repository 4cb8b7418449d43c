// Index:
//   HelperController   Init, Upgrade, Mine, beAttack, table rows
//   AiManager          set-up, transitions, the surroundings list, the leash
//   IdleState / MoveState / MinerState
//   CheckRoundObj
#include "game/agents/helper_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/rigidbody.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/mining/miner.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_sensor.h"
#include "game/mining/mining_templates.h"
#include "game/player/change_skin.h"
#include "game/player/player_controller.h"

namespace game {

namespace {

// In degrees. A remaining turn smaller than this counts as facing already, which keeps the
// division by the angle in TurnToward away from zero.
constexpr float kHelperTurnEpsilon = 1e-3f;

// A block marked for destruction or hidden through a parent counts as gone at once. The lists keep
// weak handles that may be stale, so a listed block is tested here before it is used as a target.
bool HelperLive(const engine::GameObject* g) { return g && g->activeInHierarchy() && !g->destroyPending(); }

// Distance on the ground plane only; the height difference does not count.
float HelperFlat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Direction on the ground plane with length 1. Points that lie above each other give the zero
// vector instead of a division by zero, so callers that turn something test for zero first.
engine::Vec3 HelperFlatUnit(const engine::Vec3& v) {
  const engine::Vec3 f(v.x, 0, v.z);
  const float len = glm::length(f);
  return len > 1e-6f ? f / len : engine::Vec3(0);
}

// Only x and z are cleared; the vertical speed is kept as it was.
void HelperStopHorizontal(engine::Rigidbody* rb) {
  if (!rb) return;
  const engine::Vec3 v = rb->velocity();
  rb->SetVelocity(engine::Vec3(0, v.y, 0));
}

void HelperSetMoveSpeed(const HelperAi::Parameter& p, float value) {
  if (engine::Animator* a = p.anim_controller.Get()) a->SetFloat("moveSpeed", value);
}

// Turns `model` about the vertical so that it faces `point` (at the model's own height).
void HelperFace(engine::Transform& model, const engine::Vec3& point) {
  const engine::Vec3 dir = HelperFlatUnit(point - model.position());
  if (dir != engine::Vec3(0)) model.SetRotation(engine::LookRotation(dir));
}

}  // namespace

// --- HelperController -------------------------------------------------------------------------

const HelperUpgradeData* HelperController::Row(int helper_lv) {
  const DataManager* dm = DataManager::Instance.Get();
  // The empty test has to precede the clamp: with no rows the upper bound would be -1, below the
  // lower bound 0, which std::clamp does not allow. With 6 rows, level 9 gives row 5 and level 0
  // gives row 0.
  if (!dm || !dm->helperUpgrade || dm->helperUpgrade->upgradeDatas.empty()) return nullptr;
  const auto& rows = dm->helperUpgrade->upgradeDatas;
  return &rows[static_cast<size_t>(std::clamp(helper_lv, 0, static_cast<int>(rows.size()) - 1))];
}

bool HelperController::Works() {
  const GameData& data = GameData::Instantce();
  return data.helper_lv > 0 && data.level >= 2;
}

// Power, handles and looks are set even when the helper may not work yet. Upgrade relies on this:
// it starts the AI later with the playerObj stored here.
void HelperController::Init(engine::GameObject* player) {
  playerObj = player;
  const int lv = GameData::Instantce().helper_lv;
  if (const HelperUpgradeData* row = Row(lv)) damage = row->attributeData.power;
  if (!rigidBody.Get())
    if (auto* rb = gameObject().GetComponent<engine::Rigidbody>()) rigidBody = rb;
  if (!sensor.Get())
    if (auto* s = gameObject().GetComponentInChildren<MiningSensor>(true)) sensor = s;
  is_init = true;
  if (ChangeSkin* skin = changeSkin.Get()) skin->UpdateSkin(PlayerController::Instantce().getHelperIndex(lv));
  if (!Works()) {
    is_active = false;
    gameObject().SetActive(false);
    return;
  }
  is_active = true;
  gameObject().SetActive(true);
  // The AI enters Idle through the state objects its Awake creates. Without them currentState
  // stays null and its Update does nothing.
  if (HelperAi::AiManager* ai = aiManager.Get()) {
    ai->parameter.player = player;
    ai->Init();
  }
}

void HelperController::Upgrade(const HelperUpgradeData& data) {
  damage = data.attributeData.power;
  if (ChangeSkin* skin = changeSkin.Get())
    skin->UpdateSkin(PlayerController::Instantce().getHelperIndex(GameData::Instantce().helper_lv));
  // Shown only where helpers work; one hired where they do not gets its AI the first time
  // it may work, instead of being shown with no state.
  if (!Works()) return;
  gameObject().SetActive(true);
  // A helper already at work keeps its state, target and list; only power and looks change under
  // it.
  if (is_active) return;
  is_active = true;
  if (HelperAi::AiManager* ai = aiManager.Get()) {
    // A helper that Init left hidden never got its player, because Init returns before passing it
    // on.
    if (!ai->parameter.player.Get()) ai->parameter.player = playerObj;
    ai->Init();
  }
}

// Works on the hits that MinerState::MiningStep stored with the swing and does no query of its
// own. The model first snaps to the first hit, then each block found takes the same amount,
// rounded once before the loop.
void HelperController::Mine() {
  HelperAi::AiManager* ai = aiManager.Get();
  if (!ai) return;
  const auto& hits = ai->hitInfo;
  engine::Transform* model = ai->model();
  if (!hits.empty() && model && hits.front().collider)
    HelperFace(*model, hits.front().collider->transform().position());
  const engine::Vec3 me = transform().position();
  const engine::GameObject* mp = miningPosition.Get();
  const float y = mp ? mp->transform().position().y : me.y;
  const double hit = Miner::RoundDamage(damage, strengthMultiplier);
  for (const engine::RaycastHit& h : hits) {
    if (!h.collider) continue;
    MiningBlock* b = h.collider->gameObject().GetComponent<MiningBlock>();
    if (!b) continue;
    const engine::Vec3 bp = b->transform().position();
    const engine::Vec3 n = HelperFlatUnit(me - bp);
    // The hit point lies one unit from the block's centre toward the helper, at the height of the
    // mining anchor. With the block at x 4 and the helper at x 0 on the same z, n is (-1, 0, 0)
    // and the point has x 3.
    b->GetHit(hit, engine::Vec3(bp.x + n.x, y, bp.z + n.z), n);
  }
  // The hits may have finished off blocks, so the list is pruned before the next target is chosen.
  ai->CheckListObj();
}

void HelperController::beAttack(float) {
  if (is_active) engine::Log("雇佣者被攻击。。。。");
}

// --- AiManager ------------------------------------------------------------------------------

namespace HelperAi {

// The array is indexed by StateType, so each state must sit at its own enum value. The states hold
// references to this manager and its parameter, and are reused for every transition, so their
// timers carry over from one visit to the next.
void AiManager::Awake() {
  states[static_cast<int>(StateType::Idle)] = std::make_unique<IdleState>(*this, parameter);
  states[static_cast<int>(StateType::Move)] = std::make_unique<MoveState>(*this, parameter);
  states[static_cast<int>(StateType::Miner)] = std::make_unique<MinerState>(*this, parameter);
  if (!parameter.self_trans.Get()) parameter.self_trans = gameObject();
  if (!miningLayer) miningLayer = 1u << EnsureBlockLayer();
  hitInfo.reserve(16);
}

void AiManager::Init() {
  side_mineObj_list.clear();
  side_mineObj_list.reserve(32);
  if (!parameter.seeker) parameter.seeker = world().GetSystem<engine::Pathfinder>();
  // Through the current state's exit, so a walk of the last level drops its path request.
  TransitonState(StateType::Idle);
}

// The order matters: the old state exits first, then currentState changes, then the new state
// enters. Callers set floow_target and flooweState before this call, because MoveState::OnEnter
// requests its path from them at once.
void AiManager::TransitonState(StateType type) {
  if (currentState) currentState->OnExit();
  stateType = type;
  // A walk to the character ends with its target dropped. A block stays as the target, since
  // MinerState watches it to know when the digging is over.
  if (type != StateType::Move && parameter.floow_target.Get() == parameter.player.Get()) parameter.floow_target = nullptr;
  currentState = states[static_cast<int>(type)].get();
  if (currentState) currentState->OnEnter();
}

engine::Transform* AiManager::model() const {
  engine::GameObject* v = parameter.virsul.Get();
  return v ? &v->transform() : nullptr;
}

// Without a character the distance is 0, so neither the leash nor the idle decision starts a walk.
float AiManager::getPlayerDis() const {
  const engine::GameObject* p = parameter.player.Get();
  return p ? glm::distance(p->transform().position(), position()) : 0.f;
}

engine::GameObject* AiManager::getFollowTarget() const {
  engine::GameObject* best = nullptr;
  float bestDistance = 0;
  const engine::Vec3 me = position();
  // Stale entries are skipped here and left in the list; CheckListObj is what removes them.
  for (const auto& ref : side_mineObj_list) {
    engine::GameObject* g = ref.Get();
    if (!HelperLive(g)) continue;
    const float d = glm::distance(g->transform().position(), me);
    if (!best || d < bestDistance) best = g, bestDistance = d;
  }
  return best;
}

void AiManager::CheckListObj() {
  // Going backwards, an erase shifts only entries already checked. For a live, a dead and a live
  // entry, index 2 is kept, index 1 is erased and index 0 is still the first one.
  for (size_t i = side_mineObj_list.size(); i-- > 0;)
    if (!HelperLive(side_mineObj_list[i].Get())) side_mineObj_list.erase(side_mineObj_list.begin() + static_cast<long>(i));
}

void AiManager::FollowPlayer() {
  parameter.floow_target = parameter.player;
  parameter.flooweState = FlooweState::Player;
  TransitonState(StateType::Move);
}

void AiManager::AddRoundObj(engine::GameObject& obj) {
  // Listing an object once matters because RemoveRoundObj erases only the first match; a second
  // entry would remain after the block has left.
  for (const auto& ref : side_mineObj_list)
    if (ref.Get() == &obj) return;
  side_mineObj_list.emplace_back(obj);
}

void AiManager::RemoveRoundObj(const engine::GameObject& obj) {
  for (size_t i = 0; i < side_mineObj_list.size(); ++i)
    if (side_mineObj_list[i].Get() == &obj) {
      side_mineObj_list.erase(side_mineObj_list.begin() + static_cast<long>(i));
      return;
    }
}

void AiManager::Update() {
  if (GameData::Instantce().gmaeState != GmaeState::Start || !currentState) return;
  currentState->OnUpdate(world().time().deltaTime);
  // Tested after the state has moved the helper, so it sees this frame's position. The flooweState
  // test keeps a walk already heading for the character from being restarted, with a new path
  // request, on every frame.
  if (getPlayerDis() > parameter.max_player_dis && parameter.flooweState != FlooweState::Player) FollowPlayer();
}

// --- Idle -----------------------------------------------------------------------------------

void IdleState::OnEnter() {
  HelperSetMoveSpeed(parameter, 0);
  HelperStopHorizontal(parameter.rigidbody.Get());
  // Zero rather than kDecideSeconds, so the first update after entering decides at once; only
  // later decisions wait the full interval.
  wati_time = 0;
}

void IdleState::OnUpdate(float dt) {
  wati_time -= dt;
  if (wati_time > 0) return;
  wati_time = kDecideSeconds;
  const float d = manager.getPlayerDis();
  // The leash comes before blocks, and blocks before closing up. With the default distances, 10
  // units away means walking back even with a block listed; 5 units away means the block if there
  // is one, else the character; 2 units away with no block means staying.
  if (d > parameter.max_player_dis) return manager.FollowPlayer();
  if (engine::GameObject* block = manager.getFollowTarget()) {
    parameter.floow_target = block;
    parameter.flooweState = FlooweState::MineBlock;
    return manager.TransitonState(StateType::Move);
  }
  if (d > parameter.min_player_dis) manager.FollowPlayer();
}

// --- Move -----------------------------------------------------------------------------------

engine::Quat MoveState::TurnToward(const engine::Quat& from, const engine::Quat& to, float dt, float degreesPerSecond) {
  // q and -q are the same rotation, hence the absolute value; the cap at 1 keeps rounding errors
  // out of acos, which would give NaN.
  const float cosHalf = std::min(1.f, std::abs(glm::dot(from, to)));
  const float angle = 2.f * std::acos(cosHalf) * engine::kRad2Deg;
  if (angle < kHelperTurnEpsilon) return to;
  // With 90 degrees to go, 270 degrees per second and dt 0.02, the step is 5.4 degrees, a share of
  // 0.06. Clamping the share to 1 stops the turn at the target instead of passing it.
  return glm::slerp(from, to, engine::Clamp01(dt * degreesPerSecond / angle));
}

void MoveState::OnEnter() {
  path_points.clear();
  path_points.reserve(64);
  RequestPath();
}

void MoveState::OnExit() {
  // Without this a late answer could arrive for a walk that has ended.
  if (parameter.seeker) parameter.seeker->Cancel(request_);
  path_points.clear();
}

void MoveState::RequestPath() {
  const engine::GameObject* target = parameter.floow_target.Get();
  if (!parameter.seeker || !target) return;
  // One request at a time: a newer one replaces the one still pending.
  parameter.seeker->Cancel(request_);
  MoveState* self = this;
  // The manager owns this state: its handle drops the answer once the helper is gone.
  request_ = parameter.seeker->RequestPath(
      manager.position(), target->transform().position(), [self](const engine::Path& p) { self->OnPathComplete(p); },
      engine::WeakRef<engine::Object>(&manager));
}

void MoveState::OnPathComplete(const engine::Path& path) {
  // The request is answered, so the handle is cleared before a transition below can run OnExit,
  // which cancels whatever it holds.
  request_ = {};
  if (manager.currentState != this) return;  // an answer for a walk already given up
  path_points.clear();
  const engine::GameObject* target = parameter.floow_target.Get();
  // Two waypoints are the least that leaves one to walk to once the start is dropped. A path that
  // ends 3 units from its target on the ground plane is over the slack of 2.5 and is refused,
  // which sends the helper back to Idle.
  if (path.waypoints.size() >= 2 && target &&
      HelperFlat(path.waypoints.back(), target->transform().position()) <= kPathEndSlack) {
    path_points.assign(path.waypoints.begin() + 1, path.waypoints.end());
    return;
  }
  manager.TransitonState(StateType::Idle);
}

void MoveState::OnUpdate(float dt) {
  engine::GameObject* target = parameter.floow_target.Get();
  // Until the first answer arrives there is nothing to walk along, and the helper stands still.
  if (!target || path_points.empty()) return;
  engine::Transform& root = manager.transform();
  const engine::Vec3 me = root.position();
  engine::Vec3 p = path_points.front();
  // Waypoints are taken at the root's own height, so the walk stays level and the arrival test
  // below measures only the ground distance.
  p.y = me.y;
  const engine::Vec3 dir = HelperFlatUnit(p - me);

  if (engine::Transform* model = manager.model(); model && dir != engine::Vec3(0)) {
    raw_rotation = model->rotation();
    lookat_rotation = engine::LookRotation(dir);
    model->SetRotation(TurnToward(raw_rotation, lookat_rotation, dt, per_second_rotate));
  }
  // The root heads straight for the waypoint whichever way the model faces, so a slow turn does
  // not bend or delay the walk.
  root.SetPosition(me + dir * parameter.speed * dt);
  HelperSetMoveSpeed(parameter, parameter.speed);

  const engine::Vec3 now = root.position();
  const engine::Vec3 tp = target->transform().position();
  if (parameter.flooweState == FlooweState::Player) {
    // Each transition returns at once: OnExit has emptied path_points, which the code below reads.
    if (glm::distance(now, tp) < parameter.min_player_dis) return manager.TransitonState(StateType::Idle);
  } else if (glm::distance(now, tp) <= kBlockReach) {
    if (engine::Transform* model = manager.model()) HelperFace(*model, tp);
    return manager.TransitonState(StateType::Miner);
  }
  if (glm::distance(now, p) < kWaypointReached) {
    path_points.erase(path_points.begin());
    // The grid's nearest free node to a block can lie farther than kBlockReach from it;
    // the path's end is as close as the helper gets, and the swing reaches from there.
    if (path_points.empty() && parameter.flooweState == FlooweState::MineBlock) {
      if (engine::Transform* model = manager.model()) HelperFace(*model, tp);
      return manager.TransitonState(StateType::Miner);
    }
    // The target may have moved, so each waypoint reached asks for a fresh path. The rest of the
    // old one is walked until the answer replaces it.
    RequestPath();
  }
}

// --- Miner ----------------------------------------------------------------------------------

void MinerState::OnEnter() {
  HelperSetMoveSpeed(parameter, 0);
  HelperStopHorizontal(parameter.rigidbody.Get());
}

void MinerState::OnUpdate(float dt) {
  MiningStep(dt);
  if (manager.currentState != this) return;
  // The end depends on the block walked to, while MiningStep picks what to swing at through the
  // sensor, so the two can be different blocks.
  if (!HelperLive(parameter.floow_target.Get())) manager.TransitonState(StateType::Idle);
}

void MinerState::MiningStep(float dt) {
  // The two timers run one after the other, as this return holds up the cooldown. With the
  // defaults, swings are at least 0.1 + 0.4 = 0.5 seconds apart; a speedMultiplier of 2 halves
  // only the cooldown, giving 0.3.
  if (hitTimer > 0) {
    hitTimer = std::max(0.f, hitTimer - dt);
    return;
  }
  engine::Transform* model = manager.model();
  const engine::Transform& self = model ? *model : manager.transform();
  MiningBlock* block = nullptr;
  try {
    // An exception from the sensor is logged and treated as no block in reach, so the AI goes on
    // with the next frame.
    if (MiningSensor* s = manager.sensor.Get()) block = s->GetClosestBlock(manager.position(), self.forward());
  } catch (const std::exception& e) {
    engine::LogError(std::string("GetClosestBlock") + e.what());
    block = nullptr;
  }
  if (!block) return;
  const engine::Vec3 to = HelperFlatUnit(block->transform().position() - self.position());
  // A cosine of 0.8 is about 37 degrees, so the model turns only when the block is farther off
  // than that. The swing below does not wait for the turn.
  if (model && glm::dot(HelperFlatUnit(self.forward()), to) < miningForward) {
    // A block exactly behind gives a dot product of 0, which counts as the right side, so the
    // model still picks a direction.
    const float side = glm::dot(HelperFlatUnit(self.right()), to) >= 0 ? 1.f : -1.f;
    model->Rotate(engine::Vec3(0, side * rotationSpeed * dt, 0), engine::Space::World);
  }
  if (miningTimer > 0) {
    miningTimer -= dt;
    return;
  }
  miningTimer = miningCooldown / speedMultiplier;
  const engine::GameObject* mp = manager.miningPosition.Get();
  // The hits are stored before the animation is triggered, because the clip's event calls
  // HelperController::Mine, which reads them from hitInfo.
  engine::PhysicsWorld::Get(manager.world())
      .SphereCastAll(mp ? mp->transform().position() : manager.position(), miningRadius * reachMultiplier,
                     engine::Vec3(0, 1, 0), AiManager::kSweepUp, manager.miningLayer, manager.hitInfo,
                     engine::QueryTriggers::Ignore);
  if (engine::Animator* a = parameter.anim_controller.Get()) a->SetTrigger("mine");
  hitTimer = miningDelayAfterAnimation;
}

}  // namespace HelperAi

// --- CheckRoundObj ----------------------------------------------------------------------------

void CheckRoundObj::Awake() { layerMask = 1u << EnsureBlockLayer(); }

void CheckRoundObj::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& g = other.gameObject();
  // The layer number selects one bit of the mask, so objects on other layers never reach the list.
  if (!(layerMask & (1u << g.layer()))) return;
  if (HelperAi::AiManager* ai = aiManager.Get()) ai->AddRoundObj(g);
}

void CheckRoundObj::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& g = other.gameObject();
  if (!(layerMask & (1u << g.layer()))) return;
  if (HelperAi::AiManager* ai = aiManager.Get()) ai->RemoveRoundObj(g);
}

}  // namespace game
