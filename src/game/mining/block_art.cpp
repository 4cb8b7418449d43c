// Block and pickup art.
//   mesh merging        Append: primitives posed into one mesh
//   the looks           body, top looks, nugget
//   hit bursts          per effect kind
#include "game/mining/block_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/particles.h"

namespace game {
namespace {

using engine::Mesh;
using engine::MeshData;
using engine::Primitives;
using engine::Vec3;

struct Pose {
  Vec3 position{0};
  Vec3 euler{0};
  Vec3 scale{1};
};

// Adds `mesh` to `out` as placed by `pose` (positive scales only, so the winding holds).
void Append(MeshData& out, const Mesh& mesh, const Pose& pose) {
  const engine::Mat4 m = glm::translate(engine::Mat4(1), pose.position) * glm::mat4_cast(engine::EulerToQuat(pose.euler)) *
                         glm::scale(engine::Mat4(1), pose.scale);
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  const auto base = static_cast<uint32_t>(out.positions.size());
  const auto& uvs = mesh.uvs();
  for (size_t i = 0; i < mesh.vertexCount(); ++i) {
    out.positions.push_back(Vec3(m * engine::Vec4(mesh.positions()[i], 1)));
    out.normals.push_back(glm::normalize(nm * mesh.normals()[i]));
    out.uvs.push_back(i < uvs.size() ? uvs[i] : engine::Vec2(0));
  }
  for (uint32_t idx : mesh.indices()) out.indices.push_back(base + idx);
}

struct Piece {
  std::shared_ptr<const Mesh> mesh;
  Pose pose;
};

std::shared_ptr<const Mesh> Merge(std::string name, std::initializer_list<Piece> pieces) {
  MeshData d;
  for (const Piece& p : pieces) Append(d, *p.mesh, p.pose);
  return Mesh::Create(std::move(name), std::move(d));
}

// The body's size and bevel; a top look is modelled around the middle of its top face.
constexpr float kBodyHalf = 0.47f;
constexpr float kBodyBevel = 0.1f;

// Whether a point of a top look lies inside the body under it, whatever the body's squash:
// below the top face and within its bevelled edges (a squashed body only flattens the bevel,
// which puts its surface higher), by a hair so nothing grazing the surface goes.
bool InsideBody(const Vec3& p) {
  constexpr float kHair = 0.004f;
  const float inset = kBodyHalf - kBodyBevel;
  const float past = std::max(std::fabs(p.x) - inset, 0.f) + std::max(std::fabs(p.z) - inset, 0.f);
  return std::fabs(p.x) < kBodyHalf - kHair && std::fabs(p.z) < kBodyHalf - kHair && past < -p.y - kHair;
}

// Drops the triangles of a top look that lie wholly inside the body: they are never seen,
// yet a software rasterizer shades their corners and tests their pixels all the same. The
// body is convex, so three corners inside mean the whole triangle is.
MeshData WithoutBuried(MeshData d) {
  std::vector<uint32_t> kept;
  kept.reserve(d.indices.size());
  for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
    const uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
    if (InsideBody(d.positions[a]) && InsideBody(d.positions[b]) && InsideBody(d.positions[c])) continue;
    kept.insert(kept.end(), {a, b, c});
  }
  d.indices = std::move(kept);
  // Unused vertices would still be fetched and shaded: keep only the referenced ones.
  std::vector<uint32_t> remap(d.positions.size(), UINT32_MAX);
  MeshData out;
  for (uint32_t& idx : d.indices) {
    if (remap[idx] == UINT32_MAX) {
      remap[idx] = static_cast<uint32_t>(out.positions.size());
      out.positions.push_back(d.positions[idx]);
      out.normals.push_back(d.normals[idx]);
      out.uvs.push_back(d.uvs[idx]);
    }
    idx = remap[idx];
  }
  out.indices = std::move(d.indices);
  return out;
}

// Where a block's rock cap is this small on screen (radius in pixels), its facets are a few
// pixels each and the unsubdivided boulder, a quarter of the triangles, reads the same.
constexpr float kCoarseRockBelowPixels = 30.f;

// A top look's rock: seeded boulders at their poses, without what the body buries, and the
// same boulders coarse for far blocks.
std::shared_ptr<const Mesh> TopRock(const std::string& name, std::initializer_list<std::pair<uint32_t, Pose>> rocks) {
  MeshData fine, coarse;
  for (const auto& [seed, pose] : rocks) {
    Append(fine, *Primitives::Rock(seed, 0.5f, 0.22f), pose);
    Append(coarse, *Primitives::CoarseRock(seed, 0.5f, 0.22f), pose);
  }
  return Mesh::Create(name, WithoutBuried(std::move(fine)),
                      {Mesh::Create(name + "_coarse", WithoutBuried(std::move(coarse))), kCoarseRockBelowPixels});
}

std::shared_ptr<const Mesh> Rock(uint32_t seed) { return Primitives::Rock(seed, 0.5f, 0.22f); }
std::shared_ptr<const Mesh> Gem() { return Primitives::BevelBox(Vec3(1), 0.16f); }

Piece P(std::shared_ptr<const Mesh> mesh, Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0)) {
  return Piece{std::move(mesh), Pose{pos, euler, scale}};
}

