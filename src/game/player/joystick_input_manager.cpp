// JoystickInputManager and the joystick canvas: its artwork (a translucent ring and a knob,
// drawn into the sprite atlas once per world with a UI) and layout.
#include "game/player/joystick_input_manager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui_graphic.h"
#include "engine/ui_rect.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "game/ui/widgets/layers.h"

namespace game {

namespace {

// The ring's name is also the key by which BuildJoystickCanvas tells whether the artwork has been
// drawn.
constexpr const char* kRingSprite = "joystick_ring";
constexpr const char* kKnobSprite = "joystick_knob";

// A disc (`ring` = false) or a ring of the given thickness, white, antialiased.
void AddCircleSprite(engine::SpriteAtlas& atlas, const char* name, int size, bool ring, float thickness) {
  // Four bytes a pixel: white in the first three, coverage in the fourth, so the image colour can
  // tint the shape.
  std::vector<uint8_t> px(size * size * 4);
  // One pixel short of half the size keeps the soft edge inside the sprite: 63 for a size of 128.
  const float r = size * 0.5f - 1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f);
      // Coverage falls from 1 to 0 over the last pixel: with r = 63, a distance of 62 gives 1,
      // 62.5 gives 0.5 and 63 gives 0.
      float a = std::clamp(r - d, 0.f, 1.f);
      // The second clamp cuts the hole and the last term fills it faintly. For size 128 and
      // thickness 7 the inner edge is at 56: a distance of 60 is opaque, 56 is clear and 55 or
      // less has alpha 0.22.
      if (ring) a = std::min(a, std::clamp(d - (r - thickness), 0.f, 1.f)) + 0.22f * std::clamp(r - thickness - d, 0.f, 1.f);
      uint8_t* p = &px[(y * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::clamp(a, 0.f, 1.f) * 255);
    }
  atlas.Add(name, size, size, px.data());
}

engine::RectTransform& UiNode(engine::World& world, const char* name, engine::Transform& parent, engine::Vec2 size) {
  engine::GameObject& obj = world.CreateObject(name, &parent);
  auto& rt = obj.AddComponent<engine::RectTransform>();
  rt.anchorMin = rt.anchorMax = engine::Vec2(0, 0);
  rt.sizeDelta = size;
  return rt;
}

}  // namespace

engine::Vec2 JoystickInputManager::GetInput() {
  JoystickInputManager* m = instance.Get();
  if (!m) return {0, 0};
  engine::Joystick* j = m->joystick.Get();
  return j ? j->direction() : engine::Vec2(0, 0);
}

void JoystickInputManager::EnableJoystick() {
  if (engine::Joystick* j = joystick.Get()) j->Enable();
}

void JoystickInputManager::DisableJoystick() {
  if (engine::Joystick* j = joystick.Get()) j->Disable();
}

void JoystickInputManager::Awake() { instance = this; }

void JoystickInputManager::OnDestroy() {
  // Only the published manager withdraws itself, so one that woke later and took the place keeps
  // it.
  if (instance.Get() == this) instance.Reset();
}

JoystickInputManager& BuildJoystickCanvas(engine::World& world, engine::Transform* parent) {
  // Both sprites are added together, so finding the ring is enough to know that the knob exists. A
  // world without a UI system skips the drawing.
  if (auto* ui = world.GetSystem<engine::UiSystem>(); ui && ui->sprites().Find(kRingSprite) < 0) {
    AddCircleSprite(ui->sprites(), kRingSprite, 128, true, 7);
    AddCircleSprite(ui->sprites(), kKnobSprite, 64, false, 0);
  }
  engine::GameObject& canvasObj = world.CreateObject("JoystickCanvas", parent);
  canvasObj.AddComponent<engine::Canvas>().sortingOrder = widgets::layer::kJoystick;

  // Press anywhere on the screen that no button takes.
  engine::GameObject& zoneObj = world.CreateObject("Zone", &canvasObj.transform());
  auto& zone = zoneObj.AddComponent<engine::RectTransform>();
  zone.StretchToParent();

  engine::RectTransform& base = UiNode(world, "Base", zoneObj.transform(), engine::Vec2(230, 230));
  auto& ring = base.gameObject().AddComponent<engine::Image>();
  ring.SetSprite(kRingSprite);
  ring.SetColor(engine::Color{1, 1, 1, 0.75f});
  // The knob is a child of the zone, not of the base, so moving the base does not carry it along.
  engine::RectTransform& knob = UiNode(world, "Knob", zoneObj.transform(), engine::Vec2(104, 104));
  auto& dot = knob.gameObject().AddComponent<engine::Image>();
  dot.SetSprite(kKnobSprite);
  dot.SetColor(engine::Color{1, 0.93f, 0.72f, 0.92f});

  auto& stick = zoneObj.AddComponent<engine::Joystick>();
  stick.base = base;
  stick.knob = knob;
  stick.radius = 95;

  auto& manager = canvasObj.AddComponent<JoystickInputManager>();
  // Until this is set, GetInput finds no joystick and reports zero.
  manager.joystick = stick;
  return manager;
}

}  // namespace game
