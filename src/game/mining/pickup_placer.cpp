/*
 * Turns grid cells and buff records into pickups in the world. Cell positions and buff positions
 * both pass through Util's TransformPos with the map's width and height. Grid pickups are
 * instantiated from a template found by key, while magnets come from a pool and are then moved
 * under buffBox. Without buffBox neither kind is placed.
 */
#include "game/mining/pickup_placer.h"

#include <string_view>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/core/enums.h"
#include "game/core/util.h"
#include "game/map/drops.h"
#include "game/mining/barrel.h"
#include "game/mining/node_pool.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

void PickupPlacer::setBuffByNum(int code, int line, int colum, int width, int height, int& barrels) const {
  if (!buffBox) return;
  const Vec3 q =
      Util::Instantce().TransformPos(Vec3(static_cast<float>(colum), 0, static_cast<float>(line)), width, height);
  std::string_view key = "";
  Vec3 scale(1);
  if (code == kCellBarrel) {
    key = "barrel";
    scale = Vec3(2.04f);
  } else if (code == kCellSpeedPickup) {
    key = "speed_minipick";
    scale = Vec3(1, 1.2f, 1);
  }
  const std::string* templ = templates.Find(std::string(key));
  if (!templ) {
    engine::LogWarning("[MapView] no grid pickup template under the key \"" + std::string(key) + "\"; code " +
                       std::to_string(code) + " places nothing");
    return;
  }
  GameObject& obj = world.Instantiate(*templ, buffBox);
  obj.transform().SetLocalScale(scale);
  obj.transform().SetPosition(q);
  if (code == kCellBarrel) {
    ++barrels;
    // Barrels are counted before being named, so with a count of 0 coming in, the first is
    // "barel1". The caller must pass the same counter for each cell to keep the numbers running.
    if (auto* barrel = obj.GetComponent<Barrel>()) barrel->Init();
    obj.SetName("barel" + std::to_string(barrels));
  }
}

void PickupPlacer::setMagentBox(const std::vector<BuffData>& buffDatas, int width, int height) const {
  for (const BuffData& b : buffDatas) {
    if (b.buff_type != static_cast<int>(SpecialEffectType::Magnet)) continue;
    const Vec3 q = Util::Instantce().TransformPos(b.pos, width, height);
    // The 0.5 here adds to the 2 in getSpecialMagnet: a mapped height of 0 puts the magnet at 2.5.
    getSpecialMagnet(q.x, q.y + 0.5f, q.z);
  }
}

GameObject* PickupPlacer::getSpecialMagnet(float x, float y, float z) const {
  // Both containers are checked before the pool is touched, so no magnet is taken out without a
  // parent to go to.
  if (!dropBox || !buffBox) return nullptr;
  GameObject& magnet = TakeFromPool(world, kMagnetPoolKey, magnetTemplate, dropBox);
  magnet.transform().SetLocalScale(Vec3(1.39f));
  magnet.transform().SetParent(buffBox);
  magnet.SetName(kMagnetPoolKey);
  magnet.transform().SetPosition(Vec3(x, y + 2, z));
  if (auto* m = magnet.GetComponent<SpecialMagnet>()) m->Init();
  return &magnet;
}

}  // namespace game
