// The window host and GL renderer under a (virtual) display: instanced batching, the
// left-handed convention and the UI's y-down pixels as they come out of the GL pipeline,
// masks, outlines, shadows, particles, texture re-upload and the PNG screenshot.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <set>
#include <thread>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/window_host.h"
#include "engine/world.h"
#include "platform/gl/frame_governor.h"

namespace engine {
namespace {

// Small scenes built in code are rendered through a hidden window and judged by the pixels read
// back and by the renderer's counters. In the WindowTest fixture a test adds a camera and objects,
// may fill a UI list with Quad, and calls Frame, which steps the world, renders it and copies the
// picture into the pixel buffer. At and Centroid read that copy, so a change to the scene shows in
// them only after another Frame. The quality test stands apart with its own host, because it needs
// multisampling and adaptation configured before the window opens.
struct Rgb {
  int r, g, b;
};

// GoogleTest builds a new fixture for each test, so the world, the window, the pixel buffer and
// the shot counter start fresh and no test sees another's objects.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      GTEST_SKIP() << "no display; run under xvfb-run -a";
    WindowConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    std::string error;
    ASSERT_TRUE(host.Open(cfg, &error)) << error;
    // Fog off and a black background keep unlit colours exact, so tests can compare channels with
    // 0 and 255; a test that wants fog or a sky colour sets it again itself.
    RenderSettings& s = GetRenderSettings(world);
    s.fog = false;
    s.clearColor = {0, 0, 0, 1};
  }

  // The tag is what marks this camera as the main one, which tests later fetch through
  // Camera::Main to project world points.
  Camera& AddCamera(const Vec3& pos, const Vec3& euler) {
    GameObject& obj = world.CreateObject("Main Camera");
    obj.SetTag("MainCamera");
    obj.transform().SetPosition(pos);
    obj.transform().SetEulerAngles(euler);
    return obj.AddComponent<Camera>();
  }
  // The renderer is returned so that a caller can swap the mesh or reach the object behind it.
  MeshRenderer& AddBox(const Vec3& pos, const Material& m) {
    GameObject& obj = world.CreateObject("box");
    obj.transform().SetPosition(pos);
    return obj.AddComponent<MeshRenderer>(Primitives::Box(), m);
  }
  // The world steps before the render, so objects added or moved since the last call are already
  // up to date in the picture. A failed read-back ends only this helper, not the test that called
  // it.
  void Frame(const UiDrawList* ui = nullptr, const TextureImage* sprites = nullptr) {
    world.Step(1 / 60.f);
    host.Render(world, ui, nullptr, sprites);
    // This also sets width and height, which At needs for its row stride, so a Frame must come
    // before any pixel lookup.
    ASSERT_TRUE(host.ReadPixels(pixels, width, height));
    // ORERUSH_TEST_SHOTS=dir keeps each test's last frame for a look by eye.
    if (const char* dir = std::getenv("ORERUSH_TEST_SHOTS")) {
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      // The counter keeps several frames of one test apart: the first is saved with the ending
      // _1.png, the second with _2.png.
      host.SaveScreenshot(std::string(dir) + "/" + name + "_" + std::to_string(++shot) + ".png", nullptr);
    }
  }
  Rgb At(int x, int y) const {
    // Rows run from the top with four bytes per pixel: at a width of 540, pixel (60, 5) starts at
    // byte (5 * 540 + 60) * 4 = 11040. Nothing is clamped, so the point must lie inside the
    // picture.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Mean position of pixels close to a colour (x, y, count).
  Vec3 Centroid(Rgb c) const {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Rgb p = At(x, y);
        // Each channel must differ by less than 40, so a search for pure red takes red from 216 up
        // with green and blue up to 39.
        if (std::abs(p.r - c.r) < 40 && std::abs(p.g - c.g) < 40 && std::abs(p.b - c.b) < 40) {
          sx += x;
          sy += y;
          ++n;
        }
      }
    // The count travels in z. When nothing matches it is 0 and the position is (-1, -1), which
    // avoids dividing by zero and lets tests check for absence with z == 0.
    return n ? Vec3(sx / n, sy / n, n) : Vec3(-1, -1, 0);
  }
  // Appends one rectangle and one command for it. Coordinates are pixels from the top-left corner
  // and the colour is packed as 0xRRGGBBAA.
  static void Quad(UiDrawList& list, float x0, float y0, float x1, float y1, uint32_t rgba, UiTexture tex,
                   UiStencil stencil, uint8_t ref) {
    // Indices are absolute within the shared vertex list: the second quad has base 4 and adds 4,
    // 5, 6, 4, 6, 7.
    uint32_t base = static_cast<uint32_t>(list.vertices.size());
    list.vertices.push_back({x0, y0, 0, 0, rgba});
    list.vertices.push_back({x1, y0, 1, 0, rgba});
    list.vertices.push_back({x1, y1, 1, 1, rgba});
    list.vertices.push_back({x0, y1, 0, 1, rgba});
    // The command takes the index list's size as its first index, so it must be made before the
    // six indices are added.
    UiDrawCmd cmd{tex, stencil, ref, static_cast<uint32_t>(list.indices.size()), 6};
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list.commands.push_back(cmd);
  }

