// Rich-text parsing: tag recognition, pairing, and span output.
//
//   ParseTag        one "<...>" -> a recognised tag or nothing
//   ParseRichText   pairs tags by kind (latest open first); unpaired tags stay text
//   StripRichText
#include <cctype>
#include <algorithm>
#include <iterator>

#include "engine/ui_text.h"

namespace engine {
namespace {

// Turns label markup into spans of uniform style in three passes: find the tags, pair them, then
// emit the text between paired tags in the style in force there. Malformed or unpaired tags are
// not cut out, so they reach the output as literal text. StripRichText runs the same parser and
// joins the spans, so it removes just the tags that would have taken effect. The numeric values of
// the kinds index the pairing stacks, so a new kind needs a wider table there as well as a case in
// the emit switch.
enum class TagKind : uint8_t { Bold, Color, Size };

// The colour and size mean something only on an opening tag of the matching kind; end is one past
// the '>'.
struct Tag {
  size_t begin = 0, end = 0;  // byte range of "<...>" in the text
  TagKind kind = TagKind::Bold;
  bool closing = false;
  bool paired = false;
  Color color;
  float size = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseColor(std::string_view v, Color* out) {
  // Strips one matching pair of quotes. The length test keeps a lone quote from counting as both
  // ends.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return false;
    uint32_t value = 0;
    for (char c : v) {
      int d = HexDigit(c);
      if (d < 0) return false;
      // Each digit adds four bits, so eight digits just fill the 32-bit value.
      value = value << 4 | uint32_t(d);
    }
    *out = v.size() == 6 ? Color::RGB(value) : Color::RGBA(value);
    return true;
  }
  static const struct {
    const char* name;
    uint32_t rgb;
  } kNamed[] = {{"white", 0xffffff}, {"black", 0x000000}, {"red", 0xff0000}, {"green", 0x008000},
                {"blue", 0x0000ff}, {"yellow", 0xffff00}, {"orange", 0xffa500}, {"grey", 0x808080},
                {"gray", 0x808080}, {"cyan", 0x00ffff}, {"magenta", 0xff00ff}};
  // Names must match exactly, in lower case; anything else makes the whole tag plain text.
  for (auto& n : kNamed)
    if (v == n.name) {
      *out = Color::RGB(n.rgb);
      return true;
    }
  return false;
}

bool ParseSize(std::string_view v, float* out) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (v.empty()) return false;
  // from_chars for float is not in every standard library yet; digits and one dot.
  float value = 0, scale = 0;
  for (char c : v) {
    // A scale of 0 means no dot has been seen, so a second dot falls through to the failure
    // branch.
    if (c == '.' && scale == 0) {
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      if (scale == 0) {
        value = value * 10 + float(c - '0');
      } else {
        // For "12.5" value is 12 at the dot, scale drops from 1 to 0.1, and 5 adds 0.5.
        scale *= 0.1f;
        value += float(c - '0') * scale;
      }
    } else {
      return false;
    }
  }
  // Also rejects a lone ".", which leaves value at 0.
  if (value <= 0 || value > 1000) return false;
  *out = value;
  return true;
}

// The tag spelled by `body` (what is between '<' and '>').
bool ParseTag(std::string_view body, Tag* t) {
  t->closing = !body.empty() && body[0] == '/';
  if (t->closing) {
    body.remove_prefix(1);
    if (body == "b") return t->kind = TagKind::Bold, true;
    if (body == "color") return t->kind = TagKind::Color, true;
    if (body == "size") return t->kind = TagKind::Size, true;
    return false;
  }
  if (body == "b") return t->kind = TagKind::Bold, true;
  // The kind is set even if the value fails to parse, but the caller then discards the tag. substr
  // clamps, so a short body is fine.
  if (body.substr(0, 6) == "color=") return t->kind = TagKind::Color, ParseColor(body.substr(6), &t->color);
  if (body.substr(0, 5) == "size=") return t->kind = TagKind::Size, ParseSize(body.substr(5), &t->size);
  return false;
}

struct Style {
  // Small fixed stacks: deeper nesting than this keeps the innermost values it can hold.
  static constexpr int kDepth = 16;
  Color colors[kDepth];
  float sizes[kDepth];
  // The depths keep counting past kDepth although no further values are stored, so each closing
  // tag still undoes its own opening.
  int colorDepth = 0, sizeDepth = 0, boldDepth = 0;
};

void Emit(std::vector<RichSpan>& out, std::string_view text, const Style& st) {
  if (text.empty()) return;
  RichSpan span;
  span.hasColor = st.colorDepth > 0;
  // At depth 20 this reads slot 15, the deepest one stored.
  if (span.hasColor) span.color = st.colors[std::min(st.colorDepth, Style::kDepth) - 1];
  span.size = st.sizeDepth > 0 ? st.sizes[std::min(st.sizeDepth, Style::kDepth) - 1] : 0;
  span.bold = st.boldDepth > 0;
  if (!out.empty()) {
    RichSpan& last = out.back();
    // Equal neighbours merge, so "a<b></b>c" becomes the single span "ac". The colour is compared
    // only when there is one.
    if (last.hasColor == span.hasColor && (!span.hasColor || last.color == span.color) && last.size == span.size &&
        last.bold == span.bold) {
      last.text.append(text);
      return;
    }
  }
  span.text.assign(text);
  out.push_back(std::move(span));
}

}  // namespace

