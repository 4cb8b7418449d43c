// Index: small makers / the item of each kind / previews / lock / BuildUpgradeStation
#include "game/player/upgrade_station.h"

#include <string>

#include "engine/collider.h"
#include "engine/particles.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/agents/helper_template.h"
#include "game/map/map_art.h"
#include "game/map/map_templates.h"
#include "game/player/upgrade_ctrl.h"
#include "game/ui/material_lock_pop.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Primitives;
using engine::Vec3;
using map_art::Color;
using map_art::kGold;
using map_art::kInk;
using map_art::kIron;
using map_art::kSilver;
using map_art::kStoneDark;
using map_art::kWoodDark;

// The node is made in the parent's world, with `at` relative to the parent.
GameObject& StationNode(GameObject& parent, const std::string& name, Vec3 at = Vec3(0)) {
  GameObject& c = parent.world().CreateObject(name, &parent.transform());
  c.transform().SetLocalPosition(at);
  return c;
}

// A hard hat in `colour`, about 0.6 across.
void Hat(GameObject& parent, const Color& colour, float glow) {
  map_art::Part(parent, "Hat", Primitives::Sphere(0.28f, 14, 8), map_art::Glowing(colour, glow), Vec3(0), Vec3(0), Vec3(1, 0.7f, 1));
  map_art::Part(parent, "Brim", Primitives::Cylinder(0.36f, 0.05f, 14), map_art::Glowing(colour, glow), Vec3(0, -0.08f, 0));
  map_art::Part(parent, "Lamp", Primitives::Sphere(0.07f, 8, 6), map_art::Glowing(Color::RGB(0xfff6c0), 0.9f), Vec3(0, 0.04f, -0.26f));
}

// Sword and pick have their own shapes; every other kind, the helper included, falls to the plain
// gold hat without glow.
void BuildItem(GameObject& item, ElementType type) {
  if (type == ElementType::Weapon) {
    map_art::Part(item, "Blade", map_art::Box(Vec3(0.14f, 0.62f, 0.05f), 0.02f), map_art::Glowing(kSilver, 0.25f), Vec3(0, 0.2f, 0));
    map_art::Part(item, "Guard", map_art::Box(Vec3(0.4f, 0.08f, 0.1f), 0.02f), map_art::Lit(kGold), Vec3(0, -0.14f, 0));
    map_art::Part(item, "Grip", Primitives::Cylinder(0.04f, 0.22f, 8), map_art::Lit(kWoodDark), Vec3(0, -0.28f, 0));
  } else if (type == ElementType::MiniPick) {
    map_art::Part(item, "Handle", Primitives::Cylinder(0.04f, 0.7f, 8), map_art::Lit(kWoodDark), Vec3(0), Vec3(0, 0, 15));
    map_art::Part(item, "Head", map_art::Box(Vec3(0.62f, 0.12f, 0.12f), 0.03f), map_art::Glowing(kSilver, 0.2f), Vec3(0.09f, 0.32f, 0),
         Vec3(0, 0, 15));
  } else {
    Hat(item, kGold, 0);
  }
}

