// The HUD's icons.
//
//   ore shapes     sixteen outlines, one per ore sprite name
//   gem look       rim, bevel lit from the top left, a lighter table, a glint, a shadow
//   tier icons     pick heads, sword blades and helmets in the tier colours
//   HUD icons      portal (open, closed), sound and vibration (on, off), skin, clear, video
//   EnsureHudArt   draws what the tables name into the atlas, once
#include "game/ui/art/hud_art.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/tables/ore_table.h"
#include "game/core/tables/table_records.h"
#include "game/ui/art/paint.h"

namespace game::art {
namespace {

const Color kWhite{1, 1, 1, 1};
const Color kInk = Color::RGB(0x2b2342);  // outlines, as the HUD's dark strips
const Color kShadow{0.05f, 0.03f, 0.1f, 0.38f};

// --- ore shapes ------------------------------------------------------------------------------

// Each fits in radius ~0.85, leaving room for the shadow under it.
struct OreShape {
  const char* sprite;
  Sdf shape;
  bool table;  // a lighter inner facet (solid shapes only)
};

const std::vector<OreShape>& OreShapes() {
  static const std::vector<OreShape> shapes = [] {
    const auto poly = [](std::vector<Vec2> v) { return [v](Vec2 p) { return Polygon(p, v); }; };
    std::vector<OreShape> s;
    s.push_back({"ore_round", [](Vec2 p) { return Circle(p, {0, 0}, 0.7f); }, true});
    s.push_back({"ore_square", [](Vec2 p) { return RoundBox(p, {0, 0}, {0.74f, 0.74f}, 0.08f); }, true});
    s.push_back({"ore_triangle", poly(RegularCorners(3, 0.98f, 90, {0, -0.16f})), true});
    s.push_back({"ore_diamond", poly({{0, 0.92f}, {0.66f, 0}, {0, -0.92f}, {-0.66f, 0}}), true});
    // Wide and flat, like a nut lying down: unlike the round at a glance.
    s.push_back({"ore_hexagon", poly({{0.95f, 0}, {0.5f, 0.54f}, {-0.5f, 0.54f}, {-0.95f, 0}, {-0.5f, -0.54f},
                                      {0.5f, -0.54f}}),
                 true});
    s.push_back({"ore_star", poly(StarCorners(5, 0.94f, 0.42f, {0, -0.04f})), false});
    s.push_back({"ore_crown",
                 poly({{-0.72f, -0.62f}, {0.72f, -0.62f}, {0.86f, 0.52f}, {0.42f, 0.02f}, {0, 0.7f},
                       {-0.42f, 0.02f}, {-0.86f, 0.52f}}),
                 false});
    // A falling drop: a round bottom and a point, leaning.
    const std::vector<Vec2> dropTip = {{0, 0.94f}, {-0.465f, -0.02f}, {0.465f, -0.02f}};
    s.push_back({"ore_drop",
                 [dropTip](Vec2 p) {
                   p = Rotate(p, 28);
                   return std::min(Circle(p, {0, -0.3f}, 0.54f), Polygon(p, dropTip));
                 },
                 true});
    const std::vector<Vec2> heartPoint = {{-0.8f, 0.18f}, {0.8f, 0.18f}, {0, -0.86f}};
    s.push_back({"ore_heart",
                 [heartPoint](Vec2 p) {
                   const float lobes = std::min(Circle(p, {-0.38f, 0.3f}, 0.44f), Circle(p, {0.38f, 0.3f}, 0.44f));
                   return std::min(lobes, Polygon(p, heartPoint));
                 },
                 false});
    // A house: square below, a point on top.
    s.push_back({"ore_pentagon", poly({{0, 0.95f}, {0.8f, 0.1f}, {0.8f, -0.7f}, {-0.8f, -0.7f}, {-0.8f, 0.1f}}),
                 true});
    // A thin crystal sliver leaning to the right.
    const std::vector<Vec2> sliver = {{0, 1.0f}, {0.3f, 0.55f}, {0.24f, -0.72f}, {0, -0.98f}, {-0.26f, -0.68f},
                                      {-0.3f, 0.5f}};
    s.push_back({"ore_shard", [sliver](Vec2 p) { return Polygon(Rotate(p, 32), sliver); },
                 true});
    s.push_back({"ore_ring", [](Vec2 p) { return std::abs(glm::length(p) - 0.56f) - 0.25f; }, false});
    // An emerald cut: tall with clipped corners, unlike the round and the hexagon.
    s.push_back({"ore_octagon",
                 poly({{-0.3f, 0.9f}, {0.3f, 0.9f}, {0.6f, 0.6f}, {0.6f, -0.6f}, {0.3f, -0.9f}, {-0.3f, -0.9f},
                       {-0.6f, -0.6f}, {-0.6f, 0.6f}}),
                 true});
    s.push_back({"ore_crescent",
                 [](Vec2 p) { return std::max(Circle(p, {0, 0}, 0.82f), -Circle(p, {0.36f, 0.22f}, 0.64f)); },
                 false});
    s.push_back({"ore_bolt",
                 poly({{0.42f, 0.94f}, {-0.08f, 0.94f}, {-0.52f, -0.06f}, {-0.06f, -0.06f}, {-0.32f, -0.94f},
                       {0.56f, 0.22f}, {0.1f, 0.22f}}),
                 false});
    s.push_back({"ore_cross",
                 [](Vec2 p) {
                   return std::min(RoundBox(p, {0, 0}, {0.84f, 0.28f}, 0.1f), RoundBox(p, {0, 0}, {0.28f, 0.84f}, 0.1f));
                 },
                 false});
    return s;
  }();
  return shapes;
}

Vec2 Gradient(const Sdf& f, Vec2 p) {
  constexpr float h = 0.01f;
  const Vec2 g(f(p + Vec2(h, 0)) - f(p - Vec2(h, 0)), f(p + Vec2(0, h)) - f(p - Vec2(0, h)));
  const float len = glm::length(g);
  return len > 1e-6f ? g / len : Vec2(0, 0);
}

// A cut stone of `shape` in `base`: shadow, rim, bevel lit from the top left, table, glint.
void DrawGem(Paint& p, const Sdf& shape, Color base, bool table) {
  p.Fill([&](Vec2 q) { return shape(q + Vec2(0.02f, 0.08f)); }, kShadow);
  // Dark ores get a light rim, light ores a dark one, so every outline reads on the strip.
  const Color rim = Luma(base) > 0.32f ? Mix(Shade(base, 0.42f), kInk, 0.35f) : Mix(base, kWhite, 0.55f);
  p.Fill(shape, rim);
  constexpr float kRim = 0.09f, kBevel = 0.22f;
  const Vec2 light = glm::normalize(Vec2(-0.6f, 0.8f));
  const Sdf face = [&](Vec2 q) { return shape(q) + kRim; };
  p.FillWith(face, [&](Vec2 q) {
    const float inside = -face(q);
    const float edge = std::clamp(1 - inside / kBevel, 0.f, 1.f);
    const float lit = edge > 0 ? glm::dot(Gradient(shape, q), light) * edge : 0.f;
    Color c = Shade(base, 1 + 0.1f * q.y + 0.3f * std::min(lit, 0.f));
    return Mix(c, kWhite, 0.42f * std::max(lit, 0.f));
  });
  if (table) {
    const Sdf inner = [&](Vec2 q) { return shape(q * 2.f) * 0.5f + kRim * 0.5f; };
    p.FillWith(inner, [&](Vec2 q) { return Mix(base, kWhite, 0.16f + 0.12f * q.y); });
  }
  // The glint stays on the stone.
  p.Fill([&](Vec2 q) { return std::max(Circle(q, {-0.3f, 0.36f}, 0.12f), face(q)); }, WithAlpha(kWhite, 0.85f));
  p.Fill([&](Vec2 q) { return std::max(Circle(q, {-0.1f, 0.5f}, 0.05f), face(q)); }, WithAlpha(kWhite, 0.7f));
}

// --- flat icons --------------------------------------------------------------------------------

// A solid shape with an ink outline and a light top.
void DrawSolid(Paint& p, const Sdf& shape, Color fill, float outline = 0.08f) {
  p.Fill([&](Vec2 q) { return shape(q) - outline; }, kInk);
  p.FillWith(shape, [&](Vec2 q) { return Shade(fill, 1.02f + 0.14f * q.y); });
}

// Tier colours, lowest first: wood, stone, iron, gold, emerald, ruby, diamond, amethyst.
const uint32_t kTierColours[] = {0xb07a45, 0x9aa3ad, 0xdfe6ee, 0xf2c12e, 0x37d07e, 0xf0445f, 0x7fe8fa, 0xb36bff};
Color TierColour(int tier) {
  constexpr int n = int(sizeof kTierColours / sizeof kTierColours[0]);
  return Color::RGB(kTierColours[std::clamp(tier, 0, n - 1)]);
}
// Higher tiers get a small star, so the tier shows without its colour too.
void DrawTierStars(Paint& p, int tier) {
  for (int i = 0; i < std::min(tier, 3); ++i) {
    const std::vector<Vec2> star = StarCorners(5, 0.16f, 0.07f, {0.62f - 0.3f * float(i), -0.7f});
    DrawSolid(p, [&](Vec2 q) { return Polygon(q, star); }, Color::RGB(0xffd84a), 0.05f);
  }
}

void DrawPick(Paint& p, int tier) {
  DrawSolid(p, [](Vec2 q) { return Segment(q, {-0.62f, -0.72f}, {0.22f, 0.56f}, 0.09f); }, Color::RGB(0x8a5a34));
  const std::vector<Vec2> head = {{-0.8f, 0.2f}, {-0.3f, 0.64f}, {0.2f, 0.78f}, {0.7f, 0.66f}, {0.9f, 0.42f},
                                  {0.66f, 0.46f}, {0.2f, 0.52f}, {-0.22f, 0.4f}};
  DrawSolid(p, [&](Vec2 q) { return Polygon(q, head) - 0.03f; }, TierColour(tier));
  DrawTierStars(p, tier / 2);
}

void DrawSword(Paint& p, int tier) {
  // Drawn upright, then turned to lean 45 degrees right.
  const std::vector<Vec2> bladeCorners = {{-0.13f, -0.2f}, {0.13f, -0.2f}, {0.13f, 0.74f}, {0, 0.98f}, {-0.13f, 0.74f}};
  const Sdf blade = [&](Vec2 q) { return Polygon(Rotate(q, 45), bladeCorners); };
  const Sdf guard = [](Vec2 q) { return RoundBox(Rotate(q, 45), {0, -0.28f}, {0.38f, 0.07f}, 0.05f); };
  const Sdf grip = [](Vec2 q) { return RoundBox(Rotate(q, 45), {0, -0.54f}, {0.07f, 0.22f}, 0.04f); };
  const Sdf pommel = [](Vec2 q) { return Circle(Rotate(q, 45), {0, -0.82f}, 0.1f); };
  DrawSolid(p, grip, Color::RGB(0x6b4428));
  DrawSolid(p, pommel, Color::RGB(0xe0a93a));
  DrawSolid(p, blade, TierColour(tier + 1));
  DrawSolid(p, guard, Color::RGB(0xe0a93a));
  DrawTierStars(p, tier / 2);
}

void DrawHelmet(Paint& p, int tier) {
  const Sdf dome = [](Vec2 q) { return std::max(Circle(q, {0, -0.2f}, 0.7f), -(q.y + 0.2f)); };
  const Sdf brim = [](Vec2 q) { return RoundBox(q, {0, -0.27f}, {0.86f, 0.1f}, 0.08f); };
  const Sdf lamp = [](Vec2 q) { return Circle(q, {0, 0.14f}, 0.19f); };
  DrawSolid(p, dome, TierColour(tier + 2));
  DrawSolid(p, brim, Shade(TierColour(tier + 2), 0.8f));
  DrawSolid(p, lamp, Color::RGB(0xfff2a8), 0.06f);
  DrawTierStars(p, tier / 2);
}

void DrawPortal(Paint& p, bool open) {
  const Sdf disc = [](Vec2 q) { return Circle(q, {0, 0}, 0.86f); };
  p.Fill([&](Vec2 q) { return disc(q + Vec2(0, 0.06f)); }, kShadow);
  p.Fill([&](Vec2 q) { return disc(q) - 0.06f; }, kInk);
  if (open) {
    // A swirl of violet and cyan, bright in the middle.
    const Color violet = Color::RGB(0x7b3fe4), cyan = Color::RGB(0x46e0ff);
    p.FillWith(disc, [&](Vec2 q) {
      const float r = glm::length(q), a = std::atan2(q.y, q.x);
      const float arms = 0.5f + 0.5f * std::sin(3 * a + 9 * r);
      Color c = Mix(violet, cyan, arms * (1 - r * 0.6f));
      return Mix(c, kWhite, std::clamp(1 - r * 2.6f, 0.f, 1.f));
    });
    p.Fill([](Vec2 q) { return std::abs(glm::length(q) - 0.8f) - 0.05f; }, Color::RGB(0xd9c2ff));
  } else {
    // A shut stone ring with a padlock.
    p.FillWith(disc, [](Vec2 q) { return Shade(Color::RGB(0x7a7488), 1 + 0.12f * q.y); });
    p.Fill([](Vec2 q) { return Circle(q, {0, 0}, 0.6f); }, Color::RGB(0x3d3650));
    p.Fill([](Vec2 q) { return std::max(std::abs(Circle(q, {0, 0.12f}, 0.2f)) - 0.06f, -q.y + 0.1f); },
           Color::RGB(0xd8d8e0));
    DrawSolid(p, [](Vec2 q) { return RoundBox(q, {0, -0.12f}, {0.27f, 0.22f}, 0.06f); }, Color::RGB(0xf2c12e), 0.05f);
    p.Fill([](Vec2 q) { return Circle(q, {0, -0.1f}, 0.06f); }, kInk);
  }
}

// A speaker, with sound waves when on and a red cross when off (white on the blue button).
void DrawSound(Paint& p, bool on) {
  const std::vector<Vec2> cone = {{-0.42f, 0.22f}, {0.08f, 0.62f}, {0.08f, -0.62f}, {-0.42f, -0.22f}};
  const Sdf speaker = [&](Vec2 q) {
    return std::min(RoundBox(q, {-0.52f, 0}, {0.16f, 0.22f}, 0.05f), Polygon(q, cone));
  };
  DrawSolid(p, speaker, kWhite, 0.07f);
  if (on) {
    for (float r : {0.34f, 0.62f}) {
      const Sdf wave = [r](Vec2 q) {
        return std::max(std::abs(Circle(q, {0.02f, 0}, r)) - 0.065f, std::abs(q.y) - (q.x - 0.02f) * 1.1f);
      };
      DrawSolid(p, wave, kWhite, 0.06f);
    }
  } else {
    const Sdf cross = [](Vec2 q) {
      return std::min(Segment(q, {0.3f, 0.28f}, {0.78f, -0.28f}, 0.08f), Segment(q, {0.3f, -0.28f}, {0.78f, 0.28f}, 0.08f));
    };
    DrawSolid(p, cross, Color::RGB(0xf0564f), 0.06f);
  }
}

// A phone, shaking (marks on both sides) when on, struck through when off.
void DrawShake(Paint& p, bool on) {
  const Sdf body = [](Vec2 q) { return RoundBox(q, {0, 0}, {0.32f, 0.6f}, 0.1f); };
  DrawSolid(p, body, kWhite, 0.07f);
  p.Fill([](Vec2 q) { return RoundBox(q, {0, 0.04f}, {0.22f, 0.44f}, 0.04f); }, Color::RGB(0x3fa4f0));
  if (on) {
    for (float side : {-1.f, 1.f}) {
      const Sdf marks = [side](Vec2 q) {
        return std::min(Segment(q, {side * 0.5f, 0.3f}, {side * 0.62f, 0.16f}, 0.05f),
                        Segment(q, {side * 0.5f, -0.16f}, {side * 0.62f, -0.3f}, 0.05f));
      };
      DrawSolid(p, marks, kWhite, 0.05f);
    }
  } else {
    DrawSolid(p, [](Vec2 q) { return Segment(q, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.08f); }, Color::RGB(0xf0564f), 0.06f);
  }
}

// A shirt for the skin window.
void DrawSkin(Paint& p) {
  const std::vector<Vec2> outline = {{-0.24f, 0.64f}, {-0.72f, 0.38f}, {-0.52f, 0.02f}, {-0.36f, 0.1f},
                                     {-0.36f, -0.66f}, {0.36f, -0.66f}, {0.36f, 0.1f},   {0.52f, 0.02f},
                                     {0.72f, 0.38f},   {0.24f, 0.64f},  {0, 0.46f}};
  const Sdf shirt = [&](Vec2 q) { return Polygon(q, outline) - 0.03f; };
  DrawSolid(p, shirt, Color::RGB(0xff7aa8));
  const std::vector<Vec2> star = StarCorners(5, 0.2f, 0.09f, {0, -0.14f});
  DrawSolid(p, [&](Vec2 q) { return Polygon(q, star); }, kWhite, 0.04f);
}

// A round bomb with a lit fuse: the whole level goes.
void DrawClear(Paint& p) {
  DrawSolid(p, [](Vec2 q) { return Circle(q, {-0.08f, -0.12f}, 0.56f); }, Color::RGB(0x4a4560));
  p.Fill([](Vec2 q) { return Circle(q, {-0.28f, 0.08f}, 0.13f); }, WithAlpha(kWhite, 0.6f));
  DrawSolid(p, [](Vec2 q) { return RoundBox(Rotate(q - Vec2(0.3f, 0.36f), -40), {0, 0}, {0.12f, 0.1f}, 0.03f); },
            Color::RGB(0x8a8598), 0.05f);
  DrawSolid(p, [](Vec2 q) { return Segment(q, {0.36f, 0.44f}, {0.56f, 0.64f}, 0.04f); }, Color::RGB(0xc89a5a), 0.04f);
  const std::vector<Vec2> spark = StarCorners(6, 0.24f, 0.1f, {0.62f, 0.7f});
  DrawSolid(p, [&](Vec2 q) { return Polygon(q, spark); }, Color::RGB(0xffd84a), 0.04f);
}

// The video badge: a red rounded square with a play mark.
void DrawVideo(Paint& p) {
  DrawSolid(p, [](Vec2 q) { return RoundBox(q, {0, 0}, {0.78f, 0.6f}, 0.2f); }, Color::RGB(0xf0564f), 0.1f);
  const std::vector<Vec2> play = {{-0.22f, 0.34f}, {0.38f, 0}, {-0.22f, -0.34f}};
  p.Fill([&](Vec2 q) { return Polygon(q, play) - 0.02f; }, kWhite);
}

// --- atlas ---------------------------------------------------------------------------------------

constexpr int kIconSize = 96;
constexpr int kPortalSize = 128;

template <class Draw>
void AddIcon(engine::SpriteAtlas& atlas, const std::string& name, int size, Draw draw) {
  Paint p(size);
  draw(p);
  const std::vector<uint8_t> rgba = p.ToRgba8();
  atlas.Add(name, size, size, rgba.data());
}

Color ParseHex(std::string_view hex) {
  if (hex.size() != 7 || hex[0] != '#') return Color::RGB(0xb9b6c8);
  uint32_t v = 0;
  for (char c : hex.substr(1)) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return Color::RGB(0xb9b6c8);
    v = v * 16 + uint32_t(d);
  }
  return Color::RGB(v);
}

const OreShape* FindShape(std::string_view sprite) {
  for (const OreShape& s : OreShapes())
    if (sprite == s.sprite) return &s;
  return nullptr;
}

// Tier icons of one sprite list ("minipick", "weapon", "helper"), tier = position in the list.
void AddTierList(engine::SpriteAtlas& atlas, const std::string& key, const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (atlas.Find(names[i]) >= 0) continue;
    const int tier = int(i);
    AddIcon(atlas, names[i], kIconSize, [&](Paint& p) {
      if (key == "minipick") DrawPick(p, tier);
      else if (key == "weapon") DrawSword(p, tier);
      else DrawHelmet(p, tier);
    });
  }
}

}  // namespace

