// Rich text: tags, nesting, and everything that must fall back to plain text; then label
// layout through a fake fixed-advance shaper (alignment, wrapping, line breaks, size tags,
// tag colours, atlas resets) and the headless case.
#include <algorithm>
#include <map>
#include <set>

#include "engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

struct Want {
  std::string text;
  uint32_t rgba = 0;  // 0: no colour tag
  float size = 0;
  bool bold = false;
};

void ExpectSpans(const std::string& in, const std::vector<Want>& want) {
  SCOPED_TRACE(in);
  std::vector<RichSpan> spans;
  ParseRichText(in, spans);
  ASSERT_EQ(spans.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(spans[i].text, want[i].text) << "span " << i;
    EXPECT_EQ(spans[i].hasColor, want[i].rgba != 0) << "span " << i;
    if (want[i].rgba) {
      EXPECT_EQ(PackColor(spans[i].color), want[i].rgba) << "span " << i;
    }
    EXPECT_EQ(spans[i].size, want[i].size) << "span " << i;
    EXPECT_EQ(spans[i].bold, want[i].bold) << "span " << i;
  }
}

TEST(RichText, RecognisedTagsStyleTheirSpans) {
  ExpectSpans("plain", {{"plain"}});
  ExpectSpans("a<b>b</b>c", {{"a"}, {"b", 0, 0, true}, {"c"}});
  ExpectSpans("<color=#FF8000>hot</color>", {{"hot", 0xff8000ff}});
  ExpectSpans("<color=#00FF0080>half</color>", {{"half", 0x00ff0080}});
  ExpectSpans("<color=red>r</color>", {{"r", 0xff0000ff}});
  ExpectSpans("<size=40>big</size> small", {{"big", 0, 40}, {" small"}});
  ExpectSpans("<b><color=#112233>x<size=10>y</size></color></b>",
              {{"x", 0x112233ff, 0, true}, {"y", 0x112233ff, 10, true}});
  // Inner colours win and the outer one comes back.
  ExpectSpans("<color=#ff0000>a<color=#0000ff>b</color>c</color>", {{"a", 0xff0000ff}, {"b", 0x0000ffff}, {"c", 0xff0000ff}});
  // Crossed tags still pair by kind.
  ExpectSpans("<b>x<color=#ff0000>y</b>z</color>", {{"x", 0, 0, true}, {"y", 0xff0000ff, 0, true}, {"z", 0xff0000ff}});
  ExpectSpans("<b>a\nb</b>", {{"a\nb", 0, 0, true}});
  ExpectSpans("<b></b>", {});
}

TEST(RichText, UnknownMalformedAndUnpairedTagsStayAsText) {
  ExpectSpans("<i>x</i>", {{"<i>x</i>"}});
  ExpectSpans("<b>x", {{"<b>x"}});
  ExpectSpans("x</b>", {{"x</b>"}});
  ExpectSpans("<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>"}});
  ExpectSpans("<color=#12345>x</color>", {{"<color=#12345>x</color>"}});
  ExpectSpans("<size=abc>x</size>", {{"<size=abc>x</size>"}});
  ExpectSpans("<size=0>x</size>", {{"<size=0>x</size>"}});
  ExpectSpans("<size=10><size=20>a</size>", {{"<size=10>"}, {"a", 0, 20}});
  ExpectSpans("a < b > c", {{"a < b > c"}});
  ExpectSpans("<<b>x</b>", {{"<"}, {"x", 0, 0, true}});
  ExpectSpans("<>", {{"<>"}});
  ExpectSpans("<b", {{"<b"}});
  EXPECT_EQ(StripRichText("<b>Lv.<color=#ffcc00>3</color></b> <i>"), "Lv.3 <i>");
}

// Every character is a glyph: Latin half the pixel size wide, CJK a full pixel size.
class FakeShaper : public TextShaper {
 public:
  int shapeCalls = 0;
  uint32_t generation = 1;
  TextureImage image;
  FontMetrics Metrics(int px) override { return {0.8f * px, -0.2f * px, float(px)}; }
  float Shape(std::string_view s, int px, bool bold, std::vector<ShapedGlyph>& out) override {
    ++shapeCalls;
    float pen = 0;
    for (size_t i = 0; i < s.size();) {
      auto b = static_cast<unsigned char>(s[i]);
      size_t n = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
      float adv = (n == 1 ? 0.5f : 1.f) * px + (bold ? 1 : 0);
      ShapedGlyph g;
      g.penX = pen;
      g.advance = adv;
      g.x0 = 0;
      g.x1 = s[i] == ' ' ? 0 : adv;  // spaces have no ink
      g.y0 = 0;
      g.y1 = 0.7f * px;
      g.uvMin = {float(generation), 0};
      g.cluster = uint32_t(i);
      out.push_back(g);
      pen += adv;
      i += n;
    }
    return pen;
  }
  const TextureImage& atlas() const override { return image; }
  uint32_t atlasGeneration() const override { return generation; }
};

class UiTextTest : public UiFixture {
 protected:
  FakeShaper* shaper = nullptr;
  RectTransform& rt = Node("label", {0.5f, 0.5f}, {0, 0}, {200, 100});  // screen 275..475 x 617..717
  Text& text = Graphic<Text>(rt);

