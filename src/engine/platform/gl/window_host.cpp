// WindowHost on SDL2 + libepoxy.
//
//   Impl / Framebuffers   window, context, the offscreen frame (multisampled + resolved)
//   Open / Close          context creation, renderer set-up
//   PollEvents            resize, minimise, focus, background, quit
//   Render                scene -> UI -> resolve -> present
//   ReadPixels / SaveScreenshot
//
// Frames are drawn into an offscreen framebuffer and blitted to the window: the last frame
// stays readable for screenshots (the window's back buffer is undefined after a swap), and
// multisampling does not depend on the window's pixel format.
#include "engine/window_host.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/gl/frame_governor.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/scene_renderer.h"
#include "platform/gl/ui_renderer.h"
#include "render/render_registry.h"

namespace engine {

namespace {

// Owns the window, its GL context and the frame loop. Open creates the context and both renderers;
// each Render call draws scene and UI into the offscreen Framebuffers, resolves multisampling when
// used, copies the result to the window and swaps. PollEvents keeps the size and pause state, and
// Render feeds frame times to an optional governor that can lower the sample count for the
// following frame. ReadPixels and SaveScreenshot read the last offscreen frame, so they need a
// completed Render first. Close frees GL objects while the context still exists, then the context
// and the window.
struct Framebuffers {
  int width = 0, height = 0, samples = 0;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // multisampled when samples > 0
  GLuint resolveFbo = 0, resolveColor = 0;              // only when samples > 0
  // The single-sample framebuffer holding the finished frame, since glReadPixels cannot read a
  // multisampled one. It is 0 after Release, which ReadPixels uses to refuse.
  GLuint readFbo() const { return samples > 0 ? resolveFbo : sceneFbo; }

  // Needs the owning context current. There is no destructor, so Close must call this before
  // deleting the context.
  void Release() {
    for (GLuint* f : {&sceneFbo, &resolveFbo})
      if (*f) glDeleteFramebuffers(1, f), *f = 0;
    for (GLuint* r : {&sceneColor, &sceneDepth, &resolveColor})
      if (*r) glDeleteRenderbuffers(1, r), *r = 0;
    width = height = 0;
  }

  bool Ensure(int w, int h, int wantSamples) {
    // Only the size is compared, not wantSamples. A caller that wants another sample count at the
    // same size must call Release first, as Render does.
    if (w == width && h == height && sceneFbo) return true;
    Release();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request for 16 on a driver whose limit is 8 becomes 8, so samples can be lower than what
    // was asked for.
    samples = std::clamp(wantSamples, 0, static_cast<int>(maxSamples));
    // Colour and depth both go through this helper because attachments of one framebuffer must
    // have the same sample count.
    auto storage = [&](GLuint rb, GLenum format) {
      glBindRenderbuffer(GL_RENDERBUFFER, rb);
      if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
      else
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    };
    glGenFramebuffers(1, &sceneFbo);
    glGenRenderbuffers(1, &sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
    storage(sceneColor, GL_RGBA8);
    // Stencil is needed beside depth: the scene's outlines and the UI masks both use it.
    storage(sceneDepth, GL_DEPTH24_STENCIL8);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples > 0) {
      glGenFramebuffers(1, &resolveFbo);
      // Colour only: the resolve blit copies nothing else, and no drawing with depth happens here.
      glGenRenderbuffers(1, &resolveColor);
      glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
      glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
      ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      LogError("[Window] offscreen framebuffer " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
      // Release drops the half-built objects and leaves sceneFbo at 0, so the next Ensure tries
      // again.
      Release();
      return false;
    }
    // Stored only on success, so a recorded size means complete framebuffers.
    width = w;
    height = h;
    return true;
  }
};

}  // namespace

struct WindowHost::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  WindowConfig config;
  // windowW and windowH are in window units, drawW and drawH in pixels; they differ on high-DPI
  // displays.
  int windowW = 0, windowH = 0, drawW = 0, drawH = 0;
  bool minimized = false, focused = true, background = false, quit = false;
  bool hasFrame = false;
  bool gles = false, software = false;
  // The requested count, which the governor may lower; fb.samples is what the current framebuffers
  // were made with, after clamping to the driver's limit.
  int wantSamples = 0;
  std::optional<gl::FrameGovernor> governor;
  std::optional<std::chrono::steady_clock::time_point> lastPresent;
  std::string description;
  Framebuffers fb;
  gl::SceneRenderer scene;
  gl::UiRenderer ui;
  RenderStats stats;

