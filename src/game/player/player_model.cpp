// The miner model.
//
//   palette     shared materials (one value each, so every character batches together)
//   helpers     Node, Part
//   body        hips and legs, torso with overalls, head with face and helmet, arms, backpack
//   tools       the seven picks, the five weapons, the two special picks
//   skins       body skin materials and accessories
//   BuildPlayerModel
#include "game/player/player_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/mesh.h"
#include "engine/particles.h"
#include "engine/world.h"
#include "game/core/scene_object_list.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Primitives;
using engine::Vec3;
using Prim = Primitives;

// --- palette -----------------------------------------------------------------

Material Lit(uint32_t rgb) { return Material::Lit(Color::RGB(rgb)); }
// The values are positional: surface colour first, then the glow colour, so swapping the two
// arguments compiles without complaint but gives the wrong look.
Material Glow(uint32_t rgb, uint32_t glow) { return Material{Color::RGB(rgb), Color::RGB(glow), nullptr, 0}; }

// Builders take these fields by reference and `PickLook` keeps pointers to them, so the set has to
// outlive every build. Changing a pick head colour here also means changing the copy in
// `PickHeadColour`.
struct Palette {
  Material skin = Lit(0xf6c6a0);
  Material blush = Lit(0xf29a8c);
  Material nose = Lit(0xeea98a);
  Material eye = Lit(0x2a1f1a);
  Material eyeShine = Material::Unlit(Color::RGB(0xffffff));
  Material moustache = Lit(0x6e3f22);
  Material denim = Lit(0x3b6cc0);
  Material denimDark = Lit(0x2f5599);
  Material boot = Lit(0x5b3a26);
  Material sole = Lit(0x2e2019);
  Material belt = Lit(0x3b2a20);
  Material gold = Glow(0xf4c542, 0x3a2a00);
  Material helmet = Lit(0xffc629);
  Material helmetRim = Lit(0xeeae12);
  Material lampBody = Lit(0x59616b);
  Material lampLens = Glow(0xfff6c8, 0xffe27a);
  Material glove = Lit(0x8a5331);
  Material leather = Lit(0x9a5f36);
  Material leatherDark = Lit(0x74452a);
  Material buckle = Lit(0xc9c9c9);
  Material wood = Lit(0xa06c3c);
  Material woodDark = Lit(0x6e4526);
  Material iron = Lit(0x9aa3ad);
  Material copper = Lit(0xd9824a);
  Material steel = Lit(0xd3dde6);
  Material goldHead = Glow(0xf7cd45, 0x4a3300);
  Material emerald = Glow(0x39d27a, 0x0b4a24);
  Material ruby = Glow(0xec3552, 0x551020);
  Material diamond = Glow(0x7ceeff, 0x1b6a80);
  Material blade = Lit(0xe1e8ee);
  Material bladeDark = Lit(0x8c96a0);
  Material crystal = Glow(0x8fe9ff, 0x2a8fb0);
  Material fire = Glow(0xff6a2a, 0xb83200);
  Material fireCore = Glow(0xffd35a, 0xff9a20);
  Material reachTip = Glow(0x66b8ff, 0x1f5fd0);
  Material scarfYellow = Lit(0xffd23f);
  Material scarfRed = Lit(0xe23b3b);
  Material goggleFrame = Lit(0x3a3a44);
  Material goggleLens = Glow(0x7fe0ff, 0x1d5570);
  Material petal = Lit(0xff7eb6);
  Material petalCore = Lit(0xffe35a);
  Material antenna = Lit(0x50505a);
  Material star = Glow(0xffe04a, 0xa07800);
};

// Built on the first call and never destroyed or moved before program exit, so references and
// pointers to its fields stay valid. It also avoids depending on initialisation order between
// source files.
const Palette& P() {
  static const Palette p;
  return p;
}

// Body skins: shirt colour by skin id, and which accessory each one wears.
struct BodySkin {
  int id;
  uint32_t shirt;
  const char* accessory;  // child name under the accessory holder, or nullptr
};
// This one table feeds `BuildSkins`, `BodySkinLookOf` and `PlayerSkinMaterial`. A new row needs
// the array size raised and `kLastBodySkin` moved with it; a size larger than the number of rows
// would add zeroed skins with id 0. The accessory text must equal one of the kinds tested in
// `BuildAccessory`, otherwise the skin gets its shirt colour only.
constexpr std::array<BodySkin, 11> kBodySkins{{
    {1000, 0x2fa39a, nullptr},
    {1001, 0xd9483b, nullptr},
    {1002, 0x4caf50, "ScarfYellow"},
    {1003, 0x2b3a67, "Goggles"},
    {1004, 0xe86fa6, "Flower"},
    {1005, 0xf2f2f2, "ScarfRed"},
    {1006, 0x8e5bd6, "Antenna"},
    {1007, 0x6b7d3a, "Goggles"},
    {1008, 0x2a2a2e, "Crown"},
    {1009, 0x3ec6e0, "ScarfRed"},
    {1010, 0xf08a24, "Antenna"},
}};
// The same colour as skin 1001, so a character with no matching skin entry looks like that one,
// though the two use separate material objects.
constexpr uint32_t kDefaultShirt = 0xd9483b;

