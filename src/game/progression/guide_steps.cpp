// Index: the hand's sprite, the hand pointer, the objects (canvas, hints, hands, mask,
// arrows), the step records
#include "game/progression/guide_steps.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/map/map_templates.h"
#include "game/mining/miner.h"
#include "game/progression/guide_controller.h"
#include "game/ui/art/paint.h"
#include "game/ui/widgets/widgets.h"

namespace game {

namespace {

namespace w = widgets;
using engine::Vec2;
using engine::Vec3;

constexpr const char* kHandSprite = "guide_hand";
constexpr int kHandSize = 96;
constexpr float kHandBob = 18;       // canvas units the hand moves towards its target
constexpr float kHandPeriod = 0.9f;  // seconds per tap
constexpr float kDragSpan = 120;     // the step-1 hand drags this far to each side
constexpr float kPi = 3.14159265f;
// Hints stand low on the screen, over the joystick's zone (they take no presses): the
// upper half is where the character heads and the camera flights' targets show.
constexpr float kHintHeight = 0.12f;

// A white glove pointing up, with a dark rim, so that it reads over grass and ore alike.
void EnsureHandSprite(engine::World& world) {
  auto* ui = world.GetSystem<engine::UiSystem>();
  if (!ui || ui->sprites().Find(kHandSprite) >= 0) return;
  art::Paint p(kHandSize);
  auto hand = [](Vec2 q) {
    const float palm = art::RoundBox(q, Vec2(0.05f, -0.38f), Vec2(0.42f, 0.36f), 0.2f);
    const float finger = art::Segment(q, Vec2(-0.22f, -0.1f), Vec2(-0.22f, 0.72f), 0.15f);
    const float thumb = art::Segment(q, Vec2(-0.42f, -0.35f), Vec2(-0.68f, -0.05f), 0.13f);
    const float knuckles = art::Segment(q, Vec2(0.05f, -0.05f), Vec2(0.35f, -0.05f), 0.14f);
    return std::min(std::min(palm, finger), std::min(thumb, knuckles));
  };
  p.Fill([&](Vec2 q) { return hand(q) - 0.07f; }, engine::Color::RGB(0x3a2414));
  p.Fill(hand, engine::Color::RGB(0xffffff));
  p.Fill([](Vec2 q) { return art::Segment(q, Vec2(-0.22f, 0.62f), Vec2(-0.22f, 0.7f), 0.06f); },
         engine::Color::RGB(0xffd2c2));
  const std::vector<uint8_t> rgba = p.ToRgba8();
  ui->sprites().Add(kHandSprite, kHandSize, kHandSize, rgba.data());
}

}  // namespace

// --- the hand pointer ------------------------------------------------------------------------------

void GuideHand::LateUpdate() {
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt) return;
  phase_ += world().time().unscaledDeltaTime;
  const float wave = 0.5f - 0.5f * std::cos(phase_ * 2 * kPi / kHandPeriod);
  engine::Transform* image = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
  if (target == GuideTarget::None) {
    // The drag of the first step: side to side over the joystick's zone.
    if (image) image->SetLocalPosition(Vec3(std::sin(phase_ * 2 * kPi / (2 * kHandPeriod)) * kDragSpan, 0, 0));
    return;
  }
  if (image) image->SetLocalPosition(Vec3(0, -wave * kHandBob, 0));
  GuideView* view = GuideController::Instantce().view.Get();
  engine::Camera* cam = view ? view->game_camera.Get() : nullptr;
  engine::Canvas* canvas = rt->canvas();
  Vec3 at(0);
  if (!cam || !canvas || !view->TargetPosition(target, barel_index, at)) return;
  const Vec3 s = cam->WorldToScreenPoint(at + lift);
  const Vec2 screen = canvas->screenSize();
  const Vec2 px(s.x / static_cast<float>(cam->viewportWidth()) * screen.x,
                s.y / static_cast<float>(cam->viewportHeight()) * screen.y);
  rt->SetCanvasPosition(canvas->ScreenToCanvas(px));
}