  World world;
  WindowHost host;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  int shot = 0;
};

TEST_F(WindowTest, DrawCallsStayFlatFrom200To2000BlocksAndTheScreenshotIsWritten) {
  AddCamera({0, 30, -28}, {45, 0, 0});
  GetRenderSettings(world).fog = true;
  GetRenderSettings(world).clearColor = Color::RGB(0x9fd8f5);
  GameObject& ground = world.CreateObject("ground");
  ground.AddComponent<MeshRenderer>(Primitives::Plane({80, 80}), Material::Lit(Color::RGB(0x8fd16a)));
  const Material palette[] = {Material::Lit(Color::RGB(0xf2a541)), Material::Lit(Color::RGB(0x4fb0e8)),
                              Material::Lit(Color::RGB(0xe85d75))};
  std::vector<GameObject*> blocks;
  auto addBlocks = [&](int count) {
    // Counting goes on from the blocks already there, so the second call adds 1800 blocks and
    // reaches a total of 2000.
    for (int i = static_cast<int>(blocks.size()); i < count; ++i) {
      // Rows hold 50 blocks. Block 123 has x 23 and z 2, so it stands at (-1.5, 0.5, -7.5) and
      // takes palette entry (4 + 0) % 3 = 1.
      int x = i % 50, z = i / 50;
      MeshRenderer& r = AddBox({x - 25 + 0.5f, 0.5f, z - 10 + 0.5f}, palette[(x / 5 + z / 5) % 3]);
      r.SetMesh(Primitives::BevelBox({1, 1, 1}, 0.08f));
      blocks.push_back(&r.gameObject());
    }
  };
  addBlocks(200);
  Frame();
  // Held as a copy, so these counters outlive the next Frame and can be compared with the larger
  // scene's.
  RenderStats small = host.statsLastFrame();
  addBlocks(2000);
  Frame();
  RenderStats big = host.statsLastFrame();
  EXPECT_EQ(big.drawCalls, small.drawCalls);
  EXPECT_EQ(big.meshDrawCalls, 4);  // ground + three block materials
  // The 2000 blocks and the ground must each be either drawn or culled; the next check makes sure
  // the flat draw count does not come from culling most of them.
  EXPECT_EQ(big.instancesDrawn + big.instancesCulled, 2001);
  EXPECT_GT(big.instancesDrawn, 1000);

  std::string path = (std::filesystem::temp_directory_path() / "orerush_window_test.png").string();
  // A picture left by an earlier run is removed, so the file read below can only come from this
  // save.
  std::filesystem::remove(path);
  std::string error;
  ASSERT_TRUE(host.SaveScreenshot(path, &error)) << error;

  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point with a non-zero value, which then fails
  // the assertion.
  ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
  png_init_io(png, f);
  // Dropping alpha and reducing to 8 bits leaves three bytes per pixel, which the x * 3 offset
  // below relies on.
  png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_STRIP_ALPHA, nullptr);
  int w = static_cast<int>(png_get_image_width(png, info));
  int h = static_cast<int>(png_get_image_height(png, info));
  png_bytepp rows = png_get_rows(png, info);
  std::set<uint32_t> colours;
  // Every third pixel of every third row is enough to count distinct colours.
  for (int y = 0; y < h; y += 3)
    for (int x = 0; x < w; x += 3) {
      png_bytep p = rows[y] + x * 3;
      colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
    }
  // The rows belong to the libpng structures, so they are released only after the colours are
  // collected.
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  EXPECT_EQ(w, host.drawableWidth());
  EXPECT_EQ(h, host.drawableHeight());
  EXPECT_EQ(w, width);
  EXPECT_GT(colours.size(), 50u) << "the screenshot looks blank";
}

