// Index:
//   helpers: the floating look, the ground glow, sparkles, the trigger
//   crate, money chest, skill orb, gifts, health pack
//   RegisterDropTemplates
#include "game/map/drop_templates.h"

#include <cmath>
#include <string>

#include "engine/particles.h"
#include "engine/world.h"
#include "game/map/drops.h"
#include "game/map/map_art.h"
#include "game/map/map_bodies.h"
#include "game/map/map_templates.h"

namespace game {
// Named rather than anonymous: batch compiles put this file beside other builders.
namespace drop_art {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Primitives;
using engine::Vec3;
using namespace map_art;

const Color kViolet = Color::RGB(0x9b5cff);
const Color kGiftBlue = Color::RGB(0x3f8cff);
const Color kGiftOrange = Color::RGB(0xff9a2e);
const Color kRibbon = Color::RGB(0xfff3c4);
const Color kGemPink = Color::RGB(0xff4fd8);
const Color kArrowGreen = Color::RGB(0x5be35b);
const Color kCaseWhite = Color::RGB(0xf4f6f8);
const Color kCross = Color::RGB(0xe8363a);

// The position is in the parent's space, so whatever hangs under a look is moved and enlarged with
// it.
GameObject& Child(GameObject& parent, const char* name, Vec3 position = Vec3(0)) {
  GameObject& c = parent.world().CreateObject(name, &parent.transform());
  c.transform().SetLocalPosition(position);
  return c;
}

// Drops are modelled about a unit across and shown larger, to stand out among the blocks.
constexpr float kLookScale = 1.35f;

// The part that bobs and turns; the root is moved by the landing jump.
GameObject& FloatingLook(GameObject& root, float degreesPerSecond) {
  // Scale and motion go on this child alone. The glow, sparkles and trigger are attached to the
  // root, so they keep their stated sizes and do not bob.
  GameObject& look = Child(root, "Look");
  look.transform().SetLocalScale(Vec3(kLookScale));
  auto& motion = look.AddComponent<IdleMotion>();
  motion.degreesPerSecond = degreesPerSecond;
  motion.bobHeight = 0.1f;
  motion.bobPeriod = 1.8f;
  return look;
}

// A soft disc on the ground under a drop resting `height` above it.
MeshRenderer& GroundGlow(GameObject& root, const Color& c, float radius, float height) {
  // The root rests `height` above the ground, so 0.03 - height puts the disc's centre 0.03 above
  // it. With a height of 0.5 the local y is -0.47. The small gap keeps the disc from flickering
  // against the ground.
  return Part(root, "Glow", Primitives::Cylinder(radius, 0.02f, 24), Clear(c, 0.5f), Vec3(0, 0.03f - height, 0));
}

void Sparkles(GameObject& root, const Color& c, float radius) {
  GameObject& obj = Child(root, "Sparkles");
  auto& ps = obj.AddComponent<engine::ParticleSystem>();
  // Six a second living at most 1.2 s makes about seven alive at once, so the cap of 12 is not
  // reached in steady running.
  ps.rateOverTime = 6;
  ps.maxParticles = 12;
  ps.startLifetimeMin = 0.7f;
  ps.startLifetimeMax = 1.2f;
  ps.startSpeedMin = 0.2f;
  ps.startSpeedMax = 0.5f;
  ps.startSizeMin = 0.06f;
  ps.startSizeMax = 0.12f;
  ps.spreadAngle = 60;
  ps.shapeRadius = radius;
  // Each channel starts halfway to white, for example 0.2 becomes 0.6, then fades to the plain
  // colour at zero alpha.
  ps.colorStart = Color{c.r * 0.5f + 0.5f, c.g * 0.5f + 0.5f, c.b * 0.5f + 0.5f, 1};
  ps.colorEnd = Color{c.r, c.g, c.b, 0};
  ps.blend = engine::ParticleBlend::Additive;
}

// Generous: the character brushes past drops more often than it stands on them.
void Trigger(GameObject& root, float height) {
  // Subtracting height puts the centre 0.5 above the ground however high the drop rests. The box
  // is on the root, so kLookScale does not enlarge it.
  map_bodies::AddTriggerBox(root, Vec3(0, 0.5f - height, 0), Vec3(1.6f, 2.4f, 1.6f));
}

// --- crate -------------------------------------------------------------------------------------

void BuildSpecialPickaxe(GameObject& root) {
  // The component is added first because the code below fills its tinted list and reads its
  // height. The other builders also add theirs first, for the height.
  auto& crate = root.AddComponent<SpecialPickaxe>();
  // Strength is only the starting colour. Every part built with this glow must also go into
  // crate.tinted, or it would keep the Strength colour when the others change.
  const Color glow = BoostColour(SpecialEffectType::Strength);  // Init tints it with the boost's colour
  const Color plank = Color::RGB(0xe0ad6a);
  GameObject& look = FloatingLook(root, 50);
  auto& body = Part(look, "Crate", Box(Vec3(0.76f, 0.66f, 0.76f), 0.05f), Lit(plank), Vec3(0));
  body.castsShadow = true;
  for (float x : {-0.36f, 0.36f})
    for (float z : {-0.36f, 0.36f})
      Part(look, "Post", Box(Vec3(0.11f, 0.72f, 0.11f), 0.03f), Lit(kWoodDark), Vec3(x, 0, z));
  // The lid and a band round the middle glow in the boost's colour; a gem on every side.
  crate.tinted.push_back(
      Part(look, "Lid", Box(Vec3(0.7f, 0.06f, 0.7f), 0.02f), Glowing(glow, 0.45f), Vec3(0, 0.34f, 0)));
  crate.tinted.push_back(
      Part(look, "Band", Box(Vec3(0.8f, 0.12f, 0.8f), 0.03f), Glowing(glow, 0.45f), Vec3(0, -0.1f, 0)));
  for (int side = 0; side < 4; ++side) {
    // A quarter turn per side, in radians for sin and cos and converted to degrees for the
    // rotation. Side 1 puts the gem at x 0.4, z 0, yawed 90 degrees to face outward. The crate's
    // half width is 0.38, so the gem shows on the surface, and the 45 degree roll stands it on a
    // corner.
    const float a = side * 1.5707963f;
    crate.tinted.push_back(Part(look, "Gem", Box(Vec3(0.22f, 0.22f, 0.05f), 0.04f), Glowing(glow, 0.45f),
                                Vec3(0.4f * std::sin(a), 0.14f, 0.4f * std::cos(a)), Vec3(0, a * 57.29578f, 45)));
  }
  // The boost's pick, turning above the crate.
  GameObject& pick = Child(look, "Pick", Vec3(0, 0.95f, 0));
  // The pick hangs under the look, which turns at 50, so -90 here leaves it turning at -40,
  // against the crate.
  pick.AddComponent<IdleMotion>().degreesPerSecond = -90;
  Part(pick, "Handle", Primitives::Cylinder(0.045f, 0.7f, 8), Lit(kWoodDark), Vec3(0), Vec3(0, 0, 25));
  crate.tinted.push_back(Part(pick, "Head", Box(Vec3(0.66f, 0.13f, 0.13f), 0.04f), Glowing(glow, 0.45f),
                              Vec3(0.14f, 0.3f, 0), Vec3(0, 0, 25)));
  // The head is tilted 25 degrees, and 0.906 and 0.423 are the cosine and sine of that angle. The
  // right tip lies 0.37 along it, at about (0.475, 0.457). A roll of 25 - 90 = -65 points its cone
  // outward, and the left one gets 115. Changing the tilt means changing all of these together.
  for (float side : {-1.f, 1.f})
    crate.tinted.push_back(Part(pick, "Tip", Primitives::Cone(0.065f, 0.16f, 6), Glowing(glow, 0.45f),
                                Vec3(0.14f + side * 0.37f * 0.906f, 0.3f + side * 0.37f * 0.423f, 0),
                                Vec3(0, 0, 25 - side * 90)));
  crate.tinted.push_back(GroundGlow(root, glow, 0.85f, crate.height));
  // White, because the sparkles are not in crate.tinted and so would not follow the boost's
  // colour.
  Sparkles(root, kWhite, 0.6f);
  Trigger(root, crate.height);
}

// --- money chest ---------------------------------------------------------------------------------

void BuildSpecialOre(GameObject& root) {
  auto& chest = root.AddComponent<SpecialOre>();
  GameObject& look = FloatingLook(root, 40);
  auto& base = Part(look, "Base", Box(Vec3(0.8f, 0.42f, 0.52f), 0.05f), Lit(kWood), Vec3(0, -0.1f, 0));
  base.castsShadow = true;
  // The bands are 0.04 taller and deeper than the base, so they stand 0.02 proud of the wood on
  // each face instead of sharing its surface.
  for (float x : {-0.3f, 0.3f})
    Part(look, "Trim", Box(Vec3(0.08f, 0.46f, 0.56f), 0.02f), Lit(kGold), Vec3(x, -0.1f, 0));
  Part(look, "Rim", Box(Vec3(0.84f, 0.06f, 0.56f), 0.02f), Lit(kGold), Vec3(0, 0.12f, 0));
  // The lid stands open at the back.
  Part(look, "Lid", Box(Vec3(0.82f, 0.1f, 0.5f), 0.04f), Lit(kWoodDark), Vec3(0, 0.3f, 0.36f), Vec3(-70, 0, 0));
  // The front is -z: the clasp sits just past the base's front face at -0.26, opposite the open
  // lid.
  Part(look, "Clasp", Box(Vec3(0.12f, 0.14f, 0.05f), 0.02f), Glowing(kGold, 0.3f), Vec3(0, 0.02f, -0.28f));
  // The heap of gold and a few coins on it.
  Part(look, "Heap", Primitives::Sphere(0.34f, 12, 6), Glowing(kGold, 0.35f), Vec3(0, 0.14f, 0), Vec3(0),
       Vec3(1.1f, 0.45f, 0.7f));
  // The heap's sphere is squashed to 0.34 * 0.45 = 0.153 above its centre at 0.14, so it peaks
  // near 0.29. Coins between 0.24 and 0.31 therefore lie around its surface.
  const Vec3 coins[] = {{-0.2f, 0.27f, -0.08f}, {0.14f, 0.29f, 0.05f}, {0.02f, 0.31f, -0.12f}, {0.24f, 0.24f, -0.1f}};
  // The two remainders give each coin its own tilt: (-15, 0), (0, 20), (15, 0) and (-15, 20) about
  // x and z.
  for (int k = 0; k < 4; ++k)
    Part(look, "Coin", Primitives::Cylinder(0.08f, 0.025f, 12), Glowing(kGold, 0.4f), coins[k],
         Vec3(15.f * (k % 3) - 15, 0, 20.f * (k % 2)));
  GameObject& coin = Child(look, "BigCoin", Vec3(0, 0.72f, 0));
  coin.AddComponent<IdleMotion>().degreesPerSecond = 160;
  // Pitched 90 degrees so the coin stands on edge while its parent spins it. The mark is 0.07
  // thick against 0.05, so it shows 0.01 on both faces.
  Part(coin, "Face", Primitives::Cylinder(0.2f, 0.05f, 18), Glowing(kGold, 0.45f), Vec3(0), Vec3(90, 0, 0));
  Part(coin, "Mark", Box(Vec3(0.07f, 0.2f, 0.07f), 0.02f), Lit(Color::RGB(0xc8941a)), Vec3(0), Vec3(0));
  GroundGlow(root, kGold, 0.75f, chest.height);
  Sparkles(root, kGold, 0.5f);
  Trigger(root, chest.height);
}

// --- skill orb ----------------------------------------------------------------------------------

void BuildSkillPackage(GameObject& root) {
  auto& skill = root.AddComponent<SkillPackage>();
  GameObject& look = FloatingLook(root, 70);
  Part(look, "Orb", Primitives::Sphere(0.3f, 16, 10), Glowing(kViolet, 0.6f), Vec3(0));
  Part(look, "Core", Primitives::Sphere(0.16f, 12, 8), Glowing(Color::RGB(0xf0e2ff), 0.8f), Vec3(0));
  // The two discs share a 70 degree tilt but are yawed a quarter turn apart, so they cross. Their
  // radii differ to keep the rims from meeting.
  Part(look, "Ring", Primitives::Cylinder(0.46f, 0.05f, 24), Lit(kGold), Vec3(0), Vec3(70, 0, 0));
  Part(look, "Ring", Primitives::Cylinder(0.42f, 0.05f, 24), Lit(kGold), Vec3(0), Vec3(70, 90, 0));
  for (int k = 0; k < 3; ++k) {
    // A third of a turn per shard, each 0.1 higher than the last. Shard 1 lands at about (-0.275,
    // 0.1, 0.476).
    const float a = k * 2.0943951f;
    Part(look, "Shard", Primitives::Cone(0.06f, 0.18f, 5), Glowing(kViolet, 0.5f),
         Vec3(0.55f * std::cos(a), 0.1f * k, 0.55f * std::sin(a)));
  }
  GroundGlow(root, kViolet, 0.6f, skill.height);
  Sparkles(root, kViolet, 0.4f);
  Trigger(root, skill.height);
}

// --- gifts ----------------------------------------------------------------------------------------

struct GiftShape {
  PackageType type;
  Vec3 size;  // of the box
};

// One wrapping in `colour` under `name` (the blue and the orange look).
GameObject& Wrapping(GameObject& look, const char* name, const Color& colour, const Vec3& size) {
  GameObject& w = Child(look, name);
  auto& body = Part(w, "Box", Box(size, 0.05f), Lit(colour), Vec3(0, -0.05f, 0));
  body.castsShadow = true;
  // The lid is 0.06 wider than the box and reaches below its top edge. For a height of 0.4 the box
  // ends at 0.15 and the lid runs from 0.11 to 0.25, so no gap shows.
  Part(w, "Lid", Box(Vec3(size.x + 0.06f, 0.14f, size.z + 0.06f), 0.04f), Lit(colour),
       Vec3(0, size.y * 0.5f - 0.02f, 0));
  return w;
}

void BuildGift(GameObject& root, const GiftShape& shape) {
  auto& gift = root.AddComponent<AwardPackage>();
  GameObject& look = FloatingLook(root, 45);
  const Vec3 s = shape.size;
  // Both wrappings fill the same space and are left active here. The gift keeps a reference to
  // each, so that one can be hidden.
  gift.blue_box = Wrapping(look, "blue_box", kGiftBlue, s);
  gift.orange_box = Wrapping(look, "orange_box", kGiftOrange, s);
  // Ribbons round the box, the same for both wrappings.
  Part(look, "Ribbon", Box(Vec3(0.12f, s.y + 0.18f, s.z + 0.08f), 0.02f), Glowing(kRibbon, 0.2f), Vec3(0, 0.02f, 0));
  // The ribbons exceed the box by 0.08 and the lid by 0.02, so they show 0.01 clear of the lid on
  // each side.
  Part(look, "Ribbon", Box(Vec3(s.x + 0.08f, s.y + 0.18f, 0.12f), 0.02f), Glowing(kRibbon, 0.2f), Vec3(0, 0.02f, 0));
  // For a height of 0.4 this is 0.3, while the ribbons end at 0.02 + 0.29 = 0.31. Ornaments
  // measured from here start at the ribbon instead of floating over it.
  const float top = s.y * 0.5f + 0.1f;
  Color glow = kRibbon;
  switch (shape.type) {
    case PackageType::Rarity: {  // a pink gem set in gold
      Part(look, "Setting", Primitives::Cylinder(0.14f, 0.08f, 10), Lit(kGold), Vec3(0, top + 0.02f, 0));
      GameObject& gem = Child(look, "Gem", Vec3(0, top + 0.34f, 0));
      gem.AddComponent<IdleMotion>().degreesPerSecond = 120;
      // So few segments leave flat facets, and the 1.5 stretch makes a tall cut stone of the
      // sphere.
      Part(gem, "Stone", Primitives::Sphere(0.18f, 6, 4), Glowing(kGemPink, 0.55f), Vec3(0), Vec3(0), Vec3(1, 1.5f, 1));
      glow = kGemPink;
      break;
    }
    case PackageType::Experience: {  // a green arrow pointing up
      GameObject& arrow = Child(look, "Arrow", Vec3(0, top + 0.3f, 0));
      Part(arrow, "Shaft", Primitives::Cylinder(0.07f, 0.3f, 10), Glowing(kArrowGreen, 0.5f), Vec3(0));
      Part(arrow, "Head", Primitives::Cone(0.18f, 0.24f, 12), Glowing(kArrowGreen, 0.5f), Vec3(0, 0.26f, 0));
      glow = kArrowGreen;
      break;
    }
    // Ordinary gifts come here, and the glow stays the ribbon's colour. The mirrored 30 degree
    // tilts lift the outer ends of both loops.
    default: {  // a bow
      for (float side : {-1.f, 1.f})
        Part(look, "Loop", Primitives::Sphere(0.12f, 10, 6), Glowing(kRibbon, 0.2f), Vec3(side * 0.13f, top + 0.06f, 0),
             Vec3(0, 0, side * 30), Vec3(1.3f, 0.7f, 0.6f));
      Part(look, "Knot", Primitives::Sphere(0.07f, 8, 6), Glowing(kRibbon, 0.2f), Vec3(0, top + 0.05f, 0));
      break;
    }
  }
  GroundGlow(root, glow, 0.65f, gift.height);
  Sparkles(root, glow, 0.45f);
  Trigger(root, gift.height);
}

// --- health pack --------------------------------------------------------------------------------

void BuildHpPackage(GameObject& root) {
  auto& pack = root.AddComponent<HPPackage>();
  GameObject& look = FloatingLook(root, 45);
  auto& body = Part(look, "Case", Box(Vec3(0.86f, 0.58f, 0.46f), 0.09f), Lit(kCaseWhite), Vec3(0));
  body.castsShadow = true;
  Part(look, "Handle", Box(Vec3(0.34f, 0.09f, 0.09f), 0.02f), Lit(kIron), Vec3(0, 0.35f, 0));
  // The case is 0.23 deep on either side of its centre, so crosses at 0.24 show on the front and
  // the back.
  for (float z : {-0.24f, 0.24f}) {
    Part(look, "Cross", Box(Vec3(0.36f, 0.11f, 0.03f), 0.01f), Glowing(kCross, 0.35f), Vec3(0, 0, z));
    Part(look, "Cross", Box(Vec3(0.11f, 0.36f, 0.03f), 0.01f), Glowing(kCross, 0.35f), Vec3(0, 0, z));
  }
  GameObject& heart = Child(look, "Heart", Vec3(0, 0.8f, 0));
  // Inside a look turning at 45, this leaves the heart turning slowly the other way, at -15
  // degrees per second.
  heart.AddComponent<IdleMotion>().degreesPerSecond = -60;
  for (float x : {-0.1f, 0.1f})
    Part(heart, "Lobe", Primitives::Sphere(0.13f, 12, 8), Glowing(kCross, 0.5f), Vec3(x, 0.04f, 0));
  // Turned upside down so the point faces down. Its 0.21 radius nearly matches the lobes, which
  // reach 0.23 to each side.
  Part(heart, "Tip", Primitives::Cone(0.21f, 0.26f, 12), Glowing(kCross, 0.5f), Vec3(0, -0.13f, 0), Vec3(180, 0, 0));
  GroundGlow(root, kCross, 0.7f, pack.height);
  Sparkles(root, Color::RGB(0xff9a9a), 0.45f);
  Trigger(root, pack.height);
}

}  // namespace drop_art

void RegisterDropTemplates(engine::World& world) {
  using namespace drop_art;
  world.RegisterTemplate(std::string(kSpecialPickaxeTemplate), BuildSpecialPickaxe);
  world.RegisterTemplate(std::string(kSpecialOreTemplate), BuildSpecialOre);
  world.RegisterTemplate(std::string(kHpPackageTemplate), BuildHpPackage);
  // Skill has its own builder because its drop carries SkillPackage, while the three gifts below
  // share AwardPackage.
  world.RegisterTemplate(std::string(PackagePoolKey(PackageType::Skill)), BuildSkillPackage);
  // Sizes are before kLookScale: the ordinary box, 0.78 wide, appears about 1.05 wide.
  const GiftShape gifts[] = {{PackageType::Rarity, Vec3(0.62f, 0.7f, 0.62f)},
                             {PackageType::Ordinary, Vec3(0.78f, 0.4f, 0.6f)},
                             {PackageType::Experience, Vec3(0.6f, 0.56f, 0.6f)}};
  // Each shape is captured by value because the array ends with this function, while the
  // registered builder can run long after it.
  for (const GiftShape& g : gifts)
    world.RegisterTemplate(std::string(PackagePoolKey(g.type)), [g](GameObject& root) { BuildGift(root, g); });
}

}  // namespace game
