/*
 * Holds back each new ore nugget until its flight has landed. The miner's event leads to Queue,
 * which stamps a landing time on a ring entry; Update takes out the entries that are due, oldest
 * first, and Reveal switches on the next hidden slot. The counts of entries seen and slots used
 * only go up, so a shrinking stack hides nothing.
 */
#include "game/player/backpack_stack.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/tables/ore_table.h"
#include "game/mining/miner.h"
#include "game/mining/ore_looks.h"

namespace game {

void BackpackStack::Awake() {
  engine::WeakRef<BackpackStack> self(this);
  // The event is static, so any miner can raise it; Queue compares its own miner's stack size with
  // counted_, and adds nothing if that has not grown.
  stackChanged_ = Miner::OnStackSizeChanged.Subscribe([self](const engine::Vec3&) {
    if (BackpackStack* s = self.Get()) s->Queue();
  });
  for (auto& p : pending_) p.ore.reserve(16);
}

void BackpackStack::OnDestroy() { stackChanged_.Reset(); }

// Slot positions follow the miner's own layout, read once it has its editor values.
void BackpackStack::Start() {
  const Miner* m = miner.Get();
  for (size_t i = 0; i < slots.size(); ++i) {
    engine::MeshRenderer* r = slots[i].Get();
    if (!r) continue;
    if (m) r->transform().SetLocalPosition(m->GetOreBackpackPosition(static_cast<int>(i) + 1));
    r->gameObject().SetActive(false);
  }
}

// A new stack entry: remember when its flight lands (the stack grows only by appending).
void BackpackStack::Queue() {
  const Miner* m = miner.Get();
  if (!m) return;
  const int now = static_cast<int>(m->blocksInBackpack.size());
  const double lands = world().time().time + m->collectOreTime;
  for (; counted_ < now; ++counted_) {
    // Entries past the last slot, or arriving while the ring is full, are still counted but get no
    // nugget.
    if (counted_ >= static_cast<int>(slots.size()) || count_ == kSlots) continue;
    // The ring wraps: head_ 16 with 3 waiting writes index 19 % 18 = 1.
    Pending& p = pending_[static_cast<size_t>((head_ + count_) % kSlots)];
    p.at = lands;
    p.ore = m->blocksCollected.empty() ? std::string() : m->blocksCollected.back();
    ++count_;
  }
}

void BackpackStack::Update() {
  const double now = world().time().time;
  while (count_ > 0 && pending_[static_cast<size_t>(head_)].at <= now) {
    Reveal(pending_[static_cast<size_t>(head_)].ore);
    head_ = (head_ + 1) % kSlots;
    --count_;
  }
}

void BackpackStack::Reveal(const std::string& ore) {
  if (shown_ >= static_cast<int>(slots.size())) return;
  engine::MeshRenderer* r = slots[static_cast<size_t>(shown_++)].Get();
  if (!r) return;
  const OreTable* table = ActiveOreTable();
  if (const OreDefinition* def = table ? table->definitionsDictionary.Find(ore) : nullptr)
    r->SetMaterial(OreMaterial(def->oreMaterial, ore, "oreMaterial"));
  r->gameObject().SetActive(true);
}

}  // namespace game
