// The buff HUD's nodes on the 750 x 1334 reference canvas, made of the widget kit: the
// streak gauge on the left under the skin button, the buff box and the running buffs down
// the right edge under the map-clearing button. None of them takes presses but the box, so
// the joystick keeps the rest of the screen.
#pragma once

#include <string_view>

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

class BuffOnUI;
class MiningBoost;
class MiningBoostUI;

namespace hud {

inline constexpr std::string_view kBuffIconTemplate = "HudBuffIcon";

struct BuffHud {
  BuffOnUI* buffs = nullptr;
  MiningBoostUI* gauge = nullptr;
  MiningBoost* boost = nullptr;
};

// Builds the canvas "BuffCanvas" under `parent` with its components linked and awake.
BuffHud BuildBuffHud(engine::World& world, engine::Transform* parent);

}  // namespace hud
}  // namespace game
