// WindowHost: the desktop (and later mobile) window with its OpenGL context, the event pump
// and the renderer that draws a World and the UI draw list into it.
//
// Typical loop (main thread; the window must be opened first and the calls below are only
// allowed while it is open):
//
//   engine::WindowHost host;
//   std::string error;
//   if (!host.Open({}, &error)) { /* print error, exit 1 */ }
//   while (host.PollEvents([&](const void* e) { input.Feed(e); })) {
//     world.Step(dt);                       // skip or slow down while host.paused()
//     host.Render(world, &uiList, &glyphs, &sprites);
//   }
//
// SDL and GL stay behind this header: event sinks receive the SDL_Event as `const void*`.
// Pixel sizes are drawable pixels (high-DPI aware): the camera viewport, the UI draw list
// and screenshots all use them; windowWidth()/pixelScale() relate them to window
// coordinates of mouse events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui_draw.h"

namespace engine {

class World;

struct WindowConfig {
  std::string title = "Ore Rush";
  int width = 540;   // window size in screen coordinates (portrait by default)
  int height = 960;
  bool resizable = true;
  bool hidden = false;   // for tests and benchmarks: never shown, still renders
  bool vsync = true;
  // Multisampling of the scene and UI: 0 = off, kAutoSamples = by the renderer (4 on a GPU,
  // off on a software rasterizer, where it costs more than the rest of the frame).
  static constexpr int kAutoSamples = -1;
  int msaaSamples = kAutoSamples;
  bool gles = false;     // an OpenGL ES 3.0 context instead of desktop 3.3 core (phones: always)
  // Halve the multisampling when frames keep running long (see platform/gl/frame_governor.h).
  // Off for screenshots and tests, whose picture must not depend on the machine's speed.
  bool adaptQuality = false;
};

// Counters of the last rendered frame.
struct RenderStats {
  int drawCalls = 0;          // every draw call of the frame (scene, shadows, outlines, particles, UI)
  int meshDrawCalls = 0;      // instanced mesh batches (opaque + transparent)
  int instancesDrawn = 0;     // mesh renderers drawn
  int instancesCulled = 0;    // mesh renderers outside the camera frustum
  int instancesCoarser = 0;   // of the drawn ones, those drawn with their mesh's coarser stand-in
  int shadowsDrawn = 0;
  int outlinesDrawn = 0;      // outlined parts
  int particlesDrawn = 0;
  int uiDrawCalls = 0;
  int64_t trianglesDrawn = 0; // mesh triangles (instances x triangles)
};

class WindowHost {
 public:
  WindowHost();
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Creates the window and a GL 3.3 core context, or an OpenGL ES 3.0 one with config.gles
  // (always on phones), and logs which. Returns false with a one-line reason in *error (no
  // display, no such context, shader failure). Opening twice fails.
  bool Open(const WindowConfig& config, std::string* error);
  // Destroys the context and the window; safe to call when closed. The destructor calls it.
  void Close();
  bool isOpen() const;

  // Pumps all pending SDL events; each is handed to `sink` (may be empty) as a
  // `const SDL_Event*`. Tracks resize, minimise and focus. Returns false once the user
  // asked to quit (window closed, or a quit event).
  using EventSink = std::function<void(const void* sdlEvent)>;
  bool PollEvents(const EventSink& sink = {});
  // True while minimised or without focus: the app should stop game time and audio.
  bool paused() const;

  int windowWidth() const;     // screen coordinates (mouse event space)
  int windowHeight() const;
  int drawableWidth() const;   // pixels
  int drawableHeight() const;
  float pixelScale() const;    // drawable pixels per window coordinate

  // Draws the world from Camera::Main (clear colour only when there is none), then `ui`
  // over it. `glyphs` and `sprites` are the atlases the UI commands name (either may be
  // null when no command uses it); they are uploaded again when their version changes.
  // Sets every registered camera's viewport to the drawable size, then presents the frame.
  void Render(World& world, const UiDrawList* ui, const TextureImage* glyphs, const TextureImage* sprites);

  // Writes the last rendered frame (drawable size, RGB) as a PNG. False with a message
  // when nothing was rendered yet or the file cannot be written.
  bool SaveScreenshot(const std::string& pngPath, std::string* error);
  // The last rendered frame as RGBA bytes, top row first. False before the first frame.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  int drawCallsLastFrame() const;
  const RenderStats& statsLastFrame() const;

  // What the open context is: "OpenGL ES 3.2 Mesa ... on llvmpipe ..." (also logged by Open).
  const std::string& contextDescription() const;
  bool isGles() const;               // the context is OpenGL ES
  bool isSoftwareRenderer() const;   // the driver rasterizes on the CPU
  int msaaSamples() const;           // samples in use (after kAutoSamples and the driver's limit)

  // For benchmarks and tools that draw with their own GL calls into the default
  // framebuffer: presents it (Render already presents its own frames).
  void SwapBuffers();
  void SetVsync(bool on);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
