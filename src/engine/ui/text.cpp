// Text label: setters, layout (shaping, line breaking, alignment) and drawing.
//
//   setters    each marks the layout dirty only on a real change
//   layout     spans -> shaped glyph items -> lines -> quads relative to the rect
//   Populate   outline copies first, then the glyphs
#include <algorithm>
#include <cmath>

#include "engine/ui_text.h"

namespace engine {

void Text::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  dirty_ = true;
}

void Text::SetFontSize(int size) {
  size = std::max(1, size);
  if (size != fontSize_) fontSize_ = size, dirty_ = true;
}

void Text::SetAlignment(TextAnchor a) {
  if (a != alignment_) alignment_ = a, dirty_ = true;
}

void Text::SetBold(bool on) {
  if (on != bold_) bold_ = on, dirty_ = true;
}

void Text::SetRichText(bool on) {
  if (on != richText_) richText_ = on, dirty_ = true;
}

void Text::SetWrap(bool on) {
  if (on != wrap_) wrap_ = on, dirty_ = true;
}

void Text::SetLineSpacing(float f) {
  if (f != lineSpacing_) lineSpacing_ = f, dirty_ = true;
}

void Text::SetOutline(const Color& c, float width) {
  outlineColor_ = c;
  outlineWidth_ = std::max(0.f, width);
}

namespace {

// One glyph (or a line break) ready for line breaking; sizes in canvas units.
struct Item {
  ShapedGlyph g;
  float advance = 0;
  float scale = 1;  // canvas units per pixel of this glyph's run
  int pixelSize = 0;
  Color color;
  bool hasColor = false;
  bool space = false, cjk = false, newline = false;
};

struct Line {
  size_t begin, end;  // items
  float width;
  int pixelSize;
};

uint32_t DecodeAt(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  auto b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 0 : b < 0xe0 ? 1 : b < 0xf0 ? 2 : 3;
  uint32_t cp = n == 0 ? b : b & (0x3f >> n);
  for (int k = 1; k <= n && i + k < s.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  return cp;
}

// Scripts written without spaces may break between any two characters.
bool IsCjk(uint32_t cp) {
  return (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xac00 && cp <= 0xd7af) || (cp >= 0xf900 && cp <= 0xfaff) ||
         (cp >= 0xfe30 && cp <= 0xfe4f) || (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0x20000 && cp <= 0x2fa1f);
}

// Relayouts reuse these (main thread only), so a changing label allocates only while the
// lists grow.
std::vector<RichSpan> gSpans;
std::vector<ShapedGlyph> gGlyphs;
std::vector<Item> gItems;
std::vector<Line> gLines;

}  // namespace

void Text::Layout(const Rect& rect, const UiContext& ctx) {
  quads_.clear();
  preferred_ = {0, 0};
  TextShaper& shaper = *ctx.shaper;
  const float k = ctx.canvasScale > 0 ? ctx.canvasScale : 1;

  if (richText_) {
    ParseRichText(text_, gSpans);
  } else {
    gSpans.clear();
    gSpans.push_back(RichSpan{text_});
  }

  // Shape each span line by line into one flat list of items.
  gItems.clear();
  for (const RichSpan& span : gSpans) {
    const float size = span.size > 0 ? span.size : float(fontSize_);
    const int px = std::max(1, int(std::lround(size * k)));
    const bool bold = span.bold || bold_;
    std::string_view rest = span.text;
    while (true) {
      size_t nl = rest.find('\n');
      std::string_view seg = rest.substr(0, nl);
      gGlyphs.clear();
      float runAdvance = seg.empty() ? 0 : shaper.Shape(seg, px, bold, gGlyphs);
      for (size_t i = 0; i < gGlyphs.size(); ++i) {
        Item it;
        it.g = gGlyphs[i];
        float next = i + 1 < gGlyphs.size() ? gGlyphs[i + 1].penX : runAdvance;
        it.advance = (next - gGlyphs[i].penX) / k;
        it.scale = 1 / k;
        it.pixelSize = px;
        it.color = span.color;
        it.hasColor = span.hasColor;
        uint32_t cp = DecodeAt(seg, it.g.cluster);
        it.space = cp == ' ' || cp == '\t' || cp == 0x3000;
        it.cjk = IsCjk(cp);
        gItems.push_back(it);
      }
      if (nl == std::string_view::npos) break;
      Item br;
      br.newline = true;
      br.pixelSize = px;
      gItems.push_back(br);
      rest = rest.substr(nl + 1);
    }
  }

  // Break into lines: at newlines, and (wrapping) before the glyph that would overflow, at
  // the last space or CJK boundary of the line if it has one.
  gLines.clear();
  const int basePx = std::max(1, int(std::lround(fontSize_ * k)));
  size_t lineStart = 0;
  float x = 0;
  size_t lastBreak = 0;  // 0: none in this line (a break at the line start is useless)
  auto closeLine = [&](size_t end) {
    float w = 0, trailing = 0;
    int px = 0;
    for (size_t i = lineStart; i < end; ++i) {
      if (gItems[i].newline) continue;
      px = std::max(px, gItems[i].pixelSize);
      w += gItems[i].advance;
      trailing = gItems[i].space ? trailing + gItems[i].advance : 0;
    }
    if (px == 0) px = end < gItems.size() && gItems[end].newline ? gItems[end].pixelSize : basePx;
    gLines.push_back({lineStart, end, w - trailing, px});
  };
  for (size_t i = 0; i < gItems.size(); ++i) {
    const Item& it = gItems[i];
    if (it.newline) {
      closeLine(i);
      lineStart = i + 1;
      x = 0;
      lastBreak = 0;
      continue;
    }
    if (i > lineStart && (gItems[i - 1].space || it.cjk || gItems[i - 1].cjk)) lastBreak = i;
    if (wrap_ && i > lineStart && !it.space && x + it.advance > rect.width + 1e-3f) {
      size_t at = lastBreak > lineStart ? lastBreak : i;
      closeLine(at);
      lineStart = at;
      while (lineStart < i && gItems[lineStart].space) ++lineStart;
      x = 0;
      for (size_t j = lineStart; j < i; ++j) x += gItems[j].advance;
      lastBreak = 0;
    }
    x += it.advance;
  }
  closeLine(gItems.size());

  // Stack the lines and place the glyphs (relative to the rect's min corner, y up).
  float total = 0, widest = 0;
  for (const Line& l : gLines) {
    total += shaper.Metrics(l.pixelSize).lineHeight / k * lineSpacing_;
    widest = std::max(widest, l.width);
  }
  preferred_ = {widest, total};
  const int col = int(alignment_) % 3, row = int(alignment_) / 3;
  float top = row == 0 ? rect.height : row == 1 ? (rect.height + total) * 0.5f : total;
  for (const Line& l : gLines) {
    FontMetrics m = shaper.Metrics(l.pixelSize);
    const float baseline = top - m.ascender / k;
    float pen = col == 0 ? 0 : col == 1 ? (rect.width - l.width) * 0.5f : rect.width - l.width;
    for (size_t i = l.begin; i < l.end; ++i) {
      const Item& it = gItems[i];
      if (it.newline) continue;
      const ShapedGlyph& g = it.g;
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        quads_.push_back({{pen + g.x0 * it.scale, baseline + g.y0 * it.scale},
                          {pen + g.x1 * it.scale, baseline + g.y1 * it.scale},
                          g.uvMin, g.uvMax, it.color, it.hasColor});
      }
      pen += it.advance;
    }
    top -= m.lineHeight / k * lineSpacing_;
  }
}

