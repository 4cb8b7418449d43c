/*
 * Paints the buff icons from distance functions, which are negative inside a shape, and stores
 * them as sprites. EnsureBuffArt is the entry point and calls Draw; Draw gives Add one lambda per
 * sprite, and Add rasters it. Within a lambda the order of calls is the depth: later shapes cover
 * earlier ones, so the badge comes first.
 */
#include "game/ui/buffs/buff_art.h"

#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/map/drops.h"
#include "game/ui/art/paint.h"

namespace game::art {
// Named, not anonymous: the unity build shares a unit with the HUD's art.
namespace buff_paint {

const Color kInk = Color::RGB(0x2b2342);
const Color kWhite{1, 1, 1, 1};

// Subtracting the outline width grows the shape, so the ink shows as a rim once the fill covers
// the middle. The fill's shade factor rises with y: 0.94 at y = -0.5 and 1.10 at y = 0.5.
void Solid(Paint& p, const Sdf& shape, Color fill, float outline = 0.08f) {
  p.Fill([&](Vec2 q) { return shape(q) - outline; }, kInk);
  p.FillWith(shape, [&](Vec2 q) { return Shade(fill, 1.02f + 0.16f * q.y); });
}

// A coloured badge behind every buff icon, in the boost's crate colour.
void Badge(Paint& p, SpecialEffectType type) {
  // The disc and its rim reach 0.86 + 0.06 = 0.92 from the centre.
  Solid(p, [](Vec2 q) { return Circle(q, {0, 0}, 0.86f); }, Shade(BoostColour(type), 0.8f), 0.06f);
}

const std::vector<Vec2> kBolt = {{0.3f, 0.72f}, {-0.08f, 0.72f}, {-0.4f, -0.04f}, {-0.04f, -0.04f},
                                 {-0.24f, -0.72f}, {0.42f, 0.16f}, {0.06f, 0.16f}};

void DrawBolt(Paint& p, Color c) {
  Solid(p, [](Vec2 q) { return Polygon(q, kBolt); }, c, 0.07f);
}

void DrawPickHead(Paint& p, Color head) {
  // The handle goes first; its upper end at (0.18, 0.42) lies inside the head, which hides the
  // joint.
  Solid(p, [](Vec2 q) { return Segment(q, {-0.46f, -0.56f}, {0.18f, 0.42f}, 0.08f); }, Color::RGB(0x8a5a34), 0.06f);
  const std::vector<Vec2> h = {{-0.6f, 0.14f}, {-0.22f, 0.48f}, {0.16f, 0.58f}, {0.54f, 0.5f},
                               {0.68f, 0.3f},  {0.5f, 0.34f},   {0.16f, 0.4f},  {-0.16f, 0.3f}};
  Solid(p, [&](Vec2 q) { return Polygon(q, h) - 0.02f; }, head, 0.06f);
}

// Each sprite gets its own Paint, so no shape carries over from one icon to the next.
template <class Draw>
void Add(engine::SpriteAtlas& atlas, const char* name, Draw draw) {
  constexpr int kSize = 96;
  Paint p(kSize);
  draw(p);
  const std::vector<uint8_t> rgba = p.ToRgba8();
  atlas.Add(name, kSize, kSize, rgba.data());
}

void Draw(engine::SpriteAtlas& atlas) {
  using T = SpecialEffectType;
  Add(atlas, kBuffSpeed, [](Paint& p) {
    Badge(p, T::Speed);
    DrawBolt(p, kWhite);
  });
  Add(atlas, kBuffStrength, [](Paint& p) {
    Badge(p, T::Strength);
    DrawPickHead(p, Color::RGB(0xffe0c8));
    // A flash at the point: a heavier hit.
    const std::vector<Vec2> star = StarCorners(5, 0.26f, 0.11f, {0.44f, -0.34f});
    Solid(p, [&](Vec2 q) { return Polygon(q, star); }, Color::RGB(0xffd84a), 0.04f);
  });
  // In the arcs below, taking the max with -x - y keeps only the half where x + y is positive.
  // Each band is 0.08 thick, around (-0.3, -0.3).
  Add(atlas, kBuffReach, [](Paint& p) {
    Badge(p, T::Reach);
    DrawPickHead(p, Color::RGB(0xe6f4ff));
    // Two arcs: a wider swing.
    for (float r : {0.5f, 0.68f})
      p.Fill([r](Vec2 q) { return std::max(std::abs(glm::length(q - Vec2(-0.3f, -0.3f)) - r) - 0.04f, -q.x - q.y); },
             WithAlpha(kWhite, 0.85f));
  });
  Add(atlas, kBuffDouble, [](Paint& p) {
    Badge(p, T::DoubleOres);
    // The gems overlap, and the second, lower one is painted over the first.
    for (Vec2 c : {Vec2(-0.2f, 0.12f), Vec2(0.22f, -0.16f)}) {
      const std::vector<Vec2> gem = {c + Vec2(0, 0.36f), c + Vec2(0.28f, 0), c + Vec2(0, -0.36f), c + Vec2(-0.28f, 0)};
      Solid(p, [gem](Vec2 q) { return Polygon(q, gem); }, Color::RGB(0xbff7cf), 0.06f);
    }
  });
  Add(atlas, kBuffMagnet, [](Paint& p) {
    Badge(p, T::Magnet);
    const Sdf horseshoe = [](Vec2 q) {
      // A band 0.13 to each side of radius 0.36, so it runs from 0.23 to 0.49; the max below cuts
      // away everything above y = 0.06.
      const float ring = std::abs(glm::length(q - Vec2(0, -0.06f)) - 0.36f) - 0.13f;
      return std::max(ring, q.y - 0.06f);
    };
    // min joins the ring and both legs into one shape, so a single rim runs round the whole
    // magnet. Separate Solid calls would draw ink across the joints. The legs stand at x = -0.36
    // and 0.36, the ring's middle radius.
    Solid(p, [&](Vec2 q) { return std::min(horseshoe(q), std::min(RoundBox(q, {-0.36f, 0.26f}, {0.13f, 0.22f}, 0.02f),
                                                                    RoundBox(q, {0.36f, 0.26f}, {0.13f, 0.22f}, 0.02f))); },
          Color::RGB(0xf0564f), 0.06f);
    for (float x : {-0.36f, 0.36f})
      p.Fill([x](Vec2 q) { return RoundBox(q, {x, 0.4f}, {0.12f, 0.07f}, 0.01f); }, Color::RGB(0xe8e8f0));
  });
  Add(atlas, kBuffRandom, [](Paint& p) {
    Badge(p, T::Random);
    Solid(p, [](Vec2 q) { return RoundBox(q, {0, 0}, {0.42f, 0.42f}, 0.1f); }, kWhite, 0.06f);
    for (Vec2 c : {Vec2(-0.2f, 0.2f), Vec2(0, 0), Vec2(0.2f, -0.2f)})
      p.Fill([c](Vec2 q) { return Circle(q, c, 0.08f); }, kInk);
  });
  // A gift box with a bolt: a video for a boost.
  Add(atlas, kBuffBox, [](Paint& p) {
    Solid(p, [](Vec2 q) { return RoundBox(q, {0, -0.2f}, {0.62f, 0.46f}, 0.06f); }, Color::RGB(0x9b5cff));
    Solid(p, [](Vec2 q) { return RoundBox(q, {0, 0.3f}, {0.72f, 0.16f}, 0.05f); }, Color::RGB(0xb783ff));
    p.Fill([](Vec2 q) { return RoundBox(q, {0, 0}, {0.1f, 0.62f}, 0.01f); }, Color::RGB(0xffd84a));
    p.Fill([](Vec2 q) { return std::min(Circle(q, {-0.2f, 0.56f}, 0.16f), Circle(q, {0.2f, 0.56f}, 0.16f)); },
           Color::RGB(0xffd84a));
  });
  // Both gauge sprites use the same bolt, so swapping them changes the colour and glow but not the
  // outline.
  Add(atlas, kBoostIdle, [](Paint& p) { DrawBolt(p, Color::RGB(0x9a94b0)); });
  Add(atlas, kBoostOn, [](Paint& p) {
    p.Fill([](Vec2 q) { return Circle(q, {0, 0}, 0.9f); }, WithAlpha(Color::RGB(0xffe27a), 0.35f));
    DrawBolt(p, Color::RGB(0xffd23f));
  });
}

}  // namespace buff_paint

void EnsureBuffArt(engine::World& world) {
  auto* ui = world.GetSystem<engine::UiSystem>();
  // kBuffSpeed stands for the whole set: Draw adds all the icons in one go, so finding this one
  // means there is nothing left to do.
  if (!ui || ui->sprites().Find(kBuffSpeed) >= 0) return;
  buff_paint::Draw(ui->sprites());
}

}  // namespace game::art
