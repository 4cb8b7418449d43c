/*
 * Shows short text tips that rise, hold and vanish, reusing their objects through the node pool.
 * BuildTipLayer has to run first: it registers the template the pool key refers to and sets the
 * box that ShowTipFly parents tips to. Without the box or the pool, ShowTipFly does nothing.
 */
#include "game/player/tip_layer.h"

#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/mining/node_pool.h"
#include "game/player/player_controller.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

namespace w = widgets;

constexpr const char* kTipKey = "tip_fly";  // node-pool key and template name
constexpr float kRise = 300;
// A tip shown at y = 0 climbs to 300 in a quarter second and stays one second, so it goes back
// after 1.25 s.
constexpr float kRiseSeconds = 0.25f;
constexpr float kHoldSeconds = 1;

void BuildTip(engine::GameObject& tip) {
  // A root made by the world template: give it a place of its own.
  auto* rt = tip.GetComponent<engine::RectTransform>();
  if (!rt) rt = &tip.AddComponent<engine::RectTransform>();
  w::Place::At({0.5f, 0.5f}, {560, 76}).ApplyTo(*rt);
  engine::Image& back = w::MakePanel(tip, "Back", w::Place::Fill(), w::Tone::Dark);
  // The backing must not catch touches meant for the window under it.
  back.raycastTarget = false;
  w::MakeLabel(tip, "Text", w::Place::Fill(8), "", w::TextStyle::Gold(w::font::kHeading));
}

}  // namespace

void BuildTipLayer(PlayerView& view) {
  engine::World& world = view.world();
  if (!world.HasTemplate(kTipKey)) world.RegisterTemplate(kTipKey, &BuildTip);
  engine::GameObject& canvas = w::MakeCanvas(world, "TipCanvas", w::layer::kTips, &view.transform()).gameObject();
  view.tip_box = &w::MakeNode(canvas, "tip_box", w::Place::Band({0, 0.5f}, {1, 0.5f})).gameObject();
}

void PlayerView::ShowTipFly(const std::string& str, float pos_y) {
  engine::GameObject* box = tip_box.Get();
  NodePool* pool = NodePool::instance.Get();
  if (!box || !pool) return;
  engine::GameObject& tip = pool->getObj(kTipKey, tip_fly, &box->transform());
  tip.transform().SetParent(&box->transform(), false);
  tip.transform().SetLocalPosition(engine::Vec3(0, pos_y, 0));
  if (engine::GameObject* label = tip.Find("Text"))
    if (auto* text = label->GetComponent<engine::Text>()) text->SetText(str);
  engine::TweenManager& tweens = world().tweens();
  // A sequence still running on this object would move it and put it back in the pool while the
  // new text is showing.
  tweens.Kill(tip);
  engine::WeakRef<engine::GameObject> ref(&tip);
  // Real time: a tip shown from a paused window still rises and goes.
  tweens.Sequence()
      .Append(tweens.LocalMove(tip.transform(), engine::Vec3(0, pos_y + kRise, 0), kRiseSeconds))
      .AppendInterval(kHoldSeconds)
      .AppendCallback([ref] {
        // Both are looked up again because either may be gone when the hold ends.
        NodePool* p = NodePool::instance.Get();
        if (engine::GameObject* t = ref.Get(); t && p) p->putObj(kTipKey, *t);
      })
      .SetTarget(tip)
      .SetUpdate(true);
}

}  // namespace game
