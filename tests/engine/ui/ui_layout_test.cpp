// Layout: anchors (point and stretch), pivot, screen scaling, the Transform's scale and
// offset, and the canvas-position helpers.
#include "engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using UiLayout = UiFixture;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(UiLayout, AnchorsAndPivotPlaceTheRectOnScreen) {
  // At 750 x 1334 one canvas unit is one pixel; screen y runs down.
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Rect screen;
  } cases[] = {
      // centred point anchor
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {325, 642, 100, 50}},
      // top-left corner, pivot top-left, pushed right and down
      {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 30, 100, 50}},
      // bottom-right, pivot bottom-right
      {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {80, 40}, {660, 1284, 80, 40}},
      // pivot moves the rect around the same anchor point
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {375, 617, 100, 50}},
      // full stretch with a 20-unit inset
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 710, 1294}},
      // horizontal stretch, pinned to the top, 120 tall
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 0, 750, 120}},
  };
  for (const Case& c : cases) {
    auto& rt = Node("n", {0, 0}, {0, 0}, {0, 0});
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.pos;
    rt.sizeDelta = c.sizeDelta;
    SCOPED_TRACE(testing::Message() << "case with screen x " << c.screen.x << " y " << c.screen.y);
    Rect r = rt.ScreenRect();
    ExpectRect(r, c.screen.x, c.screen.y, c.screen.width, c.screen.height);
  }
}

TEST_F(UiLayout, ChildrenLayOutInTheirParentsRect) {
  auto& panel = Node("panel", {0.5f, 0.5f}, {0, 100}, {400, 200});
  auto& child = Node("child", {0, 0}, {0, 0}, {0, 0}, &panel.gameObject());
  child.StretchToParent(10);
  ExpectRect(child.ScreenRect(), 185, 477, 380, 180);
  auto& corner = Node("corner", {1, 1}, {0, 0}, {40, 40}, &panel.gameObject());
  corner.pivot = {1, 1};
  ExpectRect(corner.ScreenRect(), 535, 467, 40, 40);
  // SetSize works with stretched anchors too.
  child.SetSize({100, 50});
  EXPECT_NEAR(child.rect().width, 100, 1e-3f);
  EXPECT_NEAR(child.rect().height, 50, 1e-3f);
}

TEST_F(UiLayout, CanvasScalesWithScreenHeight) {
  auto& rt = Node("n", {1, 1}, {-10, -10}, {100, 50});
  rt.pivot = {1, 1};
  ui.SetScreenSize(1500, 2668);  // twice the reference
  EXPECT_FLOAT_EQ(canvas.scale(), 2);
  ExpectRect(rt.ScreenRect(), 1280, 20, 200, 100);

  // A wide screen: height decides the scale; the canvas is wider in canvas units and
  // right-anchored nodes follow the right edge.
  ui.SetScreenSize(2000, 667);
  EXPECT_FLOAT_EQ(canvas.scale(), 0.5f);
  EXPECT_NEAR(canvas.size().x, 4000, 1e-2f);
  Rect r = rt.ScreenRect();
  EXPECT_NEAR(r.x + r.width, 2000 - 5, 1e-2f);
  EXPECT_NEAR(r.width, 50, 1e-3f);
}

TEST_F(UiLayout, TransformScaleAppliesAroundThePivotAndCarriesToChildren) {
  auto& rt = Node("btn", {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto& label = Node("label", {0, 0}, {0, 0}, {0, 0}, &rt.gameObject());
  label.StretchToParent();
  rt.transform().SetLocalScale({0.5f, 0.5f, 1});
  // Pivot (centre) stays put; the rect halves around it, and so does the child's.
  ExpectRect(rt.ScreenRect(), 325, 642, 100, 50);
  ExpectRect(label.ScreenRect(), 325, 642, 100, 50);
  rt.pivot = {0, 1};  // now the top-left corner is the fixed point
  ExpectRect(rt.ScreenRect(), 375, 667, 100, 50);
  // localPosition is an offset in canvas units (y up).
  rt.transform().SetLocalPosition({10, 20, 0});
  ExpectRect(rt.ScreenRect(), 385, 647, 100, 50);
}

TEST_F(UiLayout, CanvasPositionRoundTripsThroughTransformedParents) {
  auto& parent = Node("p", {0.2f, 0.3f}, {15, -40}, {300, 300});
  parent.transform().SetLocalScale({2, 2, 1});
  parent.transform().SetLocalEulerAngles({0, 0, 30});
  auto& child = Node("c", {1, 0}, {0, 0}, {10, 10}, &parent.gameObject());
  child.transform().SetLocalPosition({3, 4, 0});
  child.SetCanvasPosition({500, 900});
  Vec2 p = child.CanvasPosition();
  EXPECT_NEAR(p.x, 500, 1e-2f);
  EXPECT_NEAR(p.y, 900, 1e-2f);
  EXPECT_TRUE(child.ContainsScreenPoint(canvas.CanvasToScreen({500, 900})));
  EXPECT_FALSE(child.ContainsScreenPoint(canvas.CanvasToScreen({500, 960})));
}

}  // namespace
}  // namespace engine::test
