/*
 * Ties four Miner events to the looks of the character. Awake subscribes and OnDestroy drops the
 * subscriptions; in between, each event goes through a lambda to the handler of the same name.
 * Handlers skip objects that no longer exist.
 */
#include "game/mining/visual_updater.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "game/mining/miner.h"

namespace game {

void VisualUpdater::Awake() {
  // The lambdas hold a weak reference instead of this, so an event arriving after the component is
  // gone does nothing.
  engine::WeakRef<VisualUpdater> self(this);
  stackSize_ = Miner::OnStackSizeChanged.Subscribe([self](const engine::Vec3& size) {
    if (VisualUpdater* v = self.Get()) v->OnStackSizeChanged(size);
  });
  full_ = Miner::OnMaxCapacityReached.Subscribe([self] {
    if (VisualUpdater* v = self.Get()) v->OnMaxCapacityReached();
  });
  freed_ = Miner::OnMaxCapacityLiberated.Subscribe([self] {
    if (VisualUpdater* v = self.Get()) v->OnMaxCapacityLiberated();
  });
  buff_ = Miner::OnBuffMustChangeState.Subscribe([self](SpecialEffectType type, bool active) {
    if (VisualUpdater* v = self.Get()) v->OnBuffMustChangeState(type, active);
  });
}

void VisualUpdater::OnDestroy() {
  stackSize_.Reset();
  full_.Reset();
  freed_.Reset();
  buff_.Reset();
}

void VisualUpdater::OnStackSizeChanged(const engine::Vec3& size) {
  // Scaling does not depend on the overlay being shown. With the default cell of 1, size (2, 3, 4)
  // is the scale itself.
  if (engine::GameObject* o = stackFullOverlay.Get()) o->transform().SetLocalScale(size * stackSizes);
}

void VisualUpdater::OnMaxCapacityReached() {
  if (engine::GameObject* o = stackFullOverlay.Get()) o->SetActive(true);
}

void VisualUpdater::OnMaxCapacityLiberated() {
  if (engine::GameObject* o = stackFullOverlay.Get()) o->SetActive(false);
}

void VisualUpdater::OnBuffMustChangeState(SpecialEffectType type, bool active) {
  // The loop does not stop at the first match: several objects may share one buff kind and switch
  // together.
  for (const SpecialEffectAndObject& e : buffObjects)
    if (e.SpecialEffectType == type)
      if (engine::GameObject* o = e.ReferencedObject.Get()) o->SetActive(active);
}

}  // namespace game