bool IsOreShape(const char* sprite) { return sprite && FindShape(sprite); }

void EnsureHudArt(engine::World& world, const DataManager* tables) {
  auto* ui = world.GetSystem<engine::UiSystem>();
  if (!ui || ui->sprites().Find(kPortalOpen) >= 0) return;
  engine::SpriteAtlas& atlas = ui->sprites();

  // Ores in the table's colours; any shape the table does not use still gets drawn, grey.
  if (tables && tables->oreTable) {
    for (const auto& [id, def] : tables->oreTable->definitionsDictionary) {
      const OreShape* shape = FindShape(def.hudSprite);
      if (!shape) {
        engine::LogWarning("[HudArt] ore \"" + id + "\": no icon shape named \"" + def.hudSprite + "\"");
        continue;
      }
      if (atlas.Find(def.hudSprite) >= 0) continue;
      const Color base = ParseHex(def.oreMaterial);
      AddIcon(atlas, def.hudSprite, kIconSize, [&](Paint& p) { DrawGem(p, shape->shape, base, shape->table); });
    }
  }
  for (const OreShape& s : OreShapes())
    if (atlas.Find(s.sprite) < 0)
      AddIcon(atlas, s.sprite, kIconSize, [&](Paint& p) { DrawGem(p, s.shape, Color::RGB(0xb9b6c8), s.table); });

  if (tables && tables->spriteData) {
    for (const auto* lists : {&tables->spriteData->sprite_main_list_datas, &tables->spriteData->sprite_list_datas})
      for (const auto& [key, list] : *lists) AddTierList(atlas, key, list.list_sprite);
  }

  AddIcon(atlas, kPortalOpen, kPortalSize, [](Paint& p) { DrawPortal(p, true); });
  AddIcon(atlas, kPortalClosed, kPortalSize, [](Paint& p) { DrawPortal(p, false); });
  AddIcon(atlas, kSoundOn, kIconSize, [](Paint& p) { DrawSound(p, true); });
  AddIcon(atlas, kSoundOff, kIconSize, [](Paint& p) { DrawSound(p, false); });
  AddIcon(atlas, kShakeOn, kIconSize, [](Paint& p) { DrawShake(p, true); });
  AddIcon(atlas, kShakeOff, kIconSize, [](Paint& p) { DrawShake(p, false); });
  AddIcon(atlas, kSkinButton, kIconSize, [](Paint& p) { DrawSkin(p); });
  AddIcon(atlas, kClearButton, kIconSize, [](Paint& p) { DrawClear(p); });
  AddIcon(atlas, kVideoBadge, kIconSize, [](Paint& p) { DrawVideo(p); });
}

}  // namespace game::art
