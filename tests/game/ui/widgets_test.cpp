// The widget kit's contracts: where Place puts a node, the bar's clamp, the template list's
// order and reuse, presses reaching buttons through their labels, and art that slices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"

namespace game::widgets {
namespace {

using engine::Rect;
using engine::Vec2;

class WidgetsTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::UiSystem& ui = world.AddSystem<engine::UiSystem>(world);  // screen 750 x 1334: one unit a pixel
  engine::GameObject& root = MakeCanvas(world, "Canvas", 0).gameObject();

  // The node's rect in canvas space (y up).
  static Rect CanvasRect(engine::GameObject& obj) {
    Vec2 c[4];
    obj.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  void Click(Vec2 canvasPoint) {
    const Vec2 px{canvasPoint.x, 1334 - canvasPoint.y};
    ui.HandlePointer({0, engine::PointerPhase::Down, px});
    ui.HandlePointer({0, engine::PointerPhase::Up, px});
  }
};

void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.width, want.width, 0.01f);
  EXPECT_NEAR(got.height, want.height, 0.01f);
}

TEST_F(WidgetsTest, PlacePutsNodesWhereTheScreensExpect) {
  struct Case {
    const char* what;
    Place place;
    Rect want;  // canvas units, y up, in the 750 x 1334 canvas
  };
  const Case cases[] = {
      {"fill inset", Place::Fill(10), {10, 10, 730, 1314}},
      {"corner button", Place::At({1, 1}, {150, 70}, {-100, -80}), {575, 1219, 150, 70}},
      {"centred box", Place::At({0.5f, 0.5f}, {520, 420}), {115, 457, 520, 420}},
      {"band", Place::Band({0, 0.25f}, {0.5f, 0.75f}), {0, 333.5f, 375, 667}},
      {"band inset", Place::Band({0, 0.25f}, {0.5f, 0.75f}, 8), {8, 341.5f, 359, 651}},
      {"bottom strip", Place::Bottom(110), {0, 0, 750, 110}},
      {"top strip", Place::Top(50), {0, 1284, 750, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRect(CanvasRect(MakeNode(root, c.what, c.place).gameObject()), c.want);
  }
  // Inside a parent the fractions are of the parent's rect.
  engine::GameObject& box = MakePanel(root, "box", Place::At({0.5f, 0.5f}, {400, 200})).gameObject();
  ExpectRect(CanvasRect(MakeNode(box, "right half", Place::Band({0.5f, 0}, {1, 1}, 10)).gameObject()),
             {375 + 10, 567 + 10, 180, 180});
}

TEST_F(WidgetsTest, ProgressBarClampsItsValueAndTheFillFollows) {
  ProgressBar& bar = MakeProgressBar(root, "bar", Place::At({0.5f, 0.5f}, {400, 40}), 0.5f);
  const float area = 400 - 2 * shape::kBarInset;
  ExpectRect(CanvasRect(bar.fill()->gameObject()), {175 + shape::kBarInset, 647 + shape::kBarInset, area * 0.5f,
                                                    40 - 2 * shape::kBarInset});
  struct Case {
    float in, shown;
  };
  const Case cases[] = {{-0.5f, 0},  {0, 0}, {0.25f, 0.25f}, {0.999f, 0.999f}, {1, 1}, {1.7f, 1},
                        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    bar.SetValue(c.in);
    EXPECT_EQ(bar.value(), c.shown);
    EXPECT_EQ(bar.fill()->gameObject().activeSelf(), c.shown > 0);
    if (c.shown > 0) {
      EXPECT_NEAR(CanvasRect(bar.fill()->gameObject()).width, area * c.shown, 0.01f);
    }
  }
}

// An entry: a label "Text", counting how often the template was built.
int builds = 0;
void BuildEntry(engine::GameObject& e) {
  ++builds;
  MakeLabel(e, "Text", Place::Fill(), "");
}

TEST_F(WidgetsTest, TemplateListKeepsOrderReusesEntriesAndLaysOutTheShownOnes) {
  builds = 0;
  // Two per row, 100 x 50 cells, 10 apart, from the top-left of a 300 x 300 box.
  TemplateList& list = MakeList(root, "list", Place::At({0, 1}, {300, 300}, {150, -150}),
                                ListLayout::Grid({100, 50}, 2, 10), "TestEntry", &BuildEntry);
  list.Resize(3);
  ASSERT_EQ(list.entryCount(), 3u);
  std::vector<engine::GameObject*> first;
  const char* names[] = {"a", "b", "c"};
  for (size_t i = 0; i < 3; ++i) {
    first.push_back(list.entry(i));
    first[i]->SetName(names[i]);
    ASSERT_NE(first[i]->Find("Text"), nullptr) << "every copy has the template's children";
  }
  auto topLeft = [&](engine::GameObject* e) {
    Rect r = CanvasRect(*e);
    return Vec2(r.x, r.y + r.height);
  };
  EXPECT_EQ(topLeft(first[0]), Vec2(0, 1334));
  EXPECT_EQ(topLeft(first[1]), Vec2(110, 1334));
  EXPECT_EQ(topLeft(first[2]), Vec2(0, 1334 - 60));

  // Shrinking hides, growing reuses what exists before building more.
  list.Resize(1);
  EXPECT_EQ(list.entryCount(), 3u);
  EXPECT_TRUE(first[0]->activeSelf());
  EXPECT_FALSE(first[1]->activeSelf());
  EXPECT_FALSE(first[2]->activeSelf());
  list.Resize(4);
  ASSERT_EQ(list.entryCount(), 4u);
  EXPECT_EQ(builds, 4);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(list.entry(i), first[i]);
  EXPECT_EQ(list.FindEntry("c"), first[2]);

  // The last entry moved to the front is laid out first; a hidden entry leaves no gap.
  first[2]->transform().SetAsFirstSibling();
  first[0]->SetActive(false);
  list.Relayout();
  EXPECT_EQ(topLeft(first[2]), Vec2(0, 1334));
  EXPECT_EQ(topLeft(first[1]), Vec2(110, 1334));
  EXPECT_EQ(topLeft(list.entry(3)), Vec2(0, 1334 - 60));

  // A second list of the same template builds from the one registration.
  TemplateList& other = MakeList(root, "other", Place::Fill(), ListLayout::Column({100, 50}), "TestEntry", &BuildEntry);
  other.Resize(2);
  EXPECT_EQ(builds, 6);
  EXPECT_EQ(topLeft(other.entry(1)).y, 1334 - 58);  // a column: below the first, default spacing 8
}

TEST_F(WidgetsTest, PressesReachButtonsThroughTheirLabelsAndStopAtABackdrop) {
  MakeBackdrop(root);
  engine::Button& button = MakeButton(root, "ok", Place::At({0.5f, 0.5f}, {200, 80}), "好的");
  engine::Button& close = MakeRoundButton(root, "close", Place::At({1, 1}, {70, 70}, {-50, -50}), "×");
  int clicks = 0, closes = 0;
  auto a = button.onClick.Subscribe([&] { ++clicks; });
  auto b = close.onClick.Subscribe([&] { ++closes; });

  // The label covers the button's middle and takes no press itself.
  EXPECT_EQ(ui.Raycast({375, 667}), button.gameObject().GetComponent<engine::Image>());
  Click({375, 667});
  Click({700, 1284});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(closes, 1);

  // Elsewhere the backdrop takes the press: nothing behind the modal sees it.
  EXPECT_TRUE(ui.HandlePointer({1, engine::PointerPhase::Down, {40, 40}}));
  ui.HandlePointer({1, engine::PointerPhase::Up, {40, 40}});
  EXPECT_EQ(clicks, 1);
}

// A sliced sprite stretches its middle: the rows and columns there must be all alike, or a
// stretched panel smears its corners or lip across the face.
TEST_F(WidgetsTest, SlicedArtIsUniformBetweenItsBorders) {
  for (const char* name : {kRoundSprite, kPillSprite}) {
    SCOPED_TRACE(name);
    const engine::Sprite* s = ui.sprites().Get(ui.sprites().Find(name));
    ASSERT_NE(s, nullptr);
    const engine::TextureImage& tex = ui.sprites().texture();
    auto px = [&](int x, int yFromBottom) {
      const uint8_t* p = &tex.pixels[(size_t(s->y + s->height - 1 - yFromBottom) * tex.width + s->x + x) * 4];
      return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    const int l = int(s->border.x), b = int(s->border.y), r = int(s->border.z), t = int(s->border.w);
    ASSERT_LT(l + r, s->width);
    ASSERT_LT(b + t, s->height);
    for (int y = 0; y < s->height; ++y)
      for (int x = l; x < s->width - r; ++x) ASSERT_EQ(px(x, y), px(l, y)) << "column " << x << " row " << y;
    for (int x = 0; x < s->width; ++x)
      for (int y = b; y < s->height - t; ++y) ASSERT_EQ(px(x, y), px(x, b)) << "column " << x << " row " << y;
  }
}

}  // namespace
}  // namespace game::widgets