// --- helpers -----------------------------------------------------------------

GameObject& Node(GameObject& parent, std::string name, const Vec3& pos) {
  // The parent is given at creation, so the position set next is relative to it. The name matters:
  // clips find bones by paths such as "Model/Hips/Torso", and a renamed node no longer matches its
  // constant in `player_model`.
  GameObject& g = parent.world().CreateObject(std::move(name), &parent.transform());
  g.transform().SetLocalPosition(pos);
  return g;
}

// `pos` is the centre of the mesh and `euler` is in degrees. The returned renderer lets a caller
// go on to record it or change it, as the shirt and sleeves do.
MeshRenderer& Part(GameObject& parent, std::string name, std::shared_ptr<const engine::Mesh> mesh,
                   const Material& m, const Vec3& pos, const Vec3& euler = Vec3(0), const Vec3& scale = Vec3(1)) {
  return engine::AddPart(parent, std::move(name), std::move(mesh), m, {pos, euler, scale});
}

// Sizes are full edge lengths, not half extents. Thin parts pass a smaller bevel than the default:
// no call here goes beyond half of the thinnest side, for example 0.008 on a buckle 0.02 deep.
auto Box(float x, float y, float z, float bevel = 0.03f) { return Prim::BevelBox(Vec3(x, y, z), bevel); }

// --- body --------------------------------------------------------------------

void BuildLeg(GameObject& hips, const char* name, float x, PlayerModel&) {
  const Palette& p = P();
  // The node is the hip joint, and the parts hang below it so that rotating the node swings the
  // whole leg. With the hips at 0.5, the underside of the sole ends at 0.5 + 0.02 - 0.48 - 0.0175
  // = 0.0225, just clear of the ground.
  GameObject& leg = Node(hips, name, Vec3(x, 0.02f, 0));
  Part(leg, "Leg", Box(0.17f, 0.34f, 0.19f), p.denim, Vec3(0, -0.19f, 0));
  Part(leg, "Cuff", Box(0.19f, 0.05f, 0.21f, 0.015f), p.denimDark, Vec3(0, -0.34f, 0));
  Part(leg, "Boot", Box(0.2f, 0.12f, 0.29f, 0.04f), p.boot, Vec3(0, -0.42f, 0.04f));
  Part(leg, "Sole", Box(0.21f, 0.035f, 0.3f, 0.01f), p.sole, Vec3(0, -0.48f, 0.04f));
}

void BuildFace(GameObject& head) {
  const Palette& p = P();
  Part(head, "Face", Prim::Sphere(0.25f, 14, 10), p.skin, Vec3(0, 0.2f, 0));
  // `s` mirrors each pair across the middle of the face: -1 gives the L part at negative x, 1 the
  // R part at positive x.
  for (float s : {-1.f, 1.f}) {
    Part(head, s < 0 ? "EyeL" : "EyeR", Prim::Sphere(0.036f, 8, 6), p.eye, Vec3(0.085f * s, 0.2f, 0.222f), Vec3(0),
         Vec3(1, 1.25f, 0.7f));
    // The 0.012 shift is not multiplied by `s`, so both highlights fall on the same side of their
    // eyes (x is -0.097 and 0.073), as if lit by one lamp.
    Part(head, s < 0 ? "ShineL" : "ShineR", Prim::Sphere(0.012f, 6, 4), p.eyeShine,
         Vec3(0.085f * s - 0.012f, 0.214f, 0.248f));
    Part(head, s < 0 ? "CheekL" : "CheekR", Prim::Sphere(0.045f, 8, 6), p.blush, Vec3(0.145f * s, 0.125f, 0.185f),
         Vec3(0), Vec3(1, 0.6f, 0.5f));
    Part(head, s < 0 ? "EarL" : "EarR", Prim::Sphere(0.055f, 8, 6), p.skin, Vec3(0.245f * s, 0.17f, 0), Vec3(0),
         Vec3(0.6f, 1, 1));
    // The moustache: two plump halves drooping at the ends.
    Part(head, s < 0 ? "MoustacheL" : "MoustacheR", Box(0.12f, 0.05f, 0.06f, 0.02f), p.moustache,
         Vec3(0.055f * s, 0.092f, 0.232f), Vec3(0, 0, -14 * s));
  }
  Part(head, "Nose", Prim::Sphere(0.058f, 10, 8), p.nose, Vec3(0, 0.135f, 0.255f));
}

