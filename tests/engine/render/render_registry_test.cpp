// Renderers join and leave the world's render lists with their activity, and share a
// batch exactly when they share a mesh object and an equal material.
#include <gtest/gtest.h>

#include "engine/render.h"
#include "engine/world.h"
#include "render/render_registry.h"

namespace engine {
namespace {

class RenderRegistryTest : public ::testing::Test {
 protected:
  MeshRenderer& Block(const Material& m, std::shared_ptr<const Mesh> mesh = Primitives::Box()) {
    return world.CreateObject("block").AddComponent<MeshRenderer>(std::move(mesh), m);
  }
  int UsedBatches() const {
    int n = 0;
    for (auto& b : RenderRegistry::Of(const_cast<World&>(world)).batches()) n += b.users > 0;
    return n;
  }
  World world;
  Material red = Material::Lit(Color::RGB(0xff0000));
  Material blue = Material::Lit(Color::RGB(0x0000ff));
};

TEST_F(RenderRegistryTest, BatchesFollowMeshAndMaterialIdentity) {
  for (int i = 0; i < 100; ++i) Block(red);
  EXPECT_EQ(UsedBatches(), 1);
  MeshRenderer& odd = Block(blue);
  Block(red, Primitives::BevelBox());
  EXPECT_EQ(UsedBatches(), 3);
  auto& reg = RenderRegistry::Of(world);
  int blueBatch = reg.batchOf(odd);
  odd.SetMaterial(red);  // joins the red boxes; the blue batch is freed and reused
  EXPECT_EQ(UsedBatches(), 2);
  EXPECT_EQ(reg.batchOf(odd), reg.batchOf(*reg.renderers().front()));
  MeshRenderer& green = Block(Material::Lit(Color::RGB(0x00ff00)));
  EXPECT_EQ(reg.batchOf(green), blueBatch);
  odd.tint = {1, 1, 1, 0.5f};  // tint never splits a batch
  EXPECT_EQ(reg.batchOf(odd), reg.batchOf(*reg.renderers().front()));
  odd.SetMesh(nullptr);
  EXPECT_EQ(reg.batchOf(odd), -1);
}

TEST_F(RenderRegistryTest, ActivityDecidesMembership) {
  MeshRenderer& a = Block(red);
  MeshRenderer& b = Block(red);
  auto& reg = RenderRegistry::Of(world);
  EXPECT_EQ(reg.renderers().size(), 2u);
  a.gameObject().SetActive(false);
  EXPECT_EQ(reg.renderers().size(), 1u);
  b.SetEnabled(false);
  EXPECT_EQ(reg.renderers().size(), 0u);
  EXPECT_EQ(UsedBatches(), 0);
  a.gameObject().SetActive(true);
  world.Destroy(b.gameObject());
  world.Step(0.016f);
  ASSERT_EQ(reg.renderers().size(), 1u);
  EXPECT_EQ(reg.renderers()[0], &a);
}

TEST_F(RenderRegistryTest, AddPartBuildsAChildWithItsPose) {
  GameObject& model = world.CreateObject("miner");
  model.transform().SetPosition({10, 0, 0});
  MeshRenderer& head =
      AddPart(model, "head", Primitives::Sphere(), red, {{0, 1.5f, 0}, {0, 90, 0}, {2, 2, 2}});
  EXPECT_EQ(head.gameObject().name(), "head");
  EXPECT_EQ(model.Find("head"), &head.gameObject());
  EXPECT_NEAR(glm::distance(head.transform().position(), Vec3(10, 1.5f, 0)), 0, 1e-5);
  Bounds b = head.worldBounds();
  EXPECT_NEAR(b.extents.y, 1.f, 1e-4);  // unit sphere scaled by 2
  EXPECT_EQ(RenderRegistry::Of(world).renderers().size(), 1u);
}

TEST(RenderRegistryTeardown, WorldWithLiveRenderersTearsDownCleanly) {
  auto world = std::make_unique<World>();
  for (int i = 0; i < 50; ++i) {
    GameObject& g = world->CreateObject("b");
    g.AddComponent<MeshRenderer>(Primitives::Box(), Material{});
    AddPart(g, "child", Primitives::Cylinder(), Material{});
  }
  world.reset();  // destroys objects without hooks; renderers must leave the registry
  SUCCEED();
}

}  // namespace
}  // namespace engine
