// MountainPlacer: the border mountains around a level — the three containers moved to the
// map's edges, 25-unit segments (pooled under kPoolKey) along each, and the play-area
// bounds inside them in MapModel. A view of the map's containers and template, made for
// one call. Main thread only.
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

struct MountainPlacer {
  static constexpr const char* kPoolKey = "mountain";

  engine::World& world;
  engine::GameObject* left;
  engine::GameObject* right;
  engine::GameObject* top;
  const std::string& templ;  // one segment

  void InitMountain(int width, int height) const;
  void CreateMountain(const engine::Vec3& pos, engine::GameObject& parent, float angle) const;
};

}  // namespace game