void BuildHelmet(GameObject& head) {
  const Palette& p = P();
  GameObject& helmet = Node(head, "Helmet", Vec3(0, 0, 0));
  // Flattened to 0.64 of its height, the shell tops out near 0.345 + 0.29 * 0.64 = 0.53 above the
  // head node. The antenna and crown heights in `BuildAccessory` are chosen against this, so they
  // must move with it.
  Part(helmet, "Shell", Prim::Sphere(0.29f, 16, 10), p.helmet, Vec3(0, 0.345f, -0.005f), Vec3(0), Vec3(1, 0.64f, 1.03f));
  Part(helmet, "Ridge", Box(0.07f, 0.05f, 0.5f, 0.02f), p.helmetRim, Vec3(0, 0.515f, -0.02f));
  Part(helmet, "Brim", Prim::Cylinder(0.315f, 0.045f, 18), p.helmetRim, Vec3(0, 0.255f, 0.015f));
  Part(helmet, "Visor", Box(0.3f, 0.035f, 0.1f, 0.012f), p.helmetRim, Vec3(0, 0.25f, 0.3f));
  // A cylinder stands along y; 90 degrees about x turns its flat end to the front.
  Part(helmet, "LampBody", Prim::Cylinder(0.08f, 0.09f, 12), p.lampBody, Vec3(0, 0.37f, 0.27f), Vec3(90, 0, 0));
  // The body ends at z 0.315 and the lens at 0.3305, so the lens stands slightly proud instead of
  // being buried in the lamp.
  Part(helmet, "LampLens", Prim::Cylinder(0.06f, 0.025f, 12), p.lampLens, Vec3(0, 0.37f, 0.318f), Vec3(90, 0, 0));
}

// Builds an arm hanging from its shoulder node. Both arms register their sleeve for the skin
// material, but only the right one gets a hand bone and the tool mount, which `BuildTools` later
// dereferences.
void BuildArm(GameObject& torso, const char* name, float x, bool right, PlayerModel& m) {
  const Palette& p = P();
  GameObject& arm = Node(torso, name, Vec3(x, 0.39f, 0));
  m.skinnedParts.push_back(&Part(arm, "Sleeve", Box(0.16f, 0.2f, 0.16f, 0.04f), PlayerDefaultMaterial(), Vec3(0, -0.07f, 0)));
  Part(arm, "Forearm", Box(0.13f, 0.16f, 0.13f, 0.035f), p.skin, Vec3(0, -0.23f, 0));
  if (!right) {
    Part(arm, "Glove", Prim::Sphere(0.085f, 10, 8), p.glove, Vec3(0, -0.35f, 0));
    return;
  }
  // The hand is a node of its own at the end of the arm, so a clip can turn the wrist and carry
  // glove and tool together.
  GameObject& hand = Node(arm, "HandR", Vec3(0, -0.35f, 0));
  Part(hand, "Glove", Prim::Sphere(0.085f, 10, 8), p.glove, Vec3(0));
  m.handR = &hand;
  m.toolMount = &Node(hand, "ToolMount", Vec3(0, 0.02f, 0));
}

void BuildBackpack(GameObject& torso, PlayerModel& m) {
  const Palette& p = P();
  // z -0.17 is the back face of the shirt, which is 0.34 deep, so the pack's parts extend
  // backwards from there.
  GameObject& pack = Node(torso, "Backpack", Vec3(0, 0.24f, -0.17f));
  Part(pack, "Pack", Box(0.44f, 0.44f, 0.22f, 0.05f), p.leather, Vec3(0, 0, -0.11f));
  Part(pack, "Flap", Box(0.46f, 0.12f, 0.24f, 0.035f), p.leatherDark, Vec3(0, 0.2f, -0.11f));
  Part(pack, "Pocket", Box(0.3f, 0.16f, 0.06f, 0.025f), p.leatherDark, Vec3(0, -0.07f, -0.235f));
  Part(pack, "Buckle", Box(0.07f, 0.06f, 0.02f, 0.008f), p.buckle, Vec3(0, -0.03f, -0.268f));
  for (float s : {-1.f, 1.f}) {
    Part(pack, s < 0 ? "StrapL" : "StrapR", Box(0.06f, 0.46f, 0.03f, 0.01f), p.leatherDark, Vec3(0.14f * s, -0.02f, 0.015f));
    Part(pack, s < 0 ? "SideL" : "SideR", Box(0.06f, 0.26f, 0.16f, 0.02f), p.leatherDark, Vec3(0.245f * s, -0.05f, -0.11f));
  }
  // The ore stack sits on the pack; flying ore enters a little above it.
  m.backpackRoot = &Node(pack, "BackpackRoot", Vec3(0, 0.27f, -0.11f));
  // This is 0.35 above the stack's base. Both anchors are children of the pack, so they follow the
  // torso as it moves.
  m.backpackTop = &Node(pack, "BackpackTop", Vec3(0, 0.62f, -0.11f));
}

