// The game's renderer against a bare instanced draw of the same cubes.
//
//   GameScene/L  the real game scene on level L (1 and the largest) at the window's size,
//                the autoplayer mining: each frame is the bot's tick, the world step, the UI
//                draw list and WindowHost::Render with the window's default settings
//                (targets: level 1 >= 60 fps, the largest >= 30 fps on software GL); on
//                desktop GL it also counts each frame's vertex shader runs, primitives and
//                fragment shader runs (vsRuns, prims, fsRuns), which the machine's load
//                does not move
//   GameBare/L   as many unit cubes as level L has blocks, at the blocks' places and seen by
//                the game's camera, in one glDrawElementsInstanced, present
//   Renderer/N   N MeshRenderer blocks in a World, drawn by WindowHost::Render (registry walk,
//                frustum culling, bucketing, instance upload, offscreen frame, blit, present)
//   Bare/N       the same N cube matrices in one static instance buffer: one VAO, one
//                glDrawElementsInstanced with the plain mesh program the blocks use, present
//
// Every frame waits with glFinish, so the figures are whole frames. Run under a virtual
// display with software GL:  Xvfb :9 & DISPLAY=:9 LIBGL_ALWAYS_SOFTWARE=1 ./bench_render
// (ORERUSH_GLES=1 runs it on an OpenGL ES 3.0 context, ORERUSH_BENCH_SHOTS=DIR saves the
// game scene's last frames there). Ends with frame rates (fastest of the
// repetitions) and the ratios: renderer / bare for each N (target: >= 85 %), and the game
// scene against the bare draw of its blocks.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/packaged_files.h"
#include "engine/pathfinding.h"
#include "engine/physics.h"
#include "engine/platform_services.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/ui_system.h"
#include "engine/window_host.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/map/map_controller.h"
#include "game/player/autoplayer.h"
#include "game/scenes.h"
#include "platform/gl/gl_shaders.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/gpu_resources.h"
#include "game_scene.h"

namespace {

using namespace engine;

// One window at a time: the synthetic scenes draw without multisampling (the bare draw has
// none either), the game scene with the window's default settings, as the program opens it.
WindowHost& Host(bool gameDefaults = false) {
  static WindowHost host;
  static bool openWithGameDefaults = false;
  if (host.isOpen() && openWithGameDefaults != gameDefaults) host.Close();
  if (!host.isOpen()) {
    WindowConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    if (!gameDefaults) cfg.msaaSamples = 0;
    cfg.gles = std::getenv("ORERUSH_GLES") != nullptr;
    std::string error;
    if (!host.Open(cfg, &error)) {
      std::fprintf(stderr, "bench_render: %s\n", error.c_str());
      std::exit(1);
    }
    openWithGameDefaults = gameDefaults;
  }
  return host;
}

const Material& BlockMaterial() {
  static const Material m = Material::Lit(Color::RGB(0xf2a541));
  return m;
}

// A square grid of unit cubes on the ground, seen whole by a camera above and behind.
struct Scene {
  std::unique_ptr<World> world = std::make_unique<World>();
  std::vector<Mat4> matrices;
};

// Torn down explicitly at the end of main, before the process-wide object table goes.
std::map<int, std::unique_ptr<Scene>>& Scenes() {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  return scenes;
}

Scene& SceneOf(int count) {
  auto& slot = Scenes()[count];
  if (slot) return *slot;
  slot = std::make_unique<Scene>();
  World& w = *slot->world;
  int side = static_cast<int>(std::ceil(std::sqrt(double(count))));
  for (int i = 0; i < count; ++i) {
    GameObject& b = w.CreateObject("block");
    b.transform().SetPosition({(i % side) - side * 0.5f, 0.5f, (i / side) - side * 0.5f});
    b.AddComponent<MeshRenderer>(Primitives::Box(), BlockMaterial());
    slot->matrices.push_back(b.transform().localToWorldMatrix());
  }
  GameObject& camObj = w.CreateObject("cam");
  camObj.SetTag("MainCamera");
  Camera& cam = camObj.AddComponent<Camera>();
  cam.farClip = 2000;
  cam.SetViewport(Host().drawableWidth(), Host().drawableHeight());
  GetRenderSettings(w).fogStart = 1000;
  GetRenderSettings(w).fogEnd = 2000;
  // Back off until every block is inside the frustum, so both paths draw all of them.
  float half = side * 0.5f + 1;
  for (float d = side * 0.5f;; d *= 1.1f) {
    camObj.transform().SetPosition({0, d, -d * 0.6f});
    camObj.transform().LookAt({0, 0, 0});
    Frustum f = cam.frustum();
    bool all = true;
    for (float x : {-half, half})
      for (float z : {-half, half}) all = all && f.Intersects({{x, 0.5f, z}, {0.5f, 0.5f, 0.5f}});
    if (all) break;
  }
  return *slot;
}


// --- the game scene ----------------------------------------------------------------------

constexpr float kFrame = 1.f / 60;

// CPU time of every thread of the process, the rasterizer's workers included: on software GL
// this is the frame's whole cost, and it varies far less with the machine's load than wall time.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The game as the window program stands it up (store in memory, sound on the null device),
// on the game scene with level `level` built and the autoplayer about to play.
struct Game {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  std::unique_ptr<AudioMixer> mixer = std::make_unique<AudioMixer>();
  std::unique_ptr<NullAudioDevice> device = std::make_unique<NullAudioDevice>(*mixer);
  std::unique_ptr<World> world;
  std::unique_ptr<PackagedFiles> files;
  std::unique_ptr<game::GameSession> session;
  game::MapView* view = nullptr;
  game::Autoplayer bot;
  int level = 1;

