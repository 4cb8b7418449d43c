// SceneRenderer.
//
//   Init / Shutdown      programs, shared quad, instance buffers
//   Collect              one walk of the registry: cull, bucket, shadows, outlines, particles
//   Upload               instance data into the GL buffers (orphaned, grown geometrically)
//   Draw*                the passes, in the order of Draw
#include "platform/gl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "render/render_registry.h"
#include "platform/gl/gl_shaders.h"
#include "platform/gl/gl_util.h"

namespace engine::gl {
namespace {

// Draws the scene's meshes, blob shadows, outlines and particles with instancing. Each frame Draw
// stores the eye position and pixel scale, Collect turns the registry into per-batch buckets and
// flat lists, Upload copies these into GL buffers, and the passes then only read them. Bucket ids
// tie the steps together: an id is twice the batch index, plus one for the coarser mesh, and
// usedBatches_ lists the ids filled this frame in draw order. Opaque batches come first because
// the later passes test against their depth without writing it.
uint8_t ToByte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f); }

// Inline copies of Bounds::Transformed and Frustum::Intersects for the per-renderer loop,
// which runs once per block per frame.
inline Bounds TransformBounds(const Bounds& b, const Mat4& m) {
  Bounds out;
  // The centre moves as a point. The extents use absolute matrix columns, so the result encloses
  // the turned box: unit extents turned 45 degrees about y give about 1.41 in x and z.
  out.center = Vec3(m[0]) * b.center.x + Vec3(m[1]) * b.center.y + Vec3(m[2]) * b.center.z + Vec3(m[3]);
  out.extents = glm::abs(Vec3(m[0])) * b.extents.x + glm::abs(Vec3(m[1])) * b.extents.y +
                glm::abs(Vec3(m[2])) * b.extents.z;
  return out;
}
// Rejects a box only when it lies wholly behind one plane. For plane (1, 0, 0, 5) and x extent 2,
// centre x = -6 gives 1 and stays, while -8 gives -1 and is dropped. A box near a frustum corner
// may pass without being visible, which costs a draw but loses nothing.
inline bool InFrustum(const Frustum& f, const Bounds& b) {
  for (const Vec4& p : f.planes)
    if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w +
            std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z <
        0)
      return false;
  return true;
}

void Fill(InstanceData& d, const Mat4& m, const Color& tint) {
  // glm stores its columns one after another, so the sixteen floats can be copied in one go in the
  // column-major order InstanceData wants.
  std::memcpy(d.model, &m[0][0], sizeof d.model);
  d.tint[0] = ToByte(tint.r);
  d.tint[1] = ToByte(tint.g);
  d.tint[2] = ToByte(tint.b);
  d.tint[3] = ToByte(tint.a);
}

void SetFog(GLint cameraPos, GLint fogColor, GLint fog, const Vec3& eye, const RenderSettings& s) {
  glUniform3f(cameraPos, eye.x, eye.y, eye.z);
  glUniform3f(fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
  // The floor keeps the division finite when fogEnd is not beyond fogStart. A start of 20 and end
  // of 120 send 0.01 as the scale, and the third component switches fog on or off.
  float span = std::max(s.fogEnd - s.fogStart, 1e-3f);
  glUniform3f(fog, s.fogStart, 1.f / span, s.fog ? 1.f : 0.f);
}

}  // namespace

