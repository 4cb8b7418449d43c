// The seam between the UI toolkit and the renderer: the UI builds a list of textured,
// coloured triangles in screen pixels each frame; the renderer draws it over the 3D scene.
// Textures are CPU images owned by the UI side; the renderer uploads one again whenever
// its version changes.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct UiVertex {
  float x, y;     // screen pixels, origin top-left, y down
  float u, v;     // texture coordinates 0..1
  uint32_t rgba;  // 0xRRGGBBAA, straight alpha
};

enum class UiTexture : uint8_t {
  White,    // no texture: the vertex colour alone
  Glyphs,   // the glyph atlas (one 8-bit coverage channel, used as alpha)
  Sprites,  // the sprite atlas (RGBA)
};

// Stencil use for masks: a mask writes its shape (incrementing the stencil) before its
// children and erases it after them; masked content draws where stencil == ref; a hole
// image draws where stencil != ref (everywhere except the mask's shape).
enum class UiStencil : uint8_t { None, PushMask, PopMask, InsideMask, OutsideMask };

struct UiDrawCmd {
  UiTexture texture = UiTexture::White;
  UiStencil stencil = UiStencil::None;
  uint8_t stencilRef = 0;  // mask depth the command tests against (or writes to)
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCmd> commands;
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

// A CPU image the renderer mirrors into a GPU texture.
struct TextureImage {
  int width = 0;
  int height = 0;
  int channels = 4;  // 1 (coverage) or 4 (RGBA)
  std::vector<uint8_t> pixels;
  uint64_t version = 0;  // bump after changing pixels
};

}  // namespace engine