// The helper station's previews: the next tier's hat floating over the item with an arrow
// pointing up, and a sparkle in that tier's colour.
void BuildHelperPreviews(GameObject& station, UpgradeCtrl& ctrl) {
  GameObject& preview = StationNode(station, "Preview", Vec3(0, 2.15f, 0));
  GameObject& sparkle = StationNode(station, "Sparkle", Vec3(0, 1.2f, 0));
  // Each tier gets two hidden children, such as "helper_0" under Preview and "tex_helper_0" under
  // Sparkle. StationPreview::Show picks a child by comparing its name with the entry from the data
  // lists, so these names and the lists must change together.
  for (int t = 0; t < kHelperTiers; ++t) {
    const Color c = HelperTierColor(t);
    GameObject& hat = StationNode(preview, "helper_" + std::to_string(t));
    hat.transform().SetLocalScale(Vec3(0.8f));
    Hat(hat, c, 0.35f);
    map_art::Part(hat, "Arrow", Primitives::Cone(0.12f, 0.22f, 10), map_art::Glowing(Color::RGB(0x7dff8a), 0.6f), Vec3(0.42f, 0.05f, 0));
    hat.AddComponent<IdleMotion>().degreesPerSecond = 70;
    hat.SetActive(false);

    GameObject& s = StationNode(sparkle, "tex_helper_" + std::to_string(t));
    auto& ps = s.AddComponent<engine::ParticleSystem>();
    ps.rateOverTime = 9;
    // Nine a second living at most 1.3 s keeps about 12 sparks alive, half of this cap.
    ps.maxParticles = 24;
    ps.startLifetimeMin = 0.8f, ps.startLifetimeMax = 1.3f;
    ps.startSpeedMin = 0.25f, ps.startSpeedMax = 0.6f;
    ps.startSizeMin = 0.08f, ps.startSizeMax = 0.15f;
    ps.spreadAngle = 40;
    ps.shapeRadius = 0.5f;
    ps.colorStart = Color{c.r, c.g, c.b, 0.9f};
    // The same colour with zero alpha, so a spark fades out without changing hue.
    ps.colorEnd = Color{c.r, c.g, c.b, 0};
    ps.blend = engine::ParticleBlend::Additive;
    s.SetActive(false);
  }
  // UpgradeCtrl drives both through these references: the hats as the image, the sparkle as the
  // particle side.
  ctrl.next_upgrade_img = preview.AddComponent<StationPreview>();
  ctrl.next_up_partical = sparkle.AddComponent<StationPreview>();
}

// A cage of bars round the item and a padlock in front: the station cannot be used yet.
GameObject& BuildLock(GameObject& station) {
  GameObject& lock = StationNode(station, "Lock");
  for (int i = 0; i < 8; ++i) {
    // Eight bars at 45 degree steps on a circle of radius 0.62: bar 0 stands at x = 0.62, bar 2 at
    // z = 0.62. Each is 1.5 tall about y = 1.05, so it spans 0.3 to 1.8, where the top plate sits.
    const float a = 6.2831853f * static_cast<float>(i) / 8.f;
    map_art::Part(lock, "Bar", Primitives::Cylinder(0.035f, 1.5f, 6), map_art::Lit(kIron), Vec3(0.62f * std::cos(a), 1.05f, 0.62f * std::sin(a)));
  }
  // A little wider than the bars' outer edge at 0.62 + 0.035 = 0.655, so the plate covers their
  // ends.
  map_art::Part(lock, "Top", Primitives::Cylinder(0.68f, 0.08f, 18), map_art::Lit(kIron), Vec3(0, 1.8f, 0));
  // The front face lies at z = -0.72 - 0.07 = -0.79; the keyhole is centred at -0.8 so that it
  // shows on that face.
  map_art::Part(lock, "Body", map_art::Box(Vec3(0.42f, 0.36f, 0.14f), 0.05f), map_art::Glowing(kGold, 0.15f), Vec3(0, 0.85f, -0.72f));
  map_art::Part(lock, "Shackle", Primitives::Cylinder(0.12f, 0.2f, 10), map_art::Lit(kSilver), Vec3(0, 1.1f, -0.72f), Vec3(90, 0, 0),
       Vec3(1, 0.4f, 1));
  map_art::Part(lock, "Keyhole", Primitives::Sphere(0.05f, 6, 4), map_art::Lit(kInk), Vec3(0, 0.84f, -0.8f));
  // A new station starts open. Whoever locks it activates this object, and UpgradeCtrl reads its
  // active state as the lock itself.
  lock.SetActive(false);
  return lock;
}

