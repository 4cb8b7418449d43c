// Sprite atlas: packing without overlap, pixels and padding, growth, replacement, errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/log.h"
#include "engine/ui_sprites.h"

namespace engine {
namespace {

// A sprite whose every texel encodes (id, x, y) so any misplaced copy shows.
std::vector<uint8_t> Pattern(int id, int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(id);
      // Coordinates are stored modulo 256, so column 300 of the 500-wide sprite becomes 44.
      // ExpectPattern casts the same way, and wide sprites still compare equal.
      p[1] = uint8_t(x);
      p[2] = uint8_t(y);
      p[3] = 255;
    }
  return px;
}

const uint8_t* Texel(const SpriteAtlas& a, int x, int y) {
  const TextureImage& t = a.texture();
  return &t.pixels[(size_t(y) * t.width + x) * 4];
}

// `tag` is the id Pattern wrote into the red channel, while `id` is the handle Add returned. A
// failed ASSERT leaves just this helper; the calling test goes on.
void ExpectPattern(const SpriteAtlas& a, int id, int tag) {
  const Sprite& s = *a.Get(id);
  // Both loops run one texel past each edge, so the padding ring is checked along with the body.
  // The reads at -1 need s.x and s.y to be at least 1.
  for (int y = -1; y <= s.height; ++y)
    for (int x = -1; x <= s.width; ++x) {
      const uint8_t* p = Texel(a, s.x + x, s.y + y);
      // The padding ring repeats the nearest edge texel.
      int ex = std::clamp(x, 0, s.width - 1), ey = std::clamp(y, 0, s.height - 1);
      ASSERT_EQ(p[0], tag) << s.name << " at " << x << "," << y;
      ASSERT_EQ(p[1], uint8_t(ex));
      ASSERT_EQ(p[2], uint8_t(ey));
    }
}

TEST(SpriteAtlas, PacksWithoutOverlapAndCopiesPixels) {
  SpriteAtlas atlas;
  const int sizes[][2] = {{64, 64}, {10, 30}, {200, 12}, {1, 1}, {120, 90}, {500, 40}, {700, 20}, {33, 77}};
  std::vector<int> ids;
  uint64_t version = atlas.texture().version;
  for (int i = 0; i < 8; ++i) {
    auto px = Pattern(i + 1, sizes[i][0], sizes[i][1]);
    ids.push_back(atlas.Add("s" + std::to_string(i), sizes[i][0], sizes[i][1], px.data()));
    ASSERT_GE(ids.back(), 0);
    EXPECT_GT(atlas.texture().version, version);
    version = atlas.texture().version;
  }
  for (int i = 0; i < 8; ++i) {
    const Sprite& a = *atlas.Get(ids[i]);
    ExpectPattern(atlas, ids[i], i + 1);
    // UVs are compared after the last Add, against the final texture size, because growth changes
    // the divisor.
    EXPECT_FLOAT_EQ(a.uvMin.x, float(a.x) / atlas.texture().width);
    EXPECT_FLOAT_EQ(a.uvMax.y, float(a.y + a.height) / atlas.texture().height);
    for (int j = 0; j < i; ++j) {  // padded boxes never overlap
      const Sprite& b = *atlas.Get(ids[j]);
      // Each box is widened by its one-texel ring, so side-by-side sprites need a gap of two: with
      // a.x = 1 and a.width = 64, b.x must be at least 67.
      bool apart = a.x + a.width + 1 <= b.x - 1 || b.x + b.width + 1 <= a.x - 1 || a.y + a.height + 1 <= b.y - 1 ||
                   b.y + b.height + 1 <= a.y - 1;
      EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
    }
  }
  EXPECT_EQ(atlas.Find("s3"), ids[3]);
  EXPECT_EQ(atlas.Find("missing"), -1);
}

TEST(SpriteAtlas, GrowsTallerKeepingEarlierSprites) {
  SpriteAtlas atlas;
  const int startHeight = atlas.texture().height;
  auto first = Pattern(7, 100, 100);
  int id0 = atlas.Add("first", 100, 100, first.data());
  // Taken by value: the position and UVs from before the growth must survive the later Adds to be
  // compared with `after`.
  const Sprite before = *atlas.Get(id0);
  auto px = Pattern(9, 250, 250);
  for (int i = 0; i < 12; ++i) ASSERT_GE(atlas.Add("big" + std::to_string(i), 250, 250, px.data()), 0);
  ASSERT_GT(atlas.texture().height, startHeight);
  EXPECT_EQ(atlas.texture().pixels.size(), size_t(atlas.texture().width) * atlas.texture().height * 4);
  const Sprite& after = *atlas.Get(id0);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_LT(after.uvMax.y, before.uvMax.y);  // same texels, taller texture
  ExpectPattern(atlas, id0, 7);
}

TEST(SpriteAtlas, ReplacingKeepsTheIdAndBadInputIsRefused) {
  SpriteAtlas atlas;
  auto a = Pattern(1, 20, 20), b = Pattern(2, 20, 20), c = Pattern(3, 40, 10);
  int id = atlas.Add("icon", 20, 20, a.data());
  const uint64_t rev = atlas.revision();
  EXPECT_EQ(atlas.Add("icon", 20, 20, b.data()), id);
  EXPECT_GT(atlas.revision(), rev);
  ExpectPattern(atlas, id, 2);
  EXPECT_EQ(atlas.Add("icon", 40, 10, c.data()), id);  // new size, new place, same id
  EXPECT_EQ(atlas.Get(id)->width, 40);
  ExpectPattern(atlas, id, 3);
  EXPECT_EQ(atlas.count(), 1u);

  LogCapture log;
  // A sprite as wide as the atlas leaves no room for its padding columns. The buffer holds just 20
  // x 20 texels, so the refusal has to come before any pixels are copied.
  EXPECT_EQ(atlas.Add("wide", SpriteAtlas::kWidth, 4, a.data()), -1);
  EXPECT_EQ(atlas.Add("null", 4, 4, nullptr), -1);
  EXPECT_EQ(atlas.Add("empty", 0, 4, a.data()), -1);
  EXPECT_TRUE(log.Contains("'wide'", LogLevel::Error));
  // Drops the errors logged by the refused Adds, so the line count below covers the two Lookups
  // alone: the repeated miss must not log again.
  log.Clear();
  EXPECT_EQ(atlas.Lookup("ghost", "HUD/icon"), -1);
  EXPECT_EQ(atlas.Lookup("ghost", "HUD/icon"), -1);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("HUD/icon", LogLevel::Warning));
}

}  // namespace
}  // namespace engine
