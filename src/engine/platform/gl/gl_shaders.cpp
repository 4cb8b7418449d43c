// GLSL sources. The look: half-lambert-softened sun, hemisphere ambient, linear distance
// fog, round soft particles, radial blob shadows.
#include "platform/gl/gl_shaders.h"

#include <epoxy/gl.h>

namespace engine::gl {

// Needs a current GL context, since epoxy asks that context which API it speaks. The result must
// be the first thing in the shader source: GLSL ES 3.00 accepts #version only on the very first
// line, and the bodies below start with a newline. The precision lines matter as much, because ES
// gives floats in fragment shaders no default precision and no body here sets one.
const char* ShaderHeader() {
  // Read from the current context, so one build runs on either kind.
  if (!epoxy_is_desktop_gl()) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  // Desktop GLSL 3.30 needs no default precisions, and it is the first desktop version with
  // layout(location) on vertex inputs in core, which the vertex bodies use.
  return "#version 330 core\n";
}

// Fog factor shared by every lit program (pasted into each body so each stays one string).
#define ORERUSH_FOG                                                       \
  "uniform vec3 uCameraPos;\n"                                            \
  "uniform vec3 uFogColor;\n"                                             \
  "uniform vec3 uFog;  // start, 1 / (end - start), enabled 0|1\n"        \
  "float FogFactor(vec3 world) {\n"                                       \
  "  return clamp((distance(world, uCameraPos) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;\n" \
  "}\n"

// The fog uniforms without uCameraPos, for bodies that also paste ORERUSH_MESH_LIGHT, which
// declares it already. FogFactor() is left out too, so those bodies spell the formula out. With
// fog from 20 to 60 units, uFog is (20, 0.025, 1), and a vertex 30 units away gets (30 - 20) *
// 0.025 = 0.25.
#define ORERUSH_FOG_VALUES                                                \
  "uniform vec3 uFogColor;\n"                                            \
  "uniform vec3 uFog;  // start, 1 / (end - start), enabled 0|1\n"

// Lighting is worked out per vertex: the meshes are low-poly with flat faces, where
// per-vertex light is the same as per-pixel, and on a CPU rasterizer the fragment work is
// most of the frame.
#define ORERUSH_MESH_LIGHT                                                                     \
  "layout(location = 0) in vec3 aPosition;\n"                                                 \
  "layout(location = 1) in vec3 aNormal;\n"                                                   \
  "layout(location = 4) in vec4 iModel0;\n"                                                   \
  "layout(location = 5) in vec4 iModel1;\n"                                                   \
  "layout(location = 6) in vec4 iModel2;\n"                                                   \
  "layout(location = 7) in vec4 iModel3;\n"                                                   \
  "layout(location = 8) in vec4 iTint;\n"                                                     \
  "uniform mat4 uViewProj;\n"                                                                 \
  "uniform int uFlags;\n"                                                                     \
  "uniform vec3 uToLight;\n"                                                                  \
  "uniform vec3 uLightColor;\n"                                                               \
  "uniform vec3 uAmbientSky;\n"                                                               \
  "uniform vec3 uAmbientGround;\n"                                                            \
  "uniform vec3 uCameraPos;\n"                                                                \
  "uniform vec4 uColor;\n"                                                                    \
  "vec3 Light(mat4 model) {\n"                                                                \
  "  if ((uFlags & 1) != 0) return vec3(1.0);\n"                                              \
  "  // Inverse-transpose of rotation * scale without an inverse: divide by the squared scales.\n" \
  "  vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));\n" \
  "  vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));\n"                    \
  "  float ndl = dot(n, uToLight);\n"                                                         \
  "  // Mostly lambert, with a wrapped term so faces turned away keep some shape.\n"          \
  "  float wrap = clamp(ndl * 0.5 + 0.5, 0.0, 1.0);\n"                                        \
  "  float diffuse = max(ndl, 0.0) * 0.8 + wrap * wrap * 0.2;\n"                              \
  "  return mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uLightColor * diffuse;\n"     \
  "}\n"

// The general mesh program: fog per pixel (a distance across a large ground or water quad is
// not linear), from the interpolated offset to the eye, and textures.
const char* const kMeshVertex = ORERUSH_MESH_LIGHT R"(
layout(location = 2) in vec2 aUv;
out vec4 vColor;  // material colour * tint, lit (rgb) ; the texture multiplies it per pixel
out vec3 vEye;    // from the eye to the vertex
out vec2 vUv;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Colour, tint and light are constant or linear across a triangle, so their product can be
  // taken here: fewer values to interpolate and multiply for every pixel.
  vec4 base = uColor * iTint;
  vColor = vec4(base.rgb * Light(model), base.a);
  vEye = world.xyz - uCameraPos;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

// Small untextured meshes (blocks, props, characters): across a few units the distance to
// the eye is linear enough that the fog can be taken per vertex too, which leaves the pixel
// one interpolated colour to write. On a CPU rasterizer that is most of the frame's saving.
const char* const kMeshPlainVertex = ORERUSH_MESH_LIGHT ORERUSH_FOG_VALUES R"(
uniform vec3 uEmissive;
out vec4 vColor;  // lit, emissive added, fogged
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec4 base = uColor * iTint;
  vec3 c = base.rgb * Light(model) + uEmissive;
  float fog = (uFlags & 4) == 0 ? clamp((distance(world.xyz, uCameraPos) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z : 0.0;
  vColor = vec4(mix(c, uFogColor, fog), base.a);
  gl_Position = uViewProj * world;
}
)";

// Light, emissive and fog are already in vColor when it comes from kMeshPlainVertex. Paired with
// kMeshVertex, whose vColor is only lit, the emissive and the fog would be lost.
const char* const kMeshPlainFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The plain program for faceted meshes on shared corners: each face's shade comes from its
// triangle's last vertex, the fog still from every corner.
const char* const kMeshFacetVertex = ORERUSH_MESH_LIGHT ORERUSH_FOG_VALUES R"(
uniform vec3 uEmissive;
flat out vec4 vColor;  // lit, emissive added
out float vFog;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec4 base = uColor * iTint;
  vColor = vec4(base.rgb * Light(model) + uEmissive, base.a);
  vFog = (uFlags & 4) == 0 ? clamp((distance(world.xyz, uCameraPos) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z : 0.0;
  gl_Position = uViewProj * world;
}
)";

// The flat qualifier has to match the vertex stage or the program does not link. Fog is mixed in
// here because vColor holds one value per triangle: fog folded into it would step from face to
// face, while vFog blends smoothly between the corners.
const char* const kMeshFacetFragment = R"(
flat in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() { fragColor = vec4(mix(vColor.rgb, uFogColor, vFog), vColor.a); }
)";

