// JoystickInputManager: the one reader of the on-screen joystick (and, through it, of the
// WASD/arrow keys), published from its creation hook.
//
//   JoystickInputManager   the component on the joystick canvas
//   BuildJoystickCanvas    the canvas: a full-screen zone, a ring base and a knob
//
// Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/joystick.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

class JoystickInputManager : public engine::Component {
 public:
  // The scene's manager (null before the canvas wakes and after it is gone).
  static inline engine::WeakRef<JoystickInputManager> instance;

  engine::WeakRef<engine::Joystick> joystick;

  // The joystick direction: x right, y up (forward on the map), each axis -1..1, zero when
  // released, disabled or without a manager.
  static engine::Vec2 GetInput();
  void EnableJoystick();
  void DisableJoystick();

  void Awake() override;
  void OnDestroy() override;
};

// Builds the joystick canvas under `parent` (nullptr: a scene root) and returns its manager.
JoystickInputManager& BuildJoystickCanvas(engine::World& world, engine::Transform* parent = nullptr);

}  // namespace game