  void RefreshSizes() {
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window, &drawW, &drawH);
  }
};

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {}
WindowHost::~WindowHost() { Close(); }

bool WindowHost::isOpen() const { return impl_->window != nullptr; }

bool WindowHost::Open(const WindowConfig& config, std::string* error) {
  // The message is built before Close runs, so text taken from SDL_GetError is not overwritten by
  // the clean-up.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    Close();
    return false;
  };
  // Returns directly rather than through fail, which would close the window already in use.
  if (impl_->window) {
    if (error) *error = "window is already open";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("cannot start SDL video (no display?): ") + SDL_GetError();
    return false;
  }
  Impl& m = *impl_;
  m.config = config;
  // A host can be opened again after Close, so state left by the previous window is reset here.
  m.minimized = m.background = m.quit = m.hasFrame = false;
  m.focused = true;
#if defined(__ANDROID__)
  const bool wantGles = true;
#else
  const bool wantGles = config.gles;
#endif
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, wantGles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, wantGles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Depth and stencil in the window too, for tools that draw straight into it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config.resizable ? SDL_WINDOW_RESIZABLE : 0;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  m.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(config.width, 1), std::max(config.height, 1), flags);
  if (!m.window) return fail(std::string("cannot create the window: ") + SDL_GetError());
  m.context = SDL_GL_CreateContext(m.window);
  if (!m.context)
    return fail(std::string("cannot create an ") + (wantGles ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                " context: " + SDL_GetError());
  SDL_GL_MakeCurrent(m.window, m.context);
  // epoxy asks the current context, so this has to follow SDL_GL_MakeCurrent.
  m.gles = !epoxy_is_desktop_gl();
  if (m.gles != wantGles) return fail(std::string("asked for ") + (wantGles ? "OpenGL ES" : "desktop OpenGL") +
                                      " but the driver made another kind of context");
  if (epoxy_gl_version() < 30) return fail("OpenGL 3.3 (or ES 3.0) is required");
  SetVsync(config.vsync);

  auto text = [](GLenum name) {
    const GLubyte* t = glGetString(name);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("?");
  };
  const std::string version = text(GL_VERSION), renderer = text(GL_RENDERER);
  std::string lower = renderer;
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which plain
  // char can hold.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  m.software = lower.find("llvmpipe") != std::string::npos || lower.find("softpipe") != std::string::npos ||
               lower.find("software") != std::string::npos;
  // ES version strings already start with "OpenGL ES".
  m.description = (m.gles ? "" : "OpenGL ") + version + " on " + renderer;
  // A negative setting means choose here: none on a software rasterizer, where each extra sample
  // costs CPU time, and 4 otherwise. Ensure later clamps the number to the driver's limit.
  m.wantSamples = config.msaaSamples >= 0 ? config.msaaSamples : (m.software ? 0 : 4);
  Log("[Window] " + m.description + (m.software ? " (software)" : "") + ", " + std::to_string(m.wantSamples) +
      "x multisampling");
  m.governor.reset();
  m.lastPresent.reset();
  // Created after wantSamples is settled, because the governor starts from that count.
  if (config.adaptQuality) m.governor.emplace(m.wantSamples);

  std::string why;
  // The UI renderer is not started if the scene renderer fails; either failure goes through Close,
  // which shuts both down.
  if (!m.scene.Init(&why) || !m.ui.Init(&why)) return fail("renderer set-up failed: " + why);
  m.RefreshSizes();
  gl::CheckErrors("window set-up");
  return true;
}

