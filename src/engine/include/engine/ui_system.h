// UiSystem: lays out the canvases of a world, routes the pointer to them and builds the
// draw list the renderer draws over the 3D scene. Also owns the sprite atlas, the text
// shaper and the toasts.
//
//   Toasts      short on-screen notices; the recent ones stay readable for headless runs
//   UiSystem    the world system (world.AddSystem<UiSystem>(world))
//   FadeGraphic / ColorGraphic / FillTo / MoveAnchored   tween helpers for UI values
//
// Per frame (window app):  ui.SetScreenSize(w, h);  world.Step(dt);
//                          const UiDrawList& list = ui.BuildDrawList();  -> renderer
// Pointer events arrive between frames through Input, which asks HandlePointer first.
// Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_draw.h"
#include "engine/ui_graphic.h"
#include "engine/ui_rect.h"
#include "engine/ui_sprites.h"
#include "engine/ui_text.h"
#include "engine/world.h"

namespace engine {

struct UiFrame;
struct Time;

class Toasts {
 public:
  struct Entry {
    std::string text;
    double shownAt = 0;  // world unscaled time
  };
  static constexpr size_t kKeep = 32;
  // Shows `text` for `seconds` (then a short fade); a newer toast replaces the one shown.
  void Show(std::string text, float seconds = 2.0f);
  // Oldest first, at most kKeep.
  const std::deque<Entry>& Recent() const { return recent_; }
  // The toast on screen now, or nullptr.
  const Entry* Current() const;
  // How visible the toast is: 1 while shown, down to 0 over its fade, 0 once gone.
  float Opacity() const;
  // true: the UiSystem draws toasts in its own plain box. A game that draws them in its own
  // look turns this off and shows Current() at Opacity().
  bool builtInView = true;

 private:
  friend class UiSystem;
  const Time* time_ = nullptr;
  std::deque<Entry> recent_;
  float showFor_ = 0;
  bool pending_ = false;  // shown since the UiSystem last looked
  double until_ = 0;
};

class UiSystem : public WorldSystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;

  // Drawable size in pixels. Until set: the reference resolution (750 x 1334).
  void SetScreenSize(int widthPx, int heightPx);
  Vec2 screenSize() const { return screen_; }
  // Screen pixels per canvas unit for a 1334-unit-tall canvas.
  float canvasScale() const { return screen_.y / 1334.f; }

  // Pointer event for the UI; true when the UI takes it. A pointer whose press the UI took
  // keeps going to the UI until it is released (moves and the release return true); one
  // the UI did not take is never the UI's.
  bool HandlePointer(const PointerEvent& e);
  // Whether the UI holds pointer `id` (its press was taken).
  bool HoldsPointer(int id) const;
  // The topmost raycast-target graphic at a screen point, or nullptr.
  Graphic* Raycast(Vec2 screenPx);

  // Lays out every canvas and rebuilds the draw list. The list stays valid until the next
  // call. Allocates nothing once the list has reached its working size.
  const UiDrawList& BuildDrawList();
  const UiDrawList& drawList() const { return list_; }

  SpriteAtlas& sprites() { return sprites_; }
  const SpriteAtlas& sprites() const { return sprites_; }
  // Takes the font backend (nullptr: none; text then draws nothing).
  void SetTextShaper(std::unique_ptr<TextShaper> shaper) { shaper_ = std::move(shaper); }
  TextShaper* textShaper() const { return shaper_.get(); }
  // The glyph atlas (one channel); an empty image without a shaper.
  const TextureImage& glyphAtlas() const;

  Toasts& toasts() { return toasts_; }

  void LateStep() override;

  // Called by Canvas.
  void AddCanvas(Canvas& c);
  void RemoveCanvas(Canvas& c);

 private:
  struct PointerSlot {
    int id = -1;
    WeakRef<PointerHandler> handler;
  };
  void SortCanvases();
  void DrawNode(GameObject& obj, const UiFrame& parent, const UiContext& ctx, int depth);
  void DrawContents(GameObject& obj, const UiFrame& frame, const UiContext& ctx, int depth);
  void RaycastNode(GameObject& obj, const UiFrame& frame, Vec2 canvasPoint, bool clipOk, bool inMask, int depth);
  PointerHandler* HandlerOf(Graphic* g) const;
  PointerSlot* Slot(int id);
  void UpdateToast();

  World& world_;
  Vec2 screen_{750, 1334};
  std::vector<WeakRef<Canvas>> canvases_;
  std::vector<Canvas*> sorted_;
  UiDrawList list_;
  SpriteAtlas sprites_;
  std::unique_ptr<TextShaper> shaper_;
  TextureImage emptyGlyphs_;
  PointerSlot pointers_[10];
  Affine2 canvasToScreen_;   // of the canvas being drawn
  Graphic* hit_ = nullptr;   // raycast: topmost hit so far
  Toasts toasts_;
  WeakRef<GameObject> toastRoot_;
  WeakRef<Text> toastLabel_;
  WeakRef<Image> toastBack_;
};

// Tween helpers: the tween targets the graphic (or rect) and dies with it.
TweenRef FadeGraphic(World& world, Graphic& g, float alpha, float seconds);
TweenRef ColorGraphic(World& world, Graphic& g, const Color& to, float seconds);
TweenRef FillTo(World& world, Image& img, float amount, float seconds);
TweenRef MoveAnchored(World& world, RectTransform& rt, Vec2 to, float seconds);

}  // namespace engine
