// Shared by the map's render-side builders (map_templates.cpp, map_scene.cpp): the palette
// and a one-line way to add a model part. Internal to src/game/map.
#pragma once

#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/world.h"

namespace game::map_art {

using engine::Color;
using engine::Vec3;

// Palette: warm, saturated and light, so the field reads at a glance on a small screen.
inline const Color kSand = Color::RGB(0xe9cf98);
inline const Color kSandRim = Color::RGB(0xc99f62);
inline const Color kMeadow = Color::RGB(0x88cc5c);
inline const Color kMeadowDark = Color::RGB(0x6fb64c);
inline const Color kWater = Color::RGB(0x4fb8ec);
inline const Color kRockLight = Color::RGB(0xb3a493);
inline const Color kRockMid = Color::RGB(0x9a8b7c);
inline const Color kRockDark = Color::RGB(0x85786b);
inline const Color kSnow = Color::RGB(0xf6f8fb);
inline const Color kPine = Color::RGB(0x3f9f4c);
inline const Color kPineDark = Color::RGB(0x2f8440);
inline const Color kTrunk = Color::RGB(0x7a5233);
inline const Color kWood = Color::RGB(0xc48c4f);
inline const Color kWoodDark = Color::RGB(0x93613a);
inline const Color kStone = Color::RGB(0xbdb6aa);
inline const Color kStoneCap = Color::RGB(0xdcd6ca);
inline const Color kStoneDark = Color::RGB(0x938b80);
inline const Color kIron = Color::RGB(0x4c4d57);
inline const Color kGold = Color::RGB(0xf4c430);
inline const Color kRed = Color::RGB(0xdc4330);
inline const Color kSilver = Color::RGB(0xe4e8ee);
inline const Color kPortalStone = Color::RGB(0x8e7fc6);
inline const Color kPortalGlow = Color::RGB(0xb46cff);
inline const Color kWhite = Color::RGB(0xffffff);
inline const Color kInk = Color::RGB(0x1f1a24);

inline engine::Material Lit(const Color& c) { return engine::Material::Lit(c); }
// Lit, with a glow of `glow` times its own colour added.
inline engine::Material Glowing(const Color& c, float glow) {
  engine::Material m = engine::Material::Lit(c);
  m.emissive = Color{c.r * glow, c.g * glow, c.b * glow, 1};
  return m;
}
// Unlit and alpha-blended (glows, water shine, smoke).
inline engine::Material Clear(const Color& c, float alpha) {
  engine::Material m = engine::Material::Unlit(Color{c.r, c.g, c.b, alpha});
  m.flags |= engine::kMaterialTransparent;
  return m;
}

inline engine::MeshRenderer& Part(engine::GameObject& parent, const char* name,
                                  std::shared_ptr<const engine::Mesh> mesh, const engine::Material& material,
                                  Vec3 position, Vec3 euler = Vec3(0), Vec3 scale = Vec3(1)) {
  return engine::AddPart(parent, name, std::move(mesh), material, engine::PartPose{position, euler, scale});
}

inline std::shared_ptr<const engine::Mesh> Box(Vec3 size, float bevel = 0.06f) {
  return engine::Primitives::BevelBox(size, bevel);
}

// A little two-tier pine standing at `at` (its foot) under `parent`.
inline void PineTree(engine::GameObject& parent, Vec3 at, float size) {
  engine::GameObject& t = parent.world().CreateObject("Pine", &parent.transform());
  t.transform().SetLocalPosition(at);
  using engine::Primitives;
  Part(t, "Trunk", Primitives::Cylinder(0.12f, 0.5f, 6), Lit(kTrunk), Vec3(0, 0.25f * size, 0), Vec3(0), Vec3(size));
  auto& low =
      Part(t, "Low", Primitives::Cone(0.7f, 1.1f, 7), Lit(kPineDark), Vec3(0, 0.9f * size, 0), Vec3(0), Vec3(size));
  low.castsShadow = true;
  Part(t, "High", Primitives::Cone(0.5f, 0.9f, 7), Lit(kPine), Vec3(0, 1.45f * size, 0), Vec3(0), Vec3(size));
}

}  // namespace game::map_art
