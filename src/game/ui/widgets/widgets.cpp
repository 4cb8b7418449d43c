// The widget kit: the art drawn in code, placement, and the makers.
//
//   art       the rounded shapes and the gem, drawn once into the sprite atlas
//   place     Place, ToneColor
//   makers    canvas, node, backdrop, panel, title, label, icon, button, progress bar
#include "game/ui/widgets/widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui.h"
#include "engine/world.h"

namespace game::widgets {

// --- art -----------------------------------------------------------------------------

namespace {

using engine::Color;
using engine::Vec2;

float Coverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.f, 1.f); }

// Signed distance (pixels) from p to a rounded box spanning lo..hi with corner radius r.
float RoundedBoxDistance(Vec2 p, Vec2 lo, Vec2 hi, float r) {
  Vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f - Vec2(r, r);
  Vec2 q = glm::abs(p - c) - half;
  return glm::length(glm::max(q, Vec2(0, 0))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

// Greys with coverage: the atlas holds them white-based so a tint colours them.
struct Canvas8 {
  int w, h;
  std::vector<uint8_t> px;
  Canvas8(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0) {}
  // (x, y) with y up from the bottom row, as the UI's canvas is.
  void Set(int x, int y, float shade, float alpha) {
    uint8_t* p = &px[(size_t(h - 1 - y) * w + x) * 4];
    const auto v = uint8_t(std::clamp(shade, 0.f, 1.f) * 255 + 0.5f);
    p[0] = p[1] = p[2] = v;
    p[3] = uint8_t(std::clamp(alpha, 0.f, 1.f) * 255 + 0.5f);
  }
};

// A plain rounded box (bar tracks and fills).
void DrawRoundedBox(Canvas8& c, float radius) {
  const Vec2 lo(0, 0), hi(float(c.w), float(c.h));
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) c.Set(x, y, 1, Coverage(RoundedBoxDistance(Vec2(x + 0.5f, y + 0.5f), lo, hi, radius)));
}

// A rounded box that stands up: a darker rim all round, a lip showing under the face.
void DrawRaisedBox(Canvas8& c, float radius) {
  const Vec2 lo(0, 0), hi(float(c.w), float(c.h));
  const float rim = float(shape::kRim), lip = float(shape::kLip);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const Vec2 p(x + 0.5f, y + 0.5f);
      const float outer = RoundedBoxDistance(p, lo, hi, radius);
      const float inner = RoundedBoxDistance(p, lo + Vec2(rim, rim), hi - Vec2(rim, rim), radius - rim);
      // The face is the inner box raised off its bottom by the lip.
      const float face = RoundedBoxDistance(p, lo + Vec2(rim, rim + lip), hi - Vec2(rim, rim), radius - rim);
      float shade = 0.42f;                           // rim
      shade += (0.74f - shade) * Coverage(inner);    // lip
      shade += (1.0f - shade) * Coverage(face);      // face
      c.Set(x, y, shade, Coverage(outer));
    }
}

void DrawDisc(Canvas8& c) {
  const float r = c.w * 0.5f, rim = float(shape::kRim), lip = float(shape::kLip) * 0.6f;
  const Vec2 centre(r, r);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const Vec2 p(x + 0.5f, y + 0.5f);
      const float outer = glm::length(p - centre) - r;
      const float lipArea = glm::length(p - centre) - (r - rim);
      const float face = glm::length(p - (centre + Vec2(0, lip * 0.5f))) - (r - rim - lip * 0.5f);
      float shade = 0.42f;
      shade += (0.74f - shade) * Coverage(lipArea);
      shade += (1.0f - shade) * Coverage(face);
      c.Set(x, y, shade, Coverage(outer));
    }
}

