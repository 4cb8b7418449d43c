// MaterialLockPop: the cost panel of doors and upgrade stations. While the character stands
// in the object's trigger it pays ore from the wallet by itself, tick by tick at an
// accelerating rhythm, shows each unit flying from the character to the object, and runs the
// unlock or upgrade when nothing remains. What was paid stays paid when the character leaves.
//
// One panel in the popup layer serves every door (tag MaterialLockPop, a follow-object
// popup); each upgrade station owns a panel of its own.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "game/core/consume_material.h"
#include "game/core/enums.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

class MaterialLockPop : public engine::Component {
 public:
  using Materials = std::vector<ConsumeMaterial>;
  using UpdateAction = std::function<void(const Materials&)>;

  ElementType elementType = ElementType::Door;

  // A station sets its panel up once: forgets the stored remaining list and callback.
  void Init();
  // Shows the panel and starts paying. Doors pass their full and remaining costs, themselves
  // as the followed object and an action that stores the remaining list back; stations pass
  // null for those (the cost comes from the station's level). Returns whether nothing remains.
  bool onShow(const Materials* _consumeMaterials, const Materials* now_consumeMaterials,
              engine::GameObject* _follow_obj, engine::Camera* _Game_Camera, std::function<void()> _upgradeCallBack,
              engine::Transform* fly_target, UpdateAction UpdateCallBack);
  // Stations hide their panel when the character leaves.
  void onHide();
  // Completes the purchase (the last needed ore arrived).
  void upGradeClick();

  bool is_enough = false;
  bool isMax = false;
};

// Makes a cost panel for `elementType` under `parent` (a UI layer), inactive.
engine::GameObject& BuildMaterialLockPop(engine::GameObject& parent, ElementType elementType);

}  // namespace game
