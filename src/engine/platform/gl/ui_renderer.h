// UiRenderer: draws a UiDrawList (screen-pixel triangles, three textures, stencil masks)
// over whatever the bound framebuffer holds, with straight-alpha blending.
//
// Stencil modes (ui_draw.h): PushMask draws its shape where stencil == ref - 1 and
// increments it (colour written too, so a visible mask graphic shows; transparent texels
// are discarded so the mask follows the sprite's shape); PopMask decrements where
// stencil == ref without drawing colour; InsideMask draws where stencil == ref,
// OutsideMask where stencil != ref. The stencil is cleared before the list.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/ui_draw.h"
#include "engine/window_host.h"
#include "platform/gl/gpu_resources.h"

namespace engine::gl {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer() { Shutdown(); }
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool Init(std::string* error);
  void Shutdown();
  void Draw(const UiDrawList& list, const TextureImage* glyphs, const TextureImage* sprites, int width, int height,
            RenderStats& stats);

 private:
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLint uScreen_ = -1, uMode_ = -1, uAlphaClip_ = -1, uTexture_ = -1;
  size_t vertexCapacity_ = 0, indexCapacity_ = 0;
  TextureSlot glyphs_, sprites_;
  bool reportedBadList_ = false;
};

}  // namespace engine::gl
