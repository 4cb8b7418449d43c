// Index:
//   IdleMotion
//   mountain segment
//   wall piece
//   door
//   speed pick, treasure chest, magnet, smoke (the barrel is mining/barrel_template.cpp)
//   RegisterMapTemplates
#include "game/map/map_templates.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/particles.h"
#include "engine/world.h"
#include "game/map/door_view.h"
#include "game/map/drops.h"
#include "game/map/map_art.h"
#include "game/map/map_bodies.h"
#include "game/map/map_save_and_load.h"
#include "game/map/smoke.h"
#include "game/map/wall.h"
#include "game/mining/barrel_template.h"
#include "game/mining/terrain.h"

namespace game {

using engine::GameObject;
using engine::Primitives;
using engine::Vec3;
using namespace map_art;

// --- IdleMotion ----------------------------------------------------------------------

void IdleMotion::Awake() {
  // Update rebuilds the height from this stored value each frame, so a later change to the
  // object's local y is overwritten. Place the object at its resting height before this runs.
  baseY_ = transform().localPosition().y;
  // Pickups side by side should not bob in step.
  phase_ = std::fmod(std::abs(transform().position().x * 1.7f + transform().position().z * 0.9f), 6.28f);
}

void IdleMotion::Update() {
  const float dt = world().time().deltaTime;
  // One full sine cycle takes bobPeriod seconds: at 1.6 s, a frame of 0.016 s adds about 0.063
  // rad. The period is a divisor, so it must stay above zero.
  phase_ += dt * 6.2831853f / bobPeriod;
  // One subtraction is enough while a frame is shorter than a period. After a longer frame the
  // phase stays high for a while, which the sine tolerates.
  if (phase_ > 6.2831853f) phase_ -= 6.2831853f;
  Vec3 p = transform().localPosition();
  // Only y is replaced. Reading x and z back each frame lets other code move the object sideways
  // without a jump.
  transform().SetLocalPosition({p.x, baseY_ + bobHeight * std::sin(phase_), p.z});
  transform().Rotate(Vec3(0, degreesPerSecond * dt, 0));
}

namespace {

GameObject& Child(GameObject& parent, const char* name, Vec3 position = Vec3(0)) {
  GameObject& c = parent.world().CreateObject(name, &parent.transform());
  c.transform().SetLocalPosition(position);
  return c;
}

// --- mountain segment ---------------------------------------------------------------------

void BuildMountain(GameObject& root) {
  GameObject& look = Child(root, "Range");
  const float half = kMountainLength * 0.5f;
  Part(look, "Foot", Box(Vec3(kMountainDepth, 1.6f, kMountainLength), 0.35f), Lit(kRockMid),
       Vec3(-kMountainDepth * 0.5f, 0.8f, 0));
  // The strip runs from x = -1.1 to 0.2, so it laps slightly over the field's edge and hides the
  // seam at the foot.
  Part(look, "Grass", Box(Vec3(1.3f, 0.3f, kMountainLength), 0.12f), Lit(kMeadowDark), Vec3(-0.45f, 0.15f, 0));
  // Peaks: big faceted rocks in two rows, the outer row taller, so the range reads as hills
  // from above and as a wall from the field.
  struct Peak {
    float x, z, w, h, d;
    uint32_t seed;
    bool snow;
  };
  const Peak peaks[] = {
      {-2.6f, -9.5f, 4.6f, 4.2f, 6.0f, 11, false}, {-5.6f, -6.0f, 6.0f, 7.5f, 7.0f, 12, true},
      {-2.4f, -2.5f, 4.0f, 3.6f, 5.2f, 13, false}, {-5.2f, 1.5f, 6.4f, 8.6f, 7.2f, 14, true},
      {-2.8f, 5.0f, 4.8f, 4.6f, 5.6f, 15, false},  {-5.8f, 9.0f, 6.0f, 6.8f, 7.0f, 16, true},
  };
  int i = 0;
  for (const Peak& p : peaks) {
    // The colour follows the position in the table: even entries get kRockMid, odd ones
    // kRockLight. Reordering the peaks therefore recolours them.
    const Color& c = (i++ % 2) ? kRockLight : kRockMid;
    // The centre rises with 0.35 of the height, so a peak 8.6 high is centred at 4.41 and its base
    // stays sunk in the foot.
    Part(look, "Peak", Primitives::Rock(p.seed, 0.5f, 0.2f), Lit(c), Vec3(p.x, 1.4f + p.h * 0.35f, p.z), Vec3(0),
         Vec3(p.w, p.h, p.d));
    // The cap sits near the top of its peak: for a height of 8.6 its centre is at about 7.76. The
    // shifted seed gives it a shape of its own.
    if (p.snow)
      Part(look, "Snow", Primitives::Rock(p.seed + 100, 0.5f, 0.15f), Lit(kSnow),
           Vec3(p.x + 0.1f, 1.4f + p.h * 0.74f, p.z), Vec3(0), Vec3(p.w * 0.45f, p.h * 0.3f, p.d * 0.45f));
  }
  // The trees stand at z = -10, -5, 0, 5 and 10. The 2.5 left at each end keeps the spacing of 5
  // going across segments laid end to end.
  for (int t = 0; t < 5; ++t)
    PineTree(look, Vec3(-1.1f - 0.35f * (t % 2), 0.25f, -half + 2.5f + t * 5.0f), 0.9f + 0.15f * (t % 3));
  // The solid part reaches a unit past each end: the top range ends at the field's left edge,
  // short of the left range's inner face, and the character would slip out at that corner.
  const float reach = half + kMountainOverlap;
  // The footprint must sit on the root: MapView::CollectNavBoxes looks only at the direct children
  // of the container boxes, never deeper.
  auto& foot = root.AddComponent<NavFootprint>();
  foot.center = Vec3(-kMountainDepth * 0.5f, 0, 0);
  foot.halfExtents = Vec3(kMountainDepth * 0.5f, 1, reach);
  // This call takes full sizes where NavFootprint takes half extents. Both describe the same
  // ground area, x from -8 to 0 and z from -13.5 to 13.5; change them together.
  map_bodies::AddSolidBox(root, Vec3(-kMountainDepth * 0.5f, 2.f, 0), Vec3(kMountainDepth, 4.f, 2 * reach),
                          map_bodies::kMountainLayer);
  root.AddComponent<Mountain>();
}

// --- wall piece ------------------------------------------------------------------------------

engine::ParticleSystem& Dust(GameObject& parent, const char* name, const Color& c, float speed, float size) {
  GameObject& obj = Child(parent, name, Vec3(0, 0.2f, 0));
  auto& ps = obj.AddComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  ps.looping = false;
  // The gate's opening effect uses this helper too, so changing the wall's fall time also changes
  // how long the door's dust is emitted.
  ps.duration = Wall::kFallSeconds;
  // With lifetimes up to 1.1 s, about 10 + 24 * 1.1 = 36 particles live at once, which stays below
  // the cap of 48.
  ps.rateOverTime = 24;
  ps.burstCount = 10;
  ps.maxParticles = 48;
  ps.startLifetimeMin = 0.6f;
  ps.startLifetimeMax = 1.1f;
  ps.startSpeedMin = speed * 0.5f;
  ps.startSpeedMax = speed;
  ps.startSizeMin = size * 0.6f;
  ps.startSizeMax = size;
  ps.spreadAngle = 70;
  ps.shapeRadius = 0.8f;
  ps.gravity = 2;
  ps.drag = 1.5f;
  ps.colorStart = c;
  // Fading to the same colour with zero alpha keeps the dust from shifting in hue as it vanishes.
  ps.colorEnd = Color{c.r, c.g, c.b, 0};
  ps.sizeEnd = 1.8f;
  // The effect's object starts inactive and does not play by itself, so whoever starts it has to
  // activate the object as well.
  obj.SetActive(false);
  return ps;
}

void BuildWallPiece(GameObject& root) {
  // Only the look goes under this child. The body, footprint and dust belong to the root, so they
  // stay in place when the child sinks.
  GameObject& standing = Child(root, "wall_obj");
  const float L = kWallPieceLength;
  // Looked up once: a level stands a few hundred pieces.
  struct Meshes {
    std::shared_ptr<const engine::Mesh> body, cap, stoneA, stoneB;
  };
  // The cap overhangs by 0.03 at each end, so neighbouring pieces leave no gap. The stones are
  // thicker than the body by 0.06 and 0.05; at equal thickness they would vanish into its faces.
  static const Meshes m{Box(Vec3(L, 1.2f, kWallThickness), 0.08f),
                        Box(Vec3(L + 0.06f, 0.2f, kWallThickness + 0.14f), 0.06f),
                        Box(Vec3(0.55f, 0.34f, kWallThickness + 0.06f), 0.07f),
                        Box(Vec3(0.45f, 0.3f, kWallThickness + 0.05f), 0.07f)};
  Part(standing, "Body", m.body, Lit(kStone), Vec3(0, 0.6f, 0));
  Part(standing, "Cap", m.cap, Lit(kStoneCap), Vec3(0, 1.28f, 0));
  Part(standing, "Stone", m.stoneA, Lit(kStoneDark), Vec3(-0.5f, 0.4f, 0));
  Part(standing, "Stone", m.stoneB, Lit(kStoneDark), Vec3(0.55f, 0.85f, 0));
  auto& wall = root.AddComponent<Wall>();
  wall.wall_obj = standing;
  wall.Garvel = Dust(root, "Garvel", Color::RGB(0x9d8a73), 2.5f, 0.18f);
  wall.smoke = Dust(root, "smoke", Color{0.95f, 0.93f, 0.9f, 0.8f}, 1.2f, 0.7f);
  // The centre keeps its default of zero because the piece is built symmetrically about its
  // origin.
  auto& foot = root.AddComponent<NavFootprint>();
  foot.halfExtents = Vec3(L * 0.5f, 1, kWallThickness * 0.5f);
  map_bodies::AddSolidBox(root, Vec3(0, 0.7f, 0), Vec3(L, 1.4f, kWallThickness), map_bodies::kWallLayer);
}

// --- door --------------------------------------------------------------------------------------

// The gate: posts, lintel and sign, and two leaves hung on hinge nodes ("HingeL", "HingeR")
// at the posts, so that the opening effect can swing them.
void BuildGate(GameObject& root) {
  GameObject& gate = Child(root, "Gate");
  const float half = kDoorWidth * 0.5f;
  for (float side : {-1.f, 1.f}) {
    Part(gate, "Post", Box(Vec3(0.5f, 2.7f, kDoorDepth), 0.08f), Lit(kWoodDark), Vec3(side * (half - 0.25f), 1.35f, 0));
    Part(gate, "PostCap", Box(Vec3(0.62f, 0.2f, kDoorDepth + 0.1f), 0.05f), Lit(kIron),
         Vec3(side * (half - 0.25f), 2.78f, 0));
    // The hinge lies on the post's inner face, at x = 1.1 either way for a width of 3.2, so a
    // turned leaf swings from the post and not about its own middle.
    GameObject& hinge = Child(gate, side < 0 ? "HingeL" : "HingeR", Vec3(side * (half - 0.5f), 0, 0));
    // The sign points from the hinge towards the gate's middle: the left leaf is centred at +0.55,
    // the right one at -0.55.
    const float mid = -side * (half - 0.5f) * 0.5f;  // the leaf's centre, from its hinge
    // A leaf is 1.05 wide in a span of 1.1, which leaves 0.025 free at each end so that the two do
    // not touch.
    Part(hinge, "Leaf", Box(Vec3(half - 0.55f, 2.1f, 0.2f), 0.05f), Lit(kWood), Vec3(mid, 1.1f, 0));
    for (float y : {0.5f, 1.7f})
      Part(hinge, "Band", Box(Vec3(half - 0.5f, 0.13f, 0.26f), 0.03f), Lit(kIron), Vec3(mid, y, 0));
  }
  Part(gate, "Lintel", Box(Vec3(kDoorWidth + 0.3f, 0.42f, kDoorDepth + 0.1f), 0.08f), Lit(kWoodDark), Vec3(0, 2.6f, 0));
  // Lock and keyhole hang on the gate, not on a hinge, so they do not turn with the leaves.
  Part(gate, "Lock", Box(Vec3(0.36f, 0.42f, 0.3f), 0.06f), Glowing(kGold, 0.25f), Vec3(0, 1.15f, -0.14f));
  Part(gate, "Keyhole", Primitives::Cylinder(0.05f, 0.02f, 8), Lit(kInk), Vec3(0, 1.17f, -0.3f), Vec3(90, 0, 0));
  Part(gate, "Sign", Box(Vec3(1.1f, 0.5f, 0.12f), 0.04f), Lit(kGold), Vec3(0, 3.05f, -0.2f));
}

void BuildDoor(GameObject& root) {
  BuildGate(root);
  const float half = kDoorWidth * 0.5f;
  auto& door = root.AddComponent<DoorView>();
  door.fly_target = Child(root, "fly_target", Vec3(0, 1.6f, -0.5f));
  auto& foot = root.AddComponent<NavFootprint>();
  // The footprint covers the whole width, posts and leaves together, so the scan treats a standing
  // door as closed.
  foot.halfExtents = Vec3(half, 1, kDoorDepth * 0.5f);
  map_bodies::AddSolidBox(root, Vec3(0, 1.4f, 0), Vec3(kDoorWidth, 2.8f, kDoorDepth), map_bodies::kDoorLayer);
  // The volume in which the character stands to pay, on both sides: a layout's doors face
  // either way, and the character may come from either.
  GameObject& trigger = Child(root, "DoorTrigger");
  // The depth is 0.7 + 2 * 2.2 = 5.1, so the volume reaches 2.2 beyond each face of the solid box,
  // which itself keeps the character out of the middle.
  map_bodies::AddTriggerBox(trigger, Vec3(0, 1, 0), Vec3(kDoorWidth + 1.2f, 2, kDoorDepth + 2 * kDoorPayDepth));
  trigger.AddComponent<DoorTrigger>().doorView = &door;
}

// A door of the layout capture tool: the gate's look and what the capture reads from it.
void BuildLayoutDoor(GameObject& root) {
  BuildGate(root);
  root.AddComponent<DoorExpend>();
}

// No body or footprint is added here, so this template does not block the way while the leaves
// swing.
void BuildDoorOpening(GameObject& root) {
  BuildGate(root);
  auto& opening = root.AddComponent<DoorOpening>();
  opening.dust = Dust(root, "Dust", Color::RGB(0x9d8a73), 2.2f, 0.3f);
}

// --- pickups ---------------------------------------------------------------------------------

void BuildSpeedPick(GameObject& root) {
  Part(root, "Glow", Primitives::Cylinder(0.42f, 0.02f, 20), Clear(Color::RGB(0xfff1a0), 0.55f), Vec3(0, 0.03f, 0));
  GameObject& pick = Child(root, "Pick", Vec3(0, 0.55f, 0));
  // The motion sits on the child, so the glow stays flat on the ground. Child has already set the
  // height of 0.55, which the motion takes as its base.
  pick.AddComponent<IdleMotion>();
  auto& handle = Part(pick, "Handle", Primitives::Cylinder(0.035f, 0.62f, 8), Lit(kWoodDark), Vec3(0), Vec3(0, 0, 20));
  handle.castsShadow = true;
  Part(pick, "Head", Box(Vec3(0.56f, 0.1f, 0.1f), 0.03f), Glowing(kGold, 0.35f), Vec3(0.1f, 0.27f, 0), Vec3(0, 0, 20));
  Part(pick, "TipL", Primitives::Cone(0.05f, 0.14f, 6), Glowing(kGold, 0.35f), Vec3(-0.2f, 0.2f, 0), Vec3(0, 0, 115));
  Part(pick, "TipR", Primitives::Cone(0.05f, 0.14f, 6), Glowing(kGold, 0.35f), Vec3(0.42f, 0.4f, 0), Vec3(0, 0, -75));
}

void BuildGift(GameObject& root) {
  GameObject& chest = Child(root, "Chest");
  auto& base = Part(chest, "Base", Box(Vec3(0.62f, 0.36f, 0.44f), 0.04f), Lit(kWood), Vec3(0, 0.18f, 0));
  base.castsShadow = true;
  Part(chest, "Lid", Box(Vec3(0.64f, 0.16f, 0.46f), 0.05f), Lit(kWoodDark), Vec3(0, 0.44f, 0));
  for (float x : {-0.24f, 0.24f})
    Part(chest, "Trim", Box(Vec3(0.07f, 0.54f, 0.48f), 0.02f), Lit(kGold), Vec3(x, 0.27f, 0));
  Part(chest, "Clasp", Box(Vec3(0.12f, 0.14f, 0.05f), 0.02f), Glowing(kGold, 0.3f), Vec3(0, 0.34f, -0.24f));
  // At the lowest point of its bob the stone's underside is at 0.78 - 0.08 - 0.165 = 0.535, just
  // above the lid's top at 0.52. A larger bob would push it into the chest.
  GameObject& gem = Child(chest, "Gem", Vec3(0, 0.78f, 0));
  gem.AddComponent<IdleMotion>();
  Part(gem, "Stone", Primitives::Sphere(0.11f, 6, 4), Glowing(Color::RGB(0x3cd6d0), 0.5f), Vec3(0), Vec3(0),
       Vec3(1, 1.5f, 1));
}

void BuildMagnet(GameObject& root) {
  // The trigger stays on the root and the motion goes on the child, so the pickup volume neither
  // bobs nor turns.
  root.AddComponent<SpecialMagnet>();
  // It floats 2 above the ground: the volume reaches down to the character.
  map_bodies::AddTriggerBox(root, Vec3(0, -1.2f, 0), Vec3(1.6f, 3.6f, 1.6f));
  GameObject& m = Child(root, "Magnet", Vec3(0, 0.1f, 0));
  auto& motion = m.AddComponent<IdleMotion>();
  // Setting these after AddComponent is fine: Awake reads only the position, and Update reads the
  // settings afresh each frame.
  motion.degreesPerSecond = 70;
  motion.bobHeight = 0.12f;
  for (float x : {-0.15f, 0.15f}) {
    auto& prong = Part(m, "Prong", Box(Vec3(0.14f, 0.36f, 0.14f), 0.03f), Lit(kRed), Vec3(x, 0.3f, 0));
    prong.castsShadow = x < 0;
    Part(m, "Tip", Box(Vec3(0.15f, 0.11f, 0.15f), 0.03f), Glowing(kSilver, 0.15f), Vec3(x, 0.53f, 0));
  }
  // The bow's width of 0.44 matches the prongs' outer faces at x = -0.22 and 0.22.
  Part(m, "Bow", Box(Vec3(0.44f, 0.14f, 0.14f), 0.05f), Lit(kRed), Vec3(0, 0.08f, 0));
}

void BuildSmoke(GameObject& root) {
  const Vec3 puffs[] = {
      {0, 0.8f, 0}, {0.9f, 0.6f, 0.2f}, {-0.8f, 0.65f, -0.2f}, {0.3f, 1.3f, -0.1f}, {-0.35f, 1.2f, 0.3f}};
  int i = 0;
  // The radii cycle through 0.55, 0.63 and 0.71, so the five puffs do not look alike.
  for (const Vec3& p : puffs)
    Part(root, "Puff", Primitives::Sphere(0.55f + 0.08f * (i++ % 3), 10, 7), Clear(kWhite, 0.78f), p);
  root.AddComponent<Smoke>();
}

}  // namespace

// Each builder receives a bare root and fills it. The constants are string views, hence the
// explicit strings for the keys.
void RegisterMapTemplates(engine::World& world) {
  world.RegisterTemplate(std::string(kMountainTemplate), BuildMountain);
  world.RegisterTemplate(std::string(kWallTemplate), BuildWallPiece);
  world.RegisterTemplate(std::string(kDoorTemplate), BuildDoor);
  world.RegisterTemplate(std::string(kDoorOpeningTemplate), BuildDoorOpening);
  world.RegisterTemplate(std::string(kLayoutDoorTemplate), BuildLayoutDoor);
  world.RegisterTemplate(std::string(kBarrelTemplate), BuildBarrelTemplate);
  world.RegisterTemplate(std::string(kSpeedPickupTemplate), BuildSpeedPick);
  world.RegisterTemplate(std::string(kGiftTemplate), BuildGift);
  world.RegisterTemplate(std::string(kMagnetTemplate), BuildMagnet);
  world.RegisterTemplate(std::string(kSmokeTemplate), BuildSmoke);
}

}  // namespace game