void WindowHost::Close() {
  Impl& m = *impl_;
  // GL objects go first, with their own context made current, because deletes issued without it
  // would not reach them. Later calls find null pointers and skip these blocks, so the destructor
  // can call Close after an explicit one.
  if (m.context) {
    SDL_GL_MakeCurrent(m.window, m.context);
    m.scene.Shutdown();
    m.ui.Shutdown();
    m.fb.Release();
    SDL_GL_DeleteContext(m.context);
    m.context = nullptr;
  }
  if (m.window) {
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL shuts it down whole, which also releases its D-Bus connection.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  m.hasFrame = false;
}

// Drains the whole queue. Returns false once a quit or close request has arrived, and keeps doing
// so until the next Open clears the flag.
bool WindowHost::PollEvents(const EventSink& sink) {
  Impl& m = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        m.quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        m.background = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        m.background = false;
        break;
      case SDL_WINDOWEVENT:
        // Window events carry an id, so those of another SDL window do not change this host's
        // state.
        if (m.window && e.window.windowID == SDL_GetWindowID(m.window)) {
          switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
              m.RefreshSizes();
              break;
            case SDL_WINDOWEVENT_MINIMIZED:
              m.minimized = true;
              break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
              m.minimized = false;
              m.RefreshSizes();
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              m.focused = true;
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              m.focused = false;
              break;
            case SDL_WINDOWEVENT_CLOSE:
              m.quit = true;
              break;
            default:
              break;
          }
        }
        break;
      default:
        break;
    }
    // The sink gets every event, handled above or not, after the host's own state is updated, so
    // it sees the new sizes. The pointer refers to a local that the next poll overwrites.
    if (sink) sink(&e);
  }
  return !m.quit;
}

// Losing focus counts as paused, but Render itself skips drawing only when minimised or when the
// drawable size is zero.
bool WindowHost::paused() const { return impl_->minimized || !impl_->focused || impl_->background; }
int WindowHost::windowWidth() const { return impl_->windowW; }
int WindowHost::windowHeight() const { return impl_->windowH; }
int WindowHost::drawableWidth() const { return impl_->drawW; }
int WindowHost::drawableHeight() const { return impl_->drawH; }
// Pixels per window unit: a 1440 wide window with a 2880 pixel drawable gives 2. Without a known
// width it falls back to 1 rather than dividing by zero.
float WindowHost::pixelScale() const { return impl_->windowW > 0 ? float(impl_->drawW) / float(impl_->windowW) : 1.f; }
int WindowHost::drawCallsLastFrame() const { return impl_->stats.drawCalls; }
const RenderStats& WindowHost::statsLastFrame() const { return impl_->stats; }
const std::string& WindowHost::contextDescription() const { return impl_->description; }
bool WindowHost::isGles() const { return impl_->gles; }
bool WindowHost::isSoftwareRenderer() const { return impl_->software; }
// The count in use once framebuffers exist, otherwise the one that will be requested.
int WindowHost::msaaSamples() const { return impl_->fb.sceneFbo ? impl_->fb.samples : impl_->wantSamples; }

void WindowHost::SetVsync(bool on) {
  if (!impl_->context) return;
  // The swap interval belongs to the current context. A failure is reported only when turning
  // vsync on, and the host carries on without it.
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) LogWarning(std::string("[Window] no vsync: ") + SDL_GetError());
}

void WindowHost::SwapBuffers() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

