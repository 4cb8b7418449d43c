// The mining loop: gate, targeting, cadence and the sphere query in Update; the impact in
// Mine; the backpack side (collection, flight, stack).
#include "game/mining/miner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/util.h"
#include "game/map/map_controller.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/generic_tasks.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_model.h"
#include "game/mining/object_pool.h"
#include "game/mining/save_system.h"
#include "game/mining/mining_sensor.h"
#include "game/player/player_character_controller.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/skills/skill_controller.h"
#include "game/skills/skill_triggers.h"
#include "game/ui/popup_controller.h"
#include "game/ui/sound_manager.h"

namespace game {

namespace {
constexpr float kSweepUp = 0.11f;         // the sphere query is swept this far upwards
constexpr float kBalloonSwings = 8.f;     // a block needing this many swings or more is "too hard"
constexpr int kGuideBalloonStep = 3;      // the tutorial step that asks for the pick upgrade
constexpr float kDevSphereRadius = 5.f;   // F3: mine everything around
constexpr double kDevSelfDamage = 9999;   // F5
constexpr int kDevReachSeconds = 30;      // F8
constexpr float kReachDevMultiplier = 2;
constexpr float kFlyLockRise = 3.f;       // ore paid into a lock starts this far above the miner
constexpr float kFlyLockSeconds = 0.5f;
constexpr size_t kOreKindsReserved = 128;  // sixteen "OreNN," ids with room to spare
constexpr float kCollectByNameDelay = 1.3f;

engine::Vec3 Unit(const engine::Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : engine::Vec3(0);
}
}  // namespace

Miner* Miner::Instance(engine::World& world) {
  if (Miner* m = instance_.Get()) return m;
  Miner* found = world.FindObjectOfType<Miner>(true);
  instance_ = found;
  return found;
}

void Miner::Awake() {
  if (!instance_.Get()) instance_ = this;
  if (!controller.Get()) controller = gameObject().GetComponent<PlayerCharacterController>();
  if (!sensor.Get()) sensor = gameObject().GetComponentInChildren<MiningSensor>(true);
  hitInfo.reserve(32);
  qlyj_block_list.reserve(QLYJ_Collider::kCapacity);
  if (engine::GameObject* a = Arrow_3d.Get()) a->SetActive(false);
  if (engine::GameObject* b = upgradeBalloon.Get()) b->SetActive(false);
  if (engine::GameObject* m = oreMagnet.Get()) m->SetActive(false);
  // A new miner has no buff running: flags a miner of an earlier scene left on go off.
  MiningModel::Instantce().DoubleOres = false;
  MiningModel::Instantce().AutoCollect = false;
  engine::WeakRef<Miner> self(this);
  collectedSubscription_ = CollectableOre::OnBlockCollected.Subscribe([self](CollectableOre& ore) {
    if (Miner* m = self.Get()) m->CollectBlock(ore);
  });
  flyLockSubscription_ = PlayerController::Instantce().OreFlyLockAction.Subscribe(
      [self](const std::string& ore, engine::Transform* target, std::function<void()> done) {
        if (Miner* m = self.Get()) m->_OreFlyLockAction(ore, target, std::move(done));
      });
}

void Miner::OnDestroy() {
  collectedSubscription_.Reset();
  flyLockSubscription_.Reset();
}

void Miner::Start() {
  typeOfMinedOres = SaveSystem::GetString("TypesOfOresMined", "");
  // Room for every kind's id up front, so the first ore of a new kind allocates nothing.
  typeOfMinedOres.reserve(kOreKindsReserved);
  const std::string mined = SaveSystem::GetString("OresMined", "");
  if (!mined.empty()) {
    std::vector<std::string> tokens;
    std::string cur;
    for (char ch : mined) {
      if (ch == ';' || ch == ',') {
        tokens.push_back(cur);
        cur.clear();
      } else {
        cur += ch;
      }
    }
    tokens.push_back(cur);
    for (size_t i = 0; i + 1 < tokens.size(); i += 2) {
      int k = 0;
      try {
        k = std::stoi(tokens[i + 1]);
      } catch (const std::exception&) {
        // Nothing in the game writes this key; a bad count is logged and counts as none.
        engine::LogWarning("[Miner] stored OresMined: bad count '" + tokens[i + 1] + "' for " + tokens[i]);
      }
      for (int n = 0; n < k; ++n) blocksCollected.push_back(tokens[i]);
    }
  }
  engine::WeakRef<Miner> self(this);
  StartTask(GenericTasks::DoAfterTime(0.1f, [self] {
    Miner* m = self.Get();
    if (!m) return;
    if (m->IsFullCapacity()) OnMaxCapacityReached.Raise();
    m->UpdateStackSize();
    m->stackSizeInitialized = true;
  }));
}

void Miner::CollectBlock(CollectableOre& newBlock) { CollectBlock(&newBlock, FlightTime(), ""); }

void Miner::CollectBlock(const std::string& oreName, float time) {
  if (time <= 0) time = FlightTime();
  const double shown = std::ceil(static_cast<double>(BlocksCollected() + 1) / blocksForEachBackpackSlot);
  if (static_cast<double>(blocksInBackpack.size()) >= shown) return CollectBlock(nullptr, time, oreName);
  CollectableOre* ore =
      CollectableOre::GetOre(oreName, transform().position(), engine::Quat(1, 0, 0, 0), true, kCollectByNameDelay);
  if (!ore) return CollectBlock(nullptr, time, oreName);  // the pool said why; the ore still counts
  CollectBlock(ore, time, "");
}

void Miner::_OreFlyLockAction(const std::string& oreName, engine::Transform* target, std::function<void()> callBack) {
  const engine::Vec3 from = transform().position() + engine::Vec3(0, kFlyLockRise, 0);
  CollectableOre* ore = CollectableOre::GetOre(oreName, from, engine::Quat(1, 0, 0, 0), true, kCollectByNameDelay);
  if (!ore || !target) {
    // Nothing to show the flight with: the payment still completes.
    if (ore) ObjectPool::PoolObject(ore->gameObject());
    if (callBack) callBack();
    return;
  }
  const engine::Vec3 to = target->position();
  const engine::Vec3 control = (from + to) * 0.5f + engine::Vec3(0, kFlyLockRise, 0);
  // A task rather than a path tween: a pooled frame per unit, nothing else allocated (the
  // cost panel sends a unit or two every frame).
  StartTask(LockFlight(engine::WeakRef<engine::GameObject>(ore->gameObject()), from, control, to, std::move(callBack)));
}

// Not in an anonymous namespace: the flight's coroutine frame holds one.
namespace miner_detail {
// Lands a paid unit once, however its flight ends.
struct LockArrival {
  engine::WeakRef<engine::GameObject> pickup;
  std::function<void()> done;
  LockArrival(engine::WeakRef<engine::GameObject> p, std::function<void()> d) : pickup(p), done(std::move(d)) {}
  LockArrival(const LockArrival&) = delete;
  LockArrival& operator=(const LockArrival&) = delete;
  ~LockArrival() {
    if (engine::GameObject* p = pickup.Get()) ObjectPool::PoolObject(*p);
    if (done) done();
  }
};
}  // namespace miner_detail

engine::Task Miner::LockFlight(engine::WeakRef<engine::GameObject> pickup, engine::Vec3 from, engine::Vec3 control,
                               engine::Vec3 to, std::function<void()> done) {
  miner_detail::LockArrival arrival{pickup, std::move(done)};
  const Util& util = Util::Instantce();
  for (float t = 0; t < kFlyLockSeconds;) {
    co_await engine::NextFrame{};
    engine::GameObject* p = pickup.Get();
    if (!p) co_return;
    t += world().time().deltaTime;
    p->transform().SetPosition(util.Bezier2(from, control, to, std::min(t / kFlyLockSeconds, 1.f)));
  }
}

void Miner::CollectBlock(CollectableOre* newBlock, float time, std::string ore) {
  if (newBlock) ore = newBlock->id;
  blocksCollected.push_back(ore);
  OnOreCollected.Raise(ore);
  if (typeOfMinedOres.find(ore) == std::string::npos) {
    if (!typeOfMinedOres.empty()) typeOfMinedOres += ",";
    typeOfMinedOres += ore;
    OnNewTypeOfOreCollected.Raise(ore);
  }
  if (!newBlock) return;
  newBlock->SetAsBackpack();
  const double slots = std::ceil(static_cast<double>(blocksCollected.size()) / blocksForEachBackpackSlot);
  if (slots != static_cast<double>(blocksInBackpack.size())) blocksInBackpack.emplace_back(*newBlock);
  FlyIntoBackpack(*newBlock, time);
  UpdateStackSize();
  if (IsFullCapacity() && !IsMagnetActive()) OnMaxCapacityReached.Raise();
}

// Two legs: to the opening (re-read every frame, the character walks), then, riding on
// the backpack, down to its base; then back to the pool. A coroutine on the miner rather
// than chained callbacks: one pooled frame per flight, nothing else allocated.
void Miner::FlyIntoBackpack(CollectableOre& ore, float time) {
  if (!backpackTopObj.Get() || !backpackRootObj.Get()) return ObjectPool::PoolObject(ore.gameObject());
  StartTask(Flight(engine::WeakRef<engine::GameObject>(ore.gameObject()), time));
}

engine::Task Miner::Flight(engine::WeakRef<engine::GameObject> pickup, float time) {
  engine::GameObject* p = pickup.Get();
  engine::GameObject* top = backpackTopObj.Get();
  if (!p || !top) co_return;
  engine::Task toOpening = GenericTasks::MoveTo(p->transform(), time * 0.5f, top->transform(), engine::Vec3(0), nullptr);
  co_await std::move(toOpening);
  p = pickup.Get();
  if (!p) co_return;
  engine::GameObject* base = backpackRootObj.Get();
  if (!base) co_return ObjectPool::PoolObject(*p);
  p->transform().SetParent(&base->transform(), true);
  p->transform().SetRotation(base->transform().rotation());
  engine::Task toBase =
      GenericTasks::MoveTo(p->transform(), time * 0.5f, base->transform(), GetOreBackpackPosition(0), nullptr);
  co_await std::move(toBase);
  if (engine::GameObject* q = pickup.Get()) ObjectPool::PoolObject(*q);
}

engine::Vec3 Miner::GetOreBackpackPosition(int n) const {
  const int H = minHeight, W = std::max(1, backpackWidth), L = backpackLength;
  const engine::Vec3& off = blockDistanceOffset;
  const int m = n - 1;
  const int r = m % W;  // truncated: negative for m < 0
  const double c = r;
  const bool odd = W % 2 == 1;
  const double s = (odd && r == 0) ? 0 : (std::fmod(c, 2.0) != 0 ? 1 : -1);
  const double step = odd ? std::ceil(c / 2) : std::floor(c / 2) + 0.5;
  engine::Vec3 p(static_cast<float>(off.x * s * step), 0, 0);
  if (n <= H * W * L) {
    p.y = static_cast<float>(off.y * std::floor(std::fmod(static_cast<double>(m), H * W) / W));
    p.z = static_cast<float>(off.z * std::floor(static_cast<double>(m) / (H * W)));
  } else {
    p.y = static_cast<float>(off.y * std::floor(static_cast<double>(m) / (L * W)));
    p.z = static_cast<float>(off.z * std::floor(std::fmod(static_cast<double>(m), L * W) / W));
  }
  return p;
}

engine::Vec3 Miner::UpdateStackSize() {
  const int n = static_cast<int>(blocksInBackpack.size());
  const int H = minHeight, W = std::max(1, backpackWidth), L = std::max(1, backpackLength);
  const int x = std::clamp(n / (H * W) + 1, 1, L);
  int y;
  if (n > H * W * L)
    y = H + (n - H * W * L) / (L * W) + 1;
  else if (n < H * W)
    y = n / W + 1;
  else
    y = H;
  const int z = std::min(n, W);
  const engine::Vec3 size(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  OnStackSizeChanged.Raise(size);
  return size;
}

double Miner::RoundDamage(double damage, float multiplier) {
  // nearbyint under the default rounding mode: halves go to the even neighbour.
  return std::nearbyint(damage * static_cast<double>(multiplier));
}

float Miner::GetBlockDotDirection(const MiningBlock& block) const {
  const engine::GameObject* v = visuals.Get();
  const engine::Transform& t = v ? v->transform() : transform();
  return glm::dot(Unit(block.transform().position() - t.position()), t.forward());
}

float Miner::GetBlockDotSide(const MiningBlock& block) const {
  const engine::GameObject* v = visuals.Get();
  const engine::Transform& t = v ? v->transform() : transform();
  return glm::dot(Unit(block.transform().position() - t.position()), t.right());
}

void Miner::ActivateUpgradeBalloon() {
  if (upgradeBalloonShown) return;
  if (engine::GameObject* b = upgradeBalloon.Get()) b->SetActive(true);
  upgradeBalloonShown = true;
}

void Miner::MiningPickUpgrade(const MiningPickUpgradeData& data) {
  damage = data.power;
  if (upgradeBalloonShown_damage <= data.power) {
    if (engine::GameObject* b = upgradeBalloon.Get()) b->SetActive(false);
    upgradeBalloonShown = false;
  }
}

void Miner::SetArrowAcitve(bool active, const engine::Vec3& target_pos) {
  if (engine::GameObject* a = Arrow_3d.Get()) a->SetActive(active);
  arrow_target_pos = target_pos;
}

void Miner::Update() {
  if (engine::GameObject* a = Arrow_3d.Get(); a && a->activeInHierarchy()) {
    // Level with the ground: a target above or below the character must not tip the arrow.
    const engine::Vec3 at = a->transform().position();
    if (std::abs(arrow_target_pos.x - at.x) + std::abs(arrow_target_pos.z - at.z) > 1e-3f)
      a->transform().LookAt(engine::Vec3(arrow_target_pos.x, at.y, arrow_target_pos.z));
  }

  const PlayerCharacterController* pcc = playerCharacterController.Get();
  if (!pcc) pcc = controller.Get();
  const bool busy = pcc && (pcc->is_die || pcc->is_atk);
  if (GameData::Instantce().gmaeState == GmaeState::Start && is_init && !busy) {
    const float dt = world().time().deltaTime;
    // The walk flag is never cleared: once the character has moved, the band is raised
    // every frame.
    if (!walked_ && transform().position() != lastPosition_) walked_ = true;
    lastPosition_ = transform().position();
    if (walked_) {
      const float z = transform().position().z;
      OnMinerWalk.Raise(z + loadingBlocksDistance, z - loadingBlocksDistance);
    }
    if (hitTimer > 0) {
      hitTimer = std::max(0.f, hitTimer - dt);
    } else {
      if (!Targeting(dt)) return;
    }
  }
  if (GameSession::Current().developer()) DeveloperKeys();
}

bool Miner::Targeting(float dt) {
  MiningBlock* block = nullptr;
  try {
    if (MiningSensor* s = sensor.Get()) block = s->GetClosestBlock(transform().position(), transform().forward());
  } catch (const std::exception& e) {
    engine::LogError(std::string("GetClosestBlock") + e.what());
    block = nullptr;
  }
  if (!block) {
    OnStopMining.Raise();
    return true;
  }
  OnStartMining.Raise();
  if (GetBlockDotDirection(*block) < miningForward) {
    if (engine::GameObject* v = visuals.Get()) {
      // Positive yaw turns right; a side of exactly 0 (straight behind) turns right too.
      const float sign = GetBlockDotSide(*block) >= 0 ? 1.f : -1.f;
      v->transform().Rotate(engine::Vec3(0, sign * rotationSpeed * dt, 0), engine::Space::World);
    }
  }
  return Cadence(dt);
}

bool Miner::Cadence(float dt) {
  if (miningTimer > 0) {
    miningTimer -= dt;
    return true;
  }
  const SkillModel& skills = SkillModel::Instantce();
  miningTimer = miningCooldown / (skills.js_multiplier * speedMultiplier);
  if (GuideModel::Instantce().guide_step == kGuideBalloonStep) {
    ActivateUpgradeBalloon();
    return false;
  }
  const engine::GameObject* mp = miningPosition.Get();
  QueryHits(mp ? mp->transform().position() : transform().position(),
            miningRadius * reachMultiplier * skills.ltgm_multiplier);
  qlyj_block_list.clear();
  if (hitInfo.empty()) return true;
  if (skills.qlyj_del_time > 0)
    if (QLYJ_Collider* probe = qLYJ_Collider.Get())
      // The probe is below the miner's object and dies with it, so `this` outlives the answer;
      // a one-pointer capture keeps the stored callback off the heap.
      probe->CheckUpSetBlock(static_cast<float>(skills.qlyj_length),
                             [this](const BlockRefList& blocks) { qlyj_block_list.assign(blocks.begin(), blocks.end()); });

  bool anyMineable = false;
  for (const engine::RaycastHit& h : hitInfo) {
    const MiningBlock* b = h.collider ? h.collider->gameObject().GetComponent<MiningBlock>() : nullptr;
    if (!b || damage <= 0) continue;
    if (b->currentHP / damage < kBalloonSwings) {
      anyMineable = true;
      upgradeBalloonShown_damage = b->currentHP * 0.125;
    }
  }
  if (!anyMineable) ActivateUpgradeBalloon();

  is_play_mining_anim = true;
  if (PlayerCharacterController* c = controller.Get()) c->SetTrigger("mine");
  hitTimer = miningDelayAfterAnimation;
  if (SoundManager* sm = SoundManager::Instantce()) sm->PlayAudioByTag(AudioTag::Mine);
  return true;
}

void Miner::QueryHits(const engine::Vec3& centre, float radius) {
  engine::PhysicsWorld::Get(world()).SphereCastAll(centre, radius, engine::Vec3(0, 1, 0), kSweepUp, miningLayer,
                                                   hitInfo, engine::QueryTriggers::Ignore);
}

void Miner::DeveloperKeys() {
  const engine::Input* in = world().GetSystem<engine::Input>();
  if (!in) return;
  if (in->GetKeyDown(engine::Key::F3)) {
    QueryHits(transform().position() + engine::Vec3(0, 1, 0), kDevSphereRadius);
    Mine();
  }
  if (in->GetKeyDown(engine::Key::F5)) {
    if (PlayerCharacterController* c = controller.Get()) c->beAttack(static_cast<float>(kDevSelfDamage));
  }
  if (in->GetKeyDown(engine::Key::F7)) {
    float& scale = world().time().timeScale;
    scale = scale == 1.f ? 10.f : 1.f;
  }
  if (in->GetKeyDown(engine::Key::F8)) ChangeReachForTime(kReachDevMultiplier, kDevReachSeconds);
  // Held: the result screen opens (once; it stays open on its own), its next-level
  // button plays on.
  if (in->GetKey(engine::Key::F1) && !PopupController::Instantce().GetWinPopActiveByTag(PopupTag::WinResult))
    PopupController::Instantce().ShowWinPopByPopTag(PopupTag::WinResult, {}, false,
                                                    [] { MapController::Instantce().NextLevel(); });
}

void Miner::HitBlock(MiningBlock& block) {
  const engine::Vec3 bp = block.transform().position();
  const engine::Vec3 me = transform().position();
  const engine::Vec3 n = Unit(engine::Vec3(me.x - bp.x, 0, me.z - bp.z));
  const engine::GameObject* mp = miningPosition.Get();
  const float y = mp ? mp->transform().position().y : me.y;
  block.GetHit(RoundDamage(damage, strengthMultiplier), engine::Vec3(bp.x + n.x, y, bp.z + n.z), n);
}

void Miner::Mine() {
  CharacterMiner::OnMine.Raise();
  for (const engine::RaycastHit& h : hitInfo) {
    if (!h.collider) continue;
    if (MiningBlock* b = h.collider->gameObject().GetComponent<MiningBlock>()) HitBlock(*b);
  }
  for (const auto& r : qlyj_block_list)
    if (engine::GameObject* g = r.Get())
      if (MiningBlock* b = g->GetComponent<MiningBlock>()) HitBlock(*b);
}

}  // namespace game
