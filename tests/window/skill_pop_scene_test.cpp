// The skill choice window drawn by the real renderer over the real game scene: the three
// cards, the replacement with its slot picker, and the first-time hint's veil with the hole
// over the middle card. ORERUSH_TEST_SHOTS=dir keeps the pictures for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/packaged_files.h"
#include "engine/pathfinding.h"
#include "engine/physics.h"
#include "engine/platform_services.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/window_host.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/scenes.h"
#include "game/skills/skill_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/popups/win_skill_pop.h"
#include "game/ui/widgets/style.h"

namespace game {
namespace {

using engine::Vec3;

class SkillPopShots : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run -a";
    engine::WindowConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    std::string error;
    ASSERT_TRUE(host.Open(cfg, &error)) << error;
    auto shaper = engine::CreateTextShaper("", &error);
    ASSERT_NE(shaper, nullptr) << error;
    engine::PhysicsWorld::Get(*world);
    world->AddSystem<engine::Pathfinder>(*world);
    ui = &world->AddSystem<engine::UiSystem>(*world);
    world->AddSystem<engine::Input>(*world);
    ui->SetTextShaper(std::move(shaper));
    ui->SetScreenSize(host.drawableWidth(), host.drawableHeight());
    RegisterScenes(*world);
    world->LoadScene(kGameSceneIndex);
    Frames(2);
    for (int i = 0; i < 600 && GameData::Instantce().gmaeState != GmaeState::Start; ++i) Frames(1);
    MapView& view = *MapModel::Instantce().mapView.Get();
    for (int i = 0; i < 600 && view.blackMask->activeSelf(); ++i) Frames(1);
  }
  void TearDown() override {
    files.reset();
    world.reset();
    session.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      files->WaitUntilPosted();
      world->Step(1.f / 60);
    }
  }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
  WinSkillPop& Open(const std::vector<SkillTag>& offer) {
    EXPECT_TRUE(OfferSkillPackage(offer));
    return *PopupController::Instantce().popupView()->win_pop_list.Find(PopupTag::WinSkillPop)->obj->GetComponent<WinSkillPop>();
  }
  void Draw(const char* name) {
    host.Render(*world, &ui->BuildDrawList(), &ui->glyphAtlas(), &ui->sprites().texture());
    ASSERT_TRUE(host.ReadPixels(pixels, width, height));
    if (const char* dir = std::getenv("ORERUSH_TEST_SHOTS")) host.SaveScreenshot(std::string(dir) + "/" + name + ".png", nullptr);
  }
  // The mean colour of a small square around a screen point (pixels, y down).
  Vec3 At(engine::Vec2 s) const {
    Vec3 sum(0);
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        const uint8_t* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        sum += Vec3(px[0], px[1], px[2]);
        ++n;
      }
    return n ? sum / static_cast<float>(n) : Vec3(-1);
  }
  // A point of a card's face: below its icon, beside its name.
  engine::Vec2 FaceOf(const SkillCardItem& card) const {
    const engine::Rect r = card.GetComponent<engine::RectTransform>()->ScreenRect();
    return {r.x + r.width * 0.12f, r.y + r.height * 0.62f};
  }
  static float Brightness(Vec3 c) { return c.x + c.y + c.z; }

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PackagedFiles> files =
      std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
  std::unique_ptr<GameSession> session = std::make_unique<GameSession>(*world, *store, *files);
  engine::WindowHost host;
  engine::UiSystem* ui = nullptr;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

TEST_F(SkillPopShots, ThreeCardsThenTheSlotPickerWithTheChosenCardRaised) {
  LocalStrongth::SetItem(WinSkillPop::kGuideKey, "1");
  SkillModel& m = SkillModel::Instantce();
  m.Equipment_skill_list() = {SkillTag::QLYJ, SkillTag::JS, SkillTag::WD};
  m.Equipment_skill_lv() = {2, 1, 1};
  m.UpdateSkillLevel();
  WinSkillPop& pop = Open({SkillTag::FWGJ, SkillTag::JS, SkillTag::TJSB});
  Seconds(0.6f);
  Draw("skill_pop_choose");
  const Vec3 blue = Vec3((widgets::palette::kBlue >> 16) & 0xff, (widgets::palette::kBlue >> 8) & 0xff,
                         widgets::palette::kBlue & 0xff);
  for (const auto& card : pop.cards) {
    const Vec3 face = At(FaceOf(*card));
    EXPECT_LT(glm::length(face - blue), 60.f) << "each card shows its face on screen";
  }
  const float rightFace = Brightness(At(FaceOf(*pop.cards[2])));

  pop.cards[0]->OnBtnClick();  // FWGJ: not equipped, every slot full
  Seconds(0.5f);
  Draw("skill_pop_replace");
  EXPECT_TRUE(pop.replaceBox->activeInHierarchy());
  const engine::Rect chosen = pop.cards[0]->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Rect other = pop.cards[2]->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_GT(chosen.width, other.width * 1.2f) << "the chosen card stands out";
  EXPECT_LT(Brightness(At(FaceOf(*pop.cards[2]))), rightFace * 0.7f) << "the others are dimmed";
  const engine::Rect slot = pop.EquipmentBox->Find("slot1")->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_GE(slot.x, 0);
  EXPECT_LE(slot.x + slot.width, width);
  EXPECT_GT(slot.y, other.y + other.height) << "the slot picker sits under the cards";

  // Taken: the card grows in the middle, alone over the level.
  const engine::Rect panel = pop.panel->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Vec2 panelCorner{panel.x + 30, panel.y + panel.height - 30};
  const Vec3 cream = Vec3((widgets::palette::kCream >> 16) & 0xff, (widgets::palette::kCream >> 8) & 0xff,
                          widgets::palette::kCream & 0xff);
  EXPECT_LT(glm::length(At(panelCorner) - cream), 40.f) << "the panel before";
  pop.ReplaceItemClick(1);
  Seconds(0.3f);
  Draw("skill_pop_flight");
  const engine::Rect flying = pop.cards[0]->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_GT(flying.width, chosen.width * 1.3f);
  EXPECT_NEAR(flying.x + flying.width * 0.5f, width * 0.5f, width * 0.05f) << "in the middle";
  EXPECT_GT(glm::length(At(panelCorner) - cream), 60.f) << "the panel is gone";
}

TEST_F(SkillPopShots, FirstOfferVeilsAllButTheMiddleCard) {
  WinSkillPop& pop = Open({SkillTag::QLYJ, SkillTag::JS, SkillTag::WD});
  Seconds(1.3f);
  Draw("skill_pop_hint");
  EXPECT_EQ(pop.cards[1]->skillTag, SkillTag::LTGM);
  const float middle = Brightness(At(FaceOf(*pop.cards[1])));
  const float left = Brightness(At(FaceOf(*pop.cards[0])));
  EXPECT_LT(left, middle * 0.5f) << "the veil darkens the cards outside the hole";
  EXPECT_TRUE(pop.guide_finger->activeInHierarchy());
}

}  // namespace
}  // namespace game