TEST_F(WindowTest, WorldAxesAndUiPixelsComeOutTheRightWayRound) {
  // An unrotated camera at the origin looks along +z, so the expected screen side of each box
  // follows directly from its position.
  AddCamera({0, 0, 0}, {0, 0, 0});
  AddBox({2.5f, 0, 10}, Material::Unlit({1, 0, 0, 1}));   // +x: right
  AddBox({0, 4, 10}, Material::Unlit({0, 1, 0, 1}));      // +y: up
  AddBox({0, 0, -10}, Material::Unlit({0, 0, 1, 1}));     // -z: behind, never seen
  UiDrawList ui;
  Quad(ui, 0, 0, 40, 30, 0xffff00ff, UiTexture::White, UiStencil::None, 0);  // yellow, top-left
  Frame(&ui);
  Vec3 red = Centroid({255, 0, 0}), green = Centroid({0, 255, 0}), blue = Centroid({0, 0, 255});
  // These come first because a missing colour gives a centroid of (-1, -1), and that y would pass
  // the check that green lies in the upper part.
  ASSERT_GT(red.z, 100);
  ASSERT_GT(green.z, 100);
  EXPECT_GT(red.x, width * 0.6f);
  EXPECT_NEAR(red.y, height * 0.5f, 3);
  EXPECT_LT(green.y, height * 0.4f);
  EXPECT_NEAR(green.x, width * 0.5f, 3);
  EXPECT_EQ(blue.z, 0);
  // The blue box behind the camera is the one object that must be culled.
  EXPECT_EQ(host.statsLastFrame().instancesCulled, 1);
  Rgb corner = At(5, 5);
  EXPECT_EQ(corner.r, 255);
  EXPECT_EQ(corner.g, 255);
  EXPECT_EQ(corner.b, 0);
  // The quad ends at x = 40, so this pixel must show the black background.
  EXPECT_EQ(At(60, 5).r, 0);

  // Where the camera says the red box is, the renderer drew it.
  Vec3 s = Camera::Main(world)->WorldToScreenPoint({2.5f, 0, 10});
  Rgb projected = At(static_cast<int>(s.x), static_cast<int>(s.y));
  EXPECT_EQ(projected.r, 255);
  EXPECT_EQ(projected.g, 0);
}

TEST_F(WindowTest, UiMasksClipInsideAndCutHolesOutside) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  UiDrawList ui;
  // Zero alpha leaves no colour on screen; the quad only marks its area as mask 1 for the commands
  // that follow.
  Quad(ui, 100, 100, 200, 200, 0x00000000, UiTexture::White, UiStencil::PushMask, 1);  // invisible mask
  Quad(ui, 50, 50, 250, 250, 0xff0000ff, UiTexture::White, UiStencil::InsideMask, 1);  // clipped red
  Quad(ui, 0, 300, 540, 400, 0x0000ffff, UiTexture::White, UiStencil::OutsideMask, 1); // blue, hole at mask
  // Popping draws the same rectangle with the same reference as the push, so that the whole marked
  // area is undone.
  Quad(ui, 100, 100, 200, 200, 0x00000000, UiTexture::White, UiStencil::PopMask, 1);
  Quad(ui, 0, 450, 540, 500, 0x00ff00ff, UiTexture::White, UiStencil::InsideMask, 1);  // mask gone: hidden
  Frame(&ui);
  EXPECT_EQ(At(150, 150).r, 255);  // inside the mask
  EXPECT_EQ(At(60, 60).r, 0);      // clipped away
  EXPECT_EQ(At(10, 350).b, 255);   // outside-mask draw where no mask is
  EXPECT_EQ(At(10, 470).g, 0);     // the popped mask no longer admits anything
  // Each command counts as a draw call, including the two mask quads that show nothing.
  EXPECT_EQ(host.statsLastFrame().uiDrawCalls, 5);
}

