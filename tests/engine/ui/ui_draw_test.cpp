// Drawing: fill amounts, sliced and aspect-kept sprites, draw order, inactive and
// transparent nodes, masks and hole images, command batching, steady-state reuse, toasts.
#include <algorithm>
#include <vector>

#include "engine/log.h"
#include "engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using UiFill = UiFixture;
using UiDraw = UiFixture;
using UiToast = UiFixture;
using UiTween = UiFixture;

// A 100 x 100 image centred on the canvas: screen square (325, 617) .. (425, 717).
TEST_F(UiFill, FilledQuadsCoverTheirFractionOnTheOriginSide) {
  using M = Image::FillMethod;
  // Centre of the 750 x 1334 screen, where one canvas unit is one pixel.
  const Vec2 c{375, 667};
  struct Case {
    M method;
    int origin;
    bool clockwise;
    float amount;
    float area;   // fraction of the square
    // Each axis is checked on its own. Screen y runs down, so {-1, 1} means left of and below the
    // centre.
    Vec2 side;    // sign of centroid - centre on screen (0: on the centre line)
  } cases[] = {
      {M::Horizontal, 0, true, 0.3f, 0.3f, {-1, 0}},
      {M::Horizontal, 1, true, 0.3f, 0.3f, {1, 0}},
      {M::Vertical, 0, true, 0.25f, 0.25f, {0, 1}},  // bottom is +y on screen
      {M::Vertical, 1, true, 0.25f, 0.25f, {0, -1}},
      // Radial from the bottom: clockwise on screen heads left first.
      {M::Radial360, 0, true, 0.125f, 0.125f, {-1, 1}},
      {M::Radial360, 0, false, 0.125f, 0.125f, {1, 1}},
      {M::Radial360, 0, true, 0.25f, 0.25f, {-1, 1}},
      {M::Radial360, 2, true, 0.5f, 0.5f, {1, 0}},  // from the top, clockwise: right half
      {M::Radial360, 3, true, 0.5f, 0.5f, {0, -1}},  // from the left, clockwise: top half
      {M::Radial360, 1, true, 0.75f, 0.75f, {-1, 1}},
      {M::Radial360, 0, true, 0.375f, 0.375f, {-1, 1}},
      {M::Horizontal, 0, true, 0.f, 0.f, {0, 0}},
      {M::Radial360, 0, true, 1.f, 1.f, {0, 0}},
  };
  auto& rt = Node("bar", {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto& img = Graphic(rt);
  img.type = Image::Type::Filled;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(k.method) << " origin " << k.origin << " amount " << k.amount
                                    << " cw " << k.clockwise);
    img.fillMethod = k.method;
    img.fillOrigin = k.origin;
    img.fillClockwise = k.clockwise;
    img.SetFillAmount(k.amount);
    const UiDrawList& list = ui.BuildDrawList();
    // The square covers 10000 pixels, so an amount of 0.3 must give 3000, within one pixel.
    EXPECT_NEAR(ListArea(list), k.area * 10000, 1);
    // An empty fill must emit no triangles at all. It also has no centroid: ListCentroid would
    // return (0, 0), which says nothing about a side, so the remaining checks are skipped.
    if (k.area == 0) {
      EXPECT_TRUE(list.indices.empty());
      continue;
    }
    // The 5-pixel threshold below fits the tightest case, the 0.75 radial: the missing top-right
    // quarter is centred at (25, -25), which moves the centroid of the rest to about (-8.3, 8.3).
    Vec2 d = ListCentroid(list) - c;
    for (int a = 0; a < 2; ++a) {
      if (k.side[a] == 0)
        EXPECT_NEAR(d[a], 0, 0.5f) << "axis " << a;
      else
        EXPECT_GT(d[a] * k.side[a], 5) << "axis " << a;
    }
    for (const UiVertex& v : list.vertices) {  // never outside the image
      EXPECT_GE(v.x, 325 - 1e-3f);
      EXPECT_LE(v.x, 425 + 1e-3f);
      EXPECT_GE(v.y, 617 - 1e-3f);
      EXPECT_LE(v.y, 717 + 1e-3f);
    }
  }
}

