// UiRenderer.
#include "platform/gl/ui_renderer.h"

#include <algorithm>

#include "engine/log.h"
#include "platform/gl/gl_shaders.h"
#include "platform/gl/gl_util.h"

namespace engine::gl {

// Draws the UI toolkit's triangle list in one pass over the bound framebuffer. Init builds the
// program and one vertex array whose vertex and index buffers Draw refills on each call, then
// walks the commands in list order, choosing texture mode and stencil rule for each. Order
// matters, because a mask push must come before the content it bounds and its pop after. Init must
// succeed before Draw, and set-up, drawing and Shutdown need the same GL context current.
bool UiRenderer::Init(std::string* error) {
  program_ = BuildProgram("ui", kUiVertex, kUiFragment, error);
  if (!program_) return false;
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uMode_ = glGetUniformLocation(program_, "uMode");
  uAlphaClip_ = glGetUniformLocation(program_, "uAlphaClip");
  uTexture_ = glGetUniformLocation(program_, "uTexture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array records this index buffer binding, so Draw gets it back by binding vao_
  // alone. The GL_ARRAY_BUFFER binding is not recorded, which is why Draw binds vbo_ itself before
  // uploading.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  constexpr GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  // Normalised: a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, rgba)));
  glBindVertexArray(0);
  return CheckErrors("UI renderer set-up");
}

void UiRenderer::Shutdown() {
  glyphs_.Clear();
  sprites_.Clear();
  if (program_) glDeleteProgram(program_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  // Zeroed ids make a second call delete nothing here; the destructor calls Shutdown again after
  // an explicit one.
  program_ = vao_ = vbo_ = ibo_ = 0;
  vertexCapacity_ = indexCapacity_ = 0;
}

void UiRenderer::Draw(const UiDrawList& list, const TextureImage* glyphs, const TextureImage* sprites, int width,
                      int height, RenderStats& stats) {
  if (list.commands.empty() || list.indices.empty()) return;
  // One scan so a bad list from the toolkit is reported and skipped, not drawn out of range.
  uint32_t maxIndex = 0;
  for (uint32_t i : list.indices) maxIndex = std::max(maxIndex, i);
  // With 4 vertices, index 3 passes and index 4 rejects the whole list. An empty vertex array is
  // rejected too, since 0 >= 0.
  if (maxIndex >= list.vertices.size()) {
    if (!reportedBadList_)
      LogError("[Renderer] UI draw list has index " + std::to_string(maxIndex) + " but only " +
               std::to_string(list.vertices.size()) + " vertices; skipping it (reported once)");
    reportedBadList_ = true;
    return;
  }

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t vbytes = list.vertices.size() * sizeof(UiVertex);
  // Growth adds half again to avoid resizing for each small increase: 20000 bytes reserve 30000,
  // while 1000 bytes reserve the 16384 minimum. Capacity does not shrink until Shutdown.
  if (vbytes > vertexCapacity_) vertexCapacity_ = std::max(vbytes + vbytes / 2, size_t(16384));
  // Fresh storage each time lets the driver keep the old block for draws still in flight instead
  // of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
  size_t ibytes = list.indices.size() * sizeof(uint32_t);
  if (ibytes > indexCapacity_) indexCapacity_ = std::max(ibytes + ibytes / 2, size_t(16384));
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());

  glUseProgram(program_);
  glUniform2f(uScreen_, float(width), float(height));
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so an opaque target stays opaque: source 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Masks are rare (scroll views); without one the stencil stays off and uncleared. On a
  // CPU rasterizer a stencil-only clear rewrites the whole packed depth-stencil buffer, and the
  // test reads it again for every UI fragment.
  const bool masks = std::any_of(list.commands.begin(), list.commands.end(),
                                 [](const UiDrawCmd& c) { return c.stencil != UiStencil::None && c.indexCount > 0; });
  if (masks) {
    glEnable(GL_STENCIL_TEST);
    // glClear obeys the stencil write mask, so the mask is opened first.
    glStencilMask(0xff);
    glClear(GL_STENCIL_BUFFER_BIT);
  } else {
    glDisable(GL_STENCIL_TEST);
  }

  for (const UiDrawCmd& cmd : list.commands) {
    if (cmd.indexCount == 0) continue;
    // Widened before the addition, so a large start plus count cannot wrap in a narrower type and
    // pass the test.
    if (static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size()) {
      if (!reportedBadList_)
        LogError("[Renderer] UI command indexes past the list end; skipping it (reported once)");
      reportedBadList_ = true;
      continue;
    }
    int mode = 0;
    GLuint tex = 0;
    if (cmd.texture == UiTexture::Glyphs) {
      tex = glyphs_.Get(glyphs, "glyph atlas");
      mode = 1;
    } else if (cmd.texture == UiTexture::Sprites) {
      tex = sprites_.Get(sprites, "sprite atlas");
      mode = 2;
    }
    if (cmd.texture != UiTexture::White && !tex) mode = 0;  // atlas missing: plain colour
    if (tex) glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(uMode_, mode);

    GLint ref = cmd.stencilRef;
    bool colour = true;
    float clip = 0.f;
    if (masks) switch (cmd.stencil) {
      case UiStencil::None:
        // Stencil state persists between draws, so an unmasked command must undo the rule of the
        // command before it.
        glStencilFunc(GL_ALWAYS, 0, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        break;
      case UiStencil::PushMask:
        // The outermost mask has ref 1: it draws where the stencil is 0 and raises it to 1. A
        // nested mask with ref 2 then passes only where the outer one left 1, so it is the
        // intersection that becomes 2.
        glStencilFunc(GL_EQUAL, ref - 1, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        clip = 0.01f;
        break;
      case UiStencil::PopMask:
        glStencilFunc(GL_EQUAL, ref, 0xff);
        // Undoes a push: ref 2 pixels drop back to 1, so the enclosing mask applies again.
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        colour = false;
        clip = 0.01f;
        break;
      case UiStencil::InsideMask:
        glStencilFunc(GL_EQUAL, ref, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        break;
      case UiStencil::OutsideMask:
        glStencilFunc(GL_NOTEQUAL, ref, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        break;
    }
    GLboolean c = colour ? GL_TRUE : GL_FALSE;
    glColorMask(c, c, c, c);
    glUniform1f(uAlphaClip_, clip);
    // The last argument is a byte offset into the bound index buffer: firstIndex 6 means byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(cmd.firstIndex) * sizeof(uint32_t)));
    ++stats.drawCalls;
    ++stats.uiDrawCalls;
  }
  // A closing PopMask leaves colour writes off, which would also block later clears and draws.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine::gl
