// VisualUpdater: the character's looks that follow the backpack and the buffs. The stack
// overlay is scaled to the stack's shape (layers, rows, slots times one cell) and shown while
// the backpack is full; each buff object is shown while its buff kind runs.
//
// Subscribes when created and unsubscribes when destroyed. Main thread only.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/player/change_skin.h"

namespace engine {
class GameObject;
}

namespace game {

class VisualUpdater : public engine::Component {
 public:
  std::vector<SpecialEffectAndObject> pickaxeObjects;  // not read
  std::vector<SpecialEffectAndObject> buffObjects;     // shown while their buff kind runs
  int levelsPerPickaxe = 1;                            // not read
  std::vector<engine::WeakRef<engine::GameObject>> levelPickaxes;  // not read
  engine::WeakRef<engine::GameObject> stackFullOverlay;
  engine::Vec3 stackSizes{1};  // one stack cell of the overlay
  int currentLevel = 0;        // not read

  void Awake() override;
  void OnDestroy() override;

  void OnStackSizeChanged(const engine::Vec3& size);
  void OnMaxCapacityReached();
  void OnMaxCapacityLiberated();
  void OnBuffMustChangeState(SpecialEffectType type, bool active);

 private:
  engine::Subscription stackSize_, full_, freed_, buff_;
};

}  // namespace game