// Needs the context current. Each build runs only if the one before it succeeded, so a single test
// of the last program covers all six and *error keeps the first failure. Programs built before a
// failure stay in their fields, where Shutdown finds them.
bool SceneRenderer::Init(std::string* error) {
  meshProgram_ = BuildProgram("mesh", kMeshVertex, kMeshFragment, error);
  plainProgram_ = meshProgram_ ? BuildProgram("mesh_plain", kMeshPlainVertex, kMeshPlainFragment, error) : 0;
  facetProgram_ = plainProgram_ ? BuildProgram("mesh_facet", kMeshFacetVertex, kMeshFacetFragment, error) : 0;
  outlineProgram_ = facetProgram_ ? BuildProgram("outline", kOutlineVertex, kFlatFragment, error) : 0;
  shadowProgram_ = outlineProgram_ ? BuildProgram("shadow", kShadowVertex, kShadowFragment, error) : 0;
  particleProgram_ = shadowProgram_ ? BuildProgram("particle", kParticleVertex, kParticleFragment, error) : 0;
  if (!particleProgram_) return false;

  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  // The three mesh programs share this struct. A uniform that a program does not use gets location
  // -1, which glUniform calls ignore, so the drawing code needs no special cases. Values are
  // matched to fields by position, so the order here must follow the struct.
  auto meshUniforms = [&](GLuint m) {
    return MeshUniforms{u(m, "uViewProj"),      u(m, "uColor"),     u(m, "uEmissive"),   u(m, "uFlags"),
                        u(m, "uTexture"),       u(m, "uToLight"),   u(m, "uLightColor"), u(m, "uAmbientSky"),
                        u(m, "uAmbientGround"), u(m, "uCameraPos"), u(m, "uFogColor"),   u(m, "uFog")};
  };
  meshU_ = meshUniforms(meshProgram_);
  plainU_ = meshUniforms(plainProgram_);
  facetU_ = meshUniforms(facetProgram_);
  GLuint o = outlineProgram_;
  outlineU_ = {u(o, "uViewProj"), u(o, "uViewport"), u(o, "uWidth"), u(o, "uColor")};
  GLuint s = shadowProgram_;
  shadowU_ = {u(s, "uViewProj"), u(s, "uShadowColor"), u(s, "uCameraPos"), u(s, "uFogColor"), u(s, "uFog")};
  GLuint pp = particleProgram_;
  particleU_ = {u(pp, "uViewProj"), u(pp, "uCameraRight"), u(pp, "uCameraUp"),
               u(pp, "uCameraPos"), u(pp, "uFogColor"),   u(pp, "uFog")};

  glGenBuffers(1, &instanceBuffer_);
  glGenBuffers(1, &shadowBuffer_);
  glGenBuffers(1, &particleBuffer_);
  glGenBuffers(1, &quadBuffer_);
  glGenBuffers(1, &quadIndices_);
  const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  // Two triangles that share the diagonal from corner 0 to corner 2. The indices are 16 bits wide,
  // so the quad draws pass GL_UNSIGNED_SHORT.
  const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};

  // Shadows and particles: corner quad at location 0, per-instance data at 1 and 2.
  auto makeQuadVao = [&](GLuint& vao, GLuint instances, GLint size2, GLenum type2, GLboolean norm2, GLsizei stride,
                         size_t offset2) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    // glVertexAttribPointer records whichever array buffer is bound at the time, so the switch
    // from corners to instances must sit between the two groups of calls.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    // A divisor of 1 advances the attribute once per instance, so the four corners of a quad see
    // the same value.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, size2, type2, norm2, stride, reinterpret_cast<const void*>(offset2));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
  };
  makeQuadVao(shadowVao_, shadowBuffer_, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance),
              offsetof(ShadowInstance, alpha));
  makeQuadVao(particleVao_, particleBuffer_, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance),
              offsetof(ParticleInstance, color));

  // Merged outline vertices: the mesh layout (position, normal, uv, outline normal) with the
  // instance attributes of one identity instance.
  glGenBuffers(1, &outlineVbo_);
  glGenBuffers(1, &outlineIbo_);
  glGenVertexArrays(1, &outlineVao_);
  glBindVertexArray(outlineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, outlineVbo_);
  // This enables the instance attributes without giving them a source. DrawOutlines aims them at
  // the identity record, whose offset changes from frame to frame.
  SetMeshVertexLayout();
  // Binding the element buffer while the vertex array is bound stores it there, and Upload relies
  // on that when it refills the indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, outlineIbo_);
  glBindVertexArray(0);
  // A GL error also makes Init return false; in that case the code goes to the log and *error is
  // left as it was.
  return CheckErrors("scene renderer set-up");
}

