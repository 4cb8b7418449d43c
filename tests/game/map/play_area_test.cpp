// The character keeps to where the game is played: the meadow round the stations, the bridge
// and the field. It cannot wade the brook beside the bridge, walk off across the meadow,
// whose ground runs on out to the fog, nor slip out where the mountain ranges meet.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input.h"
#include "engine/transform.h"
#include "game/core/game_data.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/player/player_character_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;

TEST(PlayAreaTest, TheCharacterKeepsToTheMeadowTheBridgeAndTheField) {
  testing::GameFixture g;
  g.store->SetInt("level", 3);
  engine::Input& input = g.world->AddSystem<engine::Input>(*g.world);
  g.StartGame();
  for (int i = 0; i < 900 && GameData::Instantce().gmaeState != GmaeState::Start; ++i) g.Frames(1);
  ASSERT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
  MapView* view = MapModel::Instantce().mapView.Get();
  ASSERT_NE(view, nullptr);
  g.Frames(5 * 60);  // the fade in
  auto* pcc = g.world->FindObjectOfType<PlayerCharacterController>();
  ASSERT_NE(pcc, nullptr);
  const Vec3 bridge = view->Bridge_Large->transform().position();  // the start line on the bridge's axis

  struct Case {
    const char* name;
    Vec3 from;  // from the start line
    Key key;
    float seconds;
    std::function<bool(const Vec3&)> inside;  // from the start line
  };
  const Case cases[] = {
      {"left over the meadow", Vec3(0, 0, -3), Key::A, 8, [](const Vec3& p) { return p.x > -17.5f; }},
      {"right over the meadow", Vec3(0, 0, -3), Key::D, 8, [](const Vec3& p) { return p.x < 17.5f; }},
      {"away from the brook", Vec3(0, 0, -3), Key::S, 6, [](const Vec3& p) { return p.z > -15.5f; }},
      {"into the brook beside the bridge", Vec3(-6, 0, -1), Key::W, 3, [](const Vec3& p) { return p.z < 0.6f; }},
      {"into the brook by a far side", Vec3(-14, 0, -1), Key::W, 3, [](const Vec3& p) { return p.z < 0.6f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pcc->transform().SetPosition(bridge + c.from);
    g.Frames(2);
    input.KeyDown(c.key);
    g.Frames(static_cast<int>(c.seconds * 60));
    input.KeyUp(c.key);
    g.Frames(2);
    const Vec3 at = pcc->transform().position() - bridge;
    EXPECT_TRUE(c.inside(at)) << "stands at " << at.x << ", " << at.z;
    EXPECT_GT(glm::length(at - c.from), 1.f) << "it walked";
  }
  // Into the far corners of the field, where the top range meets the side ones.
  const MapModel& map = MapModel::Instantce();
  const float A = (map.map_width + 4) * 0.5f, B = static_cast<float>((map.map_height + 4) / 2);
  struct Corner {
    const char* name;
    Vec3 from;
    Key keys[2];
  };
  const Corner corners[] = {{"far left corner", Vec3(-A + 1, 0, B - 1), {Key::A, Key::W}},
                            {"far right corner", Vec3(A - 1, 0, B - 1), {Key::D, Key::W}}};
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.name);
    pcc->transform().SetPosition(c.from);
    g.Frames(2);
    for (Key k : c.keys) input.KeyDown(k);
    g.Frames(4 * 60);
    for (Key k : c.keys) input.KeyUp(k);
    g.Frames(2);
    const Vec3 at = pcc->transform().position();
    EXPECT_TRUE(at.x > -A - 0.75f && at.x < A + 0.25f && at.z < B + 0.75f) << "stands at " << at.x << ", " << at.z;
  }
  // Over the bridge it goes on into the field.
  pcc->transform().SetPosition(bridge + Vec3(0, 0, -1));
  g.Frames(2);
  input.KeyDown(Key::W);
  g.Frames(3 * 60);
  input.KeyUp(Key::W);
  EXPECT_GT(pcc->transform().position().z - bridge.z, 4.5f);
}

}  // namespace
}  // namespace game
