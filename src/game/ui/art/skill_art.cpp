/*
 * Builds the pictures for the skill table as 96-pixel sprites and stores them in the UI atlas.
 * EnsureSkillArt checks that a UI system and a skill table exist, then hands both to Draw, which
 * adds the empty socket first and then up to two sprites per record. A record's picture starts on
 * a fresh canvas as a coloured badge, takes its glyph on top and is turned into bytes, from which
 * the grey variant is computed. Later shapes cover earlier ones, so the drawing order in each
 * function is part of the picture. The socket's sprite name doubles as the mark that the set has
 * been drawn.
 */
#include "game/ui/art/skill_art.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/tables/table_records.h"
#include "game/ui/art/paint.h"

namespace game::art {
// Named, not anonymous: the unity build shares a unit with the other art.
namespace skill_paint {

// One pixel is 2 / 96, about 0.021 icon units, so the default outline of 0.07 comes out a little
// over three pixels wide.
constexpr int kSize = 96;
const Color kInk = Color::RGB(0x2b2342);
const Color kWhite{1, 1, 1, 1};
const Color kLight = Color::RGB(0xfff4dc);

// Subtracting the outline from the distance grows the shape, and this larger ink copy goes down
// first so that its rim shows around the fill. The fill is lit from above: at y 0.5 the colour is
// multiplied by 1.09, at y -0.5 by 0.91.
void Solid(Paint& p, const Sdf& shape, Color fill, float outline = 0.07f) {
  p.Fill([&](Vec2 q) { return shape(q) - outline; }, kInk);
  p.FillWith(shape, [&](Vec2 q) { return Shade(fill, 1.0f + 0.18f * q.y); });
}

// The rounded square every skill sits on, lit from the top.
void Badge(Paint& p, Color c) {
  Solid(p, [](Vec2 q) { return RoundBox(q, {0, 0}, {0.84f, 0.84f}, 0.26f); }, c, 0.08f);
  // The max of two distances is their intersection: an inset box cut to the part above y 0.28,
  // which leaves a gloss on the upper part.
  p.Fill([](Vec2 q) { return std::max(RoundBox(q, {0, 0}, {0.72f, 0.72f}, 0.2f), 0.28f - q.y); },
         WithAlpha(kWhite, 0.16f));
}

Color KindColour(SkillTag tag) {
  switch (tag) {
    case SkillTag::QLYJ: return Color::RGB(0xf0902c);
    case SkillTag::LTGM: return Color::RGB(0x22ad9e);
    case SkillTag::JS: return Color::RGB(0xe2b020);
    case SkillTag::WD: return Color::RGB(0x4a78e8);
    case SkillTag::SYJB: return Color::RGB(0x4fb545);
    case SkillTag::JSKG: return Color::RGB(0xd8345e);
    case SkillTag::TJSB: return Color::RGB(0x8c5ae8);
    case SkillTag::FWGJ: return Color::RGB(0xb8322a);
    // Falls out to the neutral grey below, as does a value without a case.
    case SkillTag::Enemy: break;
  }
  return Color::RGB(0x777777);
}

// A pick: a wooden handle from the lower left and a curved iron head at the top right.
void Pick(Paint& p, Color head) {
  Solid(p, [](Vec2 q) { return Segment(q, {-0.5f, -0.52f}, {0.2f, 0.26f}, 0.09f); }, Color::RGB(0x9a6438), 0.06f);
  // The corners run along the outer curve to the right-hand point and return along the inner one.
  // Polygon accepts either winding, but the corners must follow the outline in order.
  const std::vector<Vec2> h = {{-0.3f, 0.5f}, {0.06f, 0.6f}, {0.42f, 0.52f}, {0.62f, 0.22f},
                               {0.66f, -0.2f}, {0.48f, 0.12f}, {0.18f, 0.34f}, {-0.12f, 0.4f}};
  Solid(p, [&](Vec2 q) { return Polygon(q, h); }, head, 0.06f);
}

// A sword along `dir` (unit), its point at `tip`.
void Sword(Paint& p, Vec2 tip, Vec2 dir, float length, Color blade) {
  // A quarter turn left of dir. Both must be of length 1, since the widths and lengths below are
  // multiples of them.
  const Vec2 side(-dir.y, dir.x);
  // With the tip at (0.62, 0.62), a diagonal dir and length 1.2, the guard lands near (-0.23,
  // -0.23).
  const Vec2 guard = tip - dir * length;
  const std::vector<Vec2> b = {tip, guard + side * 0.13f + dir * 0.16f, guard + side * 0.13f,
                               guard - side * 0.13f, guard - side * 0.13f + dir * 0.16f};
  // Blade, guard, grip: the guard is drawn over the blade's base and hides its square end.
  Solid(p, [&](Vec2 q) { return Polygon(q, b); }, blade, 0.06f);
  Solid(p, [&](Vec2 q) { return Segment(q, guard + side * 0.3f, guard - side * 0.3f, 0.07f); },
        Color::RGB(0xffd24a), 0.05f);
  Solid(p, [&](Vec2 q) { return Segment(q, guard - dir * 0.08f, guard - dir * 0.3f, 0.07f); },
        Color::RGB(0x8a5a34), 0.05f);
}

void SpeedLines(Paint& p, Vec2 from, Vec2 step, Vec2 along, int n) {
  for (int i = 0; i < n; ++i) {
    const Vec2 a = from + step * float(i);
    p.Fill([a, along](Vec2 q) { return Segment(q, a, a + along, 0.05f); }, WithAlpha(kWhite, 0.9f));
  }
}

// A kite, widest a quarter of r above its centre. The pale facet stays inside the outline because
// its corners scale with the same r.
void Gem(Paint& p, Vec2 c, float r, Color fill) {
  const std::vector<Vec2> g = {c + Vec2(0, r), c + Vec2(r * 0.8f, r * 0.25f), c + Vec2(0, -r),
                               c + Vec2(-r * 0.8f, r * 0.25f)};
  Solid(p, [g](Vec2 q) { return Polygon(q, g); }, fill, 0.06f);
  const std::vector<Vec2> facet = {c + Vec2(0, r * 0.8f), c + Vec2(r * 0.45f, r * 0.25f), c + Vec2(-r * 0.45f, r * 0.25f)};
  p.Fill([facet](Vec2 q) { return Polygon(q, facet); }, WithAlpha(kWhite, 0.55f));
}

void Glyph(Paint& p, SkillTag tag) {
  switch (tag) {
    case SkillTag::QLYJ: {
      // One strike down a whole line: an arrow through three blocks.
      for (float x : {-0.46f, 0.f, 0.46f})
        Solid(p, [x](Vec2 q) { return RoundBox(q, {x, -0.3f}, {0.17f, 0.17f}, 0.04f); }, Color::RGB(0xc89a6a), 0.05f);
      const std::vector<Vec2> head = {{0.78f, 0.2f}, {0.34f, 0.5f}, {0.34f, -0.1f}};
      // The min joins shaft and head into one shape, so one outline runs round both and no ink
      // line crosses where they meet.
      Solid(p, [&](Vec2 q) { return std::min(Segment(q, {-0.7f, 0.2f}, {0.4f, 0.2f}, 0.1f), Polygon(q, head)); },
            kLight);
      break;
    }
    case SkillTag::LTGM: {
      // A wider reach: a core and a ring with four arrows pointing out.
      Solid(p, [](Vec2 q) { return Circle(q, {0, 0}, 0.18f); }, kLight);
      // The absolute value turns a circle's edge into a band, here from radius 0.38 to 0.50.
      Solid(p, [](Vec2 q) { return std::abs(glm::length(q) - 0.44f) - 0.06f; }, kLight, 0.05f);
      for (float a : {45.f, 135.f, 225.f, 315.f}) {
        const std::vector<Vec2> tri = {Rotate({0.78f, 0}, a), Rotate({0.56f, 0.14f}, a), Rotate({0.56f, -0.14f}, a)};
        Solid(p, [tri](Vec2 q) { return Polygon(q, tri); }, kLight, 0.05f);
      }
      break;
    }
    case SkillTag::JS:
      // Faster mining: a pick with speed lines behind it.
      SpeedLines(p, {-0.74f, 0.5f}, {0.04f, -0.24f}, {0.3f, 0}, 3);
      Pick(p, Color::RGB(0xe8eef8));
      break;
    case SkillTag::WD: {
      // Untouchable: a shield with a light stripe.
      const std::vector<Vec2> s = {{0, 0.7f}, {0.56f, 0.5f}, {0.52f, -0.1f}, {0, -0.72f}, {-0.52f, -0.1f}, {-0.56f, 0.5f}};
      Solid(p, [&](Vec2 q) { return Polygon(q, s); }, Color::RGB(0xdfe8ff));
      // The right half of the shield, inset so that a light border remains around it.
      const std::vector<Vec2> half = {{0, 0.58f}, {0.44f, 0.42f}, {0.4f, -0.08f}, {0, -0.58f}};
      p.Fill([&](Vec2 q) { return Polygon(q, half); }, WithAlpha(Color::RGB(0x9fb4e8), 0.9f));
      break;
    }
    case SkillTag::SYJB:
      // More ore: two gems and a plus.
      Gem(p, {-0.22f, 0.08f}, 0.5f, Color::RGB(0x7fe0ff));
      Gem(p, {0.3f, -0.2f}, 0.42f, Color::RGB(0xffd94a));
      Solid(p, [](Vec2 q) {
        return std::min(RoundBox(q, {0.46f, 0.48f}, {0.2f, 0.06f}, 0.02f), RoundBox(q, {0.46f, 0.48f}, {0.06f, 0.2f}, 0.02f));
      }, kWhite, 0.05f);
      break;
    case SkillTag::JSKG:
      // Faster blows: a raised sword with speed lines.
      SpeedLines(p, {-0.78f, -0.1f}, {0.1f, -0.2f}, {0.32f, 0}, 3);
      Sword(p, {0.62f, 0.62f}, glm::normalize(Vec2(1, 1)), 1.2f, Color::RGB(0xeef2fa));
      break;
    case SkillTag::TJSB: {
      // A sword falls from the sky into a burst.
      const std::vector<Vec2> burst = StarCorners(8, 0.46f, 0.22f, {0, -0.48f});
      Solid(p, [&](Vec2 q) { return Polygon(q, burst); }, Color::RGB(0xffd24a), 0.05f);
      Sword(p, {0, -0.4f}, {0, -1}, 1.0f, Color::RGB(0xeef2fa));
      break;
    }
    case SkillTag::FWGJ: {
      // A flame inside a ring of fire.
      Solid(p, [](Vec2 q) { return std::abs(glm::length(q) - 0.62f) - 0.07f; }, Color::RGB(0xffb347), 0.05f);
      // Dividing the point by s scales the flame, and multiplying the result by s brings the
      // distance back to icon units. Without that, outline and anti-aliasing would change width
      // with the size.
      const auto flame = [](Vec2 q, float s) {
        q = q / s;
        const std::vector<Vec2> tip = {{0.02f, 0.78f}, {-0.34f, 0.0f}, {0.36f, 0.0f}};
        return std::min(Circle(q, {0, -0.12f}, 0.36f), Polygon(q, tip)) * s;
      };
      Solid(p, [&](Vec2 q) { return flame(q - Vec2(0, -0.06f), 0.62f); }, Color::RGB(0xffa230));
      p.Fill([&](Vec2 q) { return flame(q - Vec2(0, -0.16f), 0.32f); }, Color::RGB(0xfff1a0));
      break;
    }
    case SkillTag::Enemy:
      break;
  }
}

std::vector<uint8_t> DrawIcon(SkillTag tag) {
  Paint p(kSize);
  Badge(p, KindColour(tag));
  Glyph(p, tag);
  return p.ToRgba8();
}

// Grey and dimmed: a skill at rest reads as off at a glance, by outline still its own.
std::vector<uint8_t> Greyed(std::vector<uint8_t> rgba) {
  // Alpha is left alone, so the outline survives. Brightness is squeezed into 28 to 186: black
  // becomes 28 and white 0.62 * 255 + 28, cut to 186.
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const float l = 0.299f * rgba[i] + 0.587f * rgba[i + 1] + 0.114f * rgba[i + 2];
    const uint8_t g = uint8_t(std::clamp(l * 0.62f + 28, 0.f, 255.f));
    rgba[i] = rgba[i + 1] = rgba[i + 2] = g;
  }
  return rgba;
}

// An empty socket: a dark hollow with a faint rim.
std::vector<uint8_t> DrawEmpty() {
  Paint p(kSize);
  p.Fill([](Vec2 q) { return RoundBox(q, {0, 0}, {0.84f, 0.84f}, 0.26f); }, WithAlpha(Color::RGB(0x120d1e), 0.55f));
  p.Fill([](Vec2 q) { return std::abs(RoundBox(q, {0, 0}, {0.8f, 0.8f}, 0.24f)) - 0.03f; },
         WithAlpha(Color::RGB(0x9a94b0), 0.7f));
  p.Fill([](Vec2 q) {
    return std::min(RoundBox(q, {0, 0}, {0.22f, 0.045f}, 0.02f), RoundBox(q, {0, 0}, {0.045f, 0.22f}, 0.02f));
  }, WithAlpha(Color::RGB(0x9a94b0), 0.35f));
  return p.ToRgba8();
}

void Draw(engine::SpriteAtlas& atlas, const SkillTable& table) {
  const std::vector<uint8_t> empty = DrawEmpty();
  atlas.Add(kSkillSlotEmpty, kSize, kSize, empty.data());
  for (const auto& [tag, skill] : table.skillDatas) {
    if (skill.icon.empty() && skill.icon_gary.empty()) continue;
    std::vector<uint8_t> icon = DrawIcon(tag);
    // Greyed works on its own copy, so the coloured icon is still intact for the next line.
    if (!skill.icon_gary.empty()) atlas.Add(skill.icon_gary, kSize, kSize, Greyed(icon).data());
    if (!skill.icon.empty()) atlas.Add(skill.icon, kSize, kSize, icon.data());
  }
}

}  // namespace skill_paint

void EnsureSkillArt(engine::World& world, const DataManager* tables) {
  auto* ui = world.GetSystem<engine::UiSystem>();
  // Without tables this returns before the socket is added, so a later call with tables still
  // draws. Once the socket exists, names new to the table get no icon here.
  if (!ui || !tables || !tables->skillTable || ui->sprites().Find(kSkillSlotEmpty) >= 0) return;
  skill_paint::Draw(ui->sprites(), *tables->skillTable);
}

}  // namespace game::art
