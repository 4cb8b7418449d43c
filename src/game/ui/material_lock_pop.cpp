#include "game/ui/material_lock_pop.h"

#include "engine/world.h"

namespace game {

// Interim bodies: the panel's look and payment land with the cost panel itself.
void MaterialLockPop::Init() {}
bool MaterialLockPop::onShow(const Materials*, const Materials*, engine::GameObject*, engine::Camera*,
                             std::function<void()>, engine::Transform*, UpdateAction) {
  return is_enough;
}
void MaterialLockPop::onHide() {}
void MaterialLockPop::upGradeClick() {}

engine::GameObject& BuildMaterialLockPop(engine::GameObject& parent, ElementType elementType) {
  engine::GameObject& panel = parent.world().CreateObject("MaterialLockPop", &parent.transform());
  panel.AddComponent<MaterialLockPop>().elementType = elementType;
  panel.SetActive(false);
  return panel;
}

}  // namespace game
