// Blood: placement, fill, and the bar's artwork (a rounded pill drawn into the sprite atlas
// the first time a bar is built in a world with a UI).
#include "game/player/blood.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui_system.h"
#include "engine/world.h"

namespace game {

namespace {

constexpr const char* kBarSprite = "hp_bar_pill";
constexpr float kReferenceHeight = 1334.f;

// A white pill with soft edges, sized like the bar so its round ends keep their shape.
void EnsureBarSprite(engine::World& world) {
  auto* ui = world.GetSystem<engine::UiSystem>();
  // Bars refer to the pill by name, so one copy serves every bar in the world; without a UI
  // nothing is drawn.
  if (!ui || ui->sprites().Find(kBarSprite) >= 0) return;
  constexpr int w = 96, h = 16;
  std::vector<uint8_t> px(w * h * 4);
  const float r = h * 0.5f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // cx is the nearest point on the pill's centre line, kept between 8 and 88, so the ends come
      // out round and the middle straight. At x 0, y 8 it is 8, the distance is about 7.52 and the
      // alpha 0.48, stored as 123; pixels 8 or more away are fully clear.
      float cx = std::clamp(x + 0.5f, r, w - r);
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - r);
      float a = std::clamp(r - d, 0.f, 1.f);
      uint8_t* p = &px[(y * w + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255);
    }
  ui->sprites().Add(kBarSprite, w, h, px.data());
}

}  // namespace

void Blood::Awake() {
  float screenH = kReferenceHeight;
  if (auto* ui = world().GetSystem<engine::UiSystem>()) screenH = ui->screenSize().y;
  // Scaled once, here: on a screen 2668 high an offset of 50 becomes 100. A value written after
  // this stays in raw pixels, and offset.x is left as it is.
  offset.y *= screenH / kReferenceHeight;
}

void Blood::Init(engine::Camera* camera) {
  UpdateBlood(1);
  Game_Camera = camera;
  setAcitve(true);
}

void Blood::UpdateBlood(float precent) {
  if (engine::Image* img = blood_img.Get()) img->SetFillAmount(precent);
}

void Blood::setAcitve(bool active) {
  if (gameObject().activeSelf() != active) gameObject().SetActive(active);
}

void Blood::LateUpdate() {
  engine::Camera* cam = Game_Camera.Get();
  engine::GameObject* follow = follow_obj.Get();
  engine::RectTransform* rt = rectTrans.Get();
  if (!cam || !follow || !rt) return;
  engine::Canvas* canvas = rt->canvas();
  if (!canvas) return;
  engine::Vec3 s = cam->WorldToScreenPoint(follow->transform().position());
  // Screen pixels run y down; the offset runs y up.
  engine::Vec2 screen(s.x + offset.x, s.y - offset.y);
  rt->SetCanvasPosition(canvas->ScreenToCanvas(screen));
}

// Hangs two children on the owner: the followed point, lifted by followHeight in the owner's own
// space, and a canvas holding the bar with its fill inside. The Blood returned has been given no
// camera, so LateUpdate does not place the bar until the caller runs Init.
Blood& BuildHealthBar(engine::GameObject& owner, const engine::Color& fill, float followHeight, engine::Vec2 size,
                      int sortingOrder) {
  engine::World& world = owner.world();
  EnsureBarSprite(world);
  engine::GameObject& point = world.CreateObject("BloodPoint", &owner.transform());
  point.transform().SetLocalPosition(engine::Vec3(0, followHeight, 0));

  engine::GameObject& canvasObj = world.CreateObject("BloodCanvas", &owner.transform());
  canvasObj.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;

  engine::GameObject& bar = world.CreateObject("Blood", &canvasObj.transform());
  auto& rt = bar.AddComponent<engine::RectTransform>();
  rt.anchorMin = rt.anchorMax = engine::Vec2(0, 0);
  rt.sizeDelta = size;
  auto& back = bar.AddComponent<engine::Image>();
  back.SetSprite(kBarSprite);
  back.SetColor(engine::Color{0.12f, 0.1f, 0.14f, 0.85f});
  back.raycastTarget = false;

  engine::GameObject& fillObj = world.CreateObject("Fill", &bar.transform());
  auto& fillRt = fillObj.AddComponent<engine::RectTransform>();
  fillRt.StretchToParent(3);
  auto& img = fillObj.AddComponent<engine::Image>();
  img.SetSprite(kBarSprite);
  img.SetColor(fill);
  // UpdateBlood changes only the fill amount, so the image must be of the filled kind for the bar
  // to shorten.
  img.type = engine::Image::Type::Filled;
  img.fillMethod = engine::Image::FillMethod::Horizontal;
  img.raycastTarget = false;

  // Awake reads only the offset and the world, so these references can be set after the component
  // is added.
  auto& blood = bar.AddComponent<Blood>();
  blood.rectTrans = rt;
  blood.blood_img = img;
  blood.follow_obj = point;
  return blood;
}

}  // namespace game
