// The real game scene on level 1 (or another level), built and running, with handles on its
// enemies, character and portal.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "game/agents/base_enemy.h"
#include "game/agents/enemy_ai.h"
#include "game/core/game_data.h"
#include "game/map/map_controller.h"
#include "game/map/portal_controller.h"
#include "game/player/player_character_controller.h"
#include "game_fixture.h"

namespace game::testing {

class EnemyScene : public ::testing::Test {
 protected:
  // Starts the game scene on `level` and runs until the level plays.
  void Start(int level = 1) {
    g.StartGame(1);
    GameData::Instantce().level = level;
    if (level != 1) {
      // A stored level is read at start-up; a test asks for its level after it, so the
      // first build is replaced by the one asked for.
      RunUntilPlaying();
      MapModel::Instantce().mapView->clearMap();
      g.Frames(1);
      MapModel::Instantce().mapView->BuildLevelNow(level);
    }
    RunUntilPlaying();
    // Past the start-up fade, so nothing is hidden or held.
    for (int i = 0; i < 600 && MapModel::Instantce().mapView->blackMask->activeSelf(); ++i) g.Frames(1);
    pcc = MapController::Instantce().player()->GetComponent<PlayerCharacterController>();
    ASSERT_NE(pcc, nullptr);
  }
  void RunUntilPlaying() {
    for (int i = 0; i < 600 && GameData::Instantce().gmaeState != GmaeState::Start; ++i) g.Frames(1);
    ASSERT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  }
  void Seconds(float s) { g.Frames(static_cast<int>(std::lround(s * 60))); }

  std::vector<BaseEnemy*> Enemies() const {
    std::vector<BaseEnemy*> out;
    for (engine::Transform* t : MapModel::Instantce().enemyBox->transform().children())
      if (auto* e = t->gameObject().GetComponent<BaseEnemy>()) out.push_back(e);
    return out;
  }
  BaseEnemy* First(bool boss) const {
    for (BaseEnemy* e : Enemies())
      if (e->is_boss == boss) return e;
    return nullptr;
  }
  static EnemyAi::AiManager& Ai(BaseEnemy& e) { return *e.aiManager.Get(); }
  static engine::Vec3 Pos(const engine::Component& c) { return c.transform().position(); }
  // Puts the character `dz` in front of the enemy (toward -z, the start line), off the
  // bridge, in a clearing dug around the enemy so that each can walk to the other.
  void PlaceCharacterNear(BaseEnemy& e, float dz) {
    ClearAround(Pos(e), dz + 4.f);
    engine::Vec3 at = Pos(e) + engine::Vec3(0, 0, -dz);
    at.y = pcc->transform().position().y;
    pcc->transform().SetPosition(at);
  }
  // Takes every block within `r` of `center` (x/z) out of the level and rescans the paths.
  void ClearAround(engine::Vec3 center, float r) {
    MapView* view = MapModel::Instantce().mapView.Get();
    for (engine::Transform* t : view->blockBox->transform().children()) {
      const engine::Vec3 p = t->position();
      if (std::hypot(p.x - center.x, p.z - center.z) <= r) t->gameObject().SetActive(false);
    }
    view->RescanPathfinding();
  }

  GameFixture g;
  PlayerCharacterController* pcc = nullptr;
};

}  // namespace game::testing
