// The widget gallery drawn by the real renderer: each widget shows in its colour where its
// rect says, the bar's fill stops at its value, and the backdrop dims what is under it.
// ORERUSH_TEST_SHOTS=dir keeps the picture for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform_services.h"
#include "engine/ui.h"
#include "engine/window_host.h"
#include "engine/world.h"
#include "game/ui/widgets/gallery.h"
#include "game/ui/widgets/widgets.h"

namespace game::widgets {
namespace {

struct Rgb {
  int r, g, b;
};

class WidgetGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      GTEST_SKIP() << "no display; run under xvfb-run -a";
    engine::WindowConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    std::string error;
    ASSERT_TRUE(host.Open(cfg, &error)) << error;
    auto shaper = engine::CreateTextShaper("", &error);
    ASSERT_NE(shaper, nullptr) << error;
    ui.SetTextShaper(std::move(shaper));
  }
  void Draw() {
    ui.SetScreenSize(host.drawableWidth(), host.drawableHeight());
    world.Step(1 / 60.f);
    host.Render(world, &ui.BuildDrawList(), &ui.glyphAtlas(), &ui.sprites().texture());
    ASSERT_TRUE(host.ReadPixels(pixels, width, height));
    if (const char* dir = std::getenv("ORERUSH_TEST_SHOTS")) host.SaveScreenshot(std::string(dir) + "/widget_gallery.png", nullptr);
  }
  Rgb At(float x, float y) const {
    const uint8_t* p = &pixels[(size_t(y) * width + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  engine::Rect Screen(const char* path) const {
    return world.Find(path)->GetComponent<engine::RectTransform>()->ScreenRect();
  }

  engine::WindowHost host;
  engine::World world;
  engine::UiSystem& ui = world.AddSystem<engine::UiSystem>(world);
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

void ExpectNear(Rgb got, uint32_t rgb, int tolerance, const char* what) {
  const Rgb want{int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)};
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(WidgetGalleryTest, WidgetsDrawInTheirColoursWhereTheirRectsAre) {
  BuildWidgetGallery(world);
  Draw();
  ASSERT_EQ(width, 540);

  // Buttons: the face a little in from the left edge (clear of the label and the rim).
  for (auto [path, colour] : {std::pair{"WidgetGallery/WinResult/NextLevel", palette::kGreen},
                              std::pair{"WidgetGallery/WinResult/Video", palette::kBlue},
                              std::pair{"WidgetGallery/WinResult", palette::kCream}}) {
    engine::Rect r = Screen(path);
    ExpectNear(At(r.x + 14, r.y + r.height * 0.35f), colour, 6, path);
  }

  // The window's bar: filled to 80 % of its inside, the track after that.
  engine::Rect bar = Screen("WidgetGallery/WinResult/progress_img/Area");
  const float y = bar.y + bar.height * 0.5f;
  ExpectNear(At(bar.x + bar.width * 0.1f, y), palette::kYellow, 8, "fill");
  ExpectNear(At(bar.x + bar.width * 0.77f, y), palette::kYellow, 8, "fill near its end");
  const Rgb track = At(bar.x + bar.width * 0.9f, y);
  EXPECT_LT(track.r + track.g + track.b, 3 * 90) << "track past the fill";

  // The HUD's green ground shows dimmed through the backdrop, not covered.
  const Rgb dimmed = At(20, height * 0.6f);
  EXPECT_GT(dimmed.g, dimmed.r);
  EXPECT_LT(dimmed.g, 0xc4 / 2);
}

}  // namespace
}  // namespace game::widgets