// Must run with the context current. Clearing the caches here leaves their destructors with
// nothing to delete later, and zeroed handles make a second call harmless.
void SceneRenderer::Shutdown() {
  meshes_.Clear();
  textures_.Clear();
  for (GLuint* p : {&meshProgram_, &plainProgram_, &facetProgram_, &outlineProgram_, &shadowProgram_, &particleProgram_})
    if (*p) glDeleteProgram(std::exchange(*p, 0));
  for (GLuint* b : {&instanceBuffer_, &shadowBuffer_, &particleBuffer_, &quadBuffer_, &quadIndices_, &outlineVbo_,
                    &outlineIbo_})
    if (*b) glDeleteBuffers(1, b), *b = 0;
  for (GLuint* v : {&shadowVao_, &particleVao_, &outlineVao_})
    if (*v) glDeleteVertexArrays(1, v), *v = 0;
  // The buffers are gone, so a remembered capacity would describe storage that no longer exists.
  // Zero makes Grow choose a size afresh after another Init.
  instanceCapacity_ = shadowCapacity_ = particleCapacity_ = outlineVboCapacity_ = outlineIboCapacity_ = 0;
}

// --- collection ------------------------------------------------------------

void SceneRenderer::Collect(RenderRegistry& registry, const Camera& camera, RenderStats& stats) {
  const auto& batches = registry.batches();
  // Two buckets per batch: its mesh, and the mesh's coarser stand-in (Mesh::coarser).
  const size_t bucketCount = batches.size() * 2;
  // The arrays only grow. When the registry has fewer batches than before, the spare buckets stay
  // empty and are not listed in usedBatches_.
  if (buckets_.size() < bucketCount) {
    buckets_.resize(bucketCount);
    bucketDepth_.resize(bucketCount);
    bucketRadius_.resize(bucketCount);
    bucketOffset_.resize(bucketCount);
    batchOrder_.resize(bucketCount);
  }
  // Clears just the buckets filled last frame, which avoids touching the others, and keeps their
  // memory for reuse. This has to happen before usedBatches_ itself is cleared.
  for (int b : usedBatches_) {
    buckets_[static_cast<size_t>(b)].clear();
    bucketDepth_[static_cast<size_t>(b)].clear();
    batchOrder_[static_cast<size_t>(b)] = 0;
    bucketRadius_[static_cast<size_t>(b)] = 0;
  }
  usedBatches_.clear();
  shadows_.clear();

  const RenderSettings& s = registry.settings;
  const Frustum frustum = camera.frustum();
  for (MeshRenderer* r : registry.renderers()) {
    if (!r->visible) continue;
    int b = registry.batchOf(*r);
    if (b < 0) continue;
    const Mesh& mesh = *batches[static_cast<size_t>(b)].mesh;
    if (mesh.empty()) continue;
    const Mat4& m = r->transform().localToWorldMatrix();
    // World bounds of the fine mesh serve culling, shadows, depth and the choice of detail alike,
    // whichever mesh is drawn in the end.
    const Bounds wb = TransformBounds(mesh.bounds(), m);

    // Shadows are handled before the mesh is culled, because an object outside the view can still
    // drop a visible shadow into it. The loose height test skips objects more than 1000 units
    // below groundY before the ground is looked up.
    if (r->castsShadow && wb.max().y >= s.groundY - 1e3f) {
      Vec3 c = wb.center;
      float ground = s.groundHeightAt ? s.groundHeightAt(c) : s.groundY;
      float height = std::max(wb.min().y - ground, 0.f);
      // Fades with the gap between the object's underside and the ground. A gap of 1 with a fade
      // height of 4 gives 0.75, so the shadow has three quarters of its alpha. An x extent of 2 at
      // scale 1 then gives a radius of 2 * 0.9375 = 1.875.
      float fade = 1.f - Clamp01(height / std::max(s.shadowFadeHeight, 1e-3f));
      float radius = std::max(wb.extents.x, wb.extents.z) * s.shadowSizeScale * (0.75f + 0.25f * fade);
      if (fade > 0 && wb.max().y >= ground && InFrustum(frustum, {{c.x, ground, c.z}, {radius, 0.01f, radius}}))
        shadows_.push_back({{c.x, ground + 0.015f, c.z, radius}, s.shadowColor.a * fade});
    }

    if (!InFrustum(frustum, wb)) {
      ++stats.instancesCulled;
      continue;
    }
    const float depth = glm::distance(wb.center, eye_);
    const float radius = glm::length(wb.extents);
    int id = b * 2;
    if (const MeshLod& lod = mesh.coarser(); lod.mesh) {
      // Approximate radius on screen. At 750 pixels per unit, a radius of 2 at distance 30 covers
      // 50 pixels, so a limit of 60 picks the coarser mesh. The near clip distance keeps the
      // divisor from reaching zero when the eye is at the object's centre.
      const float pixels = radius * pixelsPerUnitAtOne_ / std::max(depth, camera.nearClip);
      if (pixels < lod.belowPixels) {
        // Batch 3 uses bucket 6 for its own mesh and 7 for the coarser one. Dividing by two gets
        // back to the batch, and the remainder tells which mesh to draw.
        ++id;
        ++stats.instancesCoarser;
      }
    }
    auto& bucket = buckets_[static_cast<size_t>(id)];
    // An id is listed on its first instance only, so there are no duplicates and each listed
    // bucket holds at least one instance. The mean taken later depends on that.
    if (bucket.empty()) usedBatches_.push_back(id);
    Fill(bucket.emplace_back(), m, r->tint);
    // Depths run parallel to the bucket, entry for entry, until the sort below reorders the bucket
    // alone.
    bucketDepth_[static_cast<size_t>(id)].push_back(depth);
    // The bucket's place in the draw order: the mean distance of its instances' far sides, so
    // small near things come first and the ground, water and mountains behind them last.
    batchOrder_[static_cast<size_t>(id)] += depth + radius;
    bucketRadius_[static_cast<size_t>(id)] = std::max(bucketRadius_[static_cast<size_t>(id)], radius);
  }

  // Opaque instances near to far, so the depth test rejects what they hide before it is
  // shaded (most of a frame's cost on a CPU rasterizer); transparent ones far to near, so
  // overlapping ones blend in the right order.
  for (int b : usedBatches_) {
    const bool transparent = batches[static_cast<size_t>(b / 2)].material.transparent();
    auto& bucket = buckets_[static_cast<size_t>(b)];
    const auto& depth = bucketDepth_[static_cast<size_t>(b)];
    // Turns the sum into a mean, and must come before the early exit for single instances. Depths
    // 10 and 20 with radius 1 give (11 + 21) / 2 = 16.
    batchOrder_[static_cast<size_t>(b)] /= static_cast<float>(bucket.size());
    // Negated so that one ascending sort serves both kinds: a transparent bucket at 30 becomes -30
    // and is drawn before one at 16. Opaque and transparent ids share the list, but DrawBatches
    // picks out one kind at a time.
    if (transparent) batchOrder_[static_cast<size_t>(b)] = -batchOrder_[static_cast<size_t>(b)];
    if (bucket.size() < 2) continue;
    sortKeys_.clear();
    // Small key and index pairs are sorted in place of the 68-byte records, which are then copied
    // once into their final order.
    for (uint32_t i = 0; i < bucket.size(); ++i) sortKeys_.push_back({transparent ? -depth[i] : depth[i], i});
    std::sort(sortKeys_.begin(), sortKeys_.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
    sortScratch_.clear();
    for (auto& k : sortKeys_) sortScratch_.push_back(bucket[k.second]);
    // Swapping hands the bucket the sorted copy and leaves its old storage as scratch space for
    // the next one.
    bucket.swap(sortScratch_);
  }
  std::sort(usedBatches_.begin(), usedBatches_.end(), [this](int a, int c) {
    return batchOrder_[static_cast<size_t>(a)] < batchOrder_[static_cast<size_t>(c)];
  });

  // Outlines: the parts under each outlined object, moved into world space and merged into
  // one vertex list, so each style is two draws however many parts its model has.
  outlineVertices_.clear();
  outlineIndices_.clear();
  outlineStyles_.clear();
  for (Outline* o : registry.outlines()) {
    partScratch_.clear();
    o->gameObject().GetComponentsInChildren<MeshRenderer>(partScratch_);
    // Remembers where this object's indices begin; the count is filled in after its parts have
    // been added.
    OutlineStyle style{o->color, o->width, outlineIndices_.size(), 0, 0};
    for (MeshRenderer* p : partScratch_) {
      if (!p->visible || !p->isActiveAndEnabled() || !p->mesh() || p->mesh()->empty()) continue;
      const Mesh& mesh = *p->mesh();
      const Mat4& m = p->transform().localToWorldMatrix();
      // The 3x3 part drops the translation, which must not affect a direction.
      const glm::mat3 turn(m);
      // Indices of each part start at 0, so they are shifted by the vertices already merged. After
      // a part with 24 vertices, index 0 of the next becomes 24. The divisor must match the eleven
      // floats pushed per vertex.
      const uint32_t base = static_cast<uint32_t>(outlineVertices_.size() / kOutlineVertexFloats);
      for (size_t v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 w = Vec3(m * Vec4(mesh.positions()[v], 1.f));
        const Vec3 n = turn * mesh.outlineNormals()[v];
        outlineVertices_.insert(outlineVertices_.end(), {w.x, w.y, w.z, 0, 0, 0, 0, 0, n.x, n.y, n.z});
      }
      for (uint32_t i : mesh.indices()) outlineIndices_.push_back(base + i);
      ++style.parts;
    }
    style.indexCount = outlineIndices_.size() - style.firstIndex;
    // An outlined object without visible parts leaves no style, so an entry in outlineStyles_
    // always has something to draw.
    if (style.indexCount > 0) outlineStyles_.push_back(style);
  }

  // Particles: alpha-blended systems first, then additive ones.
  particles_.clear();
  for (ParticleBlend pass : {ParticleBlend::Alpha, ParticleBlend::Additive}) {
    for (ParticleSystem* ps : registry.particleSystems()) {
      if (ps->blend != pass) continue;
      for (const auto& p : ps->particles()) {
        Color c = ps->ColorOf(p);
        particles_.push_back({{p.position.x, p.position.y, p.position.z, ps->SizeOf(p)},
                              {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}});
      }
    }
    // Marks where the alpha particles end, which lets DrawParticles draw the two blend modes as
    // two ranges of one buffer.
    if (pass == ParticleBlend::Alpha) alphaParticles_ = particles_.size();
  }
}

// Leaves the buffer bound to GL_ARRAY_BUFFER, and callers write their data straight after on that
// basis. The old contents are lost on each call, even when the size stays the same.
void SceneRenderer::Grow(GLuint buffer, size_t& capacity, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Half as much again is reserved, so a slowly growing scene does not resize each frame. A need
  // of 10000 bytes reserves 15000, and 1000 bytes reserve the minimum of 4096.
  if (bytes > capacity) capacity = std::max(bytes + bytes / 2, size_t(4096));
  // Orphaning: the driver hands out fresh storage instead of waiting on last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

void SceneRenderer::Upload() {
  size_t total = 0;
  for (int b : usedBatches_) {
    // Offsets count instances, not bytes. Buckets of 3 and 5 start at 0 and 3, and the outline's
    // identity record follows at 8, making 9 in all.
    bucketOffset_[static_cast<size_t>(b)] = total;
    total += buckets_[static_cast<size_t>(b)].size();
  }
  outlineBase_ = total;
  if (!outlineStyles_.empty()) ++total;  // the merged outline vertices are already in world space
  if (total > 0) {
    // All buckets share one buffer, so it is sized and orphaned once before the parts are written.
    // Calling Grow inside the loop would discard the earlier ones.
    Grow(instanceBuffer_, instanceCapacity_, total * sizeof(InstanceData));
    for (int b : usedBatches_) {
      const auto& bucket = buckets_[static_cast<size_t>(b)];
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(bucketOffset_[static_cast<size_t>(b)] * sizeof(InstanceData)),
                      static_cast<GLsizeiptr>(bucket.size() * sizeof(InstanceData)), bucket.data());
    }
    if (!outlineStyles_.empty()) {
      InstanceData identity;
      Fill(identity, Mat4(1.f), Color{1, 1, 1, 1});
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(outlineBase_ * sizeof(InstanceData)),
                      static_cast<GLsizeiptr>(sizeof(InstanceData)), &identity);
    }
  }
  if (!outlineStyles_.empty()) {
    Grow(outlineVbo_, outlineVboCapacity_, outlineVertices_.size() * sizeof(float));
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(outlineVertices_.size() * sizeof(float)),
                    outlineVertices_.data());
    // The element buffer is the VAO's: bind the VAO to replace it.
    glBindVertexArray(outlineVao_);
    const size_t bytes = outlineIndices_.size() * sizeof(uint32_t);
    if (bytes > outlineIboCapacity_) outlineIboCapacity_ = std::max(bytes + bytes / 2, size_t(4096));
    // The same orphaning as in Grow, written out because that works on GL_ARRAY_BUFFER. No buffer
    // is bound here since the vertex array already holds outlineIbo_.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(outlineIboCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), outlineIndices_.data());
    glBindVertexArray(0);
  }
  if (!shadows_.empty()) {
    Grow(shadowBuffer_, shadowCapacity_, shadows_.size() * sizeof(ShadowInstance));
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(shadows_.size() * sizeof(ShadowInstance)),
                    shadows_.data());
  }
  if (!particles_.empty()) {
    Grow(particleBuffer_, particleCapacity_, particles_.size() * sizeof(ParticleInstance));
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(particles_.size() * sizeof(ParticleInstance)),
                    particles_.data());
  }
}

