// UiSystem: canvas registry, draw-list building, raycasts, pointer routing, toasts, and
// the UI tween helpers.
//
//   canvases   registration and sorting
//   drawing    BuildDrawList, DrawNode/DrawContents (masks and hole images)
//   raycast    Raycast, RaycastNode
//   pointer    HandlePointer
//   toasts     Toasts, the toast view
//   tweens     FadeGraphic, ColorGraphic, FillTo, MoveAnchored
#include "engine/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "ui/ui_layout.h"

namespace engine {

UiSystem::UiSystem(World& world) : world_(world) {
  emptyGlyphs_.width = emptyGlyphs_.height = 1;
  emptyGlyphs_.channels = 1;
  emptyGlyphs_.pixels.assign(1, 0);
  toasts_.time_ = &world.time();
  // Canvases enabled before the system existed (a one-off walk of the scene).
  std::vector<Canvas*> found;
  for (GameObject* root : world.roots()) root->GetComponentsInChildren<Canvas>(found);
  for (Canvas* c : found)
    if (c->isActiveAndEnabled()) AddCanvas(*c);
}

UiSystem::~UiSystem() = default;

void UiSystem::SetScreenSize(int widthPx, int heightPx) {
  screen_ = {float(std::max(1, widthPx)), float(std::max(1, heightPx))};
}

const TextureImage& UiSystem::glyphAtlas() const { return shaper_ ? shaper_->atlas() : emptyGlyphs_; }

// --- canvases --------------------------------------------------------------------

void UiSystem::AddCanvas(Canvas& c) {
  for (auto& w : canvases_)
    if (w.Get() == &c) return;
  canvases_.push_back(WeakRef<Canvas>(c));
}

void UiSystem::RemoveCanvas(Canvas& c) {
  std::erase_if(canvases_, [&](const WeakRef<Canvas>& w) { return w.Get() == &c || !w; });
}

void UiSystem::SortCanvases() {
  std::erase_if(canvases_, [](const WeakRef<Canvas>& w) { return !w; });
  sorted_.clear();
  for (auto& w : canvases_) {
    Canvas* c = w.Get();
    // A canvas inside another one is skipped by its parent's walk and drawn from here.
    if (c->isActiveAndEnabled()) sorted_.push_back(c);
  }
  // Insertion sort: stable, and allocation-free for the handful of canvases there are.
  for (size_t i = 1; i < sorted_.size(); ++i) {
    Canvas* c = sorted_[i];
    size_t j = i;
    for (; j > 0 && sorted_[j - 1]->sortingOrder > c->sortingOrder; --j) sorted_[j] = sorted_[j - 1];
    sorted_[j] = c;
  }
}

// --- drawing ---------------------------------------------------------------------

const UiDrawList& UiSystem::BuildDrawList() {
  SortCanvases();
  UiContext ctx;
  ctx.sprites = &sprites_;
  ctx.shaper = shaper_.get();
  for (int pass = 0; pass < 2; ++pass) {
    list_.Clear();
    const uint32_t gen = shaper_ ? shaper_->atlasGeneration() : 0;
    for (Canvas* c : sorted_) {
      ctx.canvasScale = c->scale();
      canvasToScreen_ = c->canvasToScreen();
      DrawContents(c->gameObject(), CanvasFrame(*c), ctx, 0);
    }
    // A label that overflowed the glyph atlas cleared it: labels drawn before it hold
    // stale uvs, so the list is built once more against the new atlas.
    if (!shaper_ || shaper_->atlasGeneration() == gen) break;
  }
  return list_;
}

void UiSystem::DrawNode(GameObject& obj, const UiFrame& parent, const UiContext& ctx, int depth) {
  if (!obj.activeSelf() || obj.GetComponent<Canvas>()) return;
  DrawContents(obj, ChildFrame(parent, obj), ctx, depth);
}

void UiSystem::DrawContents(GameObject& obj, const UiFrame& frame, const UiContext& ctx, int depth) {
  const Affine2 toScreen = canvasToScreen_ * frame.toCanvas;
  Mask* mask = nullptr;
  Graphic* first = nullptr;
  for (auto& c : obj.components()) {
    if (!c->enabled()) continue;
    if (!mask) mask = dynamic_cast<Mask*>(c.get());
    if (!first) first = dynamic_cast<Graphic*>(c.get());
  }
  if (mask && depth >= 255) {
    LogWarning("UI: masks nested deeper than 255 at '" + obj.name() + "'; this one is ignored");
    mask = nullptr;
  }

  size_t pushBegin = 0, pushEnd = 0;
  if (mask) {
    // The renderer draws a push's colour while it writes the stencil, so the mask's graphic
    // is drawn here once; hidden, its vertices go transparent (the renderer's shape test
    // reads texture alpha only, so it still masks).
    pushBegin = list_.commands.size();
    const size_t v0 = list_.vertices.size();
    UiMesh shape(list_, toScreen, UiStencil::PushMask, uint8_t(depth + 1));
    if (first)
      first->Populate(shape, frame.rect, ctx);
    else
      shape.AddQuad(frame.rect.min(), frame.rect.max(), {0, 0}, {1, 1}, 0);
    if (!mask->showMaskGraphic)
      for (size_t v = v0; v < list_.vertices.size(); ++v) list_.vertices[v].rgba &= 0xffffff00u;
    pushEnd = list_.commands.size();
    ++depth;
  }
  for (auto& c : obj.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled() || g->color().a <= 0 || (mask && g == first)) continue;
    UiStencil st = UiStencil::None;
    if (depth > 0) st = (!mask && dynamic_cast<HoleImage*>(g)) ? UiStencil::OutsideMask : UiStencil::InsideMask;
    UiMesh mesh(list_, toScreen, st, uint8_t(depth));
    g->Populate(mesh, frame.rect, ctx);
  }
  const auto& children = obj.transform().children();
  for (size_t i = 0; i < children.size(); ++i) DrawNode(children[i]->gameObject(), frame, ctx, depth);
  if (mask) {
    // Erase the shape with the very triangles that wrote it.
    for (size_t i = pushBegin; i < pushEnd; ++i) {
      UiDrawCmd cmd = list_.commands[i];
      cmd.stencil = UiStencil::PopMask;
      list_.commands.push_back(cmd);
    }
  }
}

