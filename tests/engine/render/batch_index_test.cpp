// Batch numbers under churn: renderers join, leave and switch mesh or material at random
// among a few hundred pairs (so the pair index grows and removes from long probe runs), and
// the registry's batches always match a brute-force grouping by mesh and Material::operator==
// (-0 equal to 0; a NaN colour equal to nothing, so a batch of its own). Batches are read
// only every 25 steps, so renderers also switch, leave and die while waiting for theirs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/render.h"
#include "engine/world.h"
#include "render/render_registry.h"

namespace engine {
namespace {

class BatchIndexChurn : public ::testing::Test {
 protected:
  World world;
  std::mt19937 rng{77};
  std::vector<std::shared_ptr<const Mesh>> meshes{Primitives::Box(), Primitives::BevelBox(), Primitives::Sphere()};
  std::vector<Material> materials;
  std::vector<WeakRef<MeshRenderer>> renderers;

  void SetUp() override {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 120; ++i) materials.push_back(Material::Lit(Color{i / 120.f, 0.5f, 0.25f, 1}));
    // Signed zeros in every channel: equal to the plain zeros, so the same batch.
    materials.push_back(Material::Lit(Color{0, 0, 0, 1}));
    materials.push_back(Material::Lit(Color{-0.f, -0.f, -0.f, 1}));
    Material glowing = Material::Lit(Color{0, 0.5f, 0.25f, 1});
    glowing.emissive = {-0.f, 0, -0.f, 1};
    materials.push_back(glowing);  // equal to materials[0]
    materials.push_back(Material::Lit(Color{nan, 0.5f, 0.25f, 1}));
    Material nanGlow = Material::Lit(Color{0.5f, 0.5f, 0.25f, 1});
    nanGlow.emissive = {0, nan, 0, 1};
    materials.push_back(nanGlow);
    materials.push_back(Material::Unlit(Color{0.5f, 0.5f, 0.25f, 1}));  // flags split a batch
  }

  // Equality for the NaN materials, which compare unequal even to themselves.
  static bool SameBits(const Material& a, const Material& b) {
    return std::memcmp(&a.color, &b.color, sizeof(Color)) == 0 &&
           std::memcmp(&a.emissive, &b.emissive, sizeof(Color)) == 0 && a.texture == b.texture && a.flags == b.flags;
  }

  template <class T>
  T& Pick(std::vector<T>& v) {
    return v[rng() % v.size()];
  }

  // The registry against a grouping of the registered renderers by mesh and material.
  void ExpectBatchesMatchGrouping() {
    RenderRegistry& reg = RenderRegistry::Of(world);
    const auto& live = reg.renderers();
    std::vector<int> users(reg.batches().size(), 0);
    for (MeshRenderer* r : live) {
      const int b = reg.batchOf(*r);
      if (!r->mesh()) {
        ASSERT_EQ(b, -1);
        continue;
      }
      ASSERT_GE(b, 0);
      ASSERT_LT(static_cast<size_t>(b), users.size());
      ++users[static_cast<size_t>(b)];
      const auto& batch = reg.batches()[static_cast<size_t>(b)];
      ASSERT_EQ(batch.mesh, r->mesh());
      ASSERT_TRUE(batch.material == r->material() || SameBits(batch.material, r->material()));
    }
    for (size_t b = 0; b < users.size(); ++b) ASSERT_EQ(reg.batches()[b].users, users[b]) << "batch " << b;
    // Same batch exactly when the pair is equal.
    for (size_t i = 0; i < live.size(); ++i)
      for (size_t j = i + 1; j < live.size(); ++j) {
        const MeshRenderer& p = *live[i];
        const MeshRenderer& q = *live[j];
        if (!p.mesh() || !q.mesh()) continue;
        const bool equal = p.mesh() == q.mesh() && p.material() == q.material();
        ASSERT_EQ(reg.batchOf(p) == reg.batchOf(q), equal) << "renderers " << i << " and " << j;
      }
  }
};

TEST_F(BatchIndexChurn, BatchesMatchABruteForceGroupingThroughChurn) {
  for (int i = 0; i < 300; ++i) {
    GameObject& g = world.CreateObject("r");
    renderers.emplace_back(&g.AddComponent<MeshRenderer>(Pick(meshes), Pick(materials)));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectBatchesMatchGrouping());
  RenderRegistry& reg = RenderRegistry::Of(world);
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    MeshRenderer* r = renderers[rng() % renderers.size()].Get();
    if (!r) continue;
    switch (rng() % 7) {
      case 0: r->SetMaterial(Pick(materials)); break;
      case 1: r->SetMesh(rng() % 8 ? Pick(meshes) : nullptr); break;
      case 2: r->gameObject().SetActive(!r->gameObject().activeSelf()); break;
      case 3: r->SetEnabled(!r->enabled()); break;
      case 4: {  // a whole run of one pair, as a level's blocks come
        if (reg.renderers().size() > 500) {
          world.Destroy(r->gameObject());
          break;
        }
        const auto& mesh = Pick(meshes);
        const Material& m = Pick(materials);
        for (int k = 0; k < 12; ++k) {
          GameObject& g = world.CreateObject("run");
          renderers.emplace_back(&g.AddComponent<MeshRenderer>(mesh, m));
        }
        break;
      }
      case 5: world.Destroy(r->gameObject()); break;
      default: r->SetMaterial(materials[(rng() % 3) + 120]); break;  // the signed zeros
    }
    world.Step(0.016f);
    if (step % 25 == 0) {
      ASSERT_NO_FATAL_FAILURE(ExpectBatchesMatchGrouping());
    }
  }
  ASSERT_NO_FATAL_FAILURE(ExpectBatchesMatchGrouping());
  // On top of the churn: the zero materials share one batch, each NaN renderer has its own.
  auto add = [&](const Material& m) -> MeshRenderer& {
    return world.CreateObject("probe").AddComponent<MeshRenderer>(meshes[0], m);
  };
  MeshRenderer& zero = add(materials[120]);
  MeshRenderer& negZero = add(materials[121]);
  EXPECT_EQ(reg.batchOf(negZero), reg.batchOf(zero));
  EXPECT_EQ(reg.batchOf(add(materials[122])), reg.batchOf(add(materials[0])));
  const int nanA = reg.batchOf(add(materials[123]));
  const int nanB = reg.batchOf(add(materials[123]));
  const int nanGlow = reg.batchOf(add(materials[124]));
  EXPECT_NE(nanA, nanB);
  EXPECT_NE(nanA, nanGlow);
  EXPECT_NE(nanB, nanGlow);
  ASSERT_NO_FATAL_FAILURE(ExpectBatchesMatchGrouping());
}

}  // namespace
}  // namespace engine