  explicit Game(int wanted) {
    Random::InitState(1);
    world = std::make_unique<World>();
    PhysicsWorld::Get(*world);
    world->AddSystem<Pathfinder>(*world);
    world->AddSystem<UiSystem>(*world);
    world->AddSystem<Input>(*world);
    world->AddSystem<AudioSystem>(*world, *mixer, device.get());
    std::string error;
    auto shaper = CreateTextShaper("", &error);
    if (!shaper) {
      std::fprintf(stderr, "bench_render: %s\n", error.c_str());
      std::exit(1);
    }
    world->GetSystem<UiSystem>()->SetTextShaper(std::move(shaper));
    files = std::make_unique<PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
    session = std::make_unique<game::GameSession>(*world, *store, *files);
    view = bench::StartGameScene(*world, *files);
    level = wanted > 0 ? wanted : bench::LargestLevel();  // 0: the largest level
    if (level != 1) bench::BuildUpgradedLevel(*world, *view, level);
    // The start-up fade and the first digging, unrendered.
    for (int i = 0; i < 4 * 60; ++i) Play();
  }
  ~Game() {
    files.reset();
    world.reset();
    session.reset();
    device.reset();
    mixer.reset();
  }
  void Play() {
    bot.Tick(*world, kFrame);
    world->Step(kFrame);
  }
  void Frame(WindowHost& host) {
    Play();
    UiSystem& ui = *world->GetSystem<UiSystem>();
    ui.SetScreenSize(host.drawableWidth(), host.drawableHeight());
    const UiDrawList& list = ui.BuildDrawList();
    host.Render(*world, &list, &ui.glyphAtlas(), &ui.sprites().texture());
  }
  // World matrices of the level's blocks (the children of the block container).
  std::vector<Mat4> BlockMatrices() const {
    std::vector<Mat4> out;
    if (GameObject* box = view->blockBox.Get())
      for (size_t i = 0; i < box->transform().childCount(); ++i) {
        const Transform& t = *box->transform().GetChild(i);
        if (t.gameObject().activeInHierarchy()) out.push_back(t.localToWorldMatrix());
      }
    return out;
  }
};

// One game alive at a time (the session's singletons are per process); a benchmark of another
// level replaces it, and the bare draw takes its blocks and camera from the same game.
std::unique_ptr<Game>& LiveGame() {
  static std::unique_ptr<Game> game;
  return game;
}
void ReleaseGame() { LiveGame().reset(); }
Game& GameOf(int level) {
  std::unique_ptr<Game>& game = LiveGame();
  static int made = 0;
  if (!game || made != level) {
    game.reset();
    game = std::make_unique<Game>(level);
    made = level;
  }
  return *game;
}

// The driver's own count of the work in a frame (vertex shader runs, primitives, fragment
// shader runs), where it can say: unlike the times, these do not move with the machine's load.
struct PipelineCounts {
  static constexpr GLenum kKinds[3] = {GL_VERTEX_SHADER_INVOCATIONS_ARB, GL_CLIPPING_INPUT_PRIMITIVES_ARB,
                                       GL_FRAGMENT_SHADER_INVOCATIONS_ARB};
  bool on = epoxy_is_desktop_gl() && epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
  GLuint queries[3] = {};
  double sums[3] = {};
  PipelineCounts() {
    if (on) glGenQueries(3, queries);
  }
  ~PipelineCounts() {
    if (on) glDeleteQueries(3, queries);
  }
  void Begin() {
    for (int i = 0; on && i < 3; ++i) glBeginQuery(kKinds[i], queries[i]);
  }
  void End() {
    for (int i = 0; on && i < 3; ++i) glEndQuery(kKinds[i]);
    for (int i = 0; on && i < 3; ++i) {
      GLuint64 v = 0;
      glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &v);
      sums[i] += double(v);
    }
  }
};

