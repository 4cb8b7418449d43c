// Small GL helpers shared by the window host and the renderers: error reporting, shader
// programs, texture upload and PNG writing. Main thread, with the context current.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui_draw.h"

namespace engine::gl {

// Drains glGetError; each distinct error code is logged once per process (naming `where`),
// so a broken frame cannot flood the log. Returns true when there was no error.
bool CheckErrors(const char* where);

// Compiles and links vertex + fragment sources (the shared version header is prepended).
// On failure returns 0 and puts the compiler log, naming `name`, into *error.
GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, std::string* error);

// Uploads `image` into `texture` (created by the caller). One-channel images read as grey
// (r, r, r, 1). Bad images (size mismatch, odd channel count) upload as one white texel and
// log an error naming `what`. `mipmaps` also sets repeat wrapping; otherwise clamp.
void UploadTexture(GLuint texture, const TextureImage& image, bool mipmaps, const char* what);

// Writes 8-bit RGB(A) rows, top row first. Returns false with a message on failure.
bool WritePng(const std::string& path, int width, int height, int channels, const std::vector<uint8_t>& pixels,
              std::string* error);

}  // namespace engine::gl