// --- raycast ---------------------------------------------------------------------

Graphic* UiSystem::Raycast(Vec2 screenPx) {
  SortCanvases();
  for (size_t i = sorted_.size(); i-- > 0;) {
    Canvas* c = sorted_[i];
    hit_ = nullptr;
    RaycastNode(c->gameObject(), CanvasFrame(*c), c->ScreenToCanvas(screenPx), true, false, 0);
    if (hit_) return hit_;
  }
  return nullptr;
}

// clipOk: the point is inside every enclosing mask. inMask: inside the innermost one.
void UiSystem::RaycastNode(GameObject& obj, const UiFrame& frame, Vec2 cp, bool clipOk, bool inMask, int depth) {
  const bool inside = frame.rect.Contains(frame.toCanvas.Inverse().Apply(cp));
  bool hasMask = false;
  for (auto& c : obj.components())
    if (c->enabled() && dynamic_cast<Mask*>(c.get())) hasMask = true;
  for (auto& c : obj.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled() || !g->raycastTarget || !inside) continue;
    // A hole image lets presses through its cut-out, as it draws nothing there.
    bool hit = (!hasMask && depth > 0 && dynamic_cast<HoleImage*>(g)) ? !inMask : clipOk;
    if (hit) hit_ = g;  // later in draw order is on top
  }
  if (hasMask) {
    clipOk = clipOk && inside;
    inMask = inside;
    ++depth;
  }
  for (Transform* child : obj.transform().children()) {
    GameObject& go = child->gameObject();
    if (!go.activeSelf() || go.GetComponent<Canvas>()) continue;
    RaycastNode(go, ChildFrame(frame, go), cp, clipOk, inMask, depth);
  }
}

PointerHandler* UiSystem::HandlerOf(Graphic* g) const {
  if (!g) return nullptr;
  for (Transform* t = &g->transform(); t; t = t->parent()) {
    GameObject& go = t->gameObject();
    for (auto& c : go.components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->isActiveAndEnabled()) return h;
    if (go.GetComponent<Canvas>()) break;
  }
  return nullptr;
}

// --- pointer ---------------------------------------------------------------------

UiSystem::PointerSlot* UiSystem::Slot(int id) {
  for (auto& s : pointers_)
    if (s.id == id) return &s;
  return nullptr;
}

bool UiSystem::HoldsPointer(int id) const {
  for (auto& s : pointers_)
    if (s.id == id) return true;
  return false;
}

bool UiSystem::HandlePointer(const PointerEvent& e) {
  PointerSlot* slot = Slot(e.id);
  switch (e.phase) {
    case PointerPhase::Down: {
      if (slot) {  // a press without its release: let the old one go first
        PointerEvent cancel = e;
        cancel.phase = PointerPhase::Cancel;
        HandlePointer(cancel);
      }
      Graphic* g = Raycast(e.position);
      if (!g) return false;
      PointerHandler* h = HandlerOf(g);
      slot = Slot(-1);
      if (slot) {
        slot->id = e.id;
        slot->handler = WeakRef<PointerHandler>(h);
      }
      if (h) h->OnPointerDown(e);
      return true;
    }
    case PointerPhase::Move: {
      if (!slot) return false;
      PointerHandler* h = slot->handler.Get();
      if (h && h->isActiveAndEnabled()) h->OnDrag(e);
      return true;
    }
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      if (!slot) return false;
      WeakRef<PointerHandler> ref = slot->handler;
      slot->id = -1;
      slot->handler.Reset();
      PointerHandler* h = ref.Get();
      if (h && h->isActiveAndEnabled()) {
        h->OnPointerUp(e);
        // The release must land on the handler that took the press.
        if (e.phase == PointerPhase::Up && ref && ref->isActiveAndEnabled() && HandlerOf(Raycast(e.position)) == ref.Get())
          ref->OnPointerClick(e);
      }
      return true;
    }
  }
  return false;
}

// --- toasts ----------------------------------------------------------------------

