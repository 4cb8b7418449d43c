// The game's renderer against a bare instanced draw of the same cubes.
//
//   Renderer/N   N MeshRenderer blocks in a World, drawn by WindowHost::Render (registry walk,
//                frustum culling, bucketing, instance upload, offscreen frame, blit, present)
//   Bare/N       the same N cube matrices in one static instance buffer: one VAO, one
//                glDrawElementsInstanced with the same shader program, present
//
// Both wait for the frame with glFinish, so the figures are whole frames. Run under a
// virtual display with software GL:  xvfb-run -a ./bench_render
// Ends with frame rates (fastest of the repetitions) and the renderer / bare ratio for each
// N (target: >= 85 %).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/render.h"
#include "engine/window_host.h"
#include "engine/world.h"
#include "platform/gl/gl_shaders.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/gpu_resources.h"

namespace {

using namespace engine;

WindowHost& Host() {
  static WindowHost host;
  if (!host.isOpen()) {
    WindowConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    cfg.msaaSamples = 0;  // the bare draw has none either
    std::string error;
    if (!host.Open(cfg, &error)) {
      std::fprintf(stderr, "bench_render: %s\n", error.c_str());
      std::exit(1);
    }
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

void BM_Bare(benchmark::State& state) {
  WindowHost& host = Host();
  Scene& scene = SceneOf(static_cast<int>(state.range(0)));
  Camera& cam = *Camera::Main(*scene.world);
  const RenderSettings& s = GetRenderSettings(*scene.world);
  auto mesh = Primitives::Box();

  std::string error;
  GLuint program = gl::BuildProgram("bare", gl::kMeshVertex, gl::kMeshFragment, &error);
  if (!program) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<gl::InstanceData> instances(scene.matrices.size());
  for (size_t i = 0; i < instances.size(); ++i) {
    std::memcpy(instances[i].model, &scene.matrices[i][0][0], 64);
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
  Mat4 vp = cam.viewProjectionMatrix();
  Vec3 eye = cam.viewPosition();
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

// Repetitions (interleaved, see main); the ratio uses each side's fastest repetition, which is the
// least disturbed by other work on the machine (software GL shares the CPU with everything).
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
  Scenes().clear();
  Host().Close();
  benchmark::Shutdown();
  return 0;
}
