// UI graphics: what a UI node draws.
//
//   UiMesh     geometry sink handed to Graphic::Populate (local space in, screen pixels out)
//   UiContext  what a graphic may read while it populates (scale, atlases, shaper)
//   Graphic    base: colour with alpha, raycast target
//   Image      a sprite from the sprite atlas or a plain colour; simple, sliced or filled
//   Mask       clips the node's children to the node's shape (stencil)
//   HoleImage  an image drawn everywhere except where the enclosing mask drew
//
// A node's graphics draw in component order, before its children; siblings draw in
// sibling order (back to front). Inactive objects and disabled graphics draw nothing and
// are never hit by the pointer.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui_draw.h"
#include "engine/ui_rect.h"

namespace engine {

class SpriteAtlas;
class TextShaper;
class UiSystem;

// 0xRRGGBBAA of a colour (components clamped to 0..1).
uint32_t PackColor(const Color& c);

// Receives the triangles of one graphic. Positions are in the node's own space (canvas
// units, y up, relative to the pivot) and are mapped to screen pixels as they are added.
// Consecutive triangles with the same texture and stencil state share one draw command.
class UiMesh {
 public:
  UiMesh(UiDrawList& list, const Affine2& toScreen, UiStencil stencil, uint8_t stencilRef)
      : list_(list), toScreen_(toScreen), stencil_(stencil), ref_(stencilRef) {}
  void SetTexture(UiTexture t) { texture_ = t; }
  uint32_t AddVertex(Vec2 local, Vec2 uv, uint32_t rgba);
  void AddTriangle(uint32_t i0, uint32_t i1, uint32_t i2);
  // An axis-aligned quad in local space; uvMin is the texture coordinate at (min.x, max.y)
  // (top-left on screen), uvMax at (max.x, min.y).
  void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, uint32_t rgba);

 private:
  UiDrawList& list_;
  Affine2 toScreen_;
  UiStencil stencil_;
  uint8_t ref_;
  UiTexture texture_ = UiTexture::White;
};

struct UiContext {
  float canvasScale = 1;               // screen pixels per canvas unit
  SpriteAtlas* sprites = nullptr;      // never null inside a UiSystem
  TextShaper* shaper = nullptr;        // null in headless runs: text draws nothing
};

class Graphic : public Component {
 public:
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  void SetAlpha(float a) { color_.a = a; }
  // Whether pointer presses stop at this graphic (and go to its handlers).
  bool raycastTarget = true;

  // Appends this graphic's triangles for `rect` (the node's own rect).
  virtual void Populate(UiMesh& mesh, const Rect& rect, const UiContext& ctx) = 0;

 private:
  Color color_{1, 1, 1, 1};
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 Left, 1 Right. Vertical: 0 Bottom, 1 Top.
  // Radial360: 0 Bottom, 1 Right, 2 Top, 3 Left.
  using FillOrigin = int;

  // Sprite by atlas name; empty: a plain quad of the colour. A name missing from the atlas
  // logs once (per name) and draws a plain quad.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name);

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = 0;
  bool fillClockwise = true;  // radial only, as seen on screen
  // 0..1; values outside are clamped.
  float fillAmount = 1;
  void SetFillAmount(float f) { fillAmount = Clamp01(f); }
  // Keeps the sprite's aspect ratio, fitted and centred inside the rect.
  bool preserveAspect = false;

  // Sizes the rect to the sprite's pixels (one canvas unit per pixel); nothing without a
  // sprite or when the sprite is missing.
  void SetNativeSize();

  void Populate(UiMesh& mesh, const Rect& rect, const UiContext& ctx) override;

 private:
  int Resolve(const SpriteAtlas& atlas);

  std::string sprite_;
  int spriteId_ = -1;
  uint64_t resolvedRevision_ = ~0ull;
};

// Children draw only inside this node's shape: the shape of its first Graphic (a sprite's
// transparent texels are left out by the renderer's alpha test), or its rect when it has
// none. Masks nest up to 255 deep. In the draw list the shape is one PushMask run (drawn in
// its colour, or transparent when not shown), the children test the new depth, and a
// PopMask over the same triangles erases it after them.
class Mask : public Component {
 public:
  // false: the shape only clips, the graphic itself is not shown.
  bool showMaskGraphic = true;
};

// Under a mask, draws everywhere except inside the mask's shape (a dark overlay with a
// cut-out), and lets presses inside the cut-out through. Outside any mask it is a plain
// image.
class HoleImage : public Image {};

}  // namespace engine