// Fills in `torso` and `head`, which the accessories attach to, and through `BuildArm` the tool
// mount. It therefore has to run before `BuildTools` and `BuildSkins`.
void BuildTorso(GameObject& hips, PlayerModel& m) {
  const Palette& p = P();
  GameObject& torso = Node(hips, "Torso", Vec3(0, 0.06f, 0));
  m.torso = &torso;
  m.body = &torso;
  MeshRenderer& shirt = Part(torso, "Shirt", Box(0.52f, 0.46f, 0.34f, 0.07f), PlayerDefaultMaterial(), Vec3(0, 0.23f, 0));
  shirt.castsShadow = true;
  // The shirt goes in first; the left and right sleeves follow from the `BuildArm` calls below.
  // All three start with the default material, so the upper body matches before a skin is applied.
  m.skinnedParts.push_back(&shirt);
  Part(torso, "Bib", Box(0.38f, 0.3f, 0.05f, 0.02f), p.denim, Vec3(0, 0.17f, 0.162f));
  Part(torso, "BibPocket", Box(0.16f, 0.1f, 0.02f, 0.01f), p.denimDark, Vec3(0, 0.2f, 0.19f));
  for (float s : {-1.f, 1.f}) {
    Part(torso, s < 0 ? "StrapL" : "StrapR", Box(0.07f, 0.2f, 0.03f, 0.01f), p.denim, Vec3(0.14f * s, 0.38f, 0.16f));
    Part(torso, s < 0 ? "ButtonL" : "ButtonR", Prim::Sphere(0.024f, 8, 6), p.gold, Vec3(0.14f * s, 0.3f, 0.182f));
  }
  Part(torso, "Belt", Box(0.55f, 0.07f, 0.37f, 0.02f), p.belt, Vec3(0, 0.035f, 0));
  Part(torso, "BeltBuckle", Box(0.09f, 0.07f, 0.03f, 0.01f), p.gold, Vec3(0, 0.035f, 0.19f));
  GameObject& head = Node(torso, "Head", Vec3(0, 0.45f, 0));
  m.head = &head;
  BuildFace(head);
  BuildHelmet(head);
  BuildArm(torso, "ArmL", -0.335f, false, m);
  BuildArm(torso, "ArmR", 0.335f, true, m);
  BuildBackpack(torso, m);
}

// --- tools -------------------------------------------------------------------
// Tools hang from the hand along -y (the handle continues the arm); a pick's head lies
// along z with a point at each end, so either point leads the strike.

struct PickLook {
  // Both pointers refer to fields of the shared palette, so they remain valid after the look
  // itself is gone.
  const Material* head;
  const Material* handle;
  float size;     // head scale
  bool banded;    // a gold band on the handle
};

// Builds a double-pointed head centred at height `y` on the handle. `size` scales the parts and
// their spacing but not `y`, so a larger head grows around the same point of the handle.
void BuildPickHead(GameObject& tool, const Material& head, float size, float y) {
  Part(tool, "Eye", Box(0.1f * size, 0.11f * size, 0.14f * size, 0.02f), head, Vec3(0, y, 0));
  // Points curve a little toward the hand, like a real pick.
  Part(tool, "PointFront", Prim::Cone(0.055f * size, 0.3f * size, 8), head, Vec3(0, y + 0.02f * size, 0.19f * size),
       Vec3(80, 0, 0));
  // The mirrored tilt of -80 degrees sends this cone backwards; stopping 10 degrees short of level
  // lifts its tip toward the hand. It is a little shorter and thinner than the front point.
  Part(tool, "PointBack", Prim::Cone(0.05f * size, 0.26f * size, 8), head, Vec3(0, y + 0.02f * size, -0.17f * size),
       Vec3(-80, 0, 0));
}

GameObject& BuildPick(GameObject& mount, int index, const PickLook& look) {
  const Palette& p = P();
  GameObject& tool = Node(mount, "pick_" + std::to_string(index), Vec3(0));
  // The handle runs from 0.1 above the mount to 0.54 below it, so the head placed at -0.52 sits
  // over its lower end. Changing the length means moving the head too.
  Part(tool, "Handle", Box(0.055f, 0.64f, 0.055f, 0.015f), *look.handle, Vec3(0, -0.22f, 0));
  Part(tool, "Grip", Box(0.07f, 0.12f, 0.07f, 0.02f), p.leatherDark, Vec3(0, 0.04f, 0));
  if (look.banded) Part(tool, "Band", Box(0.068f, 0.04f, 0.068f, 0.01f), p.gold, Vec3(0, -0.44f, 0));
  BuildPickHead(tool, *look.head, look.size, -0.52f);
  return tool;
}

