// Barrel.
//   set-up and state      Init, SetState
//   setting off           GetHit, SetStateAndHit, SetOff, FindBlastBlocks
//   fuse and blast        Fuse, Blast, GuideAfterBlast, Remove
#include "game/mining/barrel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/world.h"
#include "game/core/enums.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/map/map_controller.h"
#include "game/mining/mining_templates.h"
#include "game/progression/guide_controller.h"
#include "game/progression/task_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {

// The tutorial steps a barrel drives: hit during the first, go to the second.
struct BarrelStepMove {
  int at, to;
};
constexpr BarrelStepMove kBarrelHitSteps[] = {{4, 41}, {46, 47}, {48, 49}};
constexpr BarrelStepMove kBarrelBlastSteps[] = {{47, 48}, {49, 44}};
constexpr int kBarrelFirstStep = 4;    // its hit sends the first barrel's analytics event
constexpr int kBarrelQuietStep = 48;   // its hit sends none of the first-level analytics
constexpr int kBarrelMagnetStep = 41;  // a barrel gone during it drops the special magnet
constexpr int kBarrelPortalStep = 49;  // a barrel gone during it opens the level exit

int BarrelGuideStep() { return GuideModel::Instantce().guide_step; }

void SendBarrelEvent(const char* id) {
  if (QuixSDKManager* sdk = QuixSDKManager::Instance()) sdk->UmCustomeEvent(id);
}

// Sends `id` unless its stored guard says it went out before on this installation.
bool SendBarrelEventOnce(const char* id) {
  if (LocalStrongth::HasKey(id)) return false;
  LocalStrongth::SetItem(id, "1");
  SendBarrelEvent(id);
  return true;
}

}  // namespace

BarrelStats& BarrelStats::Instantce() { return GameSession::Current().Singleton<BarrelStats>(); }

// --- set-up and state -------------------------------------------------------------

void Barrel::Init() { setHitActive(GameData::Instantce().level > 1); }

void Barrel::setHitActive(bool active) {
  is_hit = active;
  gameObject().SetLayer(active ? EnsureBlockLayer() : 0);
  // The collision world reads a standing collider's layer with its pose: tell it at once.
  if (auto* c = gameObject().GetComponent<engine::Collider>()) c->SyncTransform();
}

void Barrel::SetState(float state) {
  CurrentState = state;
  currentHP = RoundHalfEven(1.0 - state);
  if (state == 1) {
    currentHP = 0;
    gameObject().SetActive(false);
  }
}

// --- setting off ------------------------------------------------------------------

void Barrel::GetHit(double /*damage*/, const engine::Vec3& /*point*/, const engine::Vec3& /*normal*/) {
  if (!is_hit) return;
  action = nullptr;
  if (currentHP <= 0) return;
  SetOff();
  CurrentState = 1;

  const int step = BarrelGuideStep();
  for (const BarrelStepMove& m : kBarrelHitSteps) {
    if (m.at != step) continue;
    GuideController::Instantce().ShowGuideByStep(m.to);
    if (m.at == kBarrelFirstStep) SendBarrelEvent(kFirstHitEvent);
    if (m.at == kBarrelQuietStep) return;
  }
  if (GameData::Instantce().level == 1 && !SendBarrelEventOnce(kSecondEvent)) SendBarrelEventOnce(kThirdEvent);
}

void Barrel::SetStateAndHit(std::function<void()> callBack) {
  action = std::move(callBack);
  SetState(0);
  if (currentHP <= 0) return;
  SetOff();
  CurrentState = 1;
}

void Barrel::SetOff() {
  // The blast effect stays where the barrel stood when the barrel goes; under the
  // pickup container it still goes with the map.
  if (engine::ParticleSystem* fx = explodingFX.Get()) {
    fx->transform().SetParent(transform().parent(), true);
    fx->gameObject().SetActive(true);  // the template keeps it asleep until now
  }
  currentHP = 0;
  if (engine::Animator* a = animator.Get()) {
    a->SetEnabled(true);
    if (a->HasParameter(kFuseRate) && explodingTime > 0) a->SetFloat(kFuseRate, kDefaultFuse / explodingTime);
    a->SetTrigger(kExplodeTrigger);
  }
  OnBlockHit.Raise(*this);
  OnBlockMined.Raise(*this);
  FindBlastBlocks();
  StartTask(Fuse());
}

