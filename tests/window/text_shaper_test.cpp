// The FreeType/HarfBuzz text backend with the real default font (no display needed):
// Chinese glyphs rasterise into the atlas, bold is wider, metrics are sane, a full atlas
// resets cleanly, labels draw through it, and a missing font names what was tried.
#include <gtest/gtest.h>

#include "engine/platform_services.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

// Ink (summed coverage) inside a glyph's uv rect of the atlas.
long Ink(const TextureImage& atlas, const ShapedGlyph& g) {
  int x0 = int(g.uvMin.x * atlas.width + 0.5f), x1 = int(g.uvMax.x * atlas.width + 0.5f);
  int y0 = int(g.uvMin.y * atlas.height + 0.5f), y1 = int(g.uvMax.y * atlas.height + 0.5f);
  long sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += atlas.pixels[size_t(y) * atlas.width + x];
  return sum;
}

std::unique_ptr<TextShaper> Shaper() {
  std::string error;
  auto s = CreateTextShaper("", &error);
  EXPECT_TRUE(s) << error;
  return s;
}

TEST(TextShaper, ChineseGlyphsRasteriseIntoTheAtlas) {
  auto shaper = Shaper();
  ASSERT_TRUE(shaper);
  const std::string text = "请连接网络！";
  std::vector<ShapedGlyph> glyphs;
  const uint64_t version = shaper->atlas().version;
  float advance = shaper->Shape(text, 32, false, glyphs);
  ASSERT_EQ(glyphs.size(), 6u);  // one glyph per character: none fell back to a blank box
  EXPECT_GT(shaper->atlas().version, version);
  EXPECT_EQ(shaper->atlas().channels, 1);
  EXPECT_NEAR(advance, 6 * 32, 6 * 32 * 0.15f);  // CJK glyphs are about one em wide
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const ShapedGlyph& g = glyphs[i];
    EXPECT_EQ(g.cluster, i * 3);  // three UTF-8 bytes each
    EXPECT_GT(g.x1 - g.x0, 2);  // the full-width "！" is a narrow stroke
    EXPECT_GT(g.y1 - g.y0, 4);
    EXPECT_GT(Ink(shaper->atlas(), g), 255 * 10) << "glyph " << i << " has no ink";
  }
  // Distinct characters are distinct bitmaps; a repeat reuses the cached one.
  EXPECT_NE(glyphs[0].uvMin, glyphs[1].uvMin);
  std::vector<ShapedGlyph> again;
  const uint64_t cached = shaper->atlas().version;
  shaper->Shape("请请", 32, false, again);
  EXPECT_EQ(again[0].uvMin, glyphs[0].uvMin);
  EXPECT_EQ(shaper->atlas().version, cached);

  std::vector<ShapedGlyph> bold;
  float boldAdvance = shaper->Shape(text, 32, true, bold);
  EXPECT_GT(boldAdvance, advance);
  EXPECT_GT(Ink(shaper->atlas(), bold[0]), Ink(shaper->atlas(), glyphs[0]));

  FontMetrics m = shaper->Metrics(32);
  EXPECT_GT(m.ascender, 20);
  EXPECT_LT(m.descender, 0);
  EXPECT_GE(m.lineHeight, m.ascender - m.descender - 1);
}

TEST(TextShaper, AFullAtlasResetsAndBumpsTheGeneration) {
  auto shaper = Shaper();
  ASSERT_TRUE(shaper);
  const uint32_t gen = shaper->atlasGeneration();
  // Large glyphs of many different characters overflow any atlas eventually.
  std::string many;
  for (char32_t cp = 0x4e00; cp < 0x4e00 + 120; ++cp) {
    many += char(0xe0 | (cp >> 12));
    many += char(0x80 | ((cp >> 6) & 0x3f));
    many += char(0x80 | (cp & 0x3f));
  }
  std::vector<ShapedGlyph> glyphs;
  shaper->Shape(many, 120, false, glyphs);
  EXPECT_GT(shaper->atlasGeneration(), gen);
  // Every glyph handed out belongs to the current atlas, including the ones shaped before
  // the reset within the same run.
  int inked = 0;
  for (auto& g : glyphs) inked += Ink(shaper->atlas(), g) > 0;
  EXPECT_EQ(inked, int(glyphs.size()));
}

TEST(TextShaper, LabelsDrawGlyphQuadsThroughTheUi) {
  World world;
  UiSystem& ui = world.AddSystem<UiSystem>(world);
  ui.SetTextShaper(Shaper());
  ASSERT_TRUE(ui.textShaper());
  GameObject& c = world.CreateObject("Canvas");
  c.AddComponent<Canvas>();
  GameObject& go = world.CreateObject("label", &c.transform());
  go.AddComponent<RectTransform>().sizeDelta = {600, 100};
  Text& t = go.AddComponent<Text>();
  t.SetText("等级 <b>3</b> <color=#ffcc00>金币</color>");
  const UiDrawList& list = ui.BuildDrawList();
  ASSERT_FALSE(list.commands.empty());
  EXPECT_EQ(list.commands[0].texture, UiTexture::Glyphs);
  EXPECT_EQ(list.vertices.size(), 5u * 4);  // 等 级 3 金 币; spaces draw nothing
  EXPECT_EQ(list.vertices.back().rgba, 0xffcc00ffu);
  EXPECT_GT(t.preferredSize().x, 4 * 28);
  EXPECT_EQ(&ui.glyphAtlas(), &ui.textShaper()->atlas());
}

TEST(TextShaper, AMissingFontNamesEveryPathTried) {
  std::string error;
  EXPECT_EQ(CreateTextShaper("/nonexistent/font.ttc", &error, false), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.ttc"), std::string::npos) << error;
  // With the fallback the default font is used instead.
  EXPECT_NE(CreateTextShaper("/nonexistent/font.ttc", &error, true), nullptr);
}

}  // namespace
}  // namespace engine