// Where a block's ore chunks are this small on screen (radius in pixels), a chunk's bevel is
// two or three pixels wide and a plain box reads the same, with a quarter of the triangles.
constexpr float kPlainOreBelowPixels = 28.f;

// Ore chunks (gems) at the given poses, with a plain-box stand-in for far blocks.
std::shared_ptr<const Mesh> Ore(const std::string& name, std::initializer_list<Pose> poses) {
  MeshData fine, plain;
  for (const Pose& p : poses) {
    Append(fine, *Gem(), p);
    Append(plain, *Primitives::Box(Vec3(1)), p);
  }
  return Mesh::Create(name, WithoutBuried(std::move(fine)),
                      {Mesh::Create(name + "_plain", WithoutBuried(std::move(plain))), kPlainOreBelowPixels});
}
Pose At(Vec3 pos, Vec3 scale, Vec3 euler) { return Pose{pos, euler, scale}; }
std::pair<uint32_t, Pose> R(uint32_t seed, Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0)) {
  return {seed, Pose{pos, euler, scale}};
}

BlockArt Build() {
  BlockArt art;
  art.body = Merge("block_body", {P(Primitives::BevelBox(Vec3(2 * kBodyHalf, 1.f, 2 * kBodyHalf), kBodyBevel),
                                    Vec3(0, 0.5f, 0), Vec3(1))});
  art.topHeight = 1.f;

  // Intact: a low cap of the block's rock with four ore chunks pushing out of it.
  art.topLooks.push_back(PieceMesh{{
      TopRock("top_intact_rock", {R(101, Vec3(0, 0.02f, 0), Vec3(0.82f, 0.3f, 0.82f))}),
      Ore("top_intact_ore", {At(Vec3(-0.17f, 0.2f, 0.1f), Vec3(0.26f), Vec3(30, 25, 18)),
                             At(Vec3(0.16f, 0.24f, -0.08f), Vec3(0.3f), Vec3(12, 50, 35)),
                             At(Vec3(0.06f, 0.17f, 0.25f), Vec3(0.19f), Vec3(40, 10, 22)),
                             At(Vec3(-0.09f, 0.16f, -0.24f), Vec3(0.17f), Vec3(18, 70, 40))}),
  }});
  // Cracked: the cap split in three, three smaller chunks.
  art.topLooks.push_back(PieceMesh{{
      TopRock("top_cracked_rock", {R(111, Vec3(-0.2f, 0.02f, -0.16f), Vec3(0.42f, 0.26f, 0.38f)),
                                   R(112, Vec3(0.21f, 0.01f, -0.02f), Vec3(0.36f, 0.24f, 0.42f), Vec3(0, 35, 0)),
                                   R(113, Vec3(-0.1f, 0.0f, 0.24f), Vec3(0.34f, 0.2f, 0.3f), Vec3(0, 70, 0))}),
      Ore("top_cracked_ore", {At(Vec3(-0.2f, 0.17f, -0.14f), Vec3(0.2f), Vec3(35, 20, 25)),
                              At(Vec3(0.21f, 0.18f, 0.0f), Vec3(0.22f), Vec3(15, 55, 30)),
                              At(Vec3(0.1f, 0.12f, 0.26f), Vec3(0.14f), Vec3(45, 15, 10))}),
  }});
  // Broken: two lumps of rubble, two chips of ore.
  art.topLooks.push_back(PieceMesh{{
      TopRock("top_broken_rock", {R(121, Vec3(-0.16f, 0.0f, 0.08f), Vec3(0.36f, 0.18f, 0.34f)),
                                  R(122, Vec3(0.18f, -0.01f, -0.15f), Vec3(0.3f, 0.16f, 0.3f), Vec3(0, 40, 0))}),
      Ore("top_broken_ore", {At(Vec3(-0.15f, 0.12f, 0.08f), Vec3(0.17f), Vec3(45, 30, 20)),
                             At(Vec3(0.2f, 0.1f, -0.15f), Vec3(0.13f), Vec3(20, 60, 45))}),
  }});
  // Crumbled: scattered shards and a last chip.
  art.topLooks.push_back(PieceMesh{{
      TopRock("top_rubble_rock", {R(131, Vec3(-0.22f, -0.02f, -0.18f), Vec3(0.2f, 0.12f, 0.18f)),
                                  R(132, Vec3(0.2f, -0.02f, -0.2f), Vec3(0.18f, 0.1f, 0.2f)),
                                  R(133, Vec3(0.22f, -0.02f, 0.2f), Vec3(0.22f, 0.12f, 0.18f)),
                                  R(134, Vec3(-0.18f, -0.02f, 0.22f), Vec3(0.18f, 0.1f, 0.18f))}),
      Ore("top_rubble_ore", {At(Vec3(0.02f, 0.07f, 0.02f), Vec3(0.15f), Vec3(30, 45, 35))}),
  }});

  art.oreNugget = Merge("ore_nugget", {P(Rock(201), Vec3(0), Vec3(0.2f, 0.17f, 0.2f)),
                                       P(Gem(), Vec3(0.03f, 0.04f, 0.0f), Vec3(0.12f), Vec3(30, 40, 20))});
  return art;
}

}  // namespace