TEST_F(WindowTest, TexturesFollowTheirVersion) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  auto image = std::make_shared<TextureImage>();
  image->width = image->height = 2;
  // Two by two pixels of four bytes each make 16.
  image->pixels.assign(16, 0);
  for (int i = 0; i < 4; ++i) image->pixels[i * 4] = 255, image->pixels[i * 4 + 3] = 255;  // red
  image->version = 1;
  Material textured = Material::Unlit({1, 1, 1, 1});
  // The material shares the image rather than copying its pixels, so the edits made to it below
  // reach the renderer through the same object.
  textured.texture = image;
  GameObject& obj = world.CreateObject("screen");
  obj.transform().SetPosition({0, 0, 5});
  obj.transform().SetEulerAngles({-90, 0, 0});  // the plane's +y face turned towards the camera
  obj.AddComponent<MeshRenderer>(Primitives::Plane({4, 4}), textured);

  TextureImage atlas;
  atlas.width = atlas.height = 1;
  atlas.pixels = {0, 0, 255, 255};
  atlas.version = 1;
  UiDrawList ui;
  Quad(ui, 0, 0, 20, 20, 0xffffffff, UiTexture::Sprites, UiStencil::None, 0);

  Frame(&ui, &atlas);
  EXPECT_EQ(At(width / 2, height / 2).r, 255);
  EXPECT_EQ(At(5, 5).b, 255);
  // Both pictures change here but keep their version, so the next frame must still show the old
  // red plane and blue quad.
  for (int i = 0; i < 4; ++i) image->pixels[i * 4] = 0, image->pixels[i * 4 + 1] = 255;  // green
  atlas.pixels = {255, 255, 0, 255};
  Frame(&ui, &atlas);
  EXPECT_EQ(At(width / 2, height / 2).g, 0) << "unchanged version: no upload";
  EXPECT_EQ(At(5, 5).r, 0);
  // Raising the versions is the signal for a new upload; whoever edits pixels must also change the
  // version or the old picture stays on screen.
  image->version = 2;
  atlas.version = 2;
  Frame(&ui, &atlas);
  EXPECT_EQ(At(width / 2, height / 2).g, 255);
  EXPECT_EQ(At(width / 2, height / 2).r, 0);
  EXPECT_EQ(At(5, 5).r, 255);
}

TEST_F(WindowTest, OutlinesShadowsAndParticlesDrawWithoutGlErrors) {
  // Created before the first render so that messages from the renderer's setup of these scene
  // passes are caught too; the lines are searched at the end.
  LogCapture log(true);
  AddCamera({0, 4, -8}, {25, 0, 0});
  world.CreateObject("ground").AddComponent<MeshRenderer>(Primitives::Plane({20, 20}),
                                                           Material::Lit(Color::RGB(0x8fd16a)));
  GameObject& hero = world.CreateObject("hero");
  hero.transform().SetPosition({0, 0.6f, 0});
  MeshRenderer& body = AddPart(hero, "body", Primitives::Capsule(0.35f, 1.2f), Material::Lit(Color::RGB(0xf2a541)));
  body.castsShadow = true;
  AddPart(hero, "head", Primitives::Sphere(0.3f), Material::Lit(Color::RGB(0xffd9b3)), {{0, 0.8f, 0}});
  Outline& outline = hero.AddComponent<Outline>();
  outline.color = {1, 0, 1, 1};
  outline.width = 5;
  GameObject& fx = world.CreateObject("sparks");
  fx.transform().SetPosition({2, 1, 0});
  ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
  ps.burstCount = 40;
  ps.blend = ParticleBlend::Additive;
  ParticleSystem& dust = fx.AddComponent<ParticleSystem>();
  dust.burstCount = 10;
  Frame();
  const RenderStats& st = host.statsLastFrame();
  // The outline sits on the hero but covers both of its parts, body and head, while only the body
  // was set to cast a shadow.
  EXPECT_EQ(st.outlinesDrawn, 2);
  EXPECT_EQ(st.shadowsDrawn, 1);
  // The two bursts add up, 40 sparks and 10 dust particles, with one blended additively and the
  // other not.
  EXPECT_EQ(st.particlesDrawn, 50);
  // Magenta is used for nothing but the outline, so matching pixels can only be its rim.
  EXPECT_GT(Centroid({255, 0, 255}).z, 50) << "no outline rim visible";
  // The shadow darkens the ground right under the body (compared with open ground).
  Vec3 under = Camera::Main(world)->WorldToScreenPoint({0, 0, -0.38f});  // just in front of the body
  Vec3 open = Camera::Main(world)->WorldToScreenPoint({4, 0, 0});
  Rgb a = At(int(under.x), int(under.y)), b = At(int(open.x), int(open.y));
  // Both points lie on the same green ground, so a lower green value at the first one is the
  // shadow.
  EXPECT_LT(a.g, b.g);
  outline.SetEnabled(false);
  Frame();
  // Switching the component off must remove the rim completely by the next frame.
  EXPECT_EQ(Centroid({255, 0, 255}).z, 0);
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("[GL]"), std::string::npos) << line.text;
}

