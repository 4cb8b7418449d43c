// MiningStructure.
//   set-up      Awake (first and later), SetUpParts
//   hits        GetHit, the hit effect, part despawn, removal
//   state       SetState, SetAsBroken
#include "game/mining/mining_structure.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "game/mining/generic_tasks.h"
#include "game/mining/mining_templates.h"

namespace game {
namespace {

constexpr float kSinkDepth = 3.f;     // units a broken part sinks before it vanishes
constexpr float kSinkSeconds = 1.f;

}  // namespace

MiningStructure::MiningStructure() = default;
MiningStructure::~MiningStructure() = default;

// --- set-up -----------------------------------------------------------------------

void MiningStructure::Awake() {
  mineCollider = GetComponent<engine::Collider>();
  gameObject().SetLayer(EnsureBlockLayer());

  if (!initialized) {
    parts_pos_list.clear();
    currentHP = hitsToBreak;
    // Must come before the positions are recorded: SetUpParts sorts the parts, and parts_pos_list
    // follows that sorted order.
    SetUpParts();
    initialized = true;
    parts_pos_list.reserve(parts.size());
    for (auto& ref : parts)
      if (engine::Rigidbody* part = ref.Get()) parts_pos_list.push_back(part->transform().position());
  } else {
    for (size_t i = 0; i < parts.size() && i < parts_pos_list.size(); ++i)
      if (engine::Rigidbody* part = parts[i].Get()) {
        part->transform().SetPosition(parts_pos_list[i]);
        part->gameObject().SetActive(true);
      }
  }
  if (engine::GameObject* vfx = hitVFX.Get()) vfx->SetActive(hitTimer > 0);
}

void MiningStructure::SetUpParts() {
  std::vector<engine::Rigidbody*> found;
  if (engine::GameObject* root = partsParent.Get()) root->GetComponentsInChildren<engine::Rigidbody>(found);
  // Stable: parts at the same height keep their authored order.
  std::stable_sort(found.begin(), found.end(), [](engine::Rigidbody* a, engine::Rigidbody* b) {
    // Highest first, because GetHit takes parts from the front of the list: the structure comes
    // down from the top.
    return a->transform().position().y > b->transform().position().y;
  });
  parts.assign(found.begin(), found.end());
  if (hitsToBreak <= 0) {
    // Already broken: no hit will ever take a part.
    engine::LogWarning("[MiningStructure] '" + gameObject().name() + "': hitsToBreak must be at least 1");
    partsPerHit = 0;
    return;
  }
  // Rounded up so that the hits suffice for the whole list: 10 parts over 4 hits gives 3 per hit,
  // falling as 3, 3, 3 and 1.
  partsPerHit = static_cast<int>(std::ceil(static_cast<double>(parts.size()) / static_cast<double>(hitsToBreak)));
}

// Without the reset, ShowHitVFX would take the ended task for a running one and start no new one
// after the object is enabled again.
void MiningStructure::OnDisable() { vfxTask_ = 0; }  // its tasks end with the object

void MiningStructure::OnEnable() {
  // The effect's task ended with the object; pick it up again if time is left.
  if (hitTimer > 0 && hitVFX) ShowHitVFX();
}

// --- hits -------------------------------------------------------------------------

void MiningStructure::GetHit(double /*damage*/, const engine::Vec3& /*point*/, const engine::Vec3& /*normal*/) {
  // Damage is ignored: a hit costs one hit point whatever its strength, and a broken structure
  // takes no more.
  if (currentHP <= 0) return;
  OnBlockHit.Raise(*this);
  if (hitVFX) {
    hitTimer = durationHitVFX;
    ShowHitVFX();
  }

  // The last hits may find fewer parts than partsPerHit, or none, so the count is capped at what
  // still stands.
  const size_t n = std::min(static_cast<size_t>(std::max(partsPerHit, 0)), parts.size());
  if (n > 0) {
    // Copied out before the erase, since the despawn task needs these parts after the list has
    // dropped them.
    std::vector<engine::WeakRef<engine::Rigidbody>> broken(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n));
    parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n));
    const engine::Vec3 centre = transform().position();
    for (auto& ref : broken) {
      engine::Rigidbody* part = ref.Get();
      if (!part) continue;
      part->SetKinematic(false);
      part->SetUseGravity(true);
      // The push is horizontal, away from the structure's centre. A part straight above or below
      // the centre gets no push and just falls, which also avoids dividing by a length near zero.
      engine::Vec3 out = part->transform().position() - centre;
      out.y = 0;
      const float len = glm::length(out);
      out = len > 1e-6f ? out / len : engine::Vec3(0);
      part->AddForce(out * forceToFall, engine::ForceMode::VelocityChange);
    }
    StartTask(DespawnParts(timeAfterBreak, std::move(broken)));
  }

  currentHP -= 1;
  // Here the state is the broken fraction, 0 to 1, not the 0 to 4 of a plain block: with 4 hits to
  // break, the first hit leaves 3 points and gives 0.25.
  CurrentState = std::clamp(1.f - static_cast<float>(currentHP / hitsToBreak), 0.f, 1.f);

  if (currentHP <= 0) {
    OnBlockMined.Raise(*this);
    if (engine::Collider* c = mineCollider.Get()) c->SetEnabled(false);
    currentHP = 0;
    onDestroyedEvent.Raise();
    // The object stays active for the delay, because its tasks end when it is disabled.
    StartTask(RemoveAfter(timeAfterBreak));
    OnDestroyed.Raise();
  }
}