void Toasts::Show(std::string text, float seconds) {
  const double now = time_ ? time_->unscaledTime : 0;
  recent_.push_back({std::move(text), now});
  while (recent_.size() > kKeep) recent_.pop_front();
  showFor_ = seconds;
  until_ = now + seconds;
  pending_ = true;
}

const Toasts::Entry* Toasts::Current() const {
  const double now = time_ ? time_->unscaledTime : 0;
  return !recent_.empty() && now < until_ ? &recent_.back() : nullptr;
}

namespace {
constexpr float kToastFade = 0.3f;
constexpr const char* kToastSprite = "__toast_round";

// A white rounded square for the toast's sliced background.
void AddToastSprite(SpriteAtlas& atlas) {
  constexpr int n = 32, r = 12;
  uint8_t px[n * n * 4];
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Distance outside the rounded corner, antialiased over one texel.
      float cx = float(std::clamp(x, r, n - 1 - r)), cy = float(std::clamp(y, r, n - 1 - r));
      float dx = x - cx, dy = y - cy;
      float d = std::sqrt(dx * dx + dy * dy) - (r - 0.5f);
      float a = Clamp01(0.5f - d);
      uint8_t* p = px + (y * n + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(a * 255);
    }
  atlas.Add(kToastSprite, n, n, px, {float(r), float(r), float(r), float(r)});
}
}  // namespace

float Toasts::Opacity() const {
  if (recent_.empty()) return 0;
  const double now = time_ ? time_->unscaledTime : 0;
  const float left = float(until_ + kToastFade - now);
  return left <= 0 ? 0.f : (left >= kToastFade ? 1.f : left / kToastFade);
}

void UiSystem::UpdateToast() {
  if (!toasts_.builtInView) {
    toasts_.pending_ = false;
    if (toastRoot_ && toastRoot_->activeSelf()) toastRoot_->SetActive(false);
    return;
  }
  if (toasts_.pending_) {
    toasts_.pending_ = false;
    if (!toastRoot_ || !toastLabel_ || !toastBack_) {
      if (sprites_.Find(kToastSprite) < 0) AddToastSprite(sprites_);
      GameObject& root = world_.CreateObject("ToastCanvas");
      world_.DontDestroyOnLoad(root);
      root.AddComponent<Canvas>().sortingOrder = 32000;
      GameObject& box = world_.CreateObject("Toast", &root.transform());
      auto& rt = box.AddComponent<RectTransform>();
      rt.anchorMin = rt.anchorMax = {0.5f, 0.22f};
      rt.sizeDelta = {640, 100};
      auto& back = box.AddComponent<Image>();
      back.SetSprite(kToastSprite);
      back.type = Image::Type::Sliced;
      back.SetColor({0.07f, 0.07f, 0.1f, 0.85f});
      back.raycastTarget = false;
      GameObject& label = world_.CreateObject("Label", &box.transform());
      label.AddComponent<RectTransform>().StretchToParent(18);
      auto& text = label.AddComponent<Text>();
      text.SetFontSize(30);
      text.raycastTarget = false;
      toastRoot_ = WeakRef<GameObject>(root);
      toastLabel_ = WeakRef<Text>(text);
      toastBack_ = WeakRef<Image>(back);
    }
    toastLabel_->SetText(toasts_.recent_.back().text);
    toastRoot_->SetActive(true);
  }
  if (!toastRoot_ || !toastRoot_->activeSelf()) return;
  const float a = toasts_.Opacity();
  if (a <= 0) {
    toastRoot_->SetActive(false);
    return;
  }
  toastBack_->SetAlpha(0.85f * a);
  toastLabel_->SetAlpha(a);
}

void UiSystem::LateStep() { UpdateToast(); }

// --- tweens ----------------------------------------------------------------------

TweenRef FadeGraphic(World& world, Graphic& g, float alpha, float seconds) {
  WeakRef<Graphic> ref(g);
  return world.tweens().Fade(
      &g, [ref] { return ref ? ref->color() : Color{}; }, [ref](Color c) { if (ref) ref->SetColor(c); }, alpha,
      seconds);
}

TweenRef ColorGraphic(World& world, Graphic& g, const Color& to, float seconds) {
  WeakRef<Graphic> ref(g);
  return world.tweens().Color(
      &g, [ref] { return ref ? ref->color() : Color{}; }, [ref](Color c) { if (ref) ref->SetColor(c); }, to,
      seconds);
}

TweenRef FillTo(World& world, Image& img, float amount, float seconds) {
  WeakRef<Image> ref(img);
  return world.tweens().Float(&img, img.fillAmount, Clamp01(amount), seconds, [ref](float f) {
    if (ref) ref->SetFillAmount(f);
  });
}

TweenRef MoveAnchored(World& world, RectTransform& rt, Vec2 to, float seconds) {
  // Starts from where the rect is now (not where it is when a delay ends).
  WeakRef<RectTransform> ref(rt);
  const Vec2 from = rt.anchoredPosition;
  return world.tweens().Float(&rt, 0, 1, seconds, [ref, from, to](float t) {
    if (ref) ref->anchoredPosition = from + (to - from) * t;
  });
}

}  // namespace engine
