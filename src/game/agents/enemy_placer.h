// EnemyPlacer: puts a build's enemies under the enemy container, each from the pool under
// "enemy" + its id with the template of its enemy table entry, and sets each up with its
// level values (BaseEnemy::Init) against the character and the game camera; an id missing
// from the table places nothing. A view of the map's container, made for one call. Main
// thread only.
#pragma once

#include <vector>

#include "engine/math.h"
#include "game/core/tables/level_records.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace game {

struct EnemyPlacer {
  // Height of an enemy's feet above the ground.
  static constexpr float kEnemyY = 0.297f;

  engine::World& world;
  engine::Transform* box;
  engine::GameObject* player = nullptr;  // the character the enemies chase
  engine::Camera* camera = nullptr;      // for the health bars

  void setEnemy(const std::vector<EnemyInfo>& enemyInfos, int width, int height) const;
  void CreateEnemy(const engine::Vec3& pos, const EnemyInfo& info) const;
};

}  // namespace game
