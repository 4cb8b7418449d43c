// The skin icons.
//
//   shapes        shirt and head, pick, the five weapons, padlock, tick, glow
//   EnsureSkinArt one icon per skin record under its img name, once
#include "game/ui/art/skin_art.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/tables/table_records.h"
#include "game/player/player_model.h"
#include "game/ui/art/paint.h"

namespace game::art {
// Named, not anonymous: unity batches put this file beside the HUD's art.
namespace skin_draw {

const Color kWhite{1, 1, 1, 1};
const Color kInk = Color::RGB(0x2b2342);
const Color kShadow{0.05f, 0.03f, 0.1f, 0.38f};
const Color kLocked = Color::RGB(0x8d889c);
// One pixel is 1 / 64 of an icon unit, so an outline of 0.07 is about four and a half pixels.
constexpr int kIconSize = 128;

// Ink first, grown by the outline, then the fill over it, slightly brighter towards the top: the
// factor is 1.09 at y 0.5 and 0.95 at y -0.5.
void Solid(Paint& p, const Sdf& shape, Color fill, float outline = 0.07f) {
  p.Fill([&](Vec2 q) { return shape(q) - outline; }, kInk);
  p.FillWith(shape, [&](Vec2 q) { return Shade(fill, 1.02f + 0.14f * q.y); });
}

// Everything of an icon in one colour: the badge of a skin not held.
void Silhouette(Paint& p, const Sdf& shape) {
  p.Fill([&](Vec2 q) { return shape(q) - 0.07f; }, Shade(kLocked, 0.7f));
  p.Fill(shape, kLocked);
}

// --- body skins ---------------------------------------------------------------------------------

const std::vector<Vec2>& ShirtCorners() {
  // Kept static because the distance is evaluated for a great many points per fill. The corners go
  // from the left collar round sleeve and hem to the right collar, and the last one dips for the
  // neck.
  static const std::vector<Vec2> v = {{-0.24f, 0.2f}, {-0.72f, -0.04f}, {-0.54f, -0.38f}, {-0.36f, -0.3f},
                                      {-0.36f, -0.86f}, {0.36f, -0.86f}, {0.36f, -0.3f}, {0.54f, -0.38f},
                                      {0.72f, -0.04f}, {0.24f, 0.2f}, {0, 0.08f}};
  return v;
}
// Taking 0.03 off the distance grows the shirt a little and rounds its outer corners.
float Shirt(Vec2 q) { return Polygon(q, ShirtCorners()) - 0.03f; }
float Head(Vec2 q) { return Circle(q, {0, 0.46f}, 0.3f); }

// Positions are set against Head, whose top is at y 0.76. A kind that matches no branch draws
// nothing.
void DrawAccessory(Paint& p, std::string_view kind) {
  if (kind == "ScarfYellow" || kind == "ScarfRed") {
    const Color c = Color::RGB(kind == "ScarfRed" ? 0xe23b3b : 0xffd23f);
    Solid(p, [](Vec2 q) { return RoundBox(q, {0, 0.14f}, {0.36f, 0.09f}, 0.07f); }, c, 0.05f);
    // Turning the sample point one way turns the shape the other way, so this scarf end leans 14
    // degrees clockwise about its own centre.
    Solid(p, [](Vec2 q) { return RoundBox(Rotate(q - Vec2(0.2f, -0.14f), 14), {0, 0}, {0.07f, 0.2f}, 0.04f); }, c, 0.05f);
  } else if (kind == "Goggles") {
    Solid(p, [](Vec2 q) { return RoundBox(q, {0, 0.6f}, {0.34f, 0.04f}, 0.02f); }, Color::RGB(0x3a3a44), 0.04f);
    for (float s : {-1.f, 1.f})
      Solid(p, [s](Vec2 q) { return Circle(q, {0.13f * s, 0.6f}, 0.1f); }, Color::RGB(0x7fe0ff), 0.05f);
  } else if (kind == "Flower") {
    // Five petals 72 degrees apart, the first straight up. The yellow centre comes last and covers
    // the ink where they meet.
    for (int i = 0; i < 5; ++i) {
      const Vec2 c = Vec2(0.24f, 0.66f) + Rotate(Vec2(0, 0.09f), 72.f * float(i));
      Solid(p, [c](Vec2 q) { return Circle(q, c, 0.07f); }, Color::RGB(0xff7eb6), 0.04f);
    }
    p.Fill([](Vec2 q) { return Circle(q, {0.24f, 0.66f}, 0.05f); }, Color::RGB(0xffe35a));
  } else if (kind == "Antenna") {
    // Starts just below the top of the head so that no gap shows. The star then covers the upper
    // end.
    Solid(p, [](Vec2 q) { return Segment(q, {0, 0.74f}, {0, 0.9f}, 0.02f); }, Color::RGB(0x50505a), 0.03f);
    const std::vector<Vec2> star = StarCorners(5, 0.13f, 0.06f, {0, 0.9f});
    Solid(p, [&](Vec2 q) { return Polygon(q, star); }, Color::RGB(0xffe04a), 0.04f);
  } else if (kind == "Crown") {
    const std::vector<Vec2> crown = {{-0.26f, 0.66f}, {0.26f, 0.66f}, {0.3f, 0.92f}, {0.14f, 0.8f},
                                     {0, 0.96f},      {-0.14f, 0.8f}, {-0.3f, 0.92f}};
    Solid(p, [&](Vec2 q) { return Polygon(q, crown); }, Color::RGB(0xf4c542), 0.05f);
    p.Fill([](Vec2 q) { return Circle(q, {0, 0.74f}, 0.045f); }, Color::RGB(0xec3552));
  }
}

// Painted back to front: shadow, shirt, overalls, head, eyes, accessory. The head has to follow
// the shirt to cover the collar.
void DrawBody(Paint& p, const BodySkinLook& look) {
  // Adding to the sample point moves the shape the opposite way, so the shadow falls 0.02 to the
  // left and 0.07 down.
  p.Fill([](Vec2 q) { return std::min(Shirt(q + Vec2(0.02f, 0.07f)), Head(q + Vec2(0.02f, 0.07f))); }, kShadow);
  Solid(p, &Shirt, Color::RGB(look.shirt));
  // The overall straps over the shirt, as on the model.
  for (float s : {-1.f, 1.f})
    p.Fill([s](Vec2 q) { return RoundBox(q, {0.16f * s, -0.38f}, {0.05f, 0.4f}, 0.02f); }, Color::RGB(0x3b6cc0));
  p.Fill([](Vec2 q) { return RoundBox(q, {0, -0.72f}, {0.36f, 0.14f}, 0.03f); }, Color::RGB(0x3b6cc0));
  Solid(p, &Head, Color::RGB(0xf6c6a0));
  for (float s : {-1.f, 1.f}) p.Fill([s](Vec2 q) { return Circle(q, {0.1f * s, 0.46f}, 0.035f); }, kInk);
  // The test keeps a null name from being turned into a string view, which is undefined.
  if (look.accessory) DrawAccessory(p, look.accessory);
}

// --- picks and weapons ------------------------------------------------------------------------

float PickHandle(Vec2 q) { return Segment(q, {-0.62f, -0.72f}, {0.22f, 0.56f}, 0.08f); }
// Scales the head about (0.1, 0.5), near the handle's upper end, so it stays seated at each size.
// The distance is multiplied back by size, while the rounding of 0.03 stays the same.
float PickHead(Vec2 q, float size) {
  static const std::vector<Vec2> head = {{-0.8f, 0.2f}, {-0.3f, 0.64f}, {0.2f, 0.78f}, {0.7f, 0.66f},
                                         {0.9f, 0.42f}, {0.66f, 0.46f}, {0.2f, 0.52f}, {-0.22f, 0.4f}};
  const Vec2 c(0.1f, 0.5f);
  return Polygon((q - c) / size + c, head) * size - 0.03f;
}

void DrawPickSkin(Paint& p, int index) {
  // Later picks have larger heads: 0.86 for index 0 and 1.02 for index 4.
  const float size = 0.86f + 0.04f * float(index);
  Solid(p, &PickHandle, Color::RGB(index < 2 ? 0xa06c3c : 0x6e4526));
  if (index >= 3)  // the model's gold band
    Solid(p, [](Vec2 q) { return Circle(q, {-0.26f, -0.17f}, 0.1f); }, Color::RGB(0xf4c542), 0.05f);
  // The colour comes from the player model's own function, which keeps icon and worn pick in step.
  Solid(p, [size](Vec2 q) { return PickHead(q, size); }, Color::RGB(PickHeadColour(index)));
  if (index >= 4)  // a gleam on the precious heads
    p.Fill([](Vec2 q) { return Circle(q, {0.3f, 0.66f}, 0.06f); }, WithAlpha(kWhite, 0.85f));
}

// The blade is defined upright and the sample point turned 45 degrees, so it points to the upper
// right: with length 0.5 its tip at (0, 0.72) appears near (0.51, 0.51). Both sizes are captured
// by value because the returned function outlives this call.
Sdf Sword(float length, float width) {
  return [length, width](Vec2 q) {
    const Vec2 r = Rotate(q, 45);
    const std::vector<Vec2> blade = {{-width, -0.2f}, {width, -0.2f}, {width, length}, {0, length + 0.22f}, {-width, length}};
    return Polygon(r, blade);
  };
}

void DrawWeaponSkin(Paint& p, int index) {
  const Color gold = Color::RGB(0xf4c542), wood = Color::RGB(0x6e4526), steel = Color::RGB(0xd3dde6);
  // Axe, mace and hammer share this handle. Its upper end, (0.3, 0.4), is the centre of the mace
  // and hammer heads.
  const Sdf handle = [](Vec2 q) { return Segment(q, {-0.6f, -0.7f}, {0.3f, 0.4f}, 0.07f); };
  switch (index) {
    case 1: {  // axe
      Solid(p, handle, Color::RGB(0xa06c3c));
      const std::vector<Vec2> blade = {{0.05f, 0.3f}, {0.4f, 0.05f}, {0.78f, 0.2f}, {0.72f, 0.72f}, {0.38f, 0.78f}};
      Solid(p, [&](Vec2 q) { return Polygon(q, blade); }, Color::RGB(0xe1e8ee));
      break;
    }
    case 2: {  // spiked mace
      Solid(p, handle, wood);
      // Spikes start at the centre of the head and reach out 0.48. The ball of radius 0.32 is
      // drawn afterwards and hides their inner ends.
      for (int i = 0; i < 8; ++i) {
        const Vec2 tip = Vec2(0.3f, 0.4f) + Rotate(Vec2(0, 0.48f), 45.f * float(i));
        Solid(p, [tip](Vec2 q) { return Segment(q, {0.3f, 0.4f}, tip, 0.05f); }, steel, 0.05f);
      }
      Solid(p, [](Vec2 q) { return Circle(q, {0.3f, 0.4f}, 0.32f); }, Color::RGB(0x8c96a0));
      break;
    }
    case 3:  // war hammer
      Solid(p, handle, wood);
      // The handle rises at about 51 degrees, so a head turned 40 degrees clockwise sits almost
      // square across it.
      Solid(p, [](Vec2 q) { return RoundBox(Rotate(q - Vec2(0.3f, 0.4f), 40), {0, 0}, {0.46f, 0.24f}, 0.06f); }, steel);
      Solid(p, [](Vec2 q) { return RoundBox(Rotate(q - Vec2(0.3f, 0.4f), 40), {0, 0}, {0.48f, 0.07f}, 0.02f); }, gold, 0.04f);
      break;
    default: {  // the plain sword (0) and the crystal great sword (4)
      const bool crystal = index >= 4;
      // Guard, grip, pommel and blade use the same 45-degree turn and so line up on one diagonal.
      // The guard is drawn last to cover the joint between blade and grip.
      const Sdf guard = [](Vec2 q) { return RoundBox(Rotate(q, 45), {0, -0.28f}, {0.38f, 0.07f}, 0.05f); };
      const Sdf grip = [](Vec2 q) { return RoundBox(Rotate(q, 45), {0, -0.54f}, {0.07f, 0.22f}, 0.04f); };
      Solid(p, grip, Color::RGB(0x74452a));
      Solid(p, [](Vec2 q) { return Circle(Rotate(q, 45), {0, -0.82f}, 0.1f); }, gold);
      Solid(p, crystal ? Sword(0.62f, 0.19f) : Sword(0.5f, 0.12f), Color::RGB(crystal ? 0x8fe9ff : 0xe1e8ee));
      // The gleam is a thinner blade cut to the side where x + y is positive. The cut's distance
      // grows about 1.41 times too fast, still within the 1.6 that Paint allows.
      if (crystal)
        p.Fill([](Vec2 q) { return std::max(Sword(0.5f, 0.06f)(q), -q.y - q.x); }, WithAlpha(kWhite, 0.55f));
      Solid(p, guard, gold);
      break;
    }
  }
}

// --- fixed icons -----------------------------------------------------------------------------------

void DrawPadlock(Paint& p) {
  // A ring cut off below y -0.3 leaves the shackle's arch. The body is painted next and covers its
  // open ends.
  p.Fill([](Vec2 q) { return std::max(std::abs(Circle(q, {0.42f, -0.3f}, 0.16f)) - 0.05f, -(q.y + 0.3f)); },
         Color::RGB(0xd8d8e0));
  Solid(p, [](Vec2 q) { return RoundBox(q, {0.42f, -0.52f}, {0.24f, 0.2f}, 0.05f); }, Color::RGB(0xf2c12e), 0.05f);
  p.Fill([](Vec2 q) { return Circle(q, {0.42f, -0.5f}, 0.05f); }, kInk);
}

// Each kind shows its plainest shape, the pick head at size 1 and the blade of sword 0. The
// padlock goes on last, over the silhouette.
void DrawLocked(Paint& p, SkinType type) {
  if (type == SkinType::Player)
    Silhouette(p, [](Vec2 q) { return std::min(Shirt(q), Head(q)); });
  else if (type == SkinType::MiningPick)
    Silhouette(p, [](Vec2 q) { return std::min(PickHandle(q), PickHead(q, 1)); });
  else
    Silhouette(p, [](Vec2 q) { return std::min(Sword(0.5f, 0.12f)(q), RoundBox(Rotate(q, 45), {0, -0.4f}, {0.36f, 0.36f}, 0.05f) + 0.2f); });
  DrawPadlock(p);
}

void DrawWorn(Paint& p) {
  Solid(p, [](Vec2 q) { return Circle(q, {0, 0}, 0.8f); }, Color::RGB(0x5ccb3f), 0.1f);
  const Sdf tick = [](Vec2 q) {
    // Both strokes share the point (-0.1, -0.3), and their round ends close the corner of the
    // tick.
    return std::min(Segment(q, {-0.4f, 0.02f}, {-0.1f, -0.3f}, 0.1f), Segment(q, {-0.1f, -0.3f}, {0.42f, 0.34f}, 0.1f));
  };
  p.Fill(tick, kWhite);
}

// Twelve rays, from the cosine of twelve times the angle. Alpha falls linearly with the radius:
// halfway out it is 0.3 on a ray and 0.125 between two. At the circle's edge it is almost zero, so
// no rim shows.
void DrawGlow(Paint& p) {
  p.FillWith([](Vec2 q) { return Circle(q, {0, 0}, 0.98f); }, [](Vec2 q) {
    const float r = glm::length(q), a = std::atan2(q.y, q.x);
    const float rays = 0.5f + 0.5f * std::cos(12 * a);
    return WithAlpha(Mix(Color::RGB(0xffe27a), kWhite, 0.3f * (1 - r)), (0.25f + 0.35f * rays) * (1 - r));
  });
}

// Skips empty names and names already in the atlas before any painting, so repeated calls draw
// just what is absent. When two records share a name, the first one drawn keeps it.
template <class Draw>
void AddIcon(engine::SpriteAtlas& atlas, const std::string& name, Draw draw) {
  if (name.empty() || atlas.Find(name) >= 0) return;
  Paint p(kIconSize);
  draw(p);
  const std::vector<uint8_t> rgba = p.ToRgba8();
  atlas.Add(name, kIconSize, kIconSize, rgba.data());
}

// The digits at the start of the id: "3004" gives 3004. On no digits or overflow from_chars leaves
// v untouched, so the result is -1.
int IdNumber(std::string_view id) {
  int v = -1;
  std::from_chars(id.data(), id.data() + id.size(), v);
  return v;
}

}  // namespace skin_draw

// A type without its own case gets the player badge. The names must match those EnsureSkinArt
// pairs with each DrawLocked call.
const char* LockedSkinSprite(SkinType type) {
  switch (type) {
    case SkinType::MiningPick: return kSkinLockedPick;
    case SkinType::Weapon: return kSkinLockedWeapon;
    default: return kSkinLockedPlayer;
  }
}

// There is no mark for the whole set. AddIcon checks each name, so a first call without tables
// does not stop a later one from adding the records' icons.
void EnsureSkinArt(engine::World& world, const DataManager* tables) {
  auto* ui = world.GetSystem<engine::UiSystem>();
  if (!ui) return;
  engine::SpriteAtlas& atlas = ui->sprites();
  if (tables && tables->skinTable) {
    for (const auto& [id, skin] : tables->skinTable->skinDatas) {
      const int n = skin_draw::IdNumber(id);
      switch (skin.skin_type) {
        case SkinType::Player: {
          BodySkinLook look = BodySkinLookOf(n);
          // An id the model does not know still gets a body icon, with just the shirt colour
          // replaced.
          if (!look.found) look.shirt = 0xd9483b;  // the default shirt, as worn
          skin_draw::AddIcon(atlas, skin.img, [&](Paint& p) { skin_draw::DrawBody(p, look); });
          break;
        }
        case SkinType::MiningPick:
          // Ids count from 3001 for picks and from 2001 for weapons: 3004 gives index 3, the first
          // pick with a gold band, and 2005 gives index 4, the crystal sword.
          skin_draw::AddIcon(atlas, skin.img, [&](Paint& p) { skin_draw::DrawPickSkin(p, n - 3001); });
          break;
        case SkinType::Weapon:
          skin_draw::AddIcon(atlas, skin.img, [&](Paint& p) { skin_draw::DrawWeaponSkin(p, n - 2001); });
          break;
        default:
          break;
      }
    }
  }
  // Outside the table check, so the badges, glow and tick exist even without tables.
  skin_draw::AddIcon(atlas, kSkinLockedPlayer, [](Paint& p) { skin_draw::DrawLocked(p, SkinType::Player); });
  skin_draw::AddIcon(atlas, kSkinLockedPick, [](Paint& p) { skin_draw::DrawLocked(p, SkinType::MiningPick); });
  skin_draw::AddIcon(atlas, kSkinLockedWeapon, [](Paint& p) { skin_draw::DrawLocked(p, SkinType::Weapon); });
  skin_draw::AddIcon(atlas, kSkinGlow, [](Paint& p) { skin_draw::DrawGlow(p); });
  skin_draw::AddIcon(atlas, kSkinWorn, [](Paint& p) { skin_draw::DrawWorn(p); });
}

}  // namespace game::art
