/*
 * Builds what hangs on the portal besides its stones and hands each part to the PortalController
 * it adds. The tip bubble, the arrow and the ribbon burst are made under the portal, so they move
 * with it, and each is switched off once built. The controller keeps only weak references to them
 * and switches them on when needed.
 */
#include "game/map/portal_look.h"

#include <cmath>

#include "engine/particles.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/map/map_art.h"
#include "game/map/map_templates.h"
#include "game/map/portal_controller.h"
#include "game/ui/widgets/widgets.h"

namespace game {

using engine::Primitives;
using engine::Vec3;
using namespace map_art;

// The open look must already be the portal's first child: the canvas, arrow and ribbon made here
// become children too, and the controller finds its visuals by that position.
void DressPortal(engine::GameObject& portal) {
  engine::World& world = portal.world();
  auto& pc = portal.AddComponent<PortalController>();

  // The tip: a dark bubble over the portal, drawn on the HUD so it reads at any distance.
  engine::Canvas& canvas = widgets::MakeCanvas(world, "PortalTipCanvas", -5, &portal.transform());
  engine::Image& bubble =
      widgets::MakePanel(canvas.gameObject(), "unlock_tip", widgets::Place::At({0, 0}, {330, 120}), widgets::Tone::Dark);
  auto& rt = *bubble.gameObject().GetComponent<engine::RectTransform>();
  // Both anchors sit on the canvas's (0, 0) corner, so the bubble's position is an offset from
  // that corner.
  rt.anchorMin = rt.anchorMax = engine::Vec2(0, 0);
  engine::Text& text = widgets::MakeLabel(bubble.gameObject(), "Text", widgets::Place::Fill(10), "",
                                          widgets::TextStyle::Light(widgets::font::kBody));
  bubble.gameObject().SetActive(false);
  pc.unlock_tip = bubble.gameObject();
  pc.unlock_tip_txt = text;

  // The tutorial arrow: a gold arrow bobbing over the ring.
  engine::GameObject& arrow = world.CreateObject("guide_arrow", &portal.transform());
  arrow.transform().SetLocalPosition(Vec3(0, 4.3f, 0));
  Part(arrow, "Head", Primitives::Cone(0.35f, 0.6f, 8), Glowing(kGold, 0.5f), Vec3(0), Vec3(180, 0, 0));
  Part(arrow, "Shaft", Primitives::Cylinder(0.13f, 0.6f, 8), Glowing(kGold, 0.5f), Vec3(0, 0.55f, 0));
  auto& bob = arrow.AddComponent<IdleMotion>();
  bob.bobHeight = 0.25f;
  bob.degreesPerSecond = 60;
  arrow.SetActive(false);
  pc.guide_arrow = arrow;

  // Ribbons: bright paper strips bursting up from the portal and drifting down.
  engine::GameObject& ribbon = world.CreateObject("ribbon_effect", &portal.transform());
  ribbon.transform().SetLocalPosition(Vec3(0, 3.4f, 0));
  const engine::Color colors[] = {Color::RGB(0xff4f6a), Color::RGB(0xffd23f), Color::RGB(0x3fd0ff),
                                  Color::RGB(0x7ee04a), Color::RGB(0xc77dff)};
  int i = 0;
  for (const engine::Color& c : colors) {
    engine::GameObject& strip = world.CreateObject("Ribbon", &ribbon.transform());
    auto& ps = strip.AddComponent<engine::ParticleSystem>();
    ps.rateOverTime = 12;
    ps.burstCount = 10;
    // Each colour runs 0.1 s longer than the one before, from 1.2 s to 1.6 s; with the burst of 10
    // and 12 a second, one run gives about 24 strips of the first colour and 29 of the last.
    ps.duration = 1.2f + 0.1f * i++;
    ps.startLifetimeMin = 1.4f;
    ps.startLifetimeMax = 2.2f;
    ps.startSpeedMin = 3.f;
    ps.startSpeedMax = 6.f;
    ps.startSizeMin = 0.14f;
    ps.startSizeMax = 0.24f;
    ps.spreadAngle = 40;
    ps.direction = Vec3(0, 1, 0);
    ps.shapeRadius = 0.8f;
    ps.gravity = 3.5f;
    ps.drag = 0.8f;
    ps.colorStart = c;
    // The same colour at zero alpha, so a strip fades out without changing hue.
    ps.colorEnd = engine::Color{c.r, c.g, c.b, 0};
  }
  ribbon.SetActive(false);
  pc.ribbon_effect_obj = ribbon;
}

}  // namespace game
