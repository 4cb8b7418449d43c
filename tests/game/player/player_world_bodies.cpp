// The physics side of the character's test world (apart from the render side: the two
// engine header families cannot meet in one file today).
#include "engine/collider.h"
#include "engine/rigidbody.h"
#include "engine/world.h"
#include "player/player_world.h"

namespace game::testing {

void AddFloor(engine::World& world) {
  engine::GameObject& floor = world.CreateObject("Floor");
  auto& box = floor.AddComponent<engine::BoxCollider>();
  box.SetSize(engine::Vec3(200, 1, 200));
  box.SetCenter(engine::Vec3(0, -0.5f, 0));
}

FakeEnemy& AddEnemy(engine::World& world, const engine::Vec3& pos) {
  engine::GameObject& obj = world.CreateObject("Enemy");
  obj.SetTag("Enemy");
  obj.transform().SetPosition(pos);
  obj.AddComponent<engine::Rigidbody>().SetKinematic(true);
  obj.AddComponent<engine::SphereCollider>().SetRadius(0.4f);
  return obj.AddComponent<FakeEnemy>();
}

void Teleport(engine::GameObject& obj, const engine::Vec3& pos) {
  obj.transform().SetPosition(pos);
  if (auto* c = obj.GetComponent<engine::Collider>()) c->SyncTransform();
}

}  // namespace game::testing