// --- the objects and records -------------------------------------------------------------------------

namespace {

struct Builder {
  engine::World& world;
  GuideView& view;
  engine::GameObject* canvas = nullptr;

  // A hint: a dark rounded strip with white text, in the band under the HUD.
  engine::GameObject& Hint(const char* name, std::string_view text) {
    engine::Image& panel = w::MakePanel(*canvas, name, w::Place::At({0.5f, kHintHeight}, {640, 104}), w::Tone::Dark);
    panel.raycastTarget = false;
    engine::Text& label = w::MakeLabel(panel.gameObject(), "Text", w::Place::Fill(16), text, w::TextStyle::Light(w::font::kBody));
    label.raycastTarget = false;
    panel.gameObject().SetActive(false);
    return panel.gameObject();
  }

  // A hand over a world target, tapping towards it.
  engine::GameObject& Hand(const char* name, GuideTarget target, int barel_index = 0) {
    engine::RectTransform& node = w::MakeNode(*canvas, name, w::Place::At({0.5f, 0.5f}, {110, 110}));
    engine::Image& img = w::MakeIcon(node.gameObject(), "Image", w::Place::At({0.5f, 0.5f}, {110, 110}), kHandSprite);
    img.raycastTarget = false;
    // The sprite points up: over a world target it points down at it.
    img.transform().SetLocalEulerAngles(Vec3(0, 0, 180));
    auto& hand = node.gameObject().AddComponent<GuideHand>();
    hand.target = target;
    hand.barel_index = barel_index;
    node.gameObject().SetActive(false);
    return node.gameObject();
  }

  // The first step's blocked area: everything dark but the joystick's zone, with a hand
  // dragging in it. Four dark strips frame the hole; a press in the hole reaches the stick.
  engine::GameObject& JoystickMask() {
    constexpr Vec2 lo{0.06f, 0.05f}, hi{0.94f, 0.36f};
    engine::RectTransform& root = w::MakeNode(*canvas, "mask_move", w::Place::Fill());
    const engine::Color dark{0, 0, 0, 0.62f};
    auto strip = [&](const char* name, Vec2 a, Vec2 b) {
      engine::RectTransform& rt = w::MakeNode(root.gameObject(), name, w::Place::Band(a, b));
      rt.gameObject().AddComponent<engine::Image>().SetColor(dark);
    };
    strip("Top", {0, hi.y}, {1, 1});
    strip("Bottom", {0, 0}, {1, lo.y});
    strip("Left", {0, lo.y}, {lo.x, hi.y});
    strip("Right", {hi.x, lo.y}, {1, hi.y});
    engine::RectTransform& handNode = w::MakeNode(root.gameObject(), "hand_move", w::Place::At({0.5f, 0.26f}, {120, 120}));
    engine::Image& img = w::MakeIcon(handNode.gameObject(), "Image", w::Place::At({0.5f, 0.5f}, {120, 120}), kHandSprite);
    img.raycastTarget = false;
    handNode.gameObject().AddComponent<GuideHand>();
    root.gameObject().SetActive(false);
    return root.gameObject();
  }

