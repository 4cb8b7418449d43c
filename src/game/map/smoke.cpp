/*
 * Slides a smoke cloud sideways off the map, then pools it, or just hides it when there is no
 * pool.
 */
#include "game/map/smoke.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "game/map/map_model.h"
#include "game/mining/node_pool.h"

namespace game {

void Smoke::Dissipation() {
  const int half = MapModel::Instantce().map_width / 2;
  engine::Vec3 to = transform().position();
  // A width of 25 gives 12 or -12; a cloud at exactly x = 0 takes the negative side.
  to.x = static_cast<float>(to.x > 0 ? half : -half);
  engine::WeakRef<Smoke> self(this);
  world().tweens().Move(transform(), to, kDriftSeconds).OnComplete([self] {
    Smoke* smoke = self.Get();
    if (!smoke) return;
    if (NodePool* pool = NodePool::instance.Get())
      pool->putObj(kPoolKey, smoke->gameObject());
    else
      smoke->gameObject().SetActive(false);
  });
}

}  // namespace game