// A cut gem seen from the front: a hexagon with a bright table facet, lit from the top left.
void DrawGem(Canvas8& c) {
  const float r = c.w * 0.5f - 1;
  const Vec2 centre(c.w * 0.5f, c.h * 0.5f);
  auto hexDistance = [](Vec2 p, float radius) {
    // Pointy-top hexagon of circumradius `radius`.
    p = glm::abs(p);
    const float k = 0.8660254f;  // cos 30°
    return std::max(p.x * k + p.y * 0.5f, p.y) - radius;  // flat sides at x, points up and down
  };
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const Vec2 p = Vec2(x + 0.5f, y + 0.5f) - centre;
      const float outer = hexDistance(Vec2(p.y, p.x), r);  // rotate: flat top and bottom
      const float table = hexDistance(Vec2(p.y, p.x), r * 0.5f);
      float shade;
      if (table <= 0) {
        shade = 1.0f;
      } else {
        // Facets by direction: upper left light, lower right dark.
        const float lit = glm::dot(glm::normalize(p + Vec2(1e-4f, 0)), glm::normalize(Vec2(-1, 1)));
        shade = 0.68f + 0.22f * lit;
      }
      const float edge = Coverage(outer + 2.5f);  // 1 inside, 0 over the dark edge 2.5 px wide
      shade = 0.35f + (shade - 0.35f) * edge;
      c.Set(x, y, shade, Coverage(outer));
    }
}

// Sliced borders: left, bottom, right, top (pixels, which are canvas units on screen).
void AddSprite(engine::SpriteAtlas& atlas, const char* name, const Canvas8& c, engine::Vec4 border) {
  atlas.Add(name, c.w, c.h, c.px.data(), border);
}

}  // namespace

void EnsureArt(engine::World& world) {
  auto* ui = world.GetSystem<engine::UiSystem>();
  if (!ui || ui->sprites().Find(kRoundSprite) >= 0) return;
  engine::SpriteAtlas& atlas = ui->sprites();
  const float corner = float(shape::kCorner);
  {
    Canvas8 c(64, 64);
    DrawRaisedBox(c, corner);
    // The bottom border holds the lip as well as the corner.
    AddSprite(atlas, kRoundSprite, c, {corner + 2, corner + shape::kLip + 1, corner + 2, corner + 2});
  }
  {
    Canvas8 c(32, 32);
    DrawRoundedBox(c, 15);
    AddSprite(atlas, kPillSprite, c, engine::Vec4(15));
  }
  {
    Canvas8 c(96, 96);
    DrawDisc(c);
    AddSprite(atlas, kDiscSprite, c, engine::Vec4(0));
  }
  {
    Canvas8 c(64, 64);
    DrawGem(c);
    AddSprite(atlas, kGemSprite, c, engine::Vec4(0));
  }
}

// --- place -----------------------------------------------------------------------------

Color ToneColor(Tone t) {
  switch (t) {
    case Tone::Cream: return Color::RGB(palette::kCream);
    case Tone::Dark: return Color::RGB(palette::kDark);
    case Tone::Yellow: return Color::RGB(palette::kYellow);
    case Tone::Green: return Color::RGB(palette::kGreen);
    case Tone::Blue: return Color::RGB(palette::kBlue);
    case Tone::Red: return Color::RGB(palette::kRed);
    case Tone::Grey: return Color::RGB(palette::kGrey);
    case Tone::Orange: return Color::RGB(palette::kOrange);
  }
  return {1, 1, 1, 1};
}

Place Place::Fill(float inset) { return Band({0, 0}, {1, 1}, inset); }

Place Place::At(Vec2 anchor, Vec2 size, Vec2 offset) {
  Place p;
  p.anchorMin = p.anchorMax = anchor;
  p.size = size;
  p.offset = offset;
  return p;
}

Place Place::Band(Vec2 min, Vec2 max, float inset) {
  Place p;
  p.anchorMin = min;
  p.anchorMax = max;
  p.size = {-2 * inset, -2 * inset};
  return p;
}

Place Place::Bottom(float height) {
  Place p = Band({0, 0}, {1, 0});
  p.pivot = {0.5f, 0};
  p.size = {0, height};
  return p;
}

