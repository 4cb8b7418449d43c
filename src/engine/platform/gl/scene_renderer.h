// SceneRenderer: draws a world's 3D scene from one camera into the bound framebuffer.
//
// Instances whose mesh has a coarser stand-in (Mesh::coarser) draw it where they are small
// on screen. Pass order: opaque batches (near to far) -> blob shadows -> outlines (two draws per
// outlined object, its parts merged in world space) -> transparent
// batches (far to near) -> particles. Each frame it walks the registry's dense lists once,
// culls against the camera frustum, buckets instances by batch (mesh + material), sorts
// them by distance and uploads them into one instance buffer; every batch is one
// glDrawElementsInstanced. Buffers are reused, so a
// steady frame allocates nothing on the heap.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/window_host.h"
#include "platform/gl/gpu_resources.h"

namespace engine {
class Camera;
class MeshRenderer;
class World;
class RenderRegistry;
struct RenderSettings;
}  // namespace engine

namespace engine::gl {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer() { Shutdown(); }
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string* error);
  void Shutdown();

  // The framebuffer is bound, cleared (stencil included: the outlines rely on it) and its
  // viewport set; adds to `stats`.
  void Draw(RenderRegistry& registry, const Camera& camera, int width, int height, RenderStats& stats);

 private:
  struct ShadowInstance {
    float disc[4];  // centre xyz, radius
    float alpha;
  };
  struct ParticleInstance {
    float posSize[4];
    uint8_t color[4];
  };
  // One outlined object: its parts' triangles in the merged outline vertex list.
  struct OutlineStyle {
    Color color;
    float width;
    size_t firstIndex, indexCount;
    int parts;
  };
  static constexpr int kOutlineVertexFloats = kMeshVertexFloats;  // the GPU mesh layout
  // Uniform locations, looked up once per program.
  struct MeshUniforms {
    GLint viewProj, color, emissive, flags, texture, toLight, lightColor, ambientSky, ambientGround, cameraPos,
        fogColor, fog;
  };
  struct OutlineUniforms {
    GLint viewProj, viewport, width, color;
  };
  struct ShadowUniforms {
    GLint viewProj, shadowColor, cameraPos, fogColor, fog;
  };
  struct ParticleUniforms {
    GLint viewProj, right, up, cameraPos, fogColor, fog;
  };

  void Collect(RenderRegistry& registry, const Camera& camera, RenderStats& stats);
  void Upload();
  void SetFrameUniforms(RenderRegistry& registry, const Camera& camera);
  void DrawBatches(RenderRegistry& registry, bool transparent, RenderStats& stats);
  void DrawShadows(RenderStats& stats);
  void DrawOutlines(int width, int height, RenderStats& stats);
  void DrawParticles(RenderStats& stats);
  static void Grow(GLuint buffer, size_t& capacity, size_t bytes);

  // A batch's mesh program: the plain one where it is untextured and every instance is small
  // enough for fog per vertex.
  static constexpr float kPlainBelowRadius = 4.f;  // world units, half the bounds' diagonal
  // (Its faceted meshes draw on shared corners, with the facet program.)
  GLuint meshProgram_ = 0, plainProgram_ = 0, facetProgram_ = 0, outlineProgram_ = 0, shadowProgram_ = 0,
         particleProgram_ = 0;
  MeshUniforms meshU_{}, plainU_{}, facetU_{};  // uniform locations of each program
  OutlineUniforms outlineU_{};
  ShadowUniforms shadowU_{};
  ParticleUniforms particleU_{};
  GLuint instanceBuffer_ = 0, shadowBuffer_ = 0, particleBuffer_ = 0, quadBuffer_ = 0, quadIndices_ = 0;
  GLuint shadowVao_ = 0, particleVao_ = 0;
  size_t instanceCapacity_ = 0, shadowCapacity_ = 0, particleCapacity_ = 0;

  // Per-frame lists, reused.
  std::vector<std::vector<InstanceData>> buckets_;  // by batch number
  std::vector<std::vector<float>> bucketDepth_;      // distance of each bucketed instance from the eye
  std::vector<float> batchOrder_;                    // draw order key of each used batch (see Collect)
  std::vector<float> bucketRadius_;                  // the largest instance of each bucket (bounds radius)
  std::vector<size_t> bucketOffset_;                 // first instance of each bucket in the buffer
  std::vector<int> usedBatches_;  // bucket ids: batch * 2, + 1 for the mesh's coarser stand-in
  std::vector<std::pair<float, uint32_t>> sortKeys_;
  std::vector<InstanceData> sortScratch_;
  std::vector<ShadowInstance> shadows_;
  std::vector<ParticleInstance> particles_;
  size_t alphaParticles_ = 0;
  std::vector<float> outlineVertices_;  // world space, kOutlineVertexFloats each
  std::vector<uint32_t> outlineIndices_;
  std::vector<OutlineStyle> outlineStyles_;
  std::vector<MeshRenderer*> partScratch_;
  size_t outlineBase_ = 0;  // the identity instance of the outline draws in the instance buffer
  GLuint outlineVao_ = 0, outlineVbo_ = 0, outlineIbo_ = 0;
  size_t outlineVboCapacity_ = 0, outlineIboCapacity_ = 0;
  Vec3 eye_{0};
  float pixelsPerUnitAtOne_ = 1.f;  // screen pixels per world unit at one unit from the eye


  GpuMeshCache meshes_;
  GpuTextureCache textures_;
  int framesSinceSweep_ = 0;
};

}  // namespace engine::gl
