// The game's toast box: it shows the UI's current toast in the game's look, fades with it,
// and the UI's own plain box stays unbuilt.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "game/services/toast.h"
#include "services_fixture.h"

namespace game {
namespace {

int Roots(engine::World& w, std::string_view name) {
  int n = 0;
  for (engine::GameObject* r : w.roots()) n += r->name() == name;
  return n;
}

TEST(ToastViewTest, ShowsTheCurrentToastAndFadesWithIt) {
  testing::ServicesFixture g;
  auto& ui = g.world->AddSystem<engine::UiSystem>(*g.world);
  ShowToast("请连接网络！");
  g.Frames(1);
  engine::GameObject* label = g.world->Find("ToastCanvas/Toast/Label");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->activeInHierarchy());
  EXPECT_EQ(label->GetComponent<engine::Text>()->text(), "请连接网络！");
  EXPECT_EQ(Roots(*g.world, "ToastCanvas"), 1);

  g.Frames(60 * 2 + 6);  // inside the fade
  const float a = label->GetComponent<engine::Text>()->color().a;
  EXPECT_GT(a, 0);
  EXPECT_LT(a, 1);
  g.Frames(30);
  EXPECT_FALSE(label->activeInHierarchy());

  // A newer toast replaces the text in the same box.
  ShowToast("暂无广告");
  g.Frames(1);
  EXPECT_TRUE(label->activeInHierarchy());
  EXPECT_EQ(label->GetComponent<engine::Text>()->text(), "暂无广告");
  EXPECT_EQ(label->GetComponent<engine::Text>()->color().a, 1);
  EXPECT_EQ(Roots(*g.world, "ToastCanvas"), 1);
  EXPECT_EQ(ui.toasts().Recent().size(), 2u);
}

}  // namespace
}  // namespace game