  void SetUp() override {
    auto s = std::make_unique<FakeShaper>();
    shaper = s.get();
    ui.SetTextShaper(std::move(s));
    text.SetFontSize(20);
  }
  // Glyph quads as (left, top, right, bottom) in screen pixels, in draw order.
  std::vector<Vec4> Quads() {
    const UiDrawList& list = ui.BuildDrawList();
    std::vector<Vec4> q;
    for (size_t v = 0; v + 3 < list.vertices.size(); v += 4)
      q.push_back({list.vertices[v].x, list.vertices[v].y, list.vertices[v + 2].x, list.vertices[v + 2].y});
    return q;
  }
  // Distinct glyph tops, i.e. the lines.
  static std::set<int> Lines(const std::vector<Vec4>& q) {
    std::set<int> tops;
    for (auto& v : q) tops.insert(int(std::lround(v.w)));
    return tops;
  }
};
using UiText = UiTextTest;

TEST_F(UiText, AlignmentPlacesTheLineInTheRect) {
  text.SetText("abcd");  // 4 x 10 wide, one 20-pixel line
  struct Case {
    TextAnchor a;
    float left, baselineY;  // screen
  } cases[] = {
      {TextAnchor::MiddleCenter, 355, 667 - 10 + 16},  // line centred: top 657, baseline 16 below
      {TextAnchor::UpperLeft, 275, 617 + 16},
      {TextAnchor::LowerRight, 435, 717 - 20 + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.a));
    text.SetAlignment(c.a);
    auto q = Quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_NEAR(q[0].x, c.left, 1e-3f);
    EXPECT_NEAR(q[3].z, c.left + 40, 1e-3f);
    EXPECT_NEAR(q[0].w, c.baselineY, 1e-3f);  // glyph bottom sits on the baseline
  }
  EXPECT_EQ(text.preferredSize(), Vec2(40, 20));
}

TEST_F(UiText, WrapsAtSpacesOrBetweenCjkAndBreaksAtNewlines) {
  text.SetAlignment(TextAnchor::UpperLeft);
  rt.sizeDelta = {50, 100};
  text.SetText("aaaa bbbb");  // "aaaa " is exactly 50 wide: the break goes after the space
  auto q = Quads();
  ASSERT_EQ(q.size(), 8u);  // the space draws nothing
  EXPECT_EQ(Lines(q).size(), 2u);
  EXPECT_NEAR(q[4].x, 350, 1e-3f);  // second line starts at the left edge
  EXPECT_NEAR(q[4].y - q[0].y, 20, 1e-3f);

  text.SetText("请连接网络！");  // 20 wide each: two per line
  q = Quads();
  EXPECT_EQ(q.size(), 6u);
  EXPECT_EQ(Lines(q).size(), 3u);

  text.SetText("abcdefgh");  // one long word breaks where it must
  EXPECT_EQ(Lines(Quads()).size(), 2u);

  text.SetWrap(false);
  rt.sizeDelta = {50, 100};
  text.SetText("a\n\nb");  // an empty line still takes its height
  q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(q[1].y - q[0].y, 40, 1e-3f);
}

TEST_F(UiText, SizeTagsSetLineHeightAndColourTagsKeepTheirColourTimesAlpha) {
  text.SetAlignment(TextAnchor::UpperLeft);
  text.SetColor({1, 1, 1, 0.5f});
  text.SetText("a<size=40>B</size>\n<color=#ff000080>c</color>");
  const UiDrawList& list = ui.BuildDrawList();
  ASSERT_EQ(list.vertices.size(), 12u);
  EXPECT_EQ(list.commands[0].texture, UiTexture::Glyphs);
  EXPECT_NEAR(list.vertices[4 + 2].x - list.vertices[4].x, 20, 1e-3f);  // B at 40 px: 20 wide
  EXPECT_NEAR(list.vertices[8].y - 617, 40 + 2, 1e-3f);  // line 2 is 40 lower; glyph top 2 under it
  EXPECT_EQ(list.vertices[0].rgba, 0xffffff80u);
  EXPECT_EQ(list.vertices[8].rgba, 0xff000040u);
}

TEST_F(UiText, RelayoutOnlyWhenSomethingChanged) {
  text.SetText("hello");
  ui.BuildDrawList();
  const int calls = shaper->shapeCalls;
  ui.BuildDrawList();
  text.SetText("hello");
  ui.BuildDrawList();
  EXPECT_EQ(shaper->shapeCalls, calls);
  shaper->generation = 7;  // the atlas was cleared: uvs must be fetched again
  const UiDrawList& list = ui.BuildDrawList();
  EXPECT_GT(shaper->shapeCalls, calls);
  EXPECT_EQ(list.vertices[0].u, 7.f);
  ui.SetScreenSize(1500, 2668);  // crisp at the new size: rasterised at 40 px
  auto q = Quads();
  EXPECT_NEAR(q[0].z - q[0].x, 20, 1e-3f);
}

TEST(UiTextHeadless, LabelsKeepTheirTextButDrawNothing) {
  World world;
  UiSystem& ui = world.AddSystem<UiSystem>(world);
  GameObject& c = world.CreateObject("Canvas");
  c.AddComponent<Canvas>();
  GameObject& go = world.CreateObject("label", &c.transform());
  go.AddComponent<RectTransform>();
  Text& t = go.AddComponent<Text>();
  t.SetText("<b>Lv.3</b>");
  world.Step(1 / 60.f);
  EXPECT_TRUE(ui.BuildDrawList().vertices.empty());
  EXPECT_EQ(t.text(), "<b>Lv.3</b>");
  EXPECT_EQ(ui.glyphAtlas().channels, 1);
}

}  // namespace
}  // namespace engine::test
