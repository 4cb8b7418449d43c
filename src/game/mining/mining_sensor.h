// MiningSensor: the trigger volume on a digger that keeps the blocks near it, and picks the
// one most in front of it. Main thread only.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Collider;
}

namespace game {

class MiningBlock;

class MiningSensor : public engine::Component {
 public:
  std::vector<engine::WeakRef<MiningBlock>> closeBlocks;  // inside the volume, no duplicates
  std::vector<size_t> depletedBlocks;  // scratch: indices of inactive (or gone) blocks found by a query  // scratch: inactive blocks found by a query

  int numberOfCloseBlocks() const { return static_cast<int>(closeBlocks.size()); }

  // The active block whose ground-plane direction from `position` best matches `forward`
  // (ground plane too); on equal scores the later one in the list. Inactive blocks met on
  // the way are dropped from the list; blocks off the "Block" layer (an inert barrel) stay
  // listed but are not picked. Null when none is active.
  MiningBlock* GetClosestBlock(const engine::Vec3& position, const engine::Vec3& forward);

  // Adds or removes a block by hand (the trigger callbacks use these).
  void AddBlock(MiningBlock& block);
  void RemoveBlock(const MiningBlock& block);

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Subscription minedSubscription_;
  int blockLayer_ = -1;
};

}  // namespace game
