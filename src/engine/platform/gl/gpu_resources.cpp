// GPU mesh and texture caches.
#include "platform/gl/gpu_resources.h"

#include <vector>

#include "platform/gl/gl_util.h"

namespace engine::gl {

// Mirrors CPU meshes and images in GL objects, made when first asked for and reused afterwards. A
// mesh is interleaved into one vertex buffer whose attributes 0-3 are fixed at upload, while
// instance attributes 4-8 are only enabled and must be aimed with SetInstancePointers before a
// draw. The two caches hold weak references to their sources, so they do not keep CPU objects
// alive, and Sweep frees entries whose source has expired. Deleting needs the GL context, so Clear
// has to run while it is current.
void SetMeshVertexLayout() {
  constexpr GLsizei stride = kMeshVertexFloats * sizeof(float);
  const GLint sizes[4] = {3, 3, 2, 3};
  size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    // Offsets come out as 0, 12, 24 and 32 bytes with a stride of 44, which is eleven floats.
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    offset += static_cast<size_t>(sizes[a]) * sizeof(float);
  }
  for (GLuint a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
}

// A matrix attribute takes four locations, one per column, at 0, 16, 32 and 48 bytes into the
// record. The tint follows at 64, normalized so that byte 255 reads as 1.0.
void SetInstancePointers(size_t byteOffset) {
  constexpr GLsizei stride = sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(byteOffset + i * 4 * sizeof(float)));
  glVertexAttribPointer(8, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(byteOffset + offsetof(InstanceData, tint)));
}

namespace {

// One vertex array of the mesh layout (interleaved: position, normal, uv, outline normal).
void Upload(GLuint& vao, GLuint& vbo, GLuint& ibo, const std::vector<float>& interleaved,
            const std::vector<uint32_t>& indices) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  SetMeshVertexLayout();
  // The element buffer binding is stored in the vertex array, so it is made while vao is bound and
  // vao is unbound afterwards.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
}

void Delete(GpuMesh& g) {
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  if (g.facetVao) {
    glDeleteVertexArrays(1, &g.facetVao);
    glDeleteBuffers(1, &g.facetVbo);
    glDeleteBuffers(1, &g.facetIbo);
  }
}

}  // namespace

// The reference stays valid while other meshes are added, since unordered_map does not move its
// elements, but Sweep or Clear can end it.
const GpuMesh& GpuMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh->serial());
  if (it != meshes_.end()) return it->second;

  GpuMesh g;
  g.source = mesh;
  g.indexCount = static_cast<GLsizei>(mesh->indexCount());
  std::vector<float> interleaved;
  interleaved.reserve(mesh->vertexCount() * kMeshVertexFloats);
  for (size_t i = 0; i < mesh->vertexCount(); ++i) {
    const Vec3& p = mesh->positions()[i];
    const Vec3& n = mesh->normals()[i];
    const Vec2& uv = mesh->uvs()[i];
    const Vec3& o = mesh->outlineNormals()[i];
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, o.x, o.y, o.z});
  }
  Upload(g.vao, g.vbo, g.ibo, interleaved, mesh->indices());

  // Each vertex is shaded once per instance: on a CPU rasterizer a faceted mesh on shared
  // corners costs about a third as much to shade.
  const MeshData facets = SharedCornerFacets(*mesh);
  // The second copy is kept only if it has fewer vertices. A cube with 24 vertices that shrinks to
  // 8 would qualify.
  if (!facets.indices.empty() && facets.positions.size() < mesh->vertexCount()) {
    interleaved.clear();
    for (size_t i = 0; i < facets.positions.size(); ++i) {
      const Vec3& p = facets.positions[i];
      const Vec3& n = facets.normals[i];
      // The uv is filled with zeros and the face normal stands in for the outline normal, so both
      // copies share one layout.
      interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, 0, 0, n.x, n.y, n.z});
    }
    Upload(g.facetVao, g.facetVbo, g.facetIbo, interleaved, facets.indices);
  }
  return meshes_.emplace(mesh->serial(), g).first->second;
}

void GpuMeshCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Delete(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void GpuMeshCache::Clear() {
  for (auto& [serial, g] : meshes_) Delete(g);
  meshes_.clear();
}

GLuint GpuTextureCache::Get(const std::shared_ptr<const TextureImage>& image) {
  // Creates an empty entry for an address not seen before, with texture 0.
  Entry& e = textures_[image.get()];
  // A new image at the address of a freed one must not inherit its texture.
  if (e.texture && (e.source.expired() || e.source.lock() != image)) e.version = ~image->version;
  if (!e.texture) {
    glGenTextures(1, &e.texture);
    // The complement can never equal the version itself, so the upload below is certain to run.
    e.version = ~image->version;
  }
  if (e.version != image->version) {
    UploadTexture(e.texture, *image, true, "material texture");
    e.version = image->version;
    e.source = image;
  }
  return e.texture;
}

void GpuTextureCache::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      // Only the GL name is freed; erase returns the next iterator, which keeps the walk valid.
      glDeleteTextures(1, &it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GpuTextureCache::Clear() {
  for (auto& [ptr, e] : textures_) glDeleteTextures(1, &e.texture);
  textures_.clear();
}

// Compares the pointer and version with the last upload, so an unchanged image costs no GL upload.
// The slot owns its one texture and reuses it for different images.
GLuint TextureSlot::Get(const TextureImage* image, const char* what) {
  if (!image) return 0;
  if (!texture_) glGenTextures(1, &texture_);
  if (image != image_ || image->version != version_) {
    UploadTexture(texture_, *image, false, what);
    image_ = image;
    version_ = image->version;
  }
  return texture_;
}

void TextureSlot::Clear() {
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
  image_ = nullptr;
}

}  // namespace engine::gl
