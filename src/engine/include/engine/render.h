// What a scene shows: materials, mesh renderers, the light, outlines and the world's render
// settings. Headless-safe: these are plain components and data; the window front end reads
// them each frame (window_host.h), the headless runner simply never draws them.
//
//   Material          colour, optional texture, emissive colour, flags; a value compared for batching
//   MeshRenderer      shows a mesh with a material on its object (blob shadow, tint, visibility)
//   AddPart           builds a model from child objects, one MeshRenderer each
//   DirectionalLight  the sun: colour and intensity; shines along its transform's forward
//   Outline           a silhouette outline around every MeshRenderer under its object
//   RenderSettings    ambient, fog, clear colour and blob-shadow look of one world
//
// Batching: renderers that share a mesh object and an equal Material draw as one instanced
// call, so build materials once and share them (a per-object colour change that should not
// split a batch belongs in MeshRenderer::tint). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh.h"
#include "engine/ui_draw.h"

namespace engine {

class GameObject;
class RenderRegistry;
class World;

enum MaterialFlags : uint8_t {
  kMaterialUnlit = 1 << 0,        // colour (and texture, emissive) only; no light, no ambient
  kMaterialTransparent = 1 << 1,  // alpha-blended after opaque geometry, sorted far to near
  kMaterialDoubleSided = 1 << 2,  // no back-face culling
  kMaterialNoFog = 1 << 3,        // ignores distance fog (markers, effects)
};

struct Material {
  Color color{1, 1, 1, 1};     // multiplies the texture; alpha is used by transparent materials
  Color emissive{0, 0, 0, 1};  // rgb added after lighting (glows in the dark parts); alpha unused
  std::shared_ptr<const TextureImage> texture;  // optional, RGBA or 1-channel; sampled with the mesh uvs
  uint8_t flags = 0;           // MaterialFlags

  bool unlit() const { return flags & kMaterialUnlit; }
  bool transparent() const { return flags & kMaterialTransparent; }
  bool operator==(const Material&) const = default;

  static Material Lit(Color c, uint8_t flags = 0) { return Material{c, {0, 0, 0, 1}, nullptr, flags}; }
  static Material Unlit(Color c) { return Material{c, {0, 0, 0, 1}, nullptr, kMaterialUnlit}; }
};

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> mesh, Material material);
  ~MeshRenderer() override;

  // A null mesh draws nothing. Changing either regroups the renderer into another batch.
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void SetMaterial(const Material& material);
  const Material& material() const { return material_; }

  // Hidden renderers stay registered and cost one flag test per frame.
  bool visible = true;
  // Draws a soft dark disc on the ground under the renderer's world bounds. Set it on one part
  // per model (the body): each caster gets its own disc.
  bool castsShadow = false;
  // Multiplies the material colour for this renderer alone, without leaving its batch.
  Color tint{1, 1, 1, 1};

  // The mesh bounds in world space (empty at the object's position when there is no mesh).
  Bounds worldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  void Rebind();

  std::shared_ptr<const Mesh> mesh_;
  Material material_;
  RenderRegistry* registry_ = nullptr;  // set while registered (active and enabled)
  RenderRegistry* home_ = nullptr;      // the world's registry, kept after the first OnEnable
  int slot_ = -1;
  int batch_ = -1;
  int pending_ = -1;  // place in the registry's list of renderers waiting for a batch
};

// Local pose of a model part relative to its parent.
struct PartPose {
  Vec3 position{0, 0, 0};
  Vec3 eulerDegrees{0, 0, 0};
  Vec3 scale{1, 1, 1};
};

// Creates a child object `name` under `parent` with the pose and a MeshRenderer; returns the
// renderer (its object is renderer.gameObject()).
MeshRenderer& AddPart(GameObject& parent, std::string name, std::shared_ptr<const Mesh> mesh,
                      const Material& material, const PartPose& pose = {});

// The sun. The first active light found is used; without one the renderer uses a default
// warm light from above and behind the camera's usual view.
class DirectionalLight final : public Component {
 public:
  static constexpr Color kDefaultColor{1.f, 0.95f, 0.86f, 1};  // also used when no light is active
  static constexpr float kDefaultIntensity = 0.7f;
  Color color = kDefaultColor;
  float intensity = kDefaultIntensity;
  // Direction the light travels (the transform's forward), world space.
  Vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;
  ~DirectionalLight() override;

 private:
  friend class RenderRegistry;
  RenderRegistry* registry_ = nullptr;
  int slot_ = -1;
};

// Silhouette outline around all MeshRenderers under this object (found each frame, so parts
// added later are included). Disable the component to hide it.
class Outline final : public Component {
 public:
  Color color{1, 1, 1, 1};
  float width = 4.f;  // drawable pixels

  void OnEnable() override;
  void OnDisable() override;
  ~Outline() override;

 private:
  friend class RenderRegistry;
  RenderRegistry* registry_ = nullptr;
  int slot_ = -1;
};

struct RenderSettings {
  Color clearColor = Color::RGB(0x9fd8f5);
  // Hemisphere ambient: surfaces facing up get `ambientSky`, facing down `ambientGround`.
  Color ambientSky = Color::RGB(0x7a7f9e);
  Color ambientGround = Color::RGB(0x5c4d47);
  bool fog = true;
  Color fogColor = Color::RGB(0x9fd8f5);
  float fogStart = 30.f;  // world units from the camera
  float fogEnd = 80.f;
  // Blob shadows: colour and strength (alpha) of a disc directly under a caster resting on
  // the ground; it fades out as the caster rises `shadowFadeHeight` above the ground.
  Color shadowColor{0.12f, 0.08f, 0.16f, 0.45f};
  float shadowFadeHeight = 3.f;
  float shadowSizeScale = 1.4f;  // disc radius / the caster's horizontal half size
  // Ground height under a point; null means the plane y = groundY.
  std::function<float(const Vec3&)> groundHeightAt;
  float groundY = 0.f;
};

// The settings of `world` (created with defaults on first use; they survive scene loads).
RenderSettings& GetRenderSettings(World& world);

}  // namespace engine
