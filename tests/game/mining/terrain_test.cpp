// Mountain and Ground: the renderer each keeps and the events they raise.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render.h"
#include "game/mining/terrain.h"
#include "game_fixture.h"

namespace game {
namespace {

// Follows mountains and grounds from creation to destruction through their static events, all
// written to one list so that their order can be checked too. A mountain finds a renderer on a
// child, while a ground accepts only one on its own object. The renderers are there as soon as the
// component is added, but the created events wait for the first frame.
TEST(MountainAndGroundTest, FindTheirRendererAndAnnounceStartAndDestruction) {
  testing::GameFixture f;
  std::vector<std::string> seen;
  auto a = Mountain::OnMountainCreated.Subscribe([&](Mountain& m) { seen.push_back("mountain+" + m.gameObject().name()); });
  auto b = Mountain::OnMountainDestroyed.Subscribe([&](Mountain& m) { seen.push_back("mountain-" + m.gameObject().name()); });
  auto c = Ground::OnGroundCreated.Subscribe([&](Ground& g) { seen.push_back("ground+" + g.gameObject().name()); });
  auto d = Ground::OnGroundDestroyed.Subscribe([&](Ground& g) { seen.push_back("ground-" + g.gameObject().name()); });

  engine::GameObject& mountain = f.world->CreateObject("m1");
  engine::MeshRenderer& peak = engine::AddPart(mountain, "peak", engine::Primitives::Cone(), {});
  Mountain& m = mountain.AddComponent<Mountain>();
  engine::GameObject& ground = f.world->CreateObject("g1");
  engine::MeshRenderer& plane = ground.AddComponent<engine::MeshRenderer>(engine::Primitives::Plane(), engine::Material{});
  Ground& g = ground.AddComponent<Ground>();
  // Has a renderer on its child only, so Renderer() stays null, yet its start is still announced.
  engine::GameObject& bare = f.world->CreateObject("g2");
  engine::AddPart(bare, "child", engine::Primitives::Plane(), {});  // the ground looks on itself only
  Ground& g2 = bare.AddComponent<Ground>();

  EXPECT_EQ(m.Renderer(), &peak);
  EXPECT_EQ(g.Renderer(), &plane);
  EXPECT_EQ(g2.Renderer(), nullptr);
  EXPECT_TRUE(seen.empty());  // announced when they start, not when made
  f.Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"mountain+m1", "ground+g1", "ground+g2"}));
  seen.clear();
  f.world->Destroy(mountain);
  f.world->Destroy(ground);
  // The destroyed events are checked after a frame has run. g2 is left alive, so it adds no entry.
  f.Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"mountain-m1", "ground-g1"}));
}

}  // namespace
}  // namespace game