GameObject& BuildStrengthPick(GameObject& mount) {
  const Palette& p = P();
  GameObject& tool = Node(mount, "pick_Strength", Vec3(0));
  Part(tool, "Handle", Box(0.075f, 0.66f, 0.075f, 0.02f), p.woodDark, Vec3(0, -0.22f, 0));
  Part(tool, "Grip", Box(0.09f, 0.14f, 0.09f, 0.025f), p.leatherDark, Vec3(0, 0.04f, 0));
  // A heavy glowing head: a hammer face behind, a fat point in front.
  Part(tool, "Hammer", Box(0.22f, 0.2f, 0.26f, 0.04f), p.fire, Vec3(0, -0.54f, -0.1f));
  // Slightly wider and deeper than the hammer block but much lower, so it shows as a bright stripe
  // 0.01 proud on each side.
  Part(tool, "Core", Box(0.24f, 0.06f, 0.28f, 0.02f), p.fireCore, Vec3(0, -0.54f, -0.1f));
  Part(tool, "Point", Prim::Cone(0.1f, 0.34f, 8), p.fire, Vec3(0, -0.52f, 0.19f), Vec3(80, 0, 0));
  return tool;
}

GameObject& BuildReachPick(GameObject& mount) {
  const Palette& p = P();
  GameObject& tool = Node(mount, "pick_Reach", Vec3(0));
  // This handle reaches down to -0.9, and the head sits at -0.88 instead of the usual -0.52, which
  // puts the strike 0.36 further from the hand.
  Part(tool, "Handle", Box(0.05f, 1.0f, 0.05f, 0.015f), p.steel, Vec3(0, -0.4f, 0));
  Part(tool, "Grip", Box(0.07f, 0.12f, 0.07f, 0.02f), p.leatherDark, Vec3(0, 0.04f, 0));
  for (float y : {-0.25f, -0.55f}) Part(tool, "Ring", Box(0.07f, 0.03f, 0.07f, 0.01f), p.reachTip, Vec3(0, y, 0));
  BuildPickHead(tool, p.reachTip, 1.15f, -0.88f);
  return tool;
}

GameObject& BuildWeapon(GameObject& mount, int index) {
  const Palette& p = P();
  GameObject& tool = Node(mount, "weapon_" + std::to_string(index), Vec3(0));
  auto sword = [&](const Material& blade, float length, float width) {
    Part(tool, "Pommel", Prim::Sphere(0.045f, 8, 6), p.gold, Vec3(0, 0.11f, 0));
    Part(tool, "Grip", Box(0.05f, 0.14f, 0.05f, 0.015f), p.leatherDark, Vec3(0, 0.03f, 0));
    Part(tool, "Guard", Box(0.07f, 0.05f, 0.26f, 0.015f), p.gold, Vec3(0, -0.06f, 0));
    // The top of the blade stays at -0.08 under the guard whatever the length. With length 0.46 it
    // ends at -0.54, and the tip continues from there to -0.66.
    Part(tool, "Blade", Box(0.035f, length, width, 0.012f), blade, Vec3(0, -0.08f - length * 0.5f, 0));
    // Turned 180 degrees to point away from the hand. Four sides and the 0.35 squeeze along x make
    // a flat sword point out of a cone.
    Part(tool, "Tip", Prim::Cone(width * 0.5f, 0.12f, 4), blade, Vec3(0, -0.14f - length, 0), Vec3(180, 0, 0),
         Vec3(0.35f, 1, 1));
  };
  switch (index) {
    case 0:
      sword(p.blade, 0.46f, 0.1f);
      break;
    case 1:  // axe
      Part(tool, "Handle", Box(0.055f, 0.66f, 0.055f, 0.015f), p.wood, Vec3(0, -0.24f, 0));
      Part(tool, "Blade", Box(0.04f, 0.26f, 0.22f, 0.02f), p.blade, Vec3(0, -0.48f, 0.13f));
      Part(tool, "Edge", Box(0.025f, 0.3f, 0.05f, 0.01f), p.steel, Vec3(0, -0.48f, 0.25f));
      Part(tool, "Back", Box(0.06f, 0.12f, 0.1f, 0.02f), p.bladeDark, Vec3(0, -0.48f, -0.03f));
      break;
    case 2:  // spiked mace
      Part(tool, "Handle", Box(0.055f, 0.52f, 0.055f, 0.015f), p.woodDark, Vec3(0, -0.18f, 0));
      Part(tool, "Ball", Prim::Sphere(0.13f, 10, 8), p.bladeDark, Vec3(0, -0.5f, 0));
      for (int i = 0; i < 6; ++i) {
        static const Vec3 dirs[6] = {{0, 0, 90}, {0, 0, -90}, {90, 0, 0}, {-90, 0, 0}, {0, 0, 0}, {180, 0, 0}};
        Vec3 e = dirs[i];
        // The angles that turn a spike also give its place: straight up is rotated the same way,
        // so {0, 0, 90} yields an offset of (-0.15, 0, 0). The spike spans 0.10 to 0.20 from the
        // centre, which roots its base inside the ball of radius 0.13.
        Vec3 offset = engine::EulerToQuat(e) * Vec3(0, 0.15f, 0);
        Part(tool, "Spike", Prim::Cone(0.04f, 0.1f, 6), p.steel, Vec3(0, -0.5f, 0) + offset, e);
      }
      break;
    case 3:  // war hammer
      Part(tool, "Handle", Box(0.06f, 0.66f, 0.06f, 0.015f), p.woodDark, Vec3(0, -0.24f, 0));
      Part(tool, "Head", Box(0.2f, 0.2f, 0.36f, 0.04f), p.steel, Vec3(0, -0.54f, 0));
      Part(tool, "Band", Box(0.22f, 0.05f, 0.38f, 0.015f), p.gold, Vec3(0, -0.54f, 0));
      break;
    // Takes every index other than 0 to 3. `BuildTools` asks for 0 to 4, so a larger
    // `kWeaponModels` would repeat this sword until a case is added.
    default:  // crystal great sword
      sword(p.crystal, 0.62f, 0.13f);
      break;
  }
  return tool;
}