// The order counts: the texture scales the lit colour, emissive is added after it so neither light
// nor texture dims the glow, and fog covers the sum. Alpha takes no fog. Taking length() of the
// interpolated offset keeps large quads right: midway between corners 30 units to either side of
// the eye it gives 0, where interpolated distances would give 30. uFlags is also declared in the
// vertex stage, and ES wants equal precision in both, which the header's highp int provides.
const char* const kMeshFragment = R"(
in vec4 vColor;
in vec3 vEye;
in vec2 vUv;
uniform vec3 uEmissive;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, 1 / (end - start), enabled 0|1
uniform int uFlags;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 base = vColor;
  if ((uFlags & 2) != 0) base *= texture(uTexture, vUv);
  vec3 c = base.rgb + uEmissive;
  float fog = (uFlags & 4) == 0 ? clamp((length(vEye) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z : 0.0;
  fragColor = vec4(mix(c, uFogColor, fog), base.a);
}
)";

// The normal is transformed with w = 0, so translation does not bend it. Scaling by uViewport
// makes its direction true in pixels. The screen is 2 units wide in normalised coordinates, so 3
// pixels on a 1200-pixel viewport are 2 * 3 / 1200 = 0.005; multiplying by clip.w cancels the
// later perspective divide. A normal pointing straight along the view has almost no length on
// screen, and its vertex stays put instead of dividing by zero.
const char* const kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec3 aOutlineNormal;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
uniform vec2 uViewport;
uniform float uWidth;  // pixels; 0 draws the plain silhouette
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 clip = uViewProj * (model * vec4(aPosition, 1.0));
  vec4 clipNormal = uViewProj * vec4(mat3(model) * aOutlineNormal, 0.0);
  vec2 pixelDir = clipNormal.xy * uViewport;
  float len = length(pixelDir);
  // Pushes the vertex a fixed number of pixels out along the screen-space normal.
  if (len > 1e-6 && uWidth > 0.0) clip.xy += (pixelDir / len) * (2.0 * uWidth / uViewport) * clip.w;
  gl_Position = clip;
}
)";

