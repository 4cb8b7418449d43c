// The skill window's own sprites: the card's sunburst and the hint's pointing finger.
#include "game/ui/art/skill_card_art.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/ui/art/paint.h"

namespace game::art {
// Named, not anonymous: the unity build puts this file beside the other art.
namespace skill_draw {

constexpr int kFingerSize = 112;
constexpr int kGlowSize = 160;

const Color kSignWhite{1, 1, 1, 1};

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
  EnsureSkillArt(world, tables);
  auto* ui = world.GetSystem<engine::UiSystem>();
  if (!ui) return;
  engine::SpriteAtlas& atlas = ui->sprites();
  AddSprite(atlas, kSkillCardGlow, kGlowSize, DrawGlow);
  AddSprite(atlas, kSkillFinger, kFingerSize, DrawFinger);
}

}  // namespace game::art
