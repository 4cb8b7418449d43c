// The sensor's upkeep (trigger enter/exit, mined blocks) and the closest-block query.
#include "game/mining/mining_sensor.h"

#include <algorithm>
#include <cmath>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_templates.h"

namespace game {

namespace {
// Unit vector in the ground plane; zero stays zero.
engine::Vec3 Flat(engine::Vec3 v) {
  v.y = 0;
  const float len = std::sqrt(v.x * v.x + v.z * v.z);
  return len > 1e-6f ? v / len : engine::Vec3(0);
}
}  // namespace

void MiningSensor::Awake() {
  engine::WeakRef<MiningSensor> self(this);
  minedSubscription_ = MiningBlock::OnBlockMined.Subscribe([self](MiningBlock& b) {
    if (MiningSensor* s = self.Get()) s->RemoveBlock(b);
  });
  closeBlocks.reserve(64);
  depletedBlocks.reserve(64);
  blockLayer_ = EnsureBlockLayer();
}

void MiningSensor::OnDestroy() { minedSubscription_.Reset(); }

void MiningSensor::AddBlock(MiningBlock& block) {
  for (const auto& r : closeBlocks)
    if (r.Get() == &block) return;
  closeBlocks.emplace_back(block);
}

void MiningSensor::RemoveBlock(const MiningBlock& block) {
  std::erase_if(closeBlocks, [&](const auto& r) { return r.Get() == &block; });
}

void MiningSensor::OnTriggerEnter(engine::Collider& other) {
  if (MiningBlock* b = other.gameObject().GetComponent<MiningBlock>()) AddBlock(*b);
}

void MiningSensor::OnTriggerExit(engine::Collider& other) {
  if (MiningBlock* b = other.gameObject().GetComponent<MiningBlock>()) RemoveBlock(*b);
}

MiningBlock* MiningSensor::GetClosestBlock(const engine::Vec3& position, const engine::Vec3& forward) {
  if (closeBlocks.empty()) return nullptr;
  const engine::Vec3 fwd = Flat(forward);
  MiningBlock* best = nullptr;
  float bestScore = -2.f;  // below any dot product
  for (size_t i = 0; i < closeBlocks.size(); ++i) {
    MiningBlock* b = closeBlocks[i].Get();
    if (!b || !b->gameObject().activeInHierarchy()) {
      depletedBlocks.push_back(i);
      continue;
    }
    // Listed while near, mined only while on the layer the diggers' swings reach.
    if (b->gameObject().layer() != blockLayer_) continue;
    const engine::Vec3 to = Flat(b->transform().position() - position);
    const float score = fwd.x * to.x + fwd.z * to.z;
    if (score >= bestScore) {  // >=: the later block wins a tie
      bestScore = score;
      best = b;
    }
  }
  // Last first, so the earlier indices stay valid.
  for (auto it = depletedBlocks.rbegin(); it != depletedBlocks.rend(); ++it)
    closeBlocks.erase(closeBlocks.begin() + static_cast<std::ptrdiff_t>(*it));
  depletedBlocks.clear();
  return best;
}

}  // namespace game