void Barrel::FindBlastBlocks() {
  const uint32_t mask = explodingLayer ? explodingLayer : 1u << EnsureBlockLayer();
  const engine::Vec3 centre = transform().position() + engine::Vec3(0, kBlastHeight, 0);
  engine::PhysicsWorld::Get(world()).SphereCastAll(centre, radius, engine::Vec3(0, 1, 0), kBlastSweep, mask, hitInfo,
                                                   engine::QueryTriggers::Ignore);
  // The barrel is on the blocks' layer too; its own blast must not hit it.
  std::erase_if(hitInfo, [this](const engine::RaycastHit& h) {
    return !h.collider || &h.collider->gameObject() == &gameObject();
  });
  hitBlocks.clear();
  hitBlockOresQty = 0;
  for (const engine::RaycastHit& h : hitInfo) {
    if (MiningBlock* b = h.collider->gameObject().GetComponent<MiningBlock>()) {
      hitBlocks.emplace_back(b);
      hitBlockOresQty += b->oreWorth;
    }
  }
}

// --- fuse and blast ---------------------------------------------------------------

engine::Task Barrel::Fuse() {
  if (hitBlocks.empty()) {
    // The hit's own tutorial step comes first, as it does before a real blast.
    co_await engine::NextFrame{};
    OnExplode.Raise();
    Remove();
    co_return;
  }
  const engine::Time& clock = world().time();
  // No fuse (or a frame longer than it): everything in the first frame.
  const double all = std::max(hitBlockOresQty, 1);
  const double quota =
      explodingTime > 0 ? std::min<double>(std::nearbyint(hitBlockOresQty / explodingTime * clock.deltaTime), all) : all;
  preloadQuota_ = quota < 1 ? 1 : static_cast<int>(quota);
  const double start = clock.time;
  double elapsed = 0;
  size_t index = 0;
  while (elapsed < explodingTime) {
    elapsed = clock.time - start;
    for (int i = 0; i < preloadQuota_ && index < hitBlocks.size(); ++i) {
      MiningBlock* b = hitBlocks[index].Get();
      if (!b) {  // gone from the world: nothing to fill
        ++index;
        continue;
      }
      b->PreloadOre();
      if (b->IsFullOfOres()) ++index;
    }
    co_await engine::NextFrame{};
  }
  Blast();
}

void Barrel::Blast() {
  if (engine::ParticleSystem* fx = explodingFX.Get()) {
    fx->Play();
    std::vector<engine::ParticleSystem*> parts;
    fx->gameObject().GetComponentsInChildren(parts);
    for (engine::ParticleSystem* p : parts)
      if (p != fx) p->Play();
  }
  OnBlast.Raise(*this);

  const engine::Vec3 me = transform().position();
  constexpr double kInfinite = std::numeric_limits<double>::infinity();
  BarrelStats& stats = BarrelStats::Instantce();
  ++stats.barrels_blasted;
  for (const auto& ref : hitBlocks) {
    MiningBlock* b = ref.Get();
    if (!b) continue;
    const engine::Vec3 bp = b->transform().position();
    engine::Vec3 n(me.x - bp.x, 0, me.z - bp.z);
    const float len = std::sqrt(n.x * n.x + n.z * n.z);
    n = len > 1e-6f ? n / len : engine::Vec3(0);
    // A block mined out during the fuse ignores the hit; left unmarked, it would keep the
    // mark into its next life from the pool.
    const bool standing = b->CurrentHP() > 0;
    if (standing) b->SetIgnoreHitEffect();
    b->GetHit(kInfinite, engine::Vec3(bp.x + n.x, me.y + 1, bp.z + n.z), n);
    if (standing && b->CurrentHP() <= 0) ++stats.blocks_blasted;
  }
  if (SoundManager* sm = SoundManager::Instantce()) sm->PlayAudioByTag(AudioTag::Explosion);
  OnExplode.Raise();
  Remove();
  TaskController::Instantce().SaveTaskCount(TaskType::UseSkill, 1, SkillTask::Barel, "");
}

void Barrel::GuideAfterBlast() {
  const int step = BarrelGuideStep();
  if (step == kBarrelMagnetStep) MapController::Instantce().ShowSpeicalMagent(transform().position(), false);
  for (const BarrelStepMove& m : kBarrelBlastSteps)
    if (m.at == step) GuideController::Instantce().ShowGuideByStep(m.to);
  if (step == kBarrelPortalStep) MapController::Instantce().AtonceLock();
}

void Barrel::Remove() {
  // Deactivating ends this barrel's fuse task once the task returns to the world.
  gameObject().SetActive(false);
  GuideAfterBlast();
  if (std::function<void()> run = std::move(action)) {
    action = nullptr;
    run();
  }
}

}  // namespace game
