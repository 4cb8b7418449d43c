/*
 * Builds the bridge's trigger volumes and the ore cart's button in code, then wires them together.
 * Entering the cart's zone reaches BridgeMineTrigger, which shows the BridgeMineTip; a click on
 * the button goes to that tip, which pays out through the cart's BridgeMine. The links between
 * these parts are set here by hand, so a new part must be connected here too.
 */
#include "game/map/bridge_look.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "game/map/bridge_trigger.h"
#include "game/map/map_bodies.h"
#include "game/ui/widgets/widgets.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

void DressBridge(engine::GameObject& bridge) {
  engine::World& world = bridge.world();
  // The deck: 3 wide, from the start line's back to the field's edge.
  engine::GameObject& deck = world.CreateObject("BridgeTrigger", &bridge.transform());
  map_bodies::AddTriggerBox(deck, Vec3(0, 1, 1.4f), Vec3(3.2f, 2, 8.2f));
  deck.AddComponent<BridgeTrigger>();

  engine::Transform* cartT = bridge.transform().Find("BridgeMine");
  // A bridge without a cart still has its working deck trigger, just no mine or button.
  if (!cartT) return;
  engine::GameObject& cart = cartT->gameObject();
  auto& mine = cart.AddComponent<BridgeMine>();
  engine::GameObject& zone = world.CreateObject("BridgeMineTrigger", &cart.transform());
  map_bodies::AddTriggerCapsule(zone, Vec3(0, 1, 0), 1.6f, 2.f);
  auto& trigger = zone.AddComponent<BridgeMineTrigger>();

  engine::Canvas& canvas = widgets::MakeCanvas(world, "BridgeMineCanvas", 20, &cart.transform());
  engine::Button& button = widgets::MakeRoundButton(canvas.gameObject(), "BridgeMineTip",
                                                    widgets::Place::At({0, 0}, {64, 64}), "", widgets::Tone::Grey);
  engine::GameObject& btn = button.gameObject();
  auto& rt = *btn.GetComponent<engine::RectTransform>();
  // The gold face over a grey one: full when ready, swept back in as the cooldown runs.
  engine::RectTransform& shadeNode = widgets::MakeNode(btn, "Cool", widgets::Place::Fill(0));
  auto& shade = shadeNode.gameObject().AddComponent<engine::Image>();
  shade.SetSprite(widgets::kDiscSprite);
  shade.SetColor(widgets::ToneColor(widgets::Tone::Yellow));
  // BridgeMineTip drives this fill amount: 1 when ready, rising from 0 during the cooldown.
  shade.type = engine::Image::Type::Filled;
  shade.fillMethod = engine::Image::FillMethod::Radial360;
  // The disc covers the button's face, so it must let clicks through.
  shade.raycastTarget = false;
  widgets::MakeLabel(btn, "Glyph", widgets::Place::Fill(), "矿", widgets::TextStyle::Light(30));
  engine::Text& count = widgets::MakeLabel(btn, "Time", widgets::Place::At({0.5f, 0}, {90, 24}, {0, -14}), "",
                                           widgets::TextStyle::Light(14));
  engine::Image& badge =
      widgets::MakePanel(btn, "AdImg", widgets::Place::At({1, 1}, {30, 18}, {-4, -2}), widgets::Tone::Blue);
  widgets::MakeLabel(badge.gameObject(), "Label", widgets::Place::Fill(), "▶", widgets::TextStyle::Light(12));

  auto& tip = btn.AddComponent<BridgeMineTip>();
  tip.bridgeMine = mine;
  tip.rectTrans = rt;
  tip.offset = Vec2(0, 150);
  tip.follow_obj = cart;
  tip.image = shade;
  tip.text = count;
  // More than decoration: GetClick reads this object's active state to choose between a free
  // payout and a video.
  tip.adImg = badge.gameObject();
  trigger.bridgeMineTip = tip;
  // The click handler holds a weak reference, so a click after the tip is gone does nothing.
  engine::WeakRef<BridgeMineTip> ref(&tip);
  tip.clickSub = button.onClick.Subscribe([ref] {
    if (BridgeMineTip* t = ref.Get()) t->GetClick();
  });
}

}  // namespace game
