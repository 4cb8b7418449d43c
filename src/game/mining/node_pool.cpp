#include "game/mining/node_pool.h"

#include "engine/world.h"

namespace game {

void NodePool::onSetUp() {
  instance = this;
  if (!catchBox_) {
    engine::GameObject& box = world().CreateObject("CatchBox");
    box.SetActive(false);  // parked objects stay out of the world
    catchBox_ = box;
  }
}

}  // namespace game
