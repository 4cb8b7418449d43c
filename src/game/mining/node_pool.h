// NodePool: keyed stores of inactive objects parked under the "CatchBox" node.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class NodePool : public engine::Component {
 public:
  static inline NodePool* instance = nullptr;

  // Publishes the pool and creates its holder object "CatchBox".
  void onSetUp();
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  engine::GameObject* catchBox() const { return catchBox_.Get(); }

 private:
  engine::WeakRef<engine::GameObject> catchBox_;
};

}  // namespace game
