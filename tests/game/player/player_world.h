// A small world for the character's tests: the game session, the engine's input, the real
// content tables, the joystick canvas, a map view with its black mask, a floor, and one
// "Player" made live on it. Time runs in frames of 1/60 s (fixed steps of 0.02 s).
#pragma once

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/input.h"
#include "engine/world.h"
#include "game/player/character_links.h"
#include "game/player/player_character_controller.h"
#include "game_fixture.h"

namespace game {
class MapView;
}

namespace game::testing {

// An enemy as the fight sees it; counts the hits it takes.
class FakeEnemy : public EnemyTarget {
 public:
  int hits = 0;
  float taken = 0;
  void beAttack(float atk) override {
    ++hits;
    taken += atk;
  }
};

// Records the clip events that reach the model's components, with the game time they came.
class EventLog : public engine::Component {
 public:
  std::vector<std::pair<std::string, double>> events;
  void OnAnimationEvent(const std::string& name) override { events.emplace_back(name, world().time().time); }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& e : events) n += e.first == name;
    return n;
  }
};

// --- physics side (player_world_bodies.cpp) ---
// A solid floor whose top is y = 0.
void AddFloor(engine::World& world);
// An enemy tagged "Enemy": a solid sphere on a kinematic body, at `pos`.
FakeEnemy& AddEnemy(engine::World& world, const engine::Vec3& pos);
// Moves a kinematic enemy (or anything) at once, for the collision world too.
void Teleport(engine::GameObject& obj, const engine::Vec3& pos);

struct CharacterWorld : GameFixture {
  engine::Input* input = nullptr;
  engine::GameObject* player = nullptr;
  PlayerCharacterController* pcc = nullptr;
  engine::Animator* animator = nullptr;
  MapView* map = nullptr;
  engine::Vec3 start{2, 0, -3};

  CharacterWorld();
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  engine::Vec3 Position() const { return player->transform().position(); }
  engine::Vec3 Velocity() const { return pcc->rigidBody->velocity(); }
  bool Active(const char* path) const;  // below the character root
  // The model's forward in the ground plane.
  engine::Vec3 Facing() const;
};

}  // namespace game::testing