const BlockArt& GetBlockArt() {
  static const BlockArt art = Build();
  return art;
}

void SetUpHitBurst(engine::ParticleSystem& ps, std::string_view effectId) {
  ps.playOnAwake = true;
  ps.looping = false;
  ps.duration = 0.3f;
  ps.rateOverTime = 0;
  ps.maxParticles = 24;
  ps.burstCount = 12;
  ps.startLifetimeMin = 0.3f;
  ps.startLifetimeMax = 0.5f;
  ps.startSpeedMin = 2.5f;
  ps.startSpeedMax = 4.5f;
  ps.startSizeMin = 0.09f;
  ps.startSizeMax = 0.17f;
  // Out of the struck face and upwards (the effect looks along the hit normal).
  ps.direction = Vec3(0, 0.8f, 1);
  ps.spreadAngle = 50;
  ps.shapeRadius = 0.12f;
  ps.gravity = 12;
  ps.drag = 1.5f;
  ps.sizeStart = 1;
  ps.sizeEnd = 0.3f;
  if (effectId == "hit_metal") {  // hot sparks
    ps.blend = engine::ParticleBlend::Additive;
    ps.colorStart = engine::Color{1.f, 0.85f, 0.4f, 1};
    ps.colorEnd = engine::Color{1.f, 0.45f, 0.1f, 0};
    ps.startSizeMax = 0.12f;
    ps.startSpeedMax = 5.5f;
  } else if (effectId == "hit_gem") {  // glints
    ps.blend = engine::ParticleBlend::Additive;
    ps.colorStart = engine::Color{1.f, 0.8f, 0.95f, 1};
    ps.colorEnd = engine::Color{0.7f, 0.5f, 1.f, 0};
  } else if (effectId == "hit_crystal") {  // icy flecks
    ps.blend = engine::ParticleBlend::Additive;
    ps.colorStart = engine::Color{0.8f, 1.f, 1.f, 1};
    ps.colorEnd = engine::Color{0.3f, 0.8f, 1.f, 0};
    ps.burstCount = 14;
  } else {  // rock dust and chips
    ps.blend = engine::ParticleBlend::Alpha;
    ps.colorStart = engine::Color{0.78f, 0.72f, 0.62f, 1};
    ps.colorEnd = engine::Color{0.6f, 0.55f, 0.5f, 0};
    ps.startSizeMax = 0.2f;
  }
}

}  // namespace game