// --- passes ----------------------------------------------------------------

void SceneRenderer::Draw(RenderRegistry& registry, const Camera& camera, int width, int height, RenderStats& stats) {
  // Collect reads both values for depth and level of detail, so they must be set first. The second
  // is the height in pixels of one unit at distance 1: a projection factor of 1.5 and 1000 rows
  // give 750.
  eye_ = camera.viewPosition();
  pixelsPerUnitAtOne_ = camera.projectionMatrix()[1][1] * 0.5f * static_cast<float>(height);
  Collect(registry, camera, stats);
  Upload();

  // Sets this state explicitly, so that what earlier drawing in the same context left behind does
  // not affect the passes.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glFrontFace(GL_CW);  // engine meshes wind clockwise seen from the front (see mesh.h)
  glCullFace(GL_BACK);

  SetFrameUniforms(registry, camera);
  DrawBatches(registry, false, stats);
  DrawShadows(stats);
  if (!outlineStyles_.empty()) DrawOutlines(width, height, stats);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces and particles are still hidden by opaque ones but write no depth, so they
  // do not block each other.
  glDepthMask(GL_FALSE);
  DrawBatches(registry, true, stats);
  DrawParticles(stats);

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);

  // Sweeps every 120 frames, about two seconds at 60 frames per second. It runs after the passes,
  // when no reference into the mesh cache is in use.
  if (++framesSinceSweep_ >= 120) {
    framesSinceSweep_ = 0;
    meshes_.Sweep();
    textures_.Sweep();
  }
}

