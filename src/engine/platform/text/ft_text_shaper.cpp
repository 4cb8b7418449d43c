// The text backend: HarfBuzz shapes, FreeType rasterises into a one-channel glyph atlas.
//
//   font lookup    DefaultFontPaths, CreateTextShaper
//   FtTextShaper   sizes, metrics, shaping, the glyph cache and the shelf-packed atlas
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unordered_map>

#include "engine/log.h"
#include "engine/platform_services.h"

namespace engine {

// Turns UTF-8 text into positioned glyph quads whose texels live in one shared atlas.
// CreateTextShaper picks the first candidate font that opens and hands the FreeType library and
// face to a FtTextShaper, which owns them from then on. Shape runs HarfBuzz over the text and
// fetches each glyph through Get, which rasterises on a cache miss and packs the bitmap into the
// atlas. When the atlas fills up, it is cleared along with the glyph cache and its generation
// rises, so texture coordinates obtained under an earlier generation must not be used.
std::vector<std::string> DefaultFontPaths() {
  return {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",  // Debian, Ubuntu
      "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",  // Fedora
      "/usr/share/fonts/TTF/wqy-microhei.ttc",           // Arch
      "/usr/local/share/fonts/wqy-microhei.ttc",
  };
}

namespace {

constexpr int kStartAtlas = 1024;
constexpr int kMaxAtlas = 2048;
constexpr int kPad = 1;

class FtTextShaper final : public TextShaper {
 public:
  FtTextShaper(FT_Library lib, FT_Face face) : lib_(lib), face_(face) {
    // The HarfBuzz font takes its own reference on the face, so the destructor releases both that
    // font and the face.
    hb_ = hb_ft_font_create_referenced(face_);
    buf_ = hb_buffer_create();
    ResetAtlas(kStartAtlas);
  }
  ~FtTextShaper() override {
    hb_buffer_destroy(buf_);
    hb_font_destroy(hb_);
    // The face belongs to the library, so it is released before the library is shut down.
    FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }

  // Cached per pixel size. A miss switches the shared face to px, which is harmless because
  // ShapeOnce calls SetSize itself before shaping.
  FontMetrics Metrics(int px) override {
    auto it = metrics_.find(px);
    if (it != metrics_.end()) return it->second;
    SetSize(px);
    const FT_Size_Metrics& m = face_->size->metrics;
    // FreeType gives 26.6 fixed point, so an ascender of 1184 is 18.5 pixels. The descender is
    // normally negative, which is why the fallback line height below subtracts it.
    FontMetrics fm{m.ascender / 64.f, m.descender / 64.f, m.height / 64.f};
    if (fm.lineHeight <= 0) fm.lineHeight = fm.ascender - fm.descender;
    metrics_.emplace(px, fm);
    return fm;
  }

  // Appends to out and returns the total advance in pixels. Entries already in out are kept,
  // including on a retry, which cuts back only to start.
  float Shape(std::string_view utf8, int px, bool bold, std::vector<ShapedGlyph>& out) override {
    const size_t start = out.size();
    const uint32_t gen = generation_;
    float adv = ShapeOnce(utf8, px, bold, out);
    if (gen != generation_) {
      // The atlas was cleared part way through: the first glyphs point at lost texels.
      out.resize(start);
      adv = ShapeOnce(utf8, px, bold, out);
    }
    return adv;
  }

  const TextureImage& atlas() const override { return atlas_; }
  uint32_t atlasGeneration() const override { return generation_; }

 private:
  // An all-zero Glyph stands for nothing to draw: spaces, glyphs that failed to load or render,
  // and ones too big for the atlas. It is cached like the others, so the work is not repeated.
  struct Glyph {
    float x0, y0, x1, y1;  // relative to the pen, pixels, y up
    Vec2 uvMin, uvMax;
  };

