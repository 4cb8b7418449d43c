// PickupPlacer: the pickups a map build puts down — the grid's barrels and speed pickups
// (cell codes 11 ... 14, under the pickup container) and magnet pickups (from the pool,
// also dropped during play). A placer is a view of the map's containers and templates,
// made for one call; it holds no state of its own. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "game/core/ordered_map.h"
#include "game/core/tables/level_records.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace game {

struct PickupPlacer {
  static constexpr const char* kMagnetPoolKey = "specialMagnet";

  engine::World& world;
  engine::Transform* buffBox;  // grid pickups and magnets
  engine::Transform* dropBox;  // the drops' container, where a magnet is taken from the pool
  const OrderedMap<std::string, std::string>& templates;  // grid pickup key -> template
  const std::string& magnetTemplate;

  // A grid pickup or barrel at grid row `line`, column `colum`; a barrel counts itself in
  // `barrels` and is named after the count.
  void setBuffByNum(int code, int line, int colum, int width, int height, int& barrels) const;
  // A magnet pickup for every magnet of the level's buff list.
  void setMagentBox(const std::vector<BuffData>& buffDatas, int width, int height) const;
  // A magnet pickup from the pool placed at (x, y + 2, z), under the pickup container.
  engine::GameObject* getSpecialMagnet(float x, float y, float z) const;
};

}  // namespace game