// Wraps a single tool in a list stored on the tool itself, so tools can be switched through the
// same component as skin accessories.
SceneObjectList& Group(GameObject& obj) {
  auto& list = obj.AddComponent<SceneObjectList>();
  list.obj_list.push_back(obj);
  obj.SetActive(false);
  return list;
}

void BuildTools(PlayerModel& m) {
  const Palette& p = P();
  // Position in this array is the model index, and `PickHeadColour` follows the same order. There
  // must be a row for each of `kPickModels`: a missing one would hold null pointers, which are
  // dereferenced when the pick is built.
  const PickLook picks[player_model::kPickModels] = {
      {&p.iron, &p.wood, 1.0f, false},      {&p.copper, &p.wood, 1.05f, false},
      {&p.steel, &p.woodDark, 1.12f, false}, {&p.goldHead, &p.woodDark, 1.15f, true},
      {&p.emerald, &p.woodDark, 1.2f, true}, {&p.ruby, &p.woodDark, 1.25f, true},
      {&p.diamond, &p.woodDark, 1.32f, true}};
  // Groups are appended in index order, so `pickGroups[i]` is "pick_i"; the weapons below work the
  // same way.
  for (int i = 0; i < player_model::kPickModels; ++i) m.pickGroups.push_back(&Group(BuildPick(*m.toolMount, i, picks[i])));
  for (int i = 0; i < player_model::kWeaponModels; ++i) m.weaponGroups.push_back(&Group(BuildWeapon(*m.toolMount, i)));
  GameObject& strength = BuildStrengthPick(*m.toolMount);
  strength.SetActive(false);
  GameObject& reach = BuildReachPick(*m.toolMount);
  reach.SetActive(false);
  // Special picks are found by effect type rather than by index and are kept as plain objects,
  // which is why they are hidden by hand above instead of through `Group`.
  m.specialPicks = {{SpecialEffectType::Strength, &strength}, {SpecialEffectType::Reach, &reach}};
}

// --- skins -------------------------------------------------------------------

