// The first level's tutorial as a new player sees it, drawn by the real renderer: the bot
// plays a fresh level 1 and every tutorial step it reaches is drawn once the step's camera
// flight has arrived, with its hint on screen. ORERUSH_TEST_SHOTS=dir keeps the pictures
// (guide_step_<n>.png) for a look by eye.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game_scene_shots.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/player/autoplayer.h"
#include "game/progression/guide_controller.h"

namespace game {
namespace {

class GuideSceneShots : public GameSceneShots {
 protected:
  // The level's black fade is up (a player sees nothing yet).
  bool Fading() const {
    const MapView* v = MapModel::Instantce().mapView.Get();
    return !v || !v->blackMask.Get() || v->blackMask->activeSelf();
  }
  // A new player waits for the picture before touching anything.
  void Frame() {
    files->WaitUntilPosted();
    if (!Fading()) bot.Tick(*world, 1.f / 60);
    world->Step(1.f / 60);
  }
  // The shown hint panels (children of the guide's canvas named "tip_...").
  std::vector<engine::RectTransform*> ShownHints() {
    std::vector<engine::RectTransform*> out;
    GuideView* view = GuideController::Instantce().view.Get();
    engine::GameObject* canvas = view ? view->gameObject().Find("GuideCanvas") : nullptr;
    if (!canvas) return out;
    for (engine::Transform* t : canvas->transform().children())
      if (t->gameObject().activeSelf() && t->gameObject().name().starts_with("tip_"))
        out.push_back(t->gameObject().GetComponent<engine::RectTransform>());
    return out;
  }
  // Whether the panel is drawn dark near its top left corner, inside the rim, where no letter is.
  bool DarkAt(const engine::RectTransform& panel) const {
    const engine::Rect r = panel.ScreenRect();
    const int x = static_cast<int>(r.x + r.width * 0.025f), y = static_cast<int>(r.y + r.height * 0.18f);
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const uint8_t* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return px[0] < 110 && px[1] < 110 && px[2] < 130;
  }

  Autoplayer bot;
};

TEST_F(GuideSceneShots, EveryStepTheBotReachesOnLevelOneShowsItsHint) {
  world->LoadScene(kGameSceneIndex);
  // A step is drawn once a flight has arrived (1 s) or, without one, its hand has moved in.
  constexpr int kFlightFrames = 70, kStillFrames = 30;
  constexpr int kMaxFrames = 60 * 900;
  std::set<int> drawn;
  int last = -2, since = 0;
  for (int i = 0; i < kMaxFrames && GuideModel::Instantce().guide_step != 45; ++i) {
    Frame();
    const int step = GuideModel::Instantce().guide_step;
    if (step != last) last = step, since = 0;
    if (step < 0 || drawn.count(step) || Fading()) continue;
    GuideView& view = *GuideController::Instantce().view.Get();
    // The step's own flight, or one that came with it (the portal's).
    const bool flight = view.guideStepDatas[std::to_string(step)].camera_is_move || view.flying();
    if (++since != (flight ? kFlightFrames : kStillFrames)) continue;
    drawn.insert(step);
    Draw("guide_step_" + std::to_string(step));
    const auto hints = ShownHints();
    ASSERT_FALSE(hints.empty()) << "step " << step << " shows a hint";
    for (const engine::RectTransform* h : hints) EXPECT_TRUE(DarkAt(*h)) << h->gameObject().name() << " drawn";
  }
  // Moving, collecting, the pick and the first barrel come before anything else can.
  for (int step : {1, 2, 3, 4}) EXPECT_TRUE(drawn.count(step)) << "step " << step;
}

}  // namespace
}  // namespace game
