// A steady frame of the renderer allocates nothing from the C++ heap: a scene with
// batches, shadows, an outline, looping particles and a UI list, counted over frames after
// a warm-up. (The driver's own C allocations are not counted; ours are.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/window_host.h"
#include "engine/world.h"

// The replacement pair below is malloc/free on both sides; GCC cannot see that once the
// calls are inlined and warns about a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Every plain form is replaced, so no allocation pairs our free with another library's new.
namespace {
void* Allocate(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(WindowSteadyFrame, RenderAllocatesNothingOnceWarm) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run -a";
  WindowHost host;
  WindowConfig cfg;
  cfg.hidden = true;
  cfg.vsync = false;
  std::string error;
  ASSERT_TRUE(host.Open(cfg, &error)) << error;

  World world;
  GameObject& cam = world.CreateObject("cam");
  cam.transform().SetPosition({0, 10, -10});
  cam.transform().LookAt({0, 0, 0});
  cam.AddComponent<Camera>().shakeAmplitude = 1;
  world.CreateObject("sun").AddComponent<DirectionalLight>().transform().SetEulerAngles({50, 30, 0});
  const Material mats[] = {Material::Lit(Color::RGB(0xf2a541)), Material::Lit(Color::RGB(0x4fb0e8)),
                           Material::Lit({1, 1, 1, 0.5f}, kMaterialTransparent)};
  for (int i = 0; i < 300; ++i) {
    GameObject& b = world.CreateObject("block");
    b.transform().SetPosition({(i % 20) - 10.f, 0.5f, (i / 20) - 7.f});
    MeshRenderer& r = b.AddComponent<MeshRenderer>(Primitives::BevelBox(), mats[i % 3]);
    r.castsShadow = i % 7 == 0;
  }
  GameObject& hero = world.CreateObject("hero");
  AddPart(hero, "body", Primitives::Capsule(0.4f, 1.4f), mats[0], {{0, 0.7f, 0}});
  hero.AddComponent<Outline>();
  ParticleSystem& ps = hero.AddComponent<ParticleSystem>();
  ps.rateOverTime = 200;
  ps.startLifetimeMin = ps.startLifetimeMax = 0.5f;
  UiDrawList ui;
  for (uint32_t q = 0; q < 20; ++q) {
    float x = 10.f + q * 20;
    uint32_t base = static_cast<uint32_t>(ui.vertices.size());
    ui.vertices.insert(ui.vertices.end(), {{x, 10, 0, 0, 0xffffffff}, {x + 15, 10, 1, 0, 0xffffffff},
                                           {x + 15, 25, 1, 1, 0xffffffff}, {x, 25, 0, 1, 0xffffffff}});
    ui.indices.insert(ui.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    ui.commands.push_back({UiTexture::White, UiStencil::None, 0, q * 6, 6});
  }

  // The first frame builds GPU meshes and sizes the lists: the probe must see that.
  world.Step(1 / 60.f);
  g_counting = true;
  host.Render(world, &ui, nullptr, nullptr);
  g_counting = false;
  EXPECT_GT(g_allocations.load(), 0) << "the allocation probe is not counting";
  for (int i = 0; i < 40; ++i) {  // warm-up: buffers and particle storage reach their size
    world.Step(1 / 60.f);
    host.Render(world, &ui, nullptr, nullptr);
  }
  long total = 0;
  for (int i = 0; i < 10; ++i) {
    hero.transform().SetPosition({i * 0.1f, 0, 0});  // things move: matrices change every frame
    world.Step(1 / 60.f);
    g_allocations = 0;
    g_counting = true;
    host.Render(world, &ui, nullptr, nullptr);
    g_counting = false;
    total += g_allocations;
  }
  const RenderStats& st = host.statsLastFrame();
  EXPECT_GT(st.particlesDrawn, 0);
  EXPECT_GT(st.shadowsDrawn, 0);
  EXPECT_GT(st.outlinesDrawn, 0);
  EXPECT_EQ(total, 0) << "heap allocations in 10 steady frames";
}

}  // namespace
}  // namespace engine