void WindowHost::Render(World& world, const UiDrawList* ui, const TextureImage* glyphs, const TextureImage* sprites) {
  Impl& m = *impl_;
  if (!m.window) return;
  // Reset before the early returns below, so a skipped frame reports zero draws instead of the
  // previous frame's.
  m.stats = RenderStats{};
  m.RefreshSizes();
  const int w = m.drawW, h = m.drawH;
  if (w <= 0 || h <= 0 || m.minimized) return;
  // Less than, not unequal: if 8 were requested and the driver allowed 4, an inequality test would
  // rebuild the framebuffers every frame. A drop from 4 to 2 does release them, and Ensure
  // rebuilds with 2.
  if (m.fb.sceneFbo && m.wantSamples < m.fb.samples) m.fb.Release();  // the governor lowered them
  if (!m.fb.Ensure(w, h, m.wantSamples)) return;

  static const RenderSettings kDefaults;
  // Null is handled: the frame is cleared to the default colour, the scene is skipped, and the UI
  // is still drawn and presented.
  RenderRegistry* registry = RenderRegistry::Find(world);
  const Color& clear = registry ? registry->settings.clearColor : kDefaults.clearColor;
  glBindFramebuffer(GL_FRAMEBUFFER, m.fb.sceneFbo);
  glViewport(0, 0, w, h);
  // glClear obeys the write masks, so one left off by earlier drawing would keep old contents in
  // that buffer.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClearColor(clear.r, clear.g, clear.b, 1.f);
  // OpenGL ES has only the float version, and desktop 3.3 guarantees only the double one.
  if (m.gles)
    glClearDepthf(1.f);
  else
    glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  if (registry) {
    // Each camera gets the new size, not only the main one, and before the scene is drawn with it.
    for (Camera* c : registry->cameras()) c->SetViewport(w, h);
    if (Camera* main = Camera::Main(world)) m.scene.Draw(*registry, *main, w, h, m.stats);
  }
  if (ui) m.ui.Draw(*ui, glyphs, sprites, w, h, m.stats);

  if (m.fb.samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fb.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.fb.resolveFbo);
    // Resolves the samples into a plain framebuffer first, which stays readable after the swap.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fb.readFbo());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m.hasFrame = true;
#ifndef NDEBUG
  gl::CheckErrors("a frame");
#endif
  SDL_GL_SwapWindow(m.window);
  if (m.governor) {
    // Taken after the swap, so the interval includes any wait for the display. The first frame has
    // no earlier time and only records one.
    const auto now = std::chrono::steady_clock::now();
    if (m.lastPresent) {
      const int samples = m.governor->Frame(std::chrono::duration<double>(now - *m.lastPresent).count());
      if (samples != m.wantSamples) {
        Log("[Window] frames run long: multisampling " + std::to_string(m.wantSamples) + "x -> " +
            std::to_string(samples) + "x");
        // Takes effect in the next Render, which releases the old framebuffers; this frame is
        // already presented.
        m.wantSamples = samples;
      }
    }
    m.lastPresent = now;
  }
}

// Fills rgba with the last frame, top row first, 4 bytes per pixel, and sets the size from the
// framebuffer, which can differ from the window after a resize. Before the first frame it returns
// false and leaves the outputs untouched.
bool WindowHost::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& m = *impl_;
  if (!m.window || !m.hasFrame || !m.fb.readFbo()) return false;
  width = m.fb.width;
  height = m.fb.height;
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fb.readFbo());
  // Rows are packed without padding, which the flip below relies on when it steps by row. With
  // height 5 the flip swaps rows 0 and 4, then 1 and 3, and row 2 stays.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run bottom-up; images top-down.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  return gl::CheckErrors("reading the frame back");
}

bool WindowHost::SaveScreenshot(const std::string& pngPath, std::string* error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) {
    if (error) *error = "cannot write screenshot '" + pngPath + "': no frame has been rendered";
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  // Drops alpha, which blending may have changed and the picture does not need: pixel 2 moves from
  // bytes 8 to 10 into bytes 6 to 8.
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
  return gl::WritePng(pngPath, w, h, 3, rgb, error);
}

}  // namespace engine
