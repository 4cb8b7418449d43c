// The widget kit every screen is built from: a line or two per panel, button or label, all
// in one look (style.h). Each maker creates a named node under `parent`, places it and
// returns the component a screen keeps; the node is found by path like any other.
//
//   Place            where a node sits in its parent (anchors, pivot, offset, size)
//   TextStyle        size, colour, weight and alignment of a label
//   MakeCanvas       a root UI layer with a draw order
//   MakeNode         an empty placed node (a group, a row, a container)
//   MakeBackdrop     a full-screen dimmer that takes every press (modals sit on it)
//   MakePanel        a rounded panel with a rim; MakeTitle adds a ribbon title on its top edge
//   MakeLabel        a rich-text label
//   MakeIcon         a sprite, fitted to its rect
//   MakeIconCount    an icon with a count beside it (children "Image" and "Text")
//   MakeButton       a rounded button with a label (child "Label"), press bounce included
//   MakeRoundButton  a round button with one glyph (close "×", help "?")
//   ProgressBar      a horizontal bar whose fill follows a value clamped to 0..1
//
// The art (rounded shapes, the ore gem) is drawn into the UI's sprite atlas the first time
// a maker needs it; in a world without a UiSystem (headless) nothing is drawn and the
// nodes work the same. Main thread only, like the rest of the UI.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_text.h"
#include "game/ui/widgets/layers.h"
#include "game/ui/widgets/style.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Transform;
class World;
}  // namespace engine

namespace game::widgets {

// Sprite names of the kit's art.
inline constexpr const char* kRoundSprite = "widget_round";  // rounded, rim and lip (sliced)
inline constexpr const char* kPillSprite = "widget_pill";    // bar track and fill (sliced)
inline constexpr const char* kDiscSprite = "widget_disc";    // round buttons
inline constexpr const char* kGemSprite = "widget_gem";      // ore icon, tinted per ore

// Draws the kit's art into the world's sprite atlas once; nothing without a UiSystem.
void EnsureArt(engine::World& world);

// A node's place in its parent's rect, in canvas units (y up). The node's centre (its
// pivot, by default) sits at the anchor point plus `offset`.
struct Place {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 offset{0, 0};
  engine::Vec2 size{100, 100};  // with stretched anchors: added to the span (negative insets)

  // The whole parent, `inset` in from each edge.
  static Place Fill(float inset = 0);
  // A fixed size centred at a point of the parent (fractions), moved by `offset`.
  static Place At(engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset = {0, 0});
  // Stretched between two points of the parent (fractions), `inset` in from each edge.
  static Place Band(engine::Vec2 min, engine::Vec2 max, float inset = 0);
  // A strip along the bottom (or top) edge of the parent, `height` tall.
  static Place Bottom(float height);
  static Place Top(float height);

  void ApplyTo(engine::RectTransform& rt) const;
};

struct TextStyle {
  int size = font::kBody;
  uint32_t color = palette::kTextDark;
  bool bold = false;
  bool outlined = false;  // a dark outline so light text reads over anything
  engine::TextAnchor align = engine::TextAnchor::MiddleCenter;
  bool rich = true;       // false for text that may hold '<' (file contents)

  // Dark text for cream panels.
  static TextStyle Dark(int size = font::kBody) { return {size, palette::kTextDark}; }
  // White, bold and outlined: on buttons, over the level, on dark panels.
  static TextStyle Light(int size = font::kBody) { return {size, palette::kTextLight, true, true}; }
  // Gold headings on dark layers.
  static TextStyle Gold(int size = font::kHeading) { return {size, palette::kTextGold, true, true}; }

  TextStyle& Size(int s) { return size = s, *this; }
  TextStyle& Color(uint32_t rgb) { return color = rgb, *this; }
  TextStyle& Bold(bool on = true) { return bold = on, *this; }
  TextStyle& Align(engine::TextAnchor a) { return align = a, *this; }
  TextStyle& Plain() { return rich = false, *this; }
};

engine::Canvas& MakeCanvas(engine::World& world, std::string name, int sortingOrder,
                           engine::Transform* parent = nullptr);
engine::RectTransform& MakeNode(engine::GameObject& parent, std::string name, const Place& place);

// Covers the parent and takes every press, so nothing behind a modal can be touched.
engine::Image& MakeBackdrop(engine::GameObject& parent, std::string name = "Backdrop",
                            float alpha = palette::kBackdropAlpha);

engine::Image& MakePanel(engine::GameObject& parent, std::string name, const Place& place, Tone tone = Tone::Cream);
// A ribbon (child "Title", its label "Title/Label") centred on the panel's top edge.
engine::Text& MakeTitle(engine::GameObject& panel, std::string_view text, Tone ribbon = Tone::Orange);

engine::Text& MakeLabel(engine::GameObject& parent, std::string name, const Place& place, std::string_view text,
                        const TextStyle& style = {});

// `sprite` from the atlas, aspect kept; white (untinted) by default.
engine::Image& MakeIcon(engine::GameObject& parent, std::string name, const Place& place, std::string_view sprite,
                        const engine::Color& tint = {1, 1, 1, 1});
// An icon (fitted, square) in the left part of `place` and its count on the right: children
// "Image" and "Text".
// Returns the node; its "Text" label is the count.
engine::GameObject& MakeIconCount(engine::GameObject& parent, std::string name, const Place& place,
                                  std::string_view sprite, const engine::Color& tint, std::string_view count);

// A rounded button: the node carries the engine Button (press bounce) and a child "Label".
engine::Button& MakeButton(engine::GameObject& parent, std::string name, const Place& place, std::string_view text,
                           Tone tone = Tone::Yellow);
// A round button showing one glyph; size is the place's height.
engine::Button& MakeRoundButton(engine::GameObject& parent, std::string name, const Place& place,
                                std::string_view glyph, Tone tone = Tone::Red);

// A horizontal bar: a dark track and a fill from the left edge. The value is clamped to
// 0..1 (NaN reads as 0), so callers pass raw ratios.
class ProgressBar : public engine::Component {
 public:
  float value() const { return value_; }
  void SetValue(float v);
  // The fill's node (child "Area/Fill"): its width is value() of the area inside the track.
  engine::RectTransform* fill() const { return fill_.Get(); }
  // The node whose right edge follows the value (MakeProgressBar sets it).
  void SetFillNode(engine::RectTransform& fill);

 private:
  float value_ = 0;
  engine::WeakRef<engine::RectTransform> fill_;
};

// Fill tinted `tone`, or the kit's green with Tone::Green (the default).
ProgressBar& MakeProgressBar(engine::GameObject& parent, std::string name, const Place& place, float value = 0,
                             Tone tone = Tone::Green);

}  // namespace game::widgets
