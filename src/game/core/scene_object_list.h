// SceneObjectList: an authored group of model parts with one material — one per model
// variant or skin; the model switcher shows one list and hides the others.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class SceneObjectList : public engine::Component {
 public:
  std::vector<engine::WeakRef<engine::GameObject>> obj_list;  // the parts' placements
  std::string material;  // name in the game's material palette
};

}  // namespace game
