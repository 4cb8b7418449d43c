// Skill icons: a rounded tile in the kind's colour, lit from the top, with a white sign.
// The greyed twin is the same drawing with every colour taken to its grey.
#include "game/ui/art/skill_card_art.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/tables/table_records.h"
#include "game/ui/art/paint.h"

namespace game::art {
// Named, not anonymous: the unity build puts this file beside the other art.
namespace skill_draw {

constexpr int kSkillIconSize = 112;
constexpr int kGlowSize = 160;

const Color kSignWhite{1, 1, 1, 1};

uint32_t TileColour(SkillTag tag) {
  switch (tag) {
    case SkillTag::QLYJ: return 0x3f8cf0;  // the beam
    case SkillTag::LTGM: return 0x38b98a;  // the reach
    case SkillTag::JS: return 0xf0a02a;    // speed
    case SkillTag::WD: return 0x8a6cf0;    // the shield
    case SkillTag::SYJB: return 0xe7b521;  // double ore
    case SkillTag::JSKG: return 0xe8503e;  // fast blows
    case SkillTag::TJSB: return 0x2fb3d6;  // the falling blades
    case SkillTag::FWGJ: return 0xf06a2a;  // the flame ring
    case SkillTag::Enemy: break;
  }
  return 0xb9b6c8;
}

Color Grey(const Color& c) {
  const float l = 0.35f + 0.45f * Luma(c);
  return {l, l, l, c.a};
}

// The sign of each kind, drawn in `ink` over the tile.
void DrawSign(Paint& p, SkillTag tag, const Color& ink, const Color& tile) {
  switch (tag) {
    case SkillTag::QLYJ: {  // a bolt striking along a line of three blocks
      for (int i = 0; i < 3; ++i) {
        const float x = -0.5f + 0.5f * float(i);
        p.Fill([x](Vec2 q) { return RoundBox(q, {x, -0.42f}, {0.18f, 0.18f}, 0.05f); }, WithAlpha(ink, 0.55f));
      }
      const std::vector<Vec2> bolt{{-0.62f, 0.05f}, {0.1f, 0.62f}, {0.0f, 0.2f}, {0.62f, 0.28f}, {-0.12f, -0.25f},
                                   {0.0f, 0.1f}};
      p.Fill([&](Vec2 q) { return Polygon(q, bolt); }, ink);
      break;
    }
    case SkillTag::LTGM: {  // a pick head inside widening rings
      for (float r : {0.62f, 0.42f})
        p.Fill([r](Vec2 q) { return std::abs(Circle(q, {0, 0}, r)) - 0.06f; }, WithAlpha(ink, r > 0.5f ? 0.6f : 0.85f));
      p.Fill([](Vec2 q) { return Circle(q, {0, 0}, 0.18f); }, ink);
      break;
    }
    case SkillTag::JS: {  // two chevrons rushing right
      for (float dx : {-0.3f, 0.2f})
        p.Fill([dx](Vec2 q) {
          return std::min(Segment(q, {dx - 0.2f, 0.42f}, {dx + 0.2f, 0}, 0.11f),
                          Segment(q, {dx + 0.2f, 0}, {dx - 0.2f, -0.42f}, 0.11f));
        }, ink);
      break;
    }
    case SkillTag::WD: {  // a shield with a star
      const std::vector<Vec2> shield{{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.48f, 0.0f}, {0.0f, -0.62f}, {-0.48f, 0.0f}};
      p.Fill([&](Vec2 q) { return Polygon(q, shield) - 0.04f; }, ink);
      const std::vector<Vec2> star = StarCorners(5, 0.26f, 0.11f, {0, 0.06f});
      p.Fill([&](Vec2 q) { return Polygon(q, star); }, tile);
      break;
    }
    case SkillTag::SYJB: {  // two coins and a x2
      p.Fill([](Vec2 q) { return Circle(q, {-0.22f, 0.12f}, 0.36f); }, WithAlpha(ink, 0.6f));
      p.Fill([](Vec2 q) { return Circle(q, {0.12f, -0.08f}, 0.36f); }, ink);
      p.Fill([](Vec2 q) {
        return std::min(Segment(q, {-0.02f, 0.1f}, {0.26f, -0.26f}, 0.06f), Segment(q, {0.26f, 0.1f}, {-0.02f, -0.26f}, 0.06f));
      }, tile);
      break;
    }
    case SkillTag::JSKG: {  // crossed blades
      for (float s : {1.f, -1.f}) {
        p.Fill([s](Vec2 q) { return Segment(q, {-0.5f * s, -0.5f}, {0.42f * s, 0.5f}, 0.09f); }, ink);
        p.Fill([s](Vec2 q) { return Segment(q, {-0.62f * s, -0.32f}, {-0.3f * s, -0.62f}, 0.07f); }, ink);
      }
      break;
    }
    case SkillTag::TJSB: {  // a sword falling point down, with trails
      p.Fill([](Vec2 q) {
        const std::vector<Vec2> blade{{-0.12f, 0.36f}, {0.12f, 0.36f}, {0.12f, -0.36f}, {0.0f, -0.64f}, {-0.12f, -0.36f}};
        return Polygon(q, blade);
      }, ink);
      p.Fill([](Vec2 q) { return Segment(q, {-0.3f, 0.4f}, {0.3f, 0.4f}, 0.07f); }, ink);
      p.Fill([](Vec2 q) { return Segment(q, {0, 0.44f}, {0, 0.64f}, 0.07f); }, ink);
      for (float dx : {-0.45f, 0.45f})
        p.Fill([dx](Vec2 q) { return Segment(q, {dx, 0.5f}, {dx, -0.1f}, 0.045f); }, WithAlpha(ink, 0.55f));
      break;
    }
    case SkillTag::FWGJ: {  // a ring of flames
      for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 45.f * engine::kDeg2Rad;
        const Vec2 c{std::cos(a) * 0.44f, std::sin(a) * 0.44f};
        const std::vector<Vec2> flame{c + Rotate({0, 0.2f}, float(i) * 45.f - 90.f),
                                      c + Rotate({0.11f, -0.06f}, float(i) * 45.f - 90.f),
                                      c + Rotate({-0.11f, -0.06f}, float(i) * 45.f - 90.f)};
        p.Fill([&](Vec2 q) { return std::min(Polygon(q, flame), Circle(q, c, 0.1f)); }, ink);
      }
      p.Fill([](Vec2 q) { return Circle(q, {0, 0}, 0.2f); }, WithAlpha(ink, 0.8f));
      break;
    }
    case SkillTag::Enemy:
      break;
  }
}

void DrawSkillIcon(Paint& p, SkillTag tag, bool grey) {
  Color base = Color::RGB(TileColour(tag));
  if (grey) base = Grey(base);
  const Color rim = Shade(base, 0.62f);
  const Color top = Mix(base, kSignWhite, 0.28f);
  p.Fill([](Vec2 q) { return RoundBox(q, {0, 0}, {0.94f, 0.94f}, 0.28f); }, rim);
  p.FillWith([](Vec2 q) { return RoundBox(q, {0, 0.03f}, {0.84f, 0.84f}, 0.22f); },
             [&](Vec2 q) { return Mix(base, top, std::clamp(q.y * 0.5f + 0.5f, 0.f, 1.f)); });
  // A soft shine across the top.
  p.Fill([](Vec2 q) { return RoundBox(q, {0, 0.6f}, {0.7f, 0.14f}, 0.14f); }, WithAlpha(kSignWhite, 0.18f));
  const Color ink = grey ? Color{0.93f, 0.93f, 0.93f, 1} : kSignWhite;
  DrawSign(p, tag, ink, Mix(base, rim, 0.3f));
}

void DrawGlow(Paint& p) {
  p.FillWith([](Vec2 q) { return Circle(q, {0, 0}, 0.98f); }, [](Vec2 q) {
    const float r = glm::length(q), a = std::atan2(q.y, q.x);
    const float rays = 0.5f + 0.5f * std::cos(10 * a);
    return WithAlpha(Mix(Color::RGB(0xfff1a8), kSignWhite, 0.4f * (1 - r)), (0.2f + 0.4f * rays) * (1 - r));
  });
}

// A hand pointing up: the finger, the fist and the cuff.
void DrawFinger(Paint& p) {
  const Color skin = Color::RGB(0xffe0c2), line = Color::RGB(0x6b4226);
  auto hand = [](Vec2 q) {
    return std::min({Segment(q, {-0.12f, 0.62f}, {-0.12f, 0.0f}, 0.17f), RoundBox(q, {0.05f, -0.3f}, {0.36f, 0.32f}, 0.18f)});
  };
  p.Fill([&](Vec2 q) { return hand(q) - 0.07f; }, line);
  p.Fill(hand, skin);
  for (float x : {0.05f, 0.24f})
    p.Fill([x](Vec2 q) { return Segment(q, {x, -0.02f}, {x, -0.22f}, 0.025f); }, WithAlpha(line, 0.6f));
  p.Fill([](Vec2 q) { return RoundBox(q, {0.05f, -0.76f}, {0.36f, 0.12f}, 0.05f); }, Color::RGB(0x3fa4f0));
}

// An empty slot: a dashed ring with a plus.
void DrawEmptySlot(Paint& p) {
  const Color ink = Color::RGB(0xb9b6c8);
  p.Fill([](Vec2 q) { return RoundBox(q, {0, 0}, {0.9f, 0.9f}, 0.26f); }, WithAlpha(Color::RGB(0x3a2c4e), 0.55f));
  p.Fill([](Vec2 q) { return std::abs(RoundBox(q, {0, 0}, {0.82f, 0.82f}, 0.22f)) - 0.04f; }, ink);
  p.Fill([](Vec2 q) { return std::min(Segment(q, {-0.3f, 0}, {0.3f, 0}, 0.07f), Segment(q, {0, -0.3f}, {0, 0.3f}, 0.07f)); },
         ink);
}

template <class Draw>
void AddSprite(engine::SpriteAtlas& atlas, const std::string& name, int size, Draw draw) {
  if (name.empty() || atlas.Find(name) >= 0) return;
  Paint p(size);
  draw(p);
  const std::vector<uint8_t> rgba = p.ToRgba8();
  atlas.Add(name, size, size, rgba.data());
}

}  // namespace skill_draw

using namespace skill_draw;

void EnsureSkillCardArt(engine::World& world, const DataManager* tables) {
  auto* ui = world.GetSystem<engine::UiSystem>();
  if (!ui) return;
  engine::SpriteAtlas& atlas = ui->sprites();
  if (tables && tables->skillTable)
    for (const auto& [tag, skill] : tables->skillTable->skillDatas) {
      const SkillTag kind = tag;
      AddSprite(atlas, skill.icon, kSkillIconSize, [kind](Paint& p) { DrawSkillIcon(p, kind, false); });
      AddSprite(atlas, skill.icon_gary, kSkillIconSize, [kind](Paint& p) { DrawSkillIcon(p, kind, true); });
    }
  AddSprite(atlas, kSkillCardGlow, kGlowSize, DrawGlow);
  AddSprite(atlas, kSkillFinger, kSkillIconSize, DrawFinger);
  AddSprite(atlas, kSkillSlotEmpty, kSkillIconSize, DrawEmptySlot);
}

}  // namespace game::art
