/*
 * Sets up a live player in a small world for the character's tests. The constructor first makes
 * what the player will meet (input, data manager, joystick canvas, map view, floor), then
 * instantiates, places and initialises the player and runs one frame, so a test starts from a
 * settled state. The two queries read that same player.
 */
#include "player/player_world.h"

#include "engine/ui.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/map/map_controller.h"
#include "game/player/joystick_input_manager.h"
#include "game/player/player_template.h"

namespace game::testing {

CharacterWorld::CharacterWorld() {
  input = &world->AddSystem<engine::Input>(*world);
  world->CreateObject("DataManager").AddComponent<DataManager>();
  BuildJoystickCanvas(*world);
  engine::GameObject& mapObj = world->CreateObject("MapView");
  map = &mapObj.AddComponent<MapView>();
  engine::GameObject& mask = world->CreateObject("blackMask", &mapObj.transform());
  mask.AddComponent<engine::RectTransform>();
  mask.AddComponent<engine::Image>();
  mask.SetActive(false);
  map->blackMask = mask;
  MapController::Instantce().view = map;
  AddFloor(*world);

  RegisterPlayerTemplates(*world);
  player = &world->Instantiate(kPlayerTemplate);
  player->transform().SetPosition(start);
  pcc = player->GetComponent<PlayerCharacterController>();
  animator = player->transform().Find("Visuals")->gameObject().GetComponent<engine::Animator>();
  pcc->Init();
  GameData::Instantce().gmaeState = GmaeState::Start;
  Frames(1);
}

// A path that finds nothing gives false, and so does an object whose parent is switched off.
bool CharacterWorld::Active(const char* path) const {
  engine::Transform* t = player->transform().Find(path);
  return t && t->gameObject().activeInHierarchy();
}

engine::Vec3 CharacterWorld::Facing() const {
  engine::Vec3 f = pcc->visuals->transform().forward();
  // Dropping the height before normalising keeps the result at unit length even when the model
  // leans.
  f.y = 0;
  return glm::normalize(f);
}

}  // namespace game::testing