  void SetSize(int px) {
    if (px == size_) return;
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(px));
    // HarfBuzz keeps its own scale taken from the face; without this call it would go on shaping
    // at the previous size.
    hb_ft_font_changed(hb_);
    size_ = px;
  }

  // Synthetic bold thickens outlines by this much (26.6) and widens advances to match.
  static FT_Pos BoldStrength(int px) { return std::max<FT_Pos>(32, FT_Pos(px) * 64 / 22); }

  float ShapeOnce(std::string_view utf8, int px, bool bold, std::vector<ShapedGlyph>& out) {
    SetSize(px);
    hb_buffer_clear_contents(buf_);
    hb_buffer_add_utf8(buf_, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
    // Fills in script, direction and language from the text just added, which hb_shape needs, so
    // it has to come between the two.
    hb_buffer_guess_segment_properties(buf_);
    hb_shape(hb_, buf_, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf_, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf_, &n);
    // At 22 px the strength is 64, one pixel of extra advance. From 11 px down the floor of 32
    // holds it at half a pixel.
    const float extra = bold ? BoldStrength(px) / 64.f : 0.f;
    float pen = 0;
    for (unsigned i = 0; i < n; ++i) {
      // The reference lasts only until the next Get, which may clear the cache, so its values are
      // copied into s within this iteration.
      const Glyph& g = Get(info[i].codepoint, px, bold);
      ShapedGlyph s;
      s.penX = pen;
      s.advance = pos[i].x_advance / 64.f + extra;
      // Offsets shift only this glyph's quad, for example to place a mark over its base, and leave
      // the pen alone.
      const float ox = pos[i].x_offset / 64.f, oy = pos[i].y_offset / 64.f;
      s.x0 = g.x0 + ox;
      s.x1 = g.x1 + ox;
      s.y0 = g.y0 + oy;
      s.y1 = g.y1 + oy;
      s.uvMin = g.uvMin;
      s.uvMax = g.uvMax;
      // Because the buffer was filled from UTF-8, the cluster is a byte offset into utf8, not a
      // character count.
      s.cluster = info[i].cluster;
      out.push_back(s);
      pen += s.advance;
    }
    return pen;
  }

  const Glyph& Get(uint32_t gid, int px, bool bold) {
    // Glyph index in bits 0..31, size from bit 32, bold at bit 48. The size must stay below 65536
    // or it would run into the bold bit.
    const uint64_t key = uint64_t(gid) | uint64_t(px) << 32 | uint64_t(bold) << 48;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    Glyph g{};
    // Embedded bitmaps are refused so that the glyph arrives as an outline where the font has one,
    // which emboldening needs. Emboldening must also come before rendering.
    if (FT_Load_Glyph(face_, gid, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) == 0) {
      FT_GlyphSlot slot = face_->glyph;
      if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&slot->outline, BoldStrength(px));
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        const int w = int(bm.width), h = int(bm.rows);
        if (w > 0 && h > 0) {
          int x, y;
          // Padding on all sides keeps filtered sampling from picking up neighbours: a 10x12
          // bitmap reserves 12x14.
          if (!Allocate(w + 2 * kPad, h + 2 * kPad, &x, &y)) {
            // Full: start over larger (or just over), dropping every cached glyph.
            ResetAtlas(std::min(kMaxAtlas, atlas_.width * 2));
            if (!Allocate(w + 2 * kPad, h + 2 * kPad, &x, &y)) return Empty(key);
          }
          x += kPad;
          y += kPad;
          // Copied row by row because bitmap rows are pitch bytes apart, which need not equal w,
          // while atlas rows are atlas_.width apart.
          for (int row = 0; row < h; ++row)
            std::memcpy(&atlas_.pixels[size_t(y + row) * atlas_.width + x], bm.buffer + ptrdiff_t(row) * bm.pitch,
                        size_t(w));
          ++atlas_.version;
          g.x0 = float(slot->bitmap_left);
          g.x1 = g.x0 + w;
          // bitmap_top is the height of the top row above the baseline: a top of 12 with 15 rows
          // puts y0 at -3, below the baseline.
          g.y1 = float(slot->bitmap_top);
          g.y0 = g.y1 - h;
          const float W = float(atlas_.width), H = float(atlas_.height);
          // Covers the bitmap without its padding. uvMin.y is the bitmap's top row, so it pairs
          // with y1 rather than y0.
          g.uvMin = {x / W, y / H};
          g.uvMax = {(x + w) / W, (y + h) / H};
        }
      }
    }
    return cache_.emplace(key, g).first->second;
  }

