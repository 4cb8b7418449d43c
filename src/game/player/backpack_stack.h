// BackpackStack: the ore piled on the character's back. Each pickup the miner counts for the
// stack (Miner::blocksInBackpack) shows up as a nugget in the next stack slot once its
// flight has landed, in the colour of its ore, at the slot positions the miner computes
// (Miner::GetOreBackpackPosition). The pile stops growing at its slot count: a full back.
//
// Lives on the character next to the Miner; slots are children of the backpack's base.
// Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class Miner;

class BackpackStack : public engine::Component {
 public:
  static constexpr int kSlots = 18;  // three rows of six: a well-filled pack

  std::vector<engine::WeakRef<engine::MeshRenderer>> slots;  // hidden nuggets, slot 1 first
  engine::WeakRef<Miner> miner;

  int shown() const { return shown_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Queue();
  void Reveal(const std::string& ore);

  struct Pending {
    double at = 0;  // game time at which the flight lands
    std::string ore;
  };
  std::array<Pending, kSlots> pending_{};  // ring of landings still in the air
  int head_ = 0, count_ = 0;
  int counted_ = 0;  // stack entries seen so far
  int shown_ = 0;
  engine::Subscription stackChanged_;
};

}  // namespace game
