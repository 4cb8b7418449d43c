// UI text: rich-text parsing, the shaping seam and the Text label.
//
//   RichSpan / ParseRichText / StripRichText   <color=#RRGGBB[AA]>, <size=N>, <b>
//   FontMetrics / ShapedGlyph / TextShaper    the interface a font backend implements
//   TextAnchor / Text                         a label laid out in its rect
//
// Rich text: tags may nest and must be closed; a tag that is unknown, malformed or has no
// partner is shown as plain text. Line breaks are "\n".
// Shaping and rasterising go through TextShaper; the window build supplies one (HarfBuzz +
// FreeType into a one-channel glyph atlas). Without a shaper (headless runs) labels keep
// their text for game code to read but draw nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui_draw.h"
#include "engine/ui_graphic.h"

namespace engine {

// A stretch of text with one style. size 0 means the label's own font size.
struct RichSpan {
  std::string text;
  Color color{1, 1, 1, 1};
  bool hasColor = false;  // false: the label's colour
  float size = 0;         // canvas units
  bool bold = false;
};

// Replaces `out` with the styled spans of `text` (adjacent text of one style is merged).
void ParseRichText(std::string_view text, std::vector<RichSpan>& out);
// The text a reader sees: recognised tags removed, everything else kept.
std::string StripRichText(std::string_view text);

// Font metrics in pixels at a pixel size: ascender above the baseline (> 0), descender
// below it (< 0), and the distance between baselines.
struct FontMetrics {
  float ascender = 0, descender = 0, lineHeight = 0;
};

// One glyph of a shaped run, in pixels. penX is the pen position from the run's start;
// the quad is relative to the pen on the baseline, y up (x0,y0 bottom-left, x1,y1 top-right).
// cluster is the byte offset of the glyph's first character in the run's text.
struct ShapedGlyph {
  float penX = 0, advance = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Vec2 uvMin{0, 0}, uvMax{0, 0};  // uvMin at the quad's top-left
  uint32_t cluster = 0;
};

class TextShaper {
 public:
  virtual ~TextShaper() = default;
  virtual FontMetrics Metrics(int pixelSize) = 0;
  // Shapes one line of UTF-8 text (no line breaks) and rasterises any glyph not yet in the
  // atlas. Appends to `out`; returns the run's advance in pixels. May clear and regrow the
  // atlas when it is full, which bumps atlasGeneration().
  virtual float Shape(std::string_view utf8, int pixelSize, bool bold, std::vector<ShapedGlyph>& out) = 0;
  // One 8-bit coverage channel.
  virtual const TextureImage& atlas() const = 0;
  // Changes when the atlas was cleared: every uv handed out before is stale.
  virtual uint32_t atlasGeneration() const = 0;
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// A label. Sizes are in canvas units; the label rasterises at its on-screen pixel size so it
// stays crisp at every screen size. Layout is cached and redone only when the text, its
// style, the rect size, the screen scale or the glyph atlas changes.
// Colours from <color> tags keep their own alpha times the label's alpha (so fades work).
class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  // Copies into the text kept (its storage is reused: no allocation once it is long enough).
  void SetText(std::string_view text);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  bool bold() const { return bold_; }
  void SetBold(bool on);
  bool richText() const { return richText_; }
  void SetRichText(bool on);
  // true: lines wider than the rect break at spaces or between CJK characters.
  bool wrap() const { return wrap_; }
  void SetWrap(bool on);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float f);
  // An outline of `width` canvas units around the glyphs; width 0 turns it off.
  void SetOutline(const Color& c, float width);

  // Size of the laid-out text in canvas units at the last layout (zero without a shaper).
  Vec2 preferredSize() const { return preferred_; }

  void Populate(UiMesh& mesh, const Rect& rect, const UiContext& ctx) override;

 private:
  struct Quad {
    Vec2 min, max, uvMin, uvMax;
    Color color;
    bool hasColor;
  };
  void Layout(const Rect& rect, const UiContext& ctx);

  std::string text_;
  int fontSize_ = 28;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  bool bold_ = false, richText_ = true, wrap_ = true;
  float lineSpacing_ = 1;
  Color outlineColor_{0, 0, 0, 1};
  float outlineWidth_ = 0;

  // Layout cache.
  bool dirty_ = true;
  Vec2 laidSize_{-1, -1};
  float laidScale_ = 0;
  uint32_t laidGeneration_ = 0;
  const TextShaper* laidShaper_ = nullptr;
  std::vector<Quad> quads_;
  Vec2 preferred_{0, 0};
};

}  // namespace engine
