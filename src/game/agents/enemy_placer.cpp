/*
 * Turns level records into live enemies. setEnemy converts each record's map position to world
 * axes and fixes the height, then CreateEnemy looks up the kind, takes an object from the pool and
 * prepares it. The object is placed and activated before BaseEnemy::Init hands it its values.
 */
#include "game/agents/enemy_placer.h"

#include <string>

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/agents/base_enemy.h"
#include "game/core/data_manager.h"
#include "game/core/util.h"
#include "game/mining/node_pool.h"

namespace game {

void EnemyPlacer::setEnemy(const std::vector<EnemyInfo>& enemyInfos, int width, int height) const {
  for (const EnemyInfo& e : enemyInfos) {
    const engine::Vec3 q = Util::Instantce().TransformPos(e.begin_pos, width, height);
    CreateEnemy(engine::Vec3(q.x, kEnemyY, q.z), e);
  }
}

void EnemyPlacer::CreateEnemy(const engine::Vec3& pos, const EnemyInfo& info) const {
  DataManager* data = DataManager::Instance.Get();
  const EnemyData* kind = data && data->enemyTable ? data->enemyTable->enemyDatas.Find(info.id) : nullptr;
  if (!kind || !box) return;
  const std::string name = "enemy" + info.id;
  engine::GameObject& enemy = TakeFromPool(world, name, kind->enemy_obj, box);
  enemy.transform().SetParent(box, false);
  enemy.SetName(name);
  // Pooled objects may keep values from earlier use, so parent, name, position and heading are all
  // written again.
  enemy.transform().SetLocalPosition(pos);
  enemy.transform().SetLocalEulerAngles(engine::Vec3(0, 180, 0));
  enemy.SetActive(true);
  if (BaseEnemy* e = enemy.GetComponent<BaseEnemy>())
    e->Init(info.id, info.hp, info.atk, info.is_boss, info.packageDatas, player, camera);
}

}  // namespace game