  // The arrow over a highlighted barrel: a gold arrow pointing down, bobbing.
  engine::GameObject& BarrelArrow() {
    engine::GameObject& arrow = world.CreateObject("barel_arrow", &view.transform());
    engine::GameObject& body = world.CreateObject("Body", &arrow.transform());
    engine::Material gold = engine::Material::Lit(engine::Color::RGB(0xffc53d));
    // Glowing: seen from above the sun barely lights its sides.
    gold.emissive = engine::Color{0.85f, 0.62f, 0.15f, 1};
    engine::AddPart(body, "Head", engine::Primitives::Cone(0.45f, 0.7f, 10), gold, engine::PartPose{Vec3(0), Vec3(180, 0, 0)});
    engine::AddPart(body, "Shaft", engine::Primitives::Cylinder(0.16f, 0.8f, 10), gold, engine::PartPose{Vec3(0, 0.7f, 0)});
    auto& bob = body.AddComponent<IdleMotion>();
    bob.bobHeight = 0.35f;
    bob.degreesPerSecond = 90;
    arrow.SetActive(false);
    return arrow;
  }
};

// The arrow on the character: a flat gold chevron at its feet that turns to the target.
void BuildCharacterArrow(engine::World& world) {
  Miner* miner = Miner::Instance(world);
  if (!miner || miner->Arrow_3d.Get()) return;
  engine::GameObject& arrow = world.CreateObject("Arrow_3d", &miner->transform());
  // Above the block tops, so that it shows in a tunnel too.
  arrow.transform().SetLocalPosition(Vec3(0, 1.15f, 0));
  engine::Material gold = engine::Material::Lit(engine::Color::RGB(0xffd23f));
  gold.emissive = engine::Color{0.7f, 0.55f, 0.12f, 1};
  engine::AddPart(arrow, "Head", engine::Primitives::Cone(0.5f, 0.75f, 3), gold,
                  engine::PartPose{Vec3(0, 0, 2.05f), Vec3(90, 0, 0), Vec3(1, 1, 0.35f)});
  engine::AddPart(arrow, "Tail", engine::Primitives::Box(Vec3(0.32f, 0.1f, 0.75f)), gold, engine::PartPose{Vec3(0, 0, 1.35f)});
  arrow.SetActive(false);
  miner->Arrow_3d = arrow;
}

}  // namespace