  const Glyph& Empty(uint64_t key) { return cache_.emplace(key, Glyph{}).first->second; }

  // Fills shelves from left to right, each as tall as its tallest entry. In a 1024-wide atlas with
  // the cursor at 1000, a 30-wide glyph opens a new shelf below. Space is never given back singly;
  // only ResetAtlas reclaims it.
  bool Allocate(int w, int h, int* x, int* y) {
    if (w > atlas_.width) return false;
    if (cursorX_ + w > atlas_.width) {
      shelfY_ += shelfH_;
      shelfH_ = 0;
      cursorX_ = 0;
    }
    if (shelfY_ + h > atlas_.height) return false;
    *x = cursorX_;
    *y = shelfY_;
    cursorX_ += w;
    shelfH_ = std::max(shelfH_, h);
    return true;
  }

  // Pixels, cache and cursors must be reset together, since a surviving cache entry would point at
  // erased texels. The version rises on any pixel change, the generation only when old coordinates
  // become invalid.
  void ResetAtlas(int size) {
    atlas_.width = atlas_.height = size;
    atlas_.channels = 1;
    atlas_.pixels.assign(size_t(size) * size, 0);
    ++atlas_.version;
    ++generation_;
    cache_.clear();
    cursorX_ = shelfY_ = shelfH_ = 0;
  }

  FT_Library lib_;
  FT_Face face_;
  hb_font_t* hb_ = nullptr;
  hb_buffer_t* buf_ = nullptr;
  int size_ = 0;
  TextureImage atlas_;
  uint32_t generation_ = 0;
  std::unordered_map<uint64_t, Glyph> cache_;
  std::unordered_map<int, FontMetrics> metrics_;
  int cursorX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

// Accepts regular files only, so a directory given as a font path is passed over; stat follows
// symbolic links.
bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// A given fontPath is tried first, and the default paths follow only if it is empty or
// fallBackToDefaults is set. On failure it returns null and, if error is not null, lists the paths
// tried.
std::unique_ptr<TextShaper> CreateTextShaper(const std::string& fontPath, std::string* error,
                                             bool fallBackToDefaults) {
  std::vector<std::string> tried;
  std::vector<std::string> candidates;
  if (!fontPath.empty()) candidates.push_back(fontPath);
  if (fontPath.empty() || fallBackToDefaults)
    for (auto& p : DefaultFontPaths()) candidates.push_back(p);

  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    if (error) *error = "text: FreeType failed to initialise";
    return nullptr;
  }
  for (const std::string& path : candidates) {
    tried.push_back(path);
    if (!FileExists(path)) continue;
    FT_Face face = nullptr;
    // Face index 0 selects the first font of a .ttc collection. A file FreeType rejects just moves
    // the search on.
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) continue;
    if (!fontPath.empty() && path != fontPath)
      LogWarning("text: font '" + fontPath + "' could not be opened; using '" + path + "'");
    return std::make_unique<FtTextShaper>(lib, face);
  }
  // No shaper took ownership on this path, so the library is released here.
  FT_Done_FreeType(lib);
  std::string msg = "text: no usable font found; tried:";
  for (auto& p : tried) msg += " " + p;
  msg += " (install the fonts-wqy-microhei package or set a font path)";
  if (error) *error = msg;
  return nullptr;
}

}  // namespace engine