// One accessory object per skin: a part shared by two skins would be hidden again by the
// second entry when the first is worn (the switcher walks every entry).
GameObject* BuildAccessory(PlayerModel& m, std::string_view kind, const std::string& id) {
  const Palette& p = P();
  // The id keeps the names apart when two skins use the same kind, as with "Goggles_1003" and
  // "Goggles_1007".
  const std::string name = std::string(kind) + "_" + id;
  GameObject* made = nullptr;
  if (kind == "ScarfYellow" || kind == "ScarfRed") {
    const Material& mat = kind == "ScarfRed" ? p.scarfRed : p.scarfYellow;
    // The scarf hangs on the torso at neck height, where the head node sits, so it stays put when
    // the head turns. The other accessories are children of the head and turn with it.
    GameObject& s = Node(*m.torso, name, Vec3(0, 0.45f, 0));
    Part(s, "Wrap", Box(0.46f, 0.09f, 0.38f, 0.04f), mat, Vec3(0));
    Part(s, "Tail", Box(0.1f, 0.24f, 0.04f, 0.015f), mat, Vec3(0.13f, -0.1f, 0.2f), Vec3(8, 0, -12));
    made = &s;
  } else if (kind == "Goggles") {
    GameObject& g = Node(*m.head, name, Vec3(0, 0.47f, 0.2f));  // pushed up on the helmet, clear of the lamp
    Part(g, "Strap", Box(0.5f, 0.04f, 0.02f, 0.01f), p.goggleFrame, Vec3(0, 0, 0.02f), Vec3(-20, 0, 0));
    for (float s : {-1.f, 1.f}) {
      // 70 degrees instead of 90 leaves the goggles facing forward but tipped 20 degrees upward,
      // in line with the strap.
      Part(g, "Frame", Prim::Cylinder(0.065f, 0.04f, 12), p.goggleFrame, Vec3(0.075f * s, 0.01f, 0.05f), Vec3(70, 0, 0));
      // Narrower than the frame but longer and set a little forward, so the lens shows through the
      // front of it.
      Part(g, "Lens", Prim::Cylinder(0.05f, 0.045f, 12), p.goggleLens, Vec3(0.075f * s, 0.01f, 0.055f), Vec3(70, 0, 0));
    }
    made = &g;
  } else if (kind == "Flower") {
    GameObject& f = Node(*m.head, name, Vec3(0.27f, 0.42f, 0.1f));  // tucked in at the helmet's side
    for (int i = 0; i < 5; ++i) {
      // Five petals 72 degrees apart; the second, for example, lands at about (0.014, 0.043) from
      // the centre.
      float a = i * 72.f * engine::kDeg2Rad;
      Part(f, "Petal", Prim::Sphere(0.04f, 8, 6), p.petal, Vec3(std::cos(a) * 0.045f, std::sin(a) * 0.045f, 0),
           Vec3(0), Vec3(1, 1, 0.5f));
    }
    Part(f, "Core", Prim::Sphere(0.03f, 8, 6), p.petalCore, Vec3(0, 0, 0.01f));
    // The petals are laid out flat in the xy plane, and the whole flower is then turned outward
    // toward the side of the helmet it sits on.
    f.transform().SetLocalEulerAngles(Vec3(0, 40, 0));
    made = &f;
  } else if (kind == "Antenna") {
    GameObject& a = Node(*m.head, name, Vec3(0, 0.52f, -0.04f));
    Part(a, "Rod", Prim::Cylinder(0.015f, 0.22f, 6), p.antenna, Vec3(0, 0.11f, 0));
    Part(a, "Star", Prim::Sphere(0.05f, 6, 4), p.star, Vec3(0, 0.24f, 0), Vec3(0, 0, 45), Vec3(1.2f, 1.2f, 0.6f));
    made = &a;
  } else if (kind == "Crown") {
    GameObject& c = Node(*m.head, name, Vec3(0, 0.56f, -0.01f));  // sits on the helmet's crown
    Part(c, "Band", Prim::Cylinder(0.12f, 0.07f, 10), p.gold, Vec3(0));
    for (int i = 0; i < 5; ++i) {
      float a = i * 72.f * engine::kDeg2Rad;
      // The ring lies in the xz plane with the spikes upright. Each starts at y 0.03, just under
      // the band's top at 0.035, so no gap shows.
      Part(c, "Spike", Prim::Cone(0.03f, 0.09f, 5), p.gold, Vec3(std::cos(a) * 0.1f, 0.075f, std::sin(a) * 0.1f));
    }
    Part(c, "Gem", Prim::Sphere(0.025f, 6, 4), p.ruby, Vec3(0, 0.0f, 0.12f));
    made = &c;
  }
  // A kind that matches no branch leaves `made` null, and the caller then adds nothing to the
  // skin's list.
  if (made) made->SetActive(false);
  return made;
}

// Makes one entry per skin holding its material name and accessory. The accessory object itself
// hangs on the torso or head, so `m.torso` and `m.head` must already be set.
void BuildSkins(PlayerModel& m, GameObject& holder) {
  for (const BodySkin& s : kBodySkins) {
    const std::string id = std::to_string(s.id);
    GameObject& entry = Node(holder, "skin_" + id, Vec3(0));
    auto& list = entry.AddComponent<SceneObjectList>();
    // Must be spelled exactly like the names made in `PlayerSkinMaterial`, or the lookup returns
    // null.
    list.material = "skin_" + id;
    if (s.accessory)
      if (GameObject* a = BuildAccessory(m, s.accessory, id)) list.obj_list.push_back(*a);
    // The key is the bare id, such as "1003", without the "skin_" prefix. Skins without an
    // accessory are added too, with an empty list, so their shirt material can still be found.
    m.bodySkins.emplace_back(id, &list);
  }
}

}  // namespace