Place Place::Top(float height) {
  Place p = Band({0, 1}, {1, 1});
  p.pivot = {0.5f, 1};
  p.size = {0, height};
  return p;
}

void Place::ApplyTo(engine::RectTransform& rt) const {
  rt.SetAnchors(anchorMin, anchorMax);
  rt.pivot = pivot;
  rt.anchoredPosition = offset;
  rt.sizeDelta = size;
}

// --- makers ----------------------------------------------------------------------------

namespace {

void ApplyStyle(engine::Text& t, const TextStyle& s) {
  t.SetFontSize(s.size);
  t.SetColor(Color::RGB(s.color));
  t.SetBold(s.bold);
  t.SetAlignment(s.align);
  t.SetRichText(s.rich);
  if (s.outlined) t.SetOutline(Color::RGB(palette::kOutline), shape::kTextOutline);
  t.raycastTarget = false;  // presses go to the button or panel underneath
}

engine::Image& Sliced(engine::GameObject& obj, const char* sprite, const Color& tint) {
  auto& img = obj.AddComponent<engine::Image>();
  img.SetSprite(sprite);
  img.type = engine::Image::Type::Sliced;
  img.SetColor(tint);
  return img;
}

}  // namespace

engine::Canvas& MakeCanvas(engine::World& world, std::string name, int sortingOrder, engine::Transform* parent) {
  EnsureArt(world);
  auto& canvas = world.CreateObject(std::move(name), parent).AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  return canvas;
}

engine::RectTransform& MakeNode(engine::GameObject& parent, std::string name, const Place& place) {
  engine::GameObject& obj = parent.world().CreateObject(std::move(name), &parent.transform());
  auto& rt = obj.AddComponent<engine::RectTransform>();
  place.ApplyTo(rt);
  return rt;
}

engine::Image& MakeBackdrop(engine::GameObject& parent, std::string name, float alpha) {
  engine::RectTransform& rt = MakeNode(parent, std::move(name), Place::Fill());
  auto& img = rt.gameObject().AddComponent<engine::Image>();
  Color c = ToneColor(Tone::Dark);
  c.a = alpha;
  img.SetColor(c);
  return img;
}

engine::Image& MakePanel(engine::GameObject& parent, std::string name, const Place& place, Tone tone) {
  EnsureArt(parent.world());
  engine::RectTransform& rt = MakeNode(parent, std::move(name), place);
  Color c = ToneColor(tone);
  if (tone == Tone::Dark) c.a = palette::kDarkAlpha;
  return Sliced(rt.gameObject(), kRoundSprite, c);
}

engine::Text& MakeTitle(engine::GameObject& panel, std::string_view text, Tone ribbon) {
  // Half above the panel's top edge, as wide as the text needs up to most of the panel.
  Place place = Place::Band({0.12f, 1}, {0.88f, 1});
  place.size = {0, 84};
  place.offset = {0, 6};
  engine::RectTransform& rt = MakeNode(panel, "Title", place);
  Sliced(rt.gameObject(), kRoundSprite, ToneColor(ribbon)).raycastTarget = false;
  Place label = Place::Fill(6);
  label.offset = {0, shape::kLip * 0.5f};
  return MakeLabel(rt.gameObject(), "Label", label, text, TextStyle::Light(font::kTitle));
}

engine::Text& MakeLabel(engine::GameObject& parent, std::string name, const Place& place, std::string_view text,
                        const TextStyle& style) {
  engine::RectTransform& rt = MakeNode(parent, std::move(name), place);
  auto& t = rt.gameObject().AddComponent<engine::Text>();
  ApplyStyle(t, style);
  t.SetText(text);
  return t;
}

engine::Image& MakeIcon(engine::GameObject& parent, std::string name, const Place& place, std::string_view sprite,
                        const Color& tint) {
  EnsureArt(parent.world());
  engine::RectTransform& rt = MakeNode(parent, std::move(name), place);
  auto& img = rt.gameObject().AddComponent<engine::Image>();
  img.SetSprite(std::string(sprite));
  img.SetColor(tint);
  img.preserveAspect = true;
  img.raycastTarget = false;
  return img;
}