void ParseRichText(std::string_view text, std::vector<RichSpan>& out) {
  // Cleared before the text is read, so the text must not view a string held in out.
  out.clear();
  // Main thread only, like all UI: a reused scratch list keeps relayouts from allocating.
  static std::vector<Tag> tags;
  tags.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    size_t j = i + 1;
    while (j < text.size() && text[j] != '>' && text[j] != '<') ++j;
    // The scan also stops at a second '<', which the outer loop then tries as a start of its own:
    // in "1 < 2 <b>" the tag is still found.
    if (j >= text.size() || text[j] != '>') continue;
    Tag t;
    if (ParseTag(text.substr(i + 1, j - i - 1), &t)) {
      t.begin = i;
      t.end = j + 1;
      tags.push_back(t);
      i = j;
    }
  }

  // Pair each closing tag with the latest unpaired opening tag of its kind.
  int open[3][Style::kDepth * 4];
  int depth[3] = {0, 0, 0};
  for (int i = 0; i < int(tags.size()); ++i) {
    int k = int(tags[i].kind);
    if (!tags[i].closing) {
      // An opening tag beyond the table's 64 entries is not recorded, so it stays unpaired and
      // visible.
      if (depth[k] < int(std::size(open[k]))) open[k][depth[k]++] = i;
    } else if (depth[k] > 0) {
      // In "<b>x<b>y</b>" the closing tag takes the second opening, giving plain "<b>x" and bold
      // "y". Each kind has its own stack, so tags of different kinds may overlap.
      int o = open[k][--depth[k]];
      tags[o].paired = tags[i].paired = true;
    }
  }

  Style st;
  size_t cursor = 0;
  for (const Tag& t : tags) {
    if (!t.paired) continue;  // stays in the text
    // The text before a tag is emitted before the style changes. Skipped tags do not move the
    // cursor, so their bytes are included here.
    Emit(out, text.substr(cursor, t.begin - cursor), st);
    cursor = t.end;
    switch (t.kind) {
      case TagKind::Bold: st.boldDepth += t.closing ? -1 : 1; break;
      case TagKind::Color:
        if (t.closing) {
          // Cannot go below zero: only paired tags get here, and an opening always precedes its
          // closing.
          --st.colorDepth;
        } else {
          if (st.colorDepth < Style::kDepth) st.colors[st.colorDepth] = t.color;
          ++st.colorDepth;
        }
        break;
      case TagKind::Size:
        if (t.closing) {
          --st.sizeDepth;
        } else {
          if (st.sizeDepth < Style::kDepth) st.sizes[st.sizeDepth] = t.size;
          ++st.sizeDepth;
        }
        break;
    }
  }
  // By now every paired opening has been closed, so the tail is unstyled. Text without tags
  // arrives here whole.
  Emit(out, text.substr(cursor), st);
}

std::string StripRichText(std::string_view text) {
  std::vector<RichSpan> spans;
  ParseRichText(text, spans);
  std::string s;
  for (auto& sp : spans) s += sp.text;
  return s;
}

}  // namespace engine