TEST_F(WindowTest, AMeshDrawsItsCoarserStandInWhereItIsSmallOnScreen) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  auto plain = Primitives::Box();                                        // 12 triangles
  auto fine = Mesh::Create("fine box", [] {                              // the sphere's triangles,
    const Mesh& s = *Primitives::Sphere(0.5f, 14, 10);                    // with a stand-in
    return MeshData{s.positions(), s.normals(), s.uvs(), s.indices()};
  }(), {plain, 40.f});
  const int64_t fineTriangles = static_cast<int64_t>(fine->indexCount() / 3);
  struct Case {
    float distance;
    int coarser;
    int64_t triangles;
  };
  // A unit-sized mesh covers a radius of about 700 / distance pixels at this window's height.
  const Case cases[] = {{4, 0, fineTriangles}, {60, 1, 12}};
  MeshRenderer& r = AddBox({0, 0, 4}, Material::Unlit({1, 0, 0, 1}));
  r.SetMesh(fine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    r.transform().SetPosition({0, 0, c.distance});
    Frame();
    const RenderStats& st = host.statsLastFrame();
    EXPECT_EQ(st.instancesDrawn, 1);
    EXPECT_EQ(st.instancesCoarser, c.coarser);
    // The exact triangle count proves which of the two meshes was drawn, beyond what the counter
    // of coarser instances reports.
    EXPECT_EQ(st.trianglesDrawn, c.triangles);
    EXPECT_EQ(At(width / 2, height / 2).r, 255);  // drawn either way
  }
}

// With adaptQuality, frames that keep running long halve the multisampling; the offscreen
// frame is remade with fewer samples and still draws and reads back.
TEST(WindowQuality, LongFramesLowerMultisamplingAndTheFrameStillDraws) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under own_display";
  WindowHost host;
  WindowConfig cfg;
  cfg.hidden = true;
  cfg.vsync = false;
  cfg.msaaSamples = 4;
  cfg.adaptQuality = true;
  std::string error;
  ASSERT_TRUE(host.Open(cfg, &error)) << error;
  World world;
  GetRenderSettings(world).fog = false;
  GetRenderSettings(world).clearColor = {0, 0, 1, 1};
  world.CreateObject("cam").AddComponent<Camera>().gameObject().SetTag("MainCamera");
  // One render comes first, so that the sample count is read from a working frame and the first
  // sleep has an earlier present to be measured from.
  host.Render(world, nullptr, nullptr, nullptr);
  const int before = host.msaaSamples();
  // Without multisampling there is nothing to lower, so the test stops here.
  ASSERT_GT(before, 0) << "the driver offers no multisampling";
  // A frame's time is from one present to the next: sleep past the long-frame mark.
  const auto longFrame = std::chrono::duration<double>(gl::FrameGovernor::kLongFrameSeconds * 1.5);
  // The loop ends as soon as the count drops, and after at most kWindowFrames + 1 long frames if
  // it never does.
  for (int i = 0; i <= gl::FrameGovernor::kWindowFrames && host.msaaSamples() == before; ++i) {
    std::this_thread::sleep_for(longFrame);
    host.Render(world, nullptr, nullptr, nullptr);
  }
  // One more render makes sure that the picture read back below was drawn with the lowered sample
  // count.
  host.Render(world, nullptr, nullptr, nullptr);
  EXPECT_LT(host.msaaSamples(), before);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(host.ReadPixels(rgba, w, h));
  EXPECT_EQ(rgba[2], 255);  // the clear colour, blue
  EXPECT_EQ(rgba[0], 0);
}

}  // namespace
}  // namespace engine