// Stays silent until OnUpgradePaid plays it. The cap equals the burst of 48, so no particle is
// dropped, and the gold start fades towards the station's own colour.
engine::ParticleSystem& BuildBurst(GameObject& station, const Color& colour) {
  GameObject& fx = StationNode(station, "UpgradeEffect", Vec3(0, 0.4f, 0));
  auto& ps = fx.AddComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  ps.looping = false;
  ps.rateOverTime = 0;
  ps.burstCount = 48;
  ps.maxParticles = 48;
  ps.duration = 1.2f;
  ps.startLifetimeMin = 0.6f, ps.startLifetimeMax = 1.1f;
  ps.startSpeedMin = 2.5f, ps.startSpeedMax = 5.f;
  ps.startSizeMin = 0.12f, ps.startSizeMax = 0.24f;
  ps.spreadAngle = 35;
  ps.shapeRadius = 0.5f;
  ps.gravity = 4.f;
  ps.colorStart = Color{1, 0.95f, 0.6f, 1};
  ps.colorEnd = Color{colour.r, colour.g, colour.b, 0};
  ps.blend = engine::ParticleBlend::Additive;
  return ps;
}

}  // namespace

GameObject& BuildStationPanelLayer(engine::World& world, GameObject* parent) {
  // Without a parent the layer becomes a root object of the world.
  GameObject& layer = world.CreateObject("StationPanels", parent ? &parent->transform() : nullptr);
  layer.AddComponent<engine::Canvas>().sortingOrder = 20;  // over the world, under the HUD's popups
  return layer;
}

// Builds the visible stand, then the parts UpgradeCtrl points at, then the trigger and the panel.
// The camera is not set here; it arrives with UpgradeCtrl::Init, which also needs the panel linked
// at the end.
GameObject& BuildUpgradeStation(GameObject& parent, const char* name, const Vec3& at, ElementType type,
                                const Color& colour, GameObject& panelLayer) {
  GameObject& s = StationNode(parent, name, at);
  auto& ctrl = s.AddComponent<UpgradeCtrl>();
  ctrl.elementType = type;

  auto& base = map_art::Part(s, "Base", Primitives::Cylinder(0.8f, 0.34f, 18), map_art::Lit(kStoneDark), Vec3(0, 0.05f, 0));
  base.castsShadow = true;
  map_art::Part(s, "Ring", Primitives::Cylinder(0.72f, 0.1f, 18), map_art::Lit(colour), Vec3(0, 0.25f, 0));
  map_art::Part(s, "Glow", Primitives::Cylinder(0.55f, 0.02f, 18), map_art::Clear(Color::RGB(0xfff4c2), 0.6f), Vec3(0, 0.31f, 0));
  // Drawn with the same constant as the trigger's radius below, so the circle on the ground
  // matches the area that opens the panel. The 0.01 lift keeps it just above the floor.
  map_art::Part(s, "Circle", Primitives::Cylinder(kStationCircleRadius, 0.01f, 32), map_art::Clear(colour, 0.28f), Vec3(0, 0.01f, 0));

  GameObject& item = StationNode(s, "Item", Vec3(0, 1.05f, 0));
  // Enlarges all parts of the item together: the blade's 0.62 height, for instance, becomes 0.93.
  item.transform().SetLocalScale(Vec3(1.5f));
  item.AddComponent<IdleMotion>().degreesPerSecond = 45;
  BuildItem(item, type);
  // Other kinds leave both preview references empty, which setNextImg and Update check before use.
  if (type == ElementType::Helper) BuildHelperPreviews(s, ctrl);

  ctrl.lockObj = BuildLock(s);
  ctrl.upgrade_effect = BuildBurst(s, colour);
  ctrl.fly_target = StationNode(s, "FlyTarget", Vec3(0, 1.1f, 0));

  // UpgradeTrigger measures the character's distance from this object's origin at the foot of the
  // station, not from the sphere's centre 0.75 above it. Moving the object shifts both the volume
  // and that distance check.
  GameObject& trigger = StationNode(s, "Trigger");
  auto& sphere = trigger.AddComponent<engine::SphereCollider>();
  sphere.SetTrigger(true);
  sphere.SetRadius(kStationCircleRadius);
  sphere.SetCenter(Vec3(0, 0.75f, 0));
  trigger.AddComponent<UpgradeTrigger>().upgradeCtrl = ctrl;

  // The panel is built for the shared layer, not under the station, so this reference is what ties
  // the two together.
  GameObject& panel = BuildMaterialLockPop(panelLayer, type);
  ctrl.materialLockPop = panel.GetComponent<MaterialLockPop>();
  return s;
}

}  // namespace game