BodySkinLook BodySkinLookOf(int id) {
  for (const BodySkin& s : kBodySkins)
    if (s.id == id) return {true, s.shirt, s.accessory};
  // An unknown id gives the default look: `found` false, shirt 0 and no accessory. Callers have to
  // test `found`, since 0 is also a valid colour (black).
  return {};
}

uint32_t PickHeadColour(int index) {
  // The head materials of BuildTools, in model order.
  static constexpr uint32_t kHeads[player_model::kPickModels] = {0x9aa3ad, 0xd9824a, 0xd3dde6, 0xf7cd45,
                                                                 0x39d27a, 0xec3552, 0x7ceeff};
  // Out-of-range indexes are pulled to the nearest end: -1, which the controller's index getters
  // give for an id that is not a number, returns the iron colour, and 9 returns the diamond one.
  return kHeads[std::clamp(index, 0, player_model::kPickModels - 1)];
}

const engine::Material* PlayerSkinMaterial(std::string_view name) {
  // Filled once on the first call and not changed afterwards. The returned pointers refer to
  // elements of this vector, so adding to it later could leave them dangling.
  static const std::vector<std::pair<std::string, Material>> materials = [] {
    std::vector<std::pair<std::string, Material>> v;
    for (const BodySkin& s : kBodySkins) v.emplace_back("skin_" + std::to_string(s.id), Lit(s.shirt));
    return v;
  }();
  for (const auto& [n, m] : materials)
    if (n == name) return &m;
  return nullptr;
}

const engine::Material& PlayerDefaultMaterial() {
  // One shared instance, so the shirts and sleeves of all characters start with the same material.
  static const Material m = Lit(kDefaultShirt);
  return m;
}

// The order of calls matters: `BuildTorso` sets the tool mount, torso and head that `BuildTools`
// and `BuildSkins` dereference. Each call adds a fresh set of nodes under `modelRoot`, so calling
// it twice on one root would leave two bodies there.
PlayerModel BuildPlayerModel(GameObject& modelRoot) {
  PlayerModel m;
  GameObject& model = Node(modelRoot, "Model", Vec3(0));
  m.model = &model;
  GameObject& hips = Node(model, "Hips", Vec3(0, 0.5f, 0));
  Part(hips, "Pelvis", Box(0.46f, 0.2f, 0.31f, 0.05f), P().denim, Vec3(0, 0, 0));
  BuildLeg(hips, "LegL", -0.12f, m);
  BuildLeg(hips, "LegR", 0.12f, m);
  BuildTorso(hips, m);
  BuildTools(m);
  // Skin entries are bookkeeping, not parts: they hang off the model root, never shown.
  GameObject& skins = Node(modelRoot, "Skins", Vec3(0));
  BuildSkins(m, skins);

  // A child of the root rather than of a bone, so it stays 0.9 in front of the character while the
  // body is animated.
  m.miningPosition = &Node(modelRoot, "MiningPosition", Vec3(0, 0.55f, 0.9f));
  GameObject& dust = Node(modelRoot, "Dust", Vec3(0, 0.05f, -0.12f));
  auto& ps = dust.AddComponent<engine::ParticleSystem>();
  // Nothing in this builder starts the emitter; whoever moves the character has to turn it on and
  // off.
  ps.playOnAwake = false;
  ps.looping = true;
  ps.rateOverTime = 16;
  // At 16 particles a second living at most 0.6 s, about 10 are alive at once, so the cap leaves
  // ample room.
  ps.maxParticles = 48;
  ps.startLifetimeMin = 0.35f, ps.startLifetimeMax = 0.6f;
  ps.startSpeedMin = 0.3f, ps.startSpeedMax = 0.8f;
  ps.startSizeMin = 0.16f, ps.startSizeMax = 0.28f;
  // Up and backwards, as the character faces +z, so the dust trails behind the walk.
  ps.direction = Vec3(0, 1, -0.6f);
  ps.spreadAngle = 45;
  ps.shapeRadius = 0.08f;
  ps.gravity = -0.4f;
  ps.drag = 2.f;
  ps.colorStart = Color{0.86f, 0.79f, 0.66f, 0.75f};
  // Same colour as the start with zero alpha, so a puff fades out instead of vanishing or changing
  // tint.
  ps.colorEnd = Color{0.86f, 0.79f, 0.66f, 0};
  ps.sizeStart = 0.6f;
  ps.sizeEnd = 1.6f;
  m.dust = &dust;
  return m;
}

}  // namespace game