void BM_GameScene(benchmark::State& state) {
  WindowHost& host = Host(true);
  Game& g = GameOf(static_cast<int>(state.range(0)));
  g.Frame(host);  // uploads meshes and sizes buffers
  glFinish();
  RenderStats sum;
  PipelineCounts counts;
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    counts.Begin();
    g.Frame(host);
    counts.End();
    glFinish();
    const RenderStats& st = host.statsLastFrame();
    sum.drawCalls += st.drawCalls;
    sum.trianglesDrawn += st.trianglesDrawn;
    sum.outlinesDrawn += st.outlinesDrawn;
    sum.instancesCoarser += st.instancesCoarser;
  }
  // ORERUSH_BENCH_SHOTS=dir keeps the last frame of each level for a look by eye.
  if (const char* dir = std::getenv("ORERUSH_BENCH_SHOTS"))
    host.SaveScreenshot(std::string(dir) + "/game_level" + std::to_string(g.level) + ".png", nullptr);
  const double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters["cpuMs"] = 1e3 * (ProcessCpuSeconds() - cpuStart) / n;
  state.counters["level"] = g.level;
  state.counters["blocks"] = double(g.BlockMatrices().size());
  state.counters["drawCalls"] = double(sum.drawCalls) / n;
  state.counters["triangles"] = double(sum.trianglesDrawn) / n;
  state.counters["outlines"] = double(sum.outlinesDrawn) / n;
  state.counters["coarser"] = double(sum.instancesCoarser) / n;
  if (counts.on) {
    state.counters["vsRuns"] = counts.sums[0] / n;
    state.counters["prims"] = counts.sums[1] / n;
    state.counters["fsRuns"] = counts.sums[2] / n;
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Renderer(benchmark::State& state) {
  WindowHost& host = Host();
  Scene& scene = SceneOf(static_cast<int>(state.range(0)));
  host.Render(*scene.world, nullptr, nullptr, nullptr);  // warm: uploads the mesh, sizes buffers
  glFinish();
  for (auto _ : state) {
    host.Render(*scene.world, nullptr, nullptr, nullptr);
    glFinish();
  }
  const RenderStats& st = host.statsLastFrame();
  if (st.instancesDrawn != state.range(0)) state.SkipWithError("renderer did not draw every block");
  state.counters["drawCalls"] = st.drawCalls;
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One instanced draw of unit cubes with the given world matrices, straight into the window.
void DrawBare(benchmark::State& state, WindowHost& host, const std::vector<Mat4>& matrices, const Mat4& vp,
              const Vec3& eye, const RenderSettings& s) {
  auto mesh = Primitives::Box();

  std::string error;
  GLuint program = gl::BuildProgram("bare", gl::kMeshPlainVertex, gl::kMeshPlainFragment, &error);
  if (!program) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<gl::InstanceData> instances(matrices.size());
  for (size_t i = 0; i < instances.size(); ++i) {
    std::memcpy(instances[i].model, &matrices[i][0][0], 64);
    for (int c = 0; c < 4; ++c) instances[i].tint[c] = 255;
  }
  std::vector<float> verts;
  for (size_t i = 0; i < mesh->vertexCount(); ++i) {
    const Vec3 &p = mesh->positions()[i], &n = mesh->normals()[i];
    verts.insert(verts.end(), {p.x, p.y, p.z, n.x, n.y, n.z, 0, 0, n.x, n.y, n.z});
  }
  GLuint vao, vbo, ibo, inst;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glGenBuffers(1, &inst);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * 4), verts.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 44, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 44, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 44, reinterpret_cast<void*>(24));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indexCount() * 4), mesh->indices().data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, inst);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(gl::InstanceData)), instances.data(),
               GL_STATIC_DRAW);
  for (GLuint a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  gl::SetInstancePointers(0);

  glUseProgram(program);
  Vec3 toLight = glm::normalize(Vec3(-0.35f, 0.8f, -0.5f));
  const Material& m = BlockMaterial();
  auto u = [&](const char* n) { return glGetUniformLocation(program, n); };
  glUniformMatrix4fv(u("uViewProj"), 1, GL_FALSE, &vp[0][0]);
  glUniform4f(u("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
  glUniform3f(u("uEmissive"), 0, 0, 0);
  glUniform1i(u("uFlags"), 0);
  glUniform3f(u("uToLight"), toLight.x, toLight.y, toLight.z);
  glUniform3f(u("uLightColor"), 0.7f, 0.66f, 0.6f);
  glUniform3f(u("uAmbientSky"), s.ambientSky.r, s.ambientSky.g, s.ambientSky.b);
  glUniform3f(u("uAmbientGround"), s.ambientGround.r, s.ambientGround.g, s.ambientGround.b);
  glUniform3f(u("uCameraPos"), eye.x, eye.y, eye.z);
  glUniform3f(u("uFogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
  glUniform3f(u("uFog"), s.fogStart, 1.f / (s.fogEnd - s.fogStart), 1.f);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, host.drawableWidth(), host.drawableHeight());
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glClearColor(s.clearColor.r, s.clearColor.g, s.clearColor.b, 1);
  const GLsizei count = static_cast<GLsizei>(instances.size());
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(mesh->indexCount()), GL_UNSIGNED_INT, nullptr, count);
    host.SwapBuffers();
    glFinish();
  }
  if (!gl::CheckErrors("bare draw")) state.SkipWithError("GL error in the bare draw");
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  glBindVertexArray(0);
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  glDeleteBuffers(1, &inst);
  glDeleteProgram(program);
}

void BM_Bare(benchmark::State& state) {
  WindowHost& host = Host();
  Scene& scene = SceneOf(static_cast<int>(state.range(0)));
  Camera& cam = *Camera::Main(*scene.world);
  DrawBare(state, host, scene.matrices, cam.viewProjectionMatrix(), cam.viewPosition(), GetRenderSettings(*scene.world));
}

void BM_GameBare(benchmark::State& state) {
  WindowHost& host = Host(true);
  Game& g = GameOf(static_cast<int>(state.range(0)));
  g.Frame(host);  // the camera's viewport at the window's size
  Camera* cam = Camera::Main(*g.world);
  if (!cam) {
    state.SkipWithError("the game scene has no main camera");
    return;
  }
  const std::vector<Mat4> blocks = g.BlockMatrices();
  DrawBare(state, host, blocks, cam->viewProjectionMatrix(), cam->viewPosition(), GetRenderSettings(*g.world));
  state.counters["blocks"] = double(blocks.size());
}

// Repetitions (interleaved, see main); the ratio uses each side's fastest repetition, which is the
// least disturbed by other work on the machine (software GL shares the CPU with everything).
// Level 0 stands for the largest level.
BENCHMARK(BM_GameBare)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(BM_GameScene)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(BM_Bare)->Arg(10000)->Arg(40000)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(4);
BENCHMARK(BM_Renderer)->Arg(10000)->Arg(40000)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(4);

// Keeps the fastest seconds per frame of each benchmark so the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> secondsPerFrame;  // key: "BM_Bare/40000"
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations == 0 || r.run_type != Run::RT_Iteration) continue;
      std::string key = r.run_name.function_name + "/" + r.run_name.args;
      double spf = r.real_accumulated_time / double(r.iterations);
      auto it = secondsPerFrame.find(key);
      if (it == secondsPerFrame.end() || spf < it->second) secondsPerFrame[key] = spf;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Interleave the repetitions of both sides so slow spells of the machine hit both alike.
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  Host();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nblocks   renderer fps   bare fps   renderer / bare\n");
  for (int n : {10000, 40000}) {
    auto r = reporter.secondsPerFrame.find("BM_Renderer/" + std::to_string(n));
    auto b = reporter.secondsPerFrame.find("BM_Bare/" + std::to_string(n));
    if (r == reporter.secondsPerFrame.end() || b == reporter.secondsPerFrame.end()) continue;
    std::printf("%6d   %12.1f   %8.1f   %14.1f %%\n", n, 1 / r->second, 1 / b->second, 100 * b->second / r->second);
  }
  std::printf("\nlevel     game fps   bare fps   game / bare\n");
  for (int level : {1, 0}) {
    auto r = reporter.secondsPerFrame.find("BM_GameScene/" + std::to_string(level));
    auto b = reporter.secondsPerFrame.find("BM_GameBare/" + std::to_string(level));
    if (r == reporter.secondsPerFrame.end() || b == reporter.secondsPerFrame.end()) continue;
    std::printf("%-7s   %8.1f   %8.1f   %10.1f %%\n", level ? "1" : "largest", 1 / r->second, 1 / b->second,
                100 * b->second / r->second);
  }
  Scenes().clear();
  ReleaseGame();
  Host().Close();
  benchmark::Shutdown();
  return 0;
}