void BuildGuideView(engine::World& world, GuideView& view) {
  EnsureHandSprite(world);
  view.guideViewObj = world.CreateObject("GuideCamera", &view.transform());
  engine::Canvas& canvas = w::MakeCanvas(world, "GuideCanvas", w::layer::kGuide, &view.transform());
  Builder b{world, view, &canvas.gameObject()};
  BuildCharacterArrow(world);
  engine::GameObject& barrelArrow = b.BarrelArrow();

  // Level 1.
  engine::GameObject& mask = b.JoystickMask();
  engine::GameObject& tipMove = b.Hint("tip_move", "按住这里拖动，带矿工走一走");
  engine::GameObject& tipMine = b.Hint("tip_mine", "靠近矿块会自动挖矿，把矿石收进背包");
  engine::GameObject& tipPick = b.Hint("tip_pick", "矿石够了！去升级矿镐，挖得更快");
  engine::GameObject& handPick = b.Hand("hand_pick", GuideTarget::PickStation);
  engine::GameObject& tipBarrel = b.Hint("tip_barrel", "挖开箭头下的炸药桶，炸飞周围的矿块");
  engine::GameObject& tipBoom = b.Hint("tip_boom", "小心，炸药桶马上要爆炸了！");
  engine::GameObject& tipMagnet = b.Hint("tip_magnet", "点着了！炸开后捡起磁铁，吸走附近的矿石");
  engine::GameObject& tipDoor = b.Hint("tip_door", "站到大门前，用矿石打开它");
  engine::GameObject& handDoor = b.Hand("hand_door", GuideTarget::Door);
  engine::GameObject& tipBarrel2 = b.Hint("tip_barrel2", "又一个炸药桶，去挖它！");
  engine::GameObject& tipBarrel3 = b.Hint("tip_barrel3", "还剩最后一个炸药桶！");
  engine::GameObject& tipPortal = b.Hint("tip_portal", "传送门打开了，快走进去吧！");
  // Level 2.
  engine::GameObject& tipLevel2 = b.Hint("tip_level2", "第二关！这里有新的帮手");
  engine::GameObject& tipHelper = b.Hint("tip_helper", "去雇佣矿工帮手，和你一起挖矿");
  engine::GameObject& handHelper = b.Hand("hand_helper", GuideTarget::HelperStation);
  engine::GameObject& tipWeapon = b.Hint("tip_weapon", "再去升级武器，打怪更轻松");
  engine::GameObject& handWeapon = b.Hand("hand_weapon", GuideTarget::WeaponStation);

  // Each step hides what the step before it showed, so a step reached by another way (the
  // magnet's step 44) still leaves nothing behind.
  std::vector<engine::WeakRef<engine::GameObject>> level1{
      mask, tipMove, tipMine, tipPick, handPick, tipBarrel, tipBoom, tipMagnet, tipDoor, handDoor,
      tipBarrel2, tipBarrel3, tipPortal, barrelArrow};
  std::vector<engine::WeakRef<engine::GameObject>> level2{tipLevel2, tipHelper, handHelper, tipWeapon, handWeapon};
  auto all_but = [](const std::vector<engine::WeakRef<engine::GameObject>>& group,
                    const std::vector<engine::GameObject*>& keep) {
    std::vector<engine::WeakRef<engine::GameObject>> out;
    for (const auto& ref : group) {
      bool kept = false;
      for (engine::GameObject* k : keep) kept = kept || ref.Get() == k;
      if (!kept) out.push_back(ref);
    }
    return out;
  };
  struct Rec {
    int step;
    int level;
    std::vector<engine::GameObject*> show;
    GuideTarget arrow = GuideTarget::None;
    bool barrel = false;  // lights its barrel (kGuideBarrelSteps)
    GuideTarget camera = GuideTarget::None;
  };
  // What each step shows, where the character's arrow points, which barrel lights up and
  // what the camera flies to. Barrels are numbered as the level is built, row by row.
  const Rec recs[] = {
      {1, 1, {&mask, &tipMove}},
      {2, 1, {&tipMine}},
      {3, 1, {&tipPick, &handPick}, GuideTarget::PickStation, false, GuideTarget::PickStation},
      {4, 1, {&tipBarrel}, GuideTarget::Barrel, true},
      {41, 1, {&tipMagnet}},
      {42, 1, {&tipDoor, &handDoor}, GuideTarget::Door, false, GuideTarget::Door},
      {46, 1, {&tipBarrel2}, GuideTarget::Barrel, true},
      {47, 1, {&tipBoom}},
      {48, 1, {&tipBarrel3}, GuideTarget::Barrel, true},
      {49, 1, {&tipBoom}},
      {44, 1, {&tipPortal}, GuideTarget::Portal},
      {45, 1, {}},
      {81, 2, {&tipLevel2}},
      {8, 2, {&tipHelper, &handHelper}, GuideTarget::HelperStation, false, GuideTarget::HelperStation},
      {9, 2, {}},
      {5, 2, {&tipWeapon}, GuideTarget::WeaponStation, false, GuideTarget::WeaponStation},
      {6, 2, {&tipWeapon, &handWeapon}, GuideTarget::WeaponStation},
      {7, 2, {}},
  };
  auto barrelOf = [](int step) {
    for (const GuideBarrelStep& s : kGuideBarrelSteps)
      if (s.step == step) return s.barel_index;
    return 0;
  };
  for (const Rec& r : recs) {
    GuideStepData d;
    d.level = r.level;
    for (engine::GameObject* g : r.show) d.show_obj_list.emplace_back(g);
    // A barrel step lights its barrel's arrow; the others put it away.
    d.hide_obj_list = all_but(r.level == 1 ? level1 : level2, r.show);
    if (r.barrel) {
      d.hide_obj_list = all_but(d.hide_obj_list, {&barrelArrow});
      d.barel_index = barrelOf(r.step);
    }
    d.arrow_obj = barrelArrow;
    d.arrow_target = r.arrow;
    d.camera_is_move = r.camera != GuideTarget::None;
    d.camera_target = r.camera;
    view.guideStepDatas[std::to_string(r.step)] = std::move(d);
  }
}

}  // namespace game