engine::GameObject& MakeIconCount(engine::GameObject& parent, std::string name, const Place& place,
                                  std::string_view sprite, const Color& tint, std::string_view count) {
  engine::RectTransform& rt = MakeNode(parent, std::move(name), place);
  engine::GameObject& obj = rt.gameObject();
  // The icon fits (square) in the left part; the count takes the rest.
  constexpr float kIconShare = 0.45f;
  MakeIcon(obj, "Image", Place::Band({0, 0}, {kIconShare, 1}), sprite, tint);
  Place label = Place::Band({kIconShare, 0}, {1, 1});
  label.offset.x = 4;
  MakeLabel(obj, "Text", label, count, TextStyle::Light().Align(engine::TextAnchor::MiddleLeft));
  return obj;
}

engine::Button& MakeButton(engine::GameObject& parent, std::string name, const Place& place, std::string_view text,
                           Tone tone) {
  engine::Image& face = MakePanel(parent, std::move(name), place, tone);
  engine::GameObject& obj = face.gameObject();
  // The label sits on the face, above the lip.
  Place label = Place::Fill(4);
  label.offset = {0, shape::kLip * 0.5f};
  MakeLabel(obj, "Label", label, text, TextStyle::Light(font::kBody));
  return obj.AddComponent<engine::Button>();
}

engine::Button& MakeRoundButton(engine::GameObject& parent, std::string name, const Place& place,
                                std::string_view glyph, Tone tone) {
  EnsureArt(parent.world());
  engine::RectTransform& rt = MakeNode(parent, std::move(name), place);
  engine::GameObject& obj = rt.gameObject();
  auto& img = obj.AddComponent<engine::Image>();
  img.SetSprite(kDiscSprite);
  img.SetColor(ToneColor(tone));
  img.preserveAspect = true;
  Place label = Place::Fill();
  label.offset = {0, shape::kLip * 0.3f};
  const int size = std::max(font::kSmall, int(std::min(place.size.x, place.size.y) * 0.6f));
  MakeLabel(obj, "Label", label, glyph, TextStyle::Light(size));
  return obj.AddComponent<engine::Button>();
}

void ProgressBar::SetFillNode(engine::RectTransform& fill) {
  fill_ = &fill;
  SetValue(value_);
}

void ProgressBar::SetValue(float v) {
  value_ = std::isnan(v) ? 0.f : engine::Clamp01(v);
  if (engine::RectTransform* f = fill_.Get()) {
    f->anchorMax.x = value_;
    // A sliced fill narrower than its rounded ends would draw as a blob: none at zero.
    if (f->gameObject().activeSelf() != (value_ > 0)) f->gameObject().SetActive(value_ > 0);
  }
}

ProgressBar& MakeProgressBar(engine::GameObject& parent, std::string name, const Place& place, float value, Tone tone) {
  EnsureArt(parent.world());
  engine::RectTransform& rt = MakeNode(parent, std::move(name), place);
  engine::GameObject& obj = rt.gameObject();
  Color track = engine::Color::RGB(palette::kTrack);
  track.a = 0.9f;
  Sliced(obj, kPillSprite, track);
  engine::RectTransform& area = MakeNode(obj, "Area", Place::Fill(shape::kBarInset));
  Place fillPlace = Place::Fill();
  fillPlace.pivot = {0, 0.5f};
  engine::RectTransform& fill = MakeNode(area.gameObject(), "Fill", fillPlace);
  Sliced(fill.gameObject(), kPillSprite, tone == Tone::Green ? Color::RGB(palette::kFill) : ToneColor(tone))
      .raycastTarget = false;
  auto& bar = obj.AddComponent<ProgressBar>();
  bar.SetFillNode(fill);
  bar.SetValue(value);
  return bar;
}

}  // namespace game::widgets