TEST_F(UiFill, HorizontalFillCropsTheSpriteInsteadOfSquashingIt) {
  std::vector<uint8_t> px(64 * 32 * 4, 255);
  ui.sprites().Add("bar", 64, 32, px.data());
  const Sprite& s = *ui.sprites().Get(ui.sprites().Find("bar"));
  auto& rt = Node("bar", {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto& img = Graphic(rt);
  img.SetSprite("bar");
  img.type = Image::Type::Filled;
  img.SetFillAmount(0.5f);
  const UiDrawList& list = ui.BuildDrawList();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].texture, UiTexture::Sprites);
  float uMax = 0;
  for (auto& v : list.vertices) uMax = std::max(uMax, v.u);
  // Half the width must show the left half of the sprite, so u stops midway between uvMin.x and
  // uvMax.x. A squashed sprite would reach uvMax.x.
  EXPECT_NEAR(uMax, s.uvMin.x + (s.uvMax.x - s.uvMin.x) * 0.5f, 1e-5f);
}

TEST_F(UiFill, SlicedKeepsCornersAndPreserveAspectFits) {
  std::vector<uint8_t> px(32 * 32 * 4, 255);
  ui.sprites().Add("panel", 32, 32, px.data(), {8, 8, 8, 8});
  auto& rt = Node("panel", {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto& img = Graphic(rt);
  img.SetSprite("panel");
  img.type = Image::Type::Sliced;
  const UiDrawList& list = ui.BuildDrawList();
  // Slicing gives a 3 x 3 grid of patches, each with two triangles of three indices: 54 in all.
  // Together they still cover the full 200 x 100 rect.
  EXPECT_EQ(list.indices.size(), 9u * 6);
  EXPECT_NEAR(ListArea(list), 200 * 100, 1);
  // The first patch is the bottom-left corner: exactly the border's 8 x 8.
  EXPECT_NEAR(CommandArea(list, {UiTexture::Sprites, UiStencil::None, 0, 0, 6}), 64, 1e-2f);

  std::vector<uint8_t> wide(64 * 32 * 4, 255);
  ui.sprites().Add("wide", 64, 32, wide.data());
  img.type = Image::Type::Simple;
  img.SetSprite("wide");
  rt.sizeDelta = {100, 100};
  img.preserveAspect = true;
  const UiDrawList& fit = ui.BuildDrawList();
  // A 64 x 32 sprite is 2:1, so in a 100 x 100 rect the width is the limit and the quad shrinks to
  // 100 x 50.
  EXPECT_NEAR(ListArea(fit), 100 * 50, 1);
  img.SetNativeSize();
  EXPECT_EQ(rt.sizeDelta, Vec2(64, 32));
}

TEST_F(UiDraw, SiblingOrderIsDrawOrderAndHiddenNodesDrawNothing) {
  auto& a = Node("a", {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto& b = Node("b", {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto& hidden = Node("hidden", {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto& clear = Node("clear", {0.5f, 0.5f}, {0, 0}, {10, 10});
  Graphic(a, Color::RGB(0xff0000));
  Graphic(b, Color::RGB(0x0000ff));
  Graphic(hidden, Color::RGB(0x00ff00));
  Graphic(clear, {1, 1, 1, 0});
  hidden.gameObject().SetActive(false);
  const UiDrawList& list = ui.BuildDrawList();
  // Only a and b draw, with four vertices each. The inactive node and the one with zero alpha add
  // none, so vertex 4 is the first of b's quad.
  ASSERT_EQ(list.vertices.size(), 8u);
  // Colours are packed with red in the top byte and alpha in the lowest, so opaque red reads
  // 0xff0000ff.
  EXPECT_EQ(list.vertices[0].rgba, 0xff0000ffu);
  EXPECT_EQ(list.vertices[4].rgba, 0x0000ffffu);
  EXPECT_EQ(list.commands.size(), 1u);  // same state: one batch

  b.transform().SetAsFirstSibling();
  EXPECT_EQ(ui.BuildDrawList().vertices[0].rgba, 0x0000ffffu);
}

TEST_F(UiDraw, CanvasesDrawBySortingOrder) {
  GameObject& top = world.CreateObject("Top");
  top.AddComponent<Canvas>().sortingOrder = 5;
  // The nodes are created in the reverse of the expected draw order, so the result has to come
  // from sortingOrder: "under" sits on the fixture's canvas and draws first.
  Graphic(Node("over", {0.5f, 0.5f}, {0, 0}, {10, 10}, &top), Color::RGB(0x00ff00));
  Graphic(Node("under", {0.5f, 0.5f}, {0, 0}, {10, 10}), Color::RGB(0xff0000));
  const UiDrawList& list = ui.BuildDrawList();
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_EQ(list.vertices[0].rgba, 0xff0000ffu);
  EXPECT_EQ(list.vertices[4].rgba, 0x00ff00ffu);
}

TEST_F(UiDraw, MaskWrapsChildrenInStencilCommandsAndHoleImageDrawsOutside) {
  auto& maskRt = Node("mask", {0.5f, 0.5f}, {0, 0}, {50, 50});
  Graphic(maskRt);
  auto& mask = maskRt.gameObject().AddComponent<Mask>();
  mask.showMaskGraphic = false;
  auto& inner = Node("inner", {0.5f, 0.5f}, {0, 0}, {100, 100}, &maskRt.gameObject());
  Graphic(inner, Color::RGB(0x123456));
  auto& hole = Node("hole", {0.5f, 0.5f}, {0, 0}, {400, 400}, &maskRt.gameObject());
  Graphic<HoleImage>(hole, {0, 0, 0, 0.7f});
  // A sibling that follows the mask, there to show that drawing returns to no stencil after the
  // pop.
  Graphic(Node("after", {0, 0}, {0, 0}, {5, 5}));

  const UiDrawList& list = ui.BuildDrawList();
  // In order: push the mask shape, inner, hole, pop, after. Each step changes the stencil state,
  // so no two of them can share a batch.
  ASSERT_EQ(list.commands.size(), 5u);
  const UiDrawCmd& push = list.commands[0];
  EXPECT_EQ(push.stencil, UiStencil::PushMask);
  EXPECT_EQ(push.stencilRef, 1);
  EXPECT_NEAR(CommandArea(list, push), 2500, 1);
  EXPECT_EQ(list.vertices[list.indices[push.firstIndex]].rgba & 0xff, 0u);  // hidden shape
  EXPECT_EQ(list.commands[1].stencil, UiStencil::InsideMask);
  EXPECT_EQ(list.commands[1].stencilRef, 1);
  // The child keeps its full 100 x 100 geometry although the mask is 50 x 50: clipping is left to
  // the stencil test, not done by cutting triangles.
  EXPECT_NEAR(CommandArea(list, list.commands[1]), 10000, 1);
  EXPECT_EQ(list.commands[2].stencil, UiStencil::OutsideMask);
  EXPECT_EQ(list.commands[2].stencilRef, 1);
  const UiDrawCmd& pop = list.commands[3];
  EXPECT_EQ(pop.stencil, UiStencil::PopMask);
  EXPECT_EQ(pop.firstIndex, push.firstIndex);  // erases with the same triangles
  EXPECT_EQ(pop.indexCount, push.indexCount);
  EXPECT_EQ(list.commands[4].stencil, UiStencil::None);

  // Shown, the mask's graphic is the push itself (drawn once, in its colour).
  mask.showMaskGraphic = true;
  const UiDrawList& shown = ui.BuildDrawList();
  ASSERT_EQ(shown.commands.size(), 5u);
  EXPECT_EQ(shown.vertices[shown.indices[shown.commands[0].firstIndex]].rgba, 0xffffffffu);
  // The area is still that of inner alone. A second copy of the mask's quad among the children
  // would add 2500.
  EXPECT_NEAR(CommandArea(shown, shown.commands[1]), 10000, 1);

  // Nested masks count up.
  auto& inner2 = Node("mask2", {0.5f, 0.5f}, {0, 0}, {20, 20}, &maskRt.gameObject());
  // This mask has no graphic of its own, yet it still counts as a level for its children.
  inner2.gameObject().AddComponent<Mask>();
  Graphic(Node("deep", {0.5f, 0.5f}, {0, 0}, {5, 5}, &inner2.gameObject()));
  const UiDrawList& nested = ui.BuildDrawList();
  int deepest = 0;
  // Only InsideMask commands are considered, so the 2 must come from drawn content, here "deep",
  // and not from a push.
  for (auto& cmd : nested.commands)
    if (cmd.stencil == UiStencil::InsideMask) deepest = std::max(deepest, int(cmd.stencilRef));
  EXPECT_EQ(deepest, 2);
}

TEST_F(UiDraw, MissingSpriteLogsOnceAndDrawsAPlainQuad) {
  LogCapture log;
  auto& img = Graphic(Node("icon", {0.5f, 0.5f}, {0, 0}, {10, 10}));
  img.SetSprite("nope");
  // The first of two builds: the warning must appear once over both, not once per frame.
  ui.BuildDrawList();
  const UiDrawList& list = ui.BuildDrawList();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].texture, UiTexture::White);
  int warnings = 0;
  for (auto& l : log.lines()) warnings += l.text.find("'nope'") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  // The log must also name the node, so that the missing sprite can be traced to the object using
  // it.
  EXPECT_TRUE(log.Contains("icon"));
}

TEST_F(UiDraw, SteadyFramesReuseTheListStorage) {
  for (int i = 0; i < 20; ++i) Graphic(Node("n", {0.5f, 0.5f}, {float(i), 0}, {10, 10}));
  const UiDrawList& list = ui.BuildDrawList();
  // The vector's data pointer changes if it reallocates, so equal pointers after the second build
  // show that the same buffers were refilled.
  const UiVertex* v = list.vertices.data();
  const uint32_t* idx = list.indices.data();
  ui.BuildDrawList();
  EXPECT_EQ(list.vertices.data(), v);
  EXPECT_EQ(list.indices.data(), idx);
}

TEST_F(UiToast, ShowsThenFadesAndStaysInTheRecentList) {
  ui.toasts().Show("请连接网络！");
  ASSERT_EQ(ui.toasts().Recent().size(), 1u);
  EXPECT_EQ(ui.toasts().Recent().back().text, "请连接网络！");
  // Show records the toast at once, but the label is looked up only after a frame has run.
  Frames(1);
  GameObject* label = world.Find("ToastCanvas/Toast/Label");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->activeInHierarchy());
  EXPECT_EQ(label->GetComponent<Text>()->text(), "请连接网络！");
  ASSERT_NE(ui.toasts().Current(), nullptr);
  // With the earlier frame this makes 127 frames, about 2.12 seconds, where alpha must be strictly
  // between 0 and 1. The 30 frames after that take it to about 2.6 seconds, when the toast is
  // gone.
  Frames(60 * 2 + 6);  // inside the fade
  float a = label->GetComponent<Text>()->color().a;
  EXPECT_GT(a, 0);
  EXPECT_LT(a, 1);
  Frames(30);
  EXPECT_FALSE(label->activeInHierarchy());
  EXPECT_EQ(ui.toasts().Current(), nullptr);
  ui.toasts().Show("again");
  Frames(1);
  // The same label pointer is used again, so a finished toast must deactivate its objects and not
  // destroy them.
  EXPECT_TRUE(label->activeInHierarchy());
  EXPECT_EQ(ui.toasts().Recent().size(), 2u);
}

TEST_F(UiTween, HelpersReachTheirTargetsAndDieWithTheirTarget) {
  auto& img = Graphic(Node("bar", {0.5f, 0.5f}, {0, 0}, {10, 10}), {1, 0.5f, 0.25f, 1});
  img.type = Image::Type::Filled;
  FadeGraphic(world, img, 0, 0.5f);
  FillTo(world, img, 0.25f, 0.5f);
  auto& rt = Node("panel", {0.5f, 0.5f}, {10, 20}, {10, 10});
  MoveAnchored(world, rt, {110, -20}, 0.5f);
  // 40 frames are about 0.67 seconds, past the 0.5 of all three tweens, so the end values are what
  // gets checked.
  Frames(40);
  EXPECT_NEAR(img.color().a, 0, 1e-4f);
  EXPECT_EQ(img.color().g, 0.5f);  // a fade leaves the colour alone
  EXPECT_NEAR(img.fillAmount, 0.25f, 1e-4f);
  EXPECT_NEAR(rt.anchoredPosition.x, 110, 1e-3f);
  EXPECT_NEAR(rt.anchoredPosition.y, -20, 1e-3f);

  auto& doomed = Graphic(Node("doomed", {0.5f, 0.5f}, {0, 0}, {10, 10}));
  TweenRef t = ColorGraphic(world, doomed, Color::RGB(0xff0000), 1);
  // The tween lasts one second and only 7 frames, about 0.12 seconds, run in total. It cannot have
  // finished by itself, so it ends because its target was destroyed.
  Frames(5);
  EXPECT_TRUE(t.IsActive());
  world.Destroy(doomed.gameObject());
  Frames(2);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace engine::test