void Text::Populate(UiMesh& mesh, const Rect& rect, const UiContext& ctx) {
  if (!ctx.shaper) return;
  const uint32_t gen = ctx.shaper->atlasGeneration();
  if (dirty_ || laidSize_ != rect.size() || laidScale_ != ctx.canvasScale || laidGeneration_ != gen ||
      laidShaper_ != ctx.shaper) {
    Layout(rect, ctx);
    // The atlas was cleared while this label rasterised: its first glyphs are stale.
    if (ctx.shaper->atlasGeneration() != gen) Layout(rect, ctx);
    dirty_ = false;
    laidSize_ = rect.size();
    laidScale_ = ctx.canvasScale;
    laidGeneration_ = ctx.shaper->atlasGeneration();
    laidShaper_ = ctx.shaper;
  }
  mesh.SetTexture(UiTexture::Glyphs);
  const Vec2 o = rect.min();
  const float alpha = color().a;
  if (outlineWidth_ > 0 && outlineColor_.a > 0) {
    Color oc = outlineColor_;
    oc.a *= alpha;
    const uint32_t rgba = PackColor(oc);
    const float d = outlineWidth_, e = outlineWidth_ * 0.7071f;
    const Vec2 offsets[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {e, e}, {-e, e}, {e, -e}, {-e, -e}};
    for (const Vec2& off : offsets)
      for (const Quad& q : quads_) mesh.AddQuad(o + q.min + off, o + q.max + off, q.uvMin, q.uvMax, rgba);
  }
  const uint32_t plain = PackColor(color());
  for (const Quad& q : quads_) {
    uint32_t rgba = plain;
    if (q.hasColor) {
      Color c = q.color;
      c.a *= alpha;
      rgba = PackColor(c);
    }
    mesh.AddQuad(o + q.min, o + q.max, q.uvMin, q.uvMax, rgba);
  }
}

}  // namespace engine
