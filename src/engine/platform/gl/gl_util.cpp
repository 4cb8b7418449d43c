// GL error reporting, program building, texture upload, PNG output.
#include "platform/gl/gl_util.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "engine/log.h"
#include "platform/gl/gl_shaders.h"

namespace engine::gl {

// Gathers the small GL jobs the renderers share, plus saving pixels to disk. Error codes are
// drained into the log and remembered in static storage, so the count of reported codes survives
// between calls. Programs are built in two steps, each stage compiled on its own and then linked,
// and a failure at either step deletes what was made so far and yields 0. Texture upload checks
// the image's size before GL reads its memory, and PNG output releases its file and libpng
// structures on each failure path.
bool CheckErrors(const char* where) {
  static GLenum seen[16];
  static int seenCount = 0;
  bool clean = true;
  // The cap ends the loop even if glGetError keeps returning an error, as it can once the context
  // is lost.
  for (int guard = 0; guard < 32; ++guard) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    clean = false;
    bool known = false;
    for (int i = 0; i < seenCount; ++i) known |= seen[i] == e;
    if (known) continue;
    if (seenCount < 16) seen[seenCount++] = e;
    char buf[96];
    std::snprintf(buf, sizeof buf, "[GL] error 0x%04x after %s (further ones not repeated)", e, where);
    LogError(buf);
  }
  return clean;
}

namespace {

GLuint Compile(GLenum stage, const char* name, const char* body, std::string* error) {
  GLuint s = glCreateShader(stage);
  const char* parts[] = {ShaderHeader(), body};
  // A null length array makes GL read both strings up to their terminator. The header has to come
  // first because GLSL wants #version ahead of other code.
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error)
      *error = std::string("shader '") + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               ") does not compile: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// The caller owns the returned program. The vertex shader must be deleted by hand if the fragment
// stage fails, as no program holds it yet.
GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, name, vertexBody, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, name, fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go away with the program, so deleting
  // the program later frees them too.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader '") + name + "' does not link: " + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void UploadTexture(GLuint texture, const TextureImage& image, bool mipmaps, const char* what) {
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are tightly packed. With GL's default alignment of 4, a one-channel row 5 texels wide
  // would be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool okChannels = image.channels == 1 || image.channels == 4;
  // Widened to size_t before multiplying, so large sizes do not overflow int. A 2x3 image with 4
  // channels needs 24 bytes.
  size_t need = static_cast<size_t>(image.width) * image.height * (okChannels ? image.channels : 0);
  if (!okChannels || image.width <= 0 || image.height <= 0 || image.pixels.size() < need) {
    LogError(std::string("[Renderer] texture '") + what + "' is malformed (" + std::to_string(image.width) + "x" +
             std::to_string(image.height) + "x" + std::to_string(image.channels) + ", " +
             std::to_string(image.pixels.size()) + " bytes); drawing it white");
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  } else if (image.channels == 1) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.width, image.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    // Green and blue repeat the red channel and alpha reads as 1. Red already maps to itself, so
    // it is not set.
    GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
  }
  GLint wrap = mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // GL's default minifying filter expects mipmaps, and a texture without them would be
    // incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
}

bool WritePng(const std::string& path, int width, int height, int channels, const std::vector<uint8_t>& pixels,
              std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write screenshot '" + path + "': " + why;
    return false;
  };
  // Extra bytes in the vector are accepted and ignored, too few are refused before the file is
  // created.
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
      pixels.size() < static_cast<size_t>(width) * height * channels)
    return fail("no image");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(std::strerror(errno));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return fail("libpng could not start");
  }
  // libpng reports errors by jumping back to this point, so it must be set before the first call
  // that writes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return fail("libpng failed while writing");
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * width * channels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only now, so a full disk can first show up as a failed close.
  if (std::fclose(f) != 0) return fail("close failed");
  return true;
}

}  // namespace engine::gl
