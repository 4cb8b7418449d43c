// UI layout: rectangles, the 2D transforms of UI nodes, RectTransform and Canvas.
//
//   Rect           an axis-aligned rectangle (x, y = its min corner)
//   Affine2        a 2D affine map (scale, rotation, translation)
//   RectTransform  a UI node's place inside its parent: anchors, pivot, position, size
//   Canvas         the root of a UI tree; maps canvas units to screen pixels
//
// Canvas space: units of the reference resolution (750 x 1334 portrait), origin at the
// canvas's bottom-left corner, y up. The canvas is as tall as the reference height and as
// wide as the screen's aspect makes it; scale = screen height / reference height.
// Screen space: pixels, origin top-left, y down (the draw list and pointer events use it).
//
// A node's rect is computed from its parent's rect each time it is asked for (a walk up to
// the canvas), so it is always current; the UiSystem computes the whole tree top-down when
// it draws or routes the pointer. The GameObject's Transform adds to the layout:
// localPosition.xy is an offset in canvas units (for tweens), localScale.xy and the
// rotation about z apply around the pivot, and both carry down to the children.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Canvas;
class UiSystem;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty)
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this(other(p))
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // Identity when the map is singular (a node scaled to zero hits nothing anyway).
  Affine2 Inverse() const;
  static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
};

// Placement of a UI node inside its parent's rect (all in canvas units). Anchors are
// fractions of the parent's rect; equal anchors pin a point, different ones stretch.
// Defaults: a 100 x 100 box centred in its parent.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};         // fraction of the own rect that sits at the anchor point
  Vec2 anchoredPosition{0, 0};    // pivot offset from the anchor reference point
  Vec2 sizeDelta{100, 100};       // size minus the size of the anchor span

  void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
  // Anchors at the parent's corners, inset by `inset` on each side, pivot kept.
  void StretchToParent(float inset = 0);
  // Changes sizeDelta so that rect() has this size with the current anchors.
  void SetSize(Vec2 size);

  // The node's rect in its own space: relative to the pivot, canvas units, y up.
  Rect rect() const;
  // Own space -> canvas space (includes the Transform's offset, scale and z rotation).
  Affine2 localToCanvas() const;
  // Corners in canvas space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec2 out[4]) const;
  // Screen-pixel bounding box (origin top-left, y down) for the current screen size.
  Rect ScreenRect() const;
  bool ContainsScreenPoint(Vec2 screenPx) const;

  // The pivot in canvas space, and a setter that moves anchoredPosition to put it there.
  Vec2 CanvasPosition() const;
  void SetCanvasPosition(Vec2 canvasPoint);

  // The enclosing canvas (nearest Canvas on this object or an ancestor), or nullptr.
  Canvas* canvas() const;
};

// Root of a UI tree. Its rect is the whole screen in canvas units; child nodes lay out in
// it. Canvases draw in ascending sortingOrder (ties: the order they were enabled). A canvas
// below another canvas draws on its own, not as part of its parent's tree.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{750, 1334};
  int sortingOrder = 0;

  // Screen pixels per canvas unit (screen height / reference height).
  float scale() const;
  // Canvas size in canvas units for the current screen.
  Vec2 size() const;
  Vec2 screenSize() const;
  Vec2 ScreenToCanvas(Vec2 screenPx) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;
  // Canvas space -> screen pixels.
  Affine2 canvasToScreen() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
