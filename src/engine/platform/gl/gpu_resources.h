// GPU mirrors of CPU meshes and textures, created on first use and dropped once the CPU
// object is gone (checked by Sweep, a few times a second at most).
//
//   InstanceData     per-instance record of the mesh programs (model matrix + tint)
//   GpuMesh          VAO + vertex/index buffers of one Mesh, instance attributes enabled
//   GpuMeshCache     Mesh::serial() -> GpuMesh
//   GpuTextureCache  material textures, re-uploaded when TextureImage::version changes
//   TextureSlot      one GL texture mirroring a CPU image the caller names each frame (UI atlases)
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/mesh.h"
#include "engine/ui_draw.h"

namespace engine::gl {

// The mesh vertex layout, interleaved: position, normal, uv, outline normal.
inline constexpr int kMeshVertexFloats = 11;
// Points attributes 0-3 at the bound array buffer in the mesh layout and makes 4-8 (the
// instance attributes) per-instance. Call with the vertex array and its buffer bound.
void SetMeshVertexLayout();

struct InstanceData {
  float model[16];  // column-major
  uint8_t tint[4];  // r, g, b, a
};
static_assert(sizeof(InstanceData) == 68);

// Points the instance attributes (locations 4..8) of the bound VAO at `byteOffset` into the
// bound GL_ARRAY_BUFFER.
void SetInstancePointers(size_t byteOffset);

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  // A faceted mesh also on shared corners (SharedCornerFacets), for the programs that take a
  // face's shade from its last vertex; 0 where the mesh is smooth or nothing would be saved.
  GLuint facetVao = 0, facetVbo = 0, facetIbo = 0;
  std::weak_ptr<const Mesh> source;
};

class GpuMeshCache {
 public:
  ~GpuMeshCache() { Clear(); }
  const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh);
  // Frees meshes whose CPU mesh is gone.
  void Sweep();
  void Clear();
  size_t size() const { return meshes_.size(); }

 private:
  std::unordered_map<uint64_t, GpuMesh> meshes_;
};

class GpuTextureCache {
 public:
  ~GpuTextureCache() { Clear(); }
  GLuint Get(const std::shared_ptr<const TextureImage>& image);
  void Sweep();
  void Clear();

 private:
  struct Entry {
    GLuint texture = 0;
    uint64_t version = 0;
    std::weak_ptr<const TextureImage> source;
  };
  std::unordered_map<const TextureImage*, Entry> textures_;
};

class TextureSlot {
 public:
  ~TextureSlot() { Clear(); }
  // The GL texture for `image` (re-uploaded when the image or its version changed); 0 for null.
  GLuint Get(const TextureImage* image, const char* what);
  void Clear();

 private:
  GLuint texture_ = 0;
  const TextureImage* image_ = nullptr;
  uint64_t version_ = 0;
};

}  // namespace engine::gl