// Reads nothing from the vertex stage, so it links with kOutlineVertex, which writes only
// gl_Position. Light and fog do not apply.
const char* const kFlatFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Lays the quad flat in the XZ plane at the centre's height: centre (5, 0, 2), radius 2 and corner
// (1, -1) give (7, 0, 0). Corners must span -1 to 1, as the fragment stage takes length 1 as the
// rim. Locations 1 and 2 carry other data than in the mesh programs, so a mesh VAO does not fit.
const char* const kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iDisc;    // centre xyz, radius
layout(location = 2) in float iAlpha;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vAlpha;
out vec3 vWorld;
void main() {
  vec3 world = iDisc.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iDisc.w;
  vCorner = aCorner;
  vAlpha = iAlpha;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The shape exists only in alpha, so it needs blending: full up to 0.4 of the radius, half at 0.7,
// zero from the rim outwards. Fog lowers the alpha rather than tinting the colour, so a shadow in
// full fog vanishes instead of painting a patch over it.
const char* const kShadowFragment = ORERUSH_FOG R"(
in vec2 vCorner;
in float vAlpha;
in vec3 vWorld;
uniform vec3 uShadowColor;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float a = vAlpha * (1.0 - smoothstep(0.4, 1.0, d)) * (1.0 - FogFactor(vWorld));
  fragColor = vec4(uShadowColor, a);
}
)";

// Turns the quad to the camera by building it from the camera's right and up vectors, which must
// be unit length for the size to hold. The 0.5 turns the diameter into a radius, as corners run
// from -1 to 1: size 2 moves corner (1, 0) by one world unit.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;  // centre xyz, diameter
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec3 world = iPosSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (0.5 * iPosSize.w);
  vCorner = aCorner;
  vColor = iColor;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Drops the quad's corners outright, so they touch neither colour nor depth. Alpha is full up to
// 0.6 of the radius and half at 0.8. Unlike the blob shadow, fog here tints the colour and leaves
// alpha alone.
const char* const kParticleFragment = ORERUSH_FOG R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  if (d > 1.0) discard;
  vec4 c = vColor;
  c.a *= 1.0 - smoothstep(0.6, 1.0, d);
  c.rgb = mix(c.rgb, uFogColor, FogFactor(vWorld));
  fragColor = c;
}
)";

// Maps pixel (0, 0) to (-1, 1) and flips y: on an 800 by 600 screen, (200, 150) becomes (-0.5,
// 0.5). The swizzle turns a, b, g, r back into r, g, b, a, so the attribute has to be fed as four
// normalised bytes in memory order.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels, top-left origin, y down
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;     // bytes of 0xRRGGBBAA in little-endian memory: a, b, g, r
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor.wzyx;
}
)";

// The clip tests the texture's alpha before the vertex colour scales it: at uAlphaClip 0.5 a texel
// of 0.3 is dropped whatever the tint. A clip of 0 drops nothing, and mode 0 keeps shape at 1, so
// plain colour passes at clip values up to 1. Mode 1 reads only the red channel, so a one-channel
// texture is enough.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform int uMode;         // 0 colour, 1 coverage texture as alpha, 2 RGBA texture
uniform float uAlphaClip;  // texels below this alpha are dropped (mask shapes)
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  float shape = 1.0;  // the texture's alpha alone, so an invisible (alpha 0) mask still masks
  if (uMode == 1) {
    shape = texture(uTexture, vUv).r;
    c.a *= shape;
  } else if (uMode == 2) {
    vec4 t = texture(uTexture, vUv);
    shape = t.a;
    c *= t;
  }
  if (shape < uAlphaClip) discard;
  fragColor = c;
}
)";

}  // namespace engine::gl
