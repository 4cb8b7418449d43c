// Layout: Affine2, the frame computation, RectTransform and Canvas.
//
//   frames         CanvasFrame, ChildFrame, ComputeFrame
//   RectTransform  rect, corners, screen rect, canvas position, SetSize
//   Canvas         scale, size, screen mapping, registration with the UiSystem
#include <algorithm>
#include <cmath>

#include "engine/ui_system.h"
#include "ui/ui_layout.h"

namespace engine {

// Turns anchors, pivots and Transform offsets into frames: a rect measured from the node's pivot
// plus an affine map into canvas space. Nothing is cached here: ComputeFrame climbs to the nearest
// Canvas, or to a default 750x1334 area, and applies ChildFrame on the way back down. Size,
// corners, hit tests and canvas position are all read from that result, so a changed anchor field
// shows in the next query. Canvas space has y up and screen pixels have y down; Canvas supplies
// the flip and the scale between them.
Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  // A node scaled to 0 has no inverse; the default Affine2 is returned rather than dividing by
  // zero.
  if (std::fabs(det) < 1e-12f) return {};
  float id = 1.f / det;
  Affine2 r;
  r.a = d * id;
  r.b = -b * id;
  r.c = -c * id;
  r.d = a * id;
  // Needs the inverted linear part computed above. With scale 2 and tx 10, r.a is 0.5 and r.tx is
  // -5, so 10 maps back to 0.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

// --- frames ------------------------------------------------------------------

UiFrame CanvasFrame(const Canvas& canvas) {
  Vec2 s = canvas.size();
  return {Affine2{}, Rect{0, 0, s.x, s.y}};
}

UiFrame DefaultCanvasFrame() { return {Affine2{}, Rect{0, 0, 750, 1334}}; }

namespace {

// Where a node's pivot sits in its parent's space, before the Transform's offset.
Vec2 AnchorPoint(const Rect& parent, const RectTransform& rt, Vec2* size) {
  Vec2 aMin = parent.min() + rt.anchorMin * parent.size();
  Vec2 aMax = parent.min() + rt.anchorMax * parent.size();
  *size = (aMax - aMin) + rt.sizeDelta;
  // The pivot picks a point between the two anchors, so it has no effect here when they coincide:
  // both at 0.5 in a 750 wide parent starting at 0, with position 10, give x = 385.
  return aMin + (aMax - aMin) * rt.pivot + rt.anchoredPosition;
}

// Rotation about z and scale of the Transform, as the 2D linear part of the node's map.
Affine2 RotateScale(const Transform& t) {
  const Vec3& s = t.localScale();
  const Quat& q = t.localRotation();
  if (q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0) return {s.x, 0, 0, s.y, 0, 0};
  Vec3 ax = q * Vec3(1, 0, 0);
  Vec3 ay = q * Vec3(0, 1, 0);
  // The rotated axes become the columns, each scaled by its own factor, and their z is dropped. A
  // quarter turn about z at scale 1 gives {0, 1, -1, 0}.
  return {ax.x * s.x, ax.y * s.x, ay.x * s.y, ay.y * s.y, 0, 0};
}

}  // namespace

UiFrame ChildFrame(const UiFrame& parent, const GameObject& obj) {
  const RectTransform* rt = obj.GetComponent<RectTransform>();
  // Such an object's own offset, rotation and scale are ignored too, so its children lay out as if
  // it were not there.
  if (!rt) return parent;
  Vec2 size;
  Vec2 p = AnchorPoint(parent.rect, *rt, &size);
  const Vec3& off = obj.transform().localPosition();
  Affine2 local = RotateScale(obj.transform());
  local.tx = p.x + off.x;
  local.ty = p.y + off.y;
  // The local origin is the pivot: a 200x100 node with pivot 0.5 gets the rect {-100, -50, 200,
  // 100}. The node's own map applies first, then the parent's.
  return {parent.toCanvas * local, Rect{-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x, size.y}};
}

UiFrame ComputeFrame(const GameObject& obj, Canvas** canvasOut) {
  // An object with its own Canvas is a root even when nested, so nothing above it affects the
  // frame.
  if (Canvas* c = obj.GetComponent<Canvas>()) {
    if (canvasOut) *canvasOut = c;
    return CanvasFrame(*c);
  }
  Transform* parent = obj.transform().parent();
  if (!parent) {
    if (canvasOut) *canvasOut = nullptr;
    return ChildFrame(DefaultCanvasFrame(), obj);
  }
  return ChildFrame(ComputeFrame(parent->gameObject(), canvasOut), obj);
}

// --- RectTransform -------------------------------------------------------------

void RectTransform::StretchToParent(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // With inset 18, a 640x100 parent leaves 604x64.
  sizeDelta = {-2 * inset, -2 * inset};
  // The pivot sits at its fraction of the parent; shift it so both insets come out equal.
  anchoredPosition = inset * (Vec2(1, 1) - 2.f * pivot);
}

void RectTransform::SetSize(Vec2 size) {
  Rect current = rect();
  // Only the difference is added because the anchors may already contribute size. Stretched over
  // 640 with sizeDelta -36 the width is 604; asking for 500 makes sizeDelta -140.
  sizeDelta += size - current.size();
}

Rect RectTransform::rect() const { return ComputeFrame(gameObject()).rect; }

Affine2 RectTransform::localToCanvas() const { return ComputeFrame(gameObject()).toCanvas; }

// Corners are in canvas space, not pixels, and run from the rect's min corner through max y, the
// opposite corner and max x.
void RectTransform::GetWorldCorners(Vec2 out[4]) const {
  UiFrame f = ComputeFrame(gameObject());
  const Rect& r = f.rect;
  out[0] = f.toCanvas.Apply({r.x, r.y});
  out[1] = f.toCanvas.Apply({r.x, r.y + r.height});
  out[2] = f.toCanvas.Apply({r.x + r.width, r.y + r.height});
  out[3] = f.toCanvas.Apply({r.x + r.width, r.y});
}

Rect RectTransform::ScreenRect() const {
  Vec2 c[4];
  GetWorldCorners(c);
  Canvas* cv = canvas();
  Affine2 toScreen = cv ? cv->canvasToScreen() : Affine2{1, 0, 0, -1, 0, 1334};
  // Starts inverted so the first corner sets both bounds. For a rotated node the result is the
  // enclosing box, larger than the node itself.
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (Vec2 p : c) {
    Vec2 s = toScreen.Apply(p);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPx) const {
  Canvas* cv = nullptr;
  UiFrame f = ComputeFrame(gameObject(), &cv);
  Vec2 cp = cv ? cv->ScreenToCanvas(screenPx) : Vec2(screenPx.x, 1334 - screenPx.y);
  // Testing in the node's own space keeps rotated rects exact, unlike a test against ScreenRect.
  return f.rect.Contains(f.toCanvas.Inverse().Apply(cp));
}

Vec2 RectTransform::CanvasPosition() const { return localToCanvas().Apply({0, 0}); }

void RectTransform::SetCanvasPosition(Vec2 canvasPoint) {
  Transform* parent = transform().parent();
  UiFrame pf = parent ? ComputeFrame(parent->gameObject()) : DefaultCanvasFrame();
  Vec2 inParent = pf.toCanvas.Inverse().Apply(canvasPoint);
  Vec2 size;
  Vec2 now = AnchorPoint(pf.rect, *this, &size);
  const Vec3& off = transform().localPosition();
  // Moves the pivot by the gap measured in the parent's space, leaving the anchors and the
  // Transform's offset as they are.
  anchoredPosition += inParent - (now + Vec2(off.x, off.y));
}

Canvas* RectTransform::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

// --- Canvas --------------------------------------------------------------------

Vec2 Canvas::screenSize() const {
  if (UiSystem* ui = world().GetSystem<UiSystem>()) return ui->screenSize();
  return referenceResolution;
}

float Canvas::scale() const {
  // Height alone sets the scale: 2668 pixels over a reference of 1334 gives 2.
  float refH = referenceResolution.y > 0 ? referenceResolution.y : 1334.f;
  return screenSize().y / refH;
}

Vec2 Canvas::size() const {
  float k = scale();
  // The height comes out as the reference height while the width follows the screen's shape:
  // 2000x2668 at scale 2 is 1000x1334.
  return k > 0 ? screenSize() / k : referenceResolution;
}

Affine2 Canvas::canvasToScreen() const {
  float k = scale();
  return {k, 0, 0, -k, 0, screenSize().y};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPx) const { return canvasToScreen().Inverse().Apply(screenPx); }

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) const { return canvasToScreen().Apply(canvasPoint); }

void Canvas::OnEnable() {
  // Without a UiSystem nothing is registered; its constructor later collects the canvases that are
  // already enabled.
  if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

}  // namespace engine
