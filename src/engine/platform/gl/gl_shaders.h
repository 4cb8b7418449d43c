// GLSL sources of every program. Bodies are written once for both desktop GL 3.3 core and
// OpenGL ES 3.0; ShaderHeader() supplies the matching #version line and precisions.
//
// Attribute locations shared by the mesh programs (mesh VAOs are built for them):
//   0 position, 1 normal, 2 uv, 3 outline normal, 4..7 instance model matrix columns,
//   8 instance tint (normalised bytes r, g, b, a)
#pragma once

namespace engine::gl {

// The #version line and precisions for the current context (desktop 3.3 core or ES 3.0).
const char* ShaderHeader();

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kMeshPlainVertex;  // untextured, fog per vertex: for small meshes
extern const char* const kMeshPlainFragment;
extern const char* const kMeshFacetVertex;  // the plain program on shared corners (GpuMesh::facetVao)
extern const char* const kMeshFacetFragment;
extern const char* const kOutlineVertex;
extern const char* const kFlatFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// Mesh fragment flags (uniform uFlags).
enum MeshShaderFlags { kShadeUnlit = 1, kShadeTextured = 2, kShadeNoFog = 4 };

}  // namespace engine::gl