void MiningStructure::ShowHitVFX() {
  if (engine::GameObject* vfx = hitVFX.Get()) vfx->SetActive(hitTimer > 0);
  // One task serves a run of hits: a new hit only refills hitTimer, and the running task goes on
  // counting it down.
  if (vfxTask_ == 0) vfxTask_ = StartTask(HitVFXTask());
}

engine::Task MiningStructure::HitVFXTask() {
  while (hitTimer > 0) {
    co_await engine::NextFrame{};
    hitTimer -= world().time().deltaTime;
    if (engine::GameObject* vfx = hitVFX.Get()) vfx->SetActive(hitTimer > 0);
  }
  // Clears the id so that the next hit can start a fresh task.
  vfxTask_ = 0;
}

// The list is taken by value because it must outlive the GetHit call that started the task; the
// weak references cover parts destroyed during the wait.
engine::Task MiningStructure::DespawnParts(float delay, std::vector<engine::WeakRef<engine::Rigidbody>> broken) {
  co_await engine::WaitForSeconds{delay};
  for (auto& ref : broken) {
    engine::Rigidbody* part = ref.Get();
    if (!part) continue;
    // With its collider off, the part can sink through the ground instead of being stopped by it.
    if (auto* c = part->GetComponent<engine::Collider>()) c->SetEnabled(false);
    engine::WeakRef<engine::GameObject> obj(part->gameObject());
    const engine::Vec3 below = part->transform().position() - engine::Vec3(0, kSinkDepth, 0);
    GenericTasks::Interpolate(
        part->transform(), kSinkSeconds,
        [obj] {
          if (engine::GameObject* g = obj.Get()) g->SetActive(false);
        },
        engine::WeakRef<engine::Component>(this), std::vector<engine::Vec3>{below});
  }
}

engine::Task MiningStructure::RemoveAfter(float delay) {
  co_await engine::WaitForSeconds{delay};
  // Raised while the object is still active and not yet destroyed, so listeners can still use it.
  onRemovedEvent.Raise();
  gameObject().SetActive(false);  // ends this task too, once it returns
  world().Destroy(gameObject());
}

// --- state ------------------------------------------------------------------------

void MiningStructure::SetState(float state) {
  CurrentState = state;
  const size_t hide = static_cast<size_t>(std::max(0.0, RoundHalfEven(hitsToBreak * static_cast<double>(state))));
  for (size_t i = 0; i < hide && i < parts.size(); ++i)
    if (engine::Rigidbody* part = parts[i].Get()) part->gameObject().SetActive(false);
  // Halves go to the even number: 5 hits at state 0.5 gives 2.5, so 2 points remain. A state below
  // 1 can also round to 0 and hide the structure: 3 hits at 0.9 leaves 0.3.
  currentHP = RoundHalfEven((1.0 - state) * hitsToBreak);
  if (currentHP <= 0) gameObject().SetActive(false);
  // Makes a later Awake skip the first-time branch, which would set currentHP back to hitsToBreak.
  initialized = true;
}

// Ends the structure quietly: no event is raised and no part falls, and the object is only
// deactivated, not destroyed.
void MiningStructure::SetAsBroken() {
  currentHP = 0;
  gameObject().SetActive(false);
}

}  // namespace game