// Per-frame uniforms of every program, set once before the passes.
void SceneRenderer::SetFrameUniforms(RenderRegistry& registry, const Camera& camera) {
  const RenderSettings& s = registry.settings;
  const Mat4 vp = camera.viewProjectionMatrix();

  // Default sun: high and behind-left of a camera looking along +z.
  Vec3 toLight = glm::normalize(Vec3(-0.35f, 0.8f, -0.5f));
  Color light = DirectionalLight::kDefaultColor;
  float intensity = DirectionalLight::kDefaultIntensity;
  if (!registry.lights().empty()) {
    // Only the first light in the registry shades the scene; the defaults above apply when there
    // is none.
    const DirectionalLight& l = *registry.lights().front();
    Vec3 d = l.direction();
    // The shaders want the direction towards the light, so a light shining along (0, -1, 0) gives
    // (0, 1, 0). A near-zero direction keeps the default, as normalizing it could give NaN.
    if (glm::dot(d, d) > 1e-8f) toLight = -glm::normalize(d);
    light = l.color;
    intensity = l.intensity;
  }

  for (auto [program, mu] :
       {std::pair{meshProgram_, &meshU_}, std::pair{plainProgram_, &plainU_}, std::pair{facetProgram_, &facetU_}}) {
    // glUniform calls act on the program in use, so each program is made current before its values
    // are set. The values stay with it, which is why the passes need not send them again.
    glUseProgram(program);
    glUniformMatrix4fv(mu->viewProj, 1, GL_FALSE, &vp[0][0]);
    glUniform3f(mu->toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(mu->lightColor, light.r * intensity, light.g * intensity, light.b * intensity);
    glUniform3f(mu->ambientSky, s.ambientSky.r, s.ambientSky.g, s.ambientSky.b);
    glUniform3f(mu->ambientGround, s.ambientGround.r, s.ambientGround.g, s.ambientGround.b);
    glUniform1i(mu->texture, 0);
    SetFog(mu->cameraPos, mu->fogColor, mu->fog, eye_, s);
  }

  glUseProgram(outlineProgram_);
  glUniformMatrix4fv(outlineU_.viewProj, 1, GL_FALSE, &vp[0][0]);

  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(shadowU_.viewProj, 1, GL_FALSE, &vp[0][0]);
  glUniform3f(shadowU_.shadowColor, s.shadowColor.r, s.shadowColor.g, s.shadowColor.b);
  SetFog(shadowU_.cameraPos, shadowU_.fogColor, shadowU_.fog, eye_, s);

  // Camera right and up in the world: the first two rows of the view rotation.
  const Mat4 view = camera.worldToCameraMatrix();
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(particleU_.viewProj, 1, GL_FALSE, &vp[0][0]);
  // glm indexes the column first, so a row is read by stepping through the first index. Rows of
  // the view rotation are the camera axes in world space.
  glUniform3f(particleU_.right, view[0][0], view[1][0], view[2][0]);
  glUniform3f(particleU_.up, view[0][1], view[1][1], view[2][1]);
  SetFog(particleU_.cameraPos, particleU_.fogColor, particleU_.fog, eye_, s);
}

// Runs twice per frame, once for each kind of material, over the same sorted list. Upload must
// have run, since the instance offsets come from there.
void SceneRenderer::DrawBatches(RenderRegistry& registry, bool transparent, RenderStats& stats) {
  const auto& batches = registry.batches();
  GLuint current = 0;
  for (int b : usedBatches_) {
    const auto& batch = batches[static_cast<size_t>(b / 2)];
    const Material& mat = batch.material;
    if (mat.transparent() != transparent) continue;
    const auto& bucket = buckets_[static_cast<size_t>(b)];
    // First use of a mesh uploads it here, which changes the bound vertex array and array buffer.
    // Both are therefore bound after this call.
    const GpuMesh& gm = meshes_.Get(b % 2 ? batch.mesh->coarser().mesh : batch.mesh);
    // One large instance is enough to move the whole bucket to the full mesh program, because the
    // radius is the largest in the bucket.
    const bool plain = !mat.texture && bucketRadius_[static_cast<size_t>(b)] < kPlainBelowRadius;
    const bool facets = plain && gm.facetVao;
    const GLuint program = facets ? facetProgram_ : plain ? plainProgram_ : meshProgram_;
    const MeshUniforms& mu = facets ? facetU_ : plain ? plainU_ : meshU_;
    // Zero is no valid program, so the first batch drawn always selects its own. Later ones switch
    // only on a change.
    if (program != current) glUseProgram(current = program);
    glBindVertexArray(facets ? gm.facetVao : gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The vertex array belongs to the mesh and may serve several buckets, so its instance
    // attributes are aimed again for each draw.
    SetInstancePointers(bucketOffset_[static_cast<size_t>(b)] * sizeof(InstanceData));

    int flags = 0;
    if (mat.unlit()) flags |= kShadeUnlit;
    if (mat.flags & kMaterialNoFog) flags |= kShadeNoFog;
    if (mat.texture) {
      flags |= kShadeTextured;
      // The unit is chosen first because textures_.Get may upload, and that binds the texture on
      // whichever unit is active.
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, textures_.Get(mat.texture));
    }
    glUniform4f(mu.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform3f(mu.emissive, mat.emissive.r, mat.emissive.g, mat.emissive.b);
    glUniform1i(mu.flags, flags);
    if (mat.flags & kMaterialDoubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    // The same index count is used with either vertex array, so the shared-corner index list has
    // to be as long as the mesh's.
    glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(bucket.size()));
    ++stats.drawCalls;
    ++stats.meshDrawCalls;
    stats.instancesDrawn += static_cast<int>(bucket.size());
    // Five instances of a mesh with 36 indices count as 5 * 12 = 60 triangles, in 64 bits.
    stats.trianglesDrawn += static_cast<int64_t>(bucket.size()) * (gm.indexCount / 3);
  }
}

void SceneRenderer::DrawShadows(RenderStats& stats) {
  if (shadows_.empty()) return;
  glUseProgram(shadowProgram_);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour is blended by the shadow's alpha, while the zero and one factors leave the target's own
  // alpha unchanged.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative offsets pull the quads towards the viewer in depth, which together with their small
  // lift keeps them from flickering against the ground.
  glPolygonOffset(-1.f, -2.f);
  glBindVertexArray(shadowVao_);
  glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(shadows_.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Blending and depth writes go back to their opaque settings because the outlines come next.
  // Culling is not restored, as each pass sets its own.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
  stats.shadowsDrawn += static_cast<int>(shadows_.size());
}

void SceneRenderer::DrawOutlines(int width, int height, RenderStats& stats) {
  glUseProgram(outlineProgram_);
  glUniform2f(outlineU_.viewport, float(width), float(height));
  glDisable(GL_CULL_FACE);
  // No stencil clear: the frame starts with a cleared stencil and nothing before the outlines
  // writes it (a mid-frame stencil clear costs a full pass over the depth buffer in software).
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xff);
  glDepthMask(GL_FALSE);
  glBindVertexArray(outlineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // The merged vertices are already in world space, so the identity record leaves them in place.
  SetInstancePointers(outlineBase_ * sizeof(InstanceData));
  for (size_t style = 0; style < outlineStyles_.size(); ++style) {
    const OutlineStyle& os = outlineStyles_[style];
    // References run from 1 to 255, so they fit the 8-bit mask and never equal the cleared value
    // 0. Style 0 gets 1, style 254 gets 255 and style 255 gets 1 again.
    GLint ref = static_cast<GLint>(style % 255 + 1);
    const void* first = reinterpret_cast<const void*>(os.firstIndex * sizeof(uint32_t));
    // Pass 1: the model's whole silhouette into the stencil. Pass 2: the widened hull
    // where the stencil is not set, so only the rim outside the model shows.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 0) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Without the depth test, parts of the model hidden behind other things are marked too, so
        // the rim does not show inside the silhouette there.
        glDisable(GL_DEPTH_TEST);
        glStencilFunc(GL_ALWAYS, ref, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glUniform1f(outlineU_.width, 0.f);
      } else {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glStencilFunc(GL_NOTEQUAL, ref, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glUniform1f(outlineU_.width, os.width);
        glUniform4f(outlineU_.color, os.color.r, os.color.g, os.color.b, os.color.a);
      }
      // Both passes draw the same index range as a single instance, so a style costs two draw
      // calls whatever its number of parts.
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(os.indexCount), GL_UNSIGNED_INT, first, 1);
      ++stats.drawCalls;
    }
    stats.outlinesDrawn += os.parts;
  }
  // Undoes what the pass changed for the drawing that follows. The colour mask needs no reset,
  // since the second pass of the last style left it fully on.
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawParticles(RenderStats& stats) {
  if (particles_.empty()) return;
  glUseProgram(particleProgram_);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  // Moves the attribute pointers to the first particle of the range, since the instanced draw
  // itself starts at instance 0. An empty range is skipped, so a scene with one blend mode costs
  // one draw.
  auto drawRange = [&](size_t first, size_t count) {
    if (count == 0) return;
    size_t stride = sizeof(ParticleInstance);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(first * stride));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(first * stride + offsetof(ParticleInstance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
    ++stats.drawCalls;
  };
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  drawRange(0, alphaParticles_);
  // Additive particles add their colour scaled by alpha and leave the target's alpha alone. They
  // come second, so alpha-blended particles do not cover their glow.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  drawRange(alphaParticles_, particles_.size() - alphaParticles_);
  stats.particlesDrawn += static_cast<int>(particles_.size());
}

}  // namespace engine::gl
