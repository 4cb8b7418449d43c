#include "game/map/wall.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/mining/node_pool.h"
#include "game/services/quix_sdk_manager.h"

namespace game {

void Wall::Awake() {
  if (engine::GameObject* obj = wall_obj.Get()) wall_begin_y = obj->transform().localPosition().y;
}

void Wall::Init() {
  if (engine::GameObject* obj = wall_obj.Get()) {
    engine::Vec3 p = obj->transform().localPosition();
    obj->transform().SetLocalPosition({p.x, wall_begin_y, p.z});
  }
  for (auto* fx : {Garvel.Get(), smoke.Get()})
    if (fx) {
      fx->Stop(true);
      fx->gameObject().SetActive(false);
    }
}

void Wall::FullDown(bool show_inter) {
  for (auto* fx : {Garvel.Get(), smoke.Get()})
    if (fx) {
      fx->gameObject().SetActive(true);
      fx->Play();
    }
  engine::GameObject* obj = wall_obj.Get();
  if (!obj) return;
  engine::Vec3 to = obj->transform().localPosition() - engine::Vec3(0, kFallDepth, 0);
  engine::WeakRef<Wall> self(this);
  world()
      .tweens()
      .LocalMove(obj->transform(), to, kFallSeconds)
      .SetEase(engine::Ease::InQuad)
      .OnComplete([self, show_inter] {
        Wall* wall = self.Get();
        if (!wall) return;
        if (NodePool* pool = NodePool::instance.Get())
          pool->putObj(kFallenPoolKey, wall->gameObject());
        else
          wall->gameObject().SetActive(false);
        if (show_inter) QuixSDKManager::Instance()->ShowInters();
      });
}

}  // namespace game
