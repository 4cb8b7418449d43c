// The skill choice window drawn by the real renderer over the real game scene: the three
// cards, the replacement with its slot picker, and the first-time hint's veil with the hole
// over the middle card. ORERUSH_TEST_SHOTS=dir keeps the pictures for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game_scene_shots.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/skills/skill_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/popups/win_skill_pop.h"
#include "game/ui/widgets/style.h"

namespace game {
namespace {

using engine::Vec3;

// Each test offers skills to a started level, lets some scene time pass, draws a frame, and then
// judges the window by its rects and by the colours found at points inside them. FaceOf turns a
// card into such a point from the card's current rect, so it follows a card that has been scaled
// or moved. Values measured in one phase, such as the right card's brightness or the chosen card's
// rect, are the baseline for the next phase, so the steps within a test depend on their order.
class SkillPopShots : public GameSceneShots {
 protected:
  void SetUp() override {
    GameSceneShots::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so without this
    // check the level would still be started.
    if (IsSkipped() || HasFatalFailure()) return;
    Start(1);
  }
  WinSkillPop& Open(const std::vector<SkillTag>& offer) {
    EXPECT_TRUE(OfferSkillPackage(offer));
    return *PopupController::Instantce().popupView()->win_pop_list.Find(PopupTag::WinSkillPop)->obj->GetComponent<WinSkillPop>();
  }
  // A point of a card's face: below its icon, beside its name.
  engine::Vec2 FaceOf(const SkillCardItem& card) const {
    // For a card at (100, 300) sized 200 by 400 the point is (124, 548).
    const engine::Rect r = card.GetComponent<engine::RectTransform>()->ScreenRect();
    return {r.x + r.width * 0.12f, r.y + r.height * 0.62f};
  }
  static float Brightness(Vec3 c) { return c.x + c.y + c.z; }
};

TEST_F(SkillPopShots, ThreeCardsThenTheSlotPickerWithTheChosenCardRaised) {
  // With the key set the hint stays away and its veil cannot darken the sampled faces; the other
  // test leaves the key alone.
  LocalStrongth::SetItem(WinSkillPop::kGuideKey, "1");
  SkillModel& m = SkillModel::Instantce();
  m.Equipment_skill_list() = {SkillTag::QLYJ, SkillTag::JS, SkillTag::WD};
  // Levels pair with the skills above by index, so QLYJ is at level 2.
  m.Equipment_skill_lv() = {2, 1, 1};
  m.UpdateSkillLevel();
  WinSkillPop& pop = Open({SkillTag::FWGJ, SkillTag::JS, SkillTag::TJSB});
  Seconds(0.6f);
  Draw("skill_pop_choose");
  const Vec3 blue = Vec3((widgets::palette::kBlue >> 16) & 0xff, (widgets::palette::kBlue >> 8) & 0xff,
                         widgets::palette::kBlue & 0xff);
  for (const auto& card : pop.cards) {
    const Vec3 face = At(FaceOf(*card));
    // This is a distance over all three channels: 30 off in each gives about 52 and passes, 35 off
    // gives about 61 and fails.
    EXPECT_LT(glm::length(face - blue), 60.f) << "each card shows its face on screen";
  }
  // Measured before a card is chosen, as the baseline for the dimming check.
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
  // Screen y grows downwards, so a top edge past the cards' bottom edge means below them.
  EXPECT_GT(slot.y, other.y + other.height) << "the slot picker sits under the cards";

  // Taken: the card grows in the middle, alone over the level.
  const engine::Rect panel = pop.panel->GetComponent<engine::RectTransform>()->ScreenRect();
  // The point is fixed while the panel is still up, so both samples look at the same pixel.
  const engine::Vec2 panelCorner{panel.x + 30, panel.y + panel.height - 30};
  const Vec3 cream = Vec3((widgets::palette::kCream >> 16) & 0xff, (widgets::palette::kCream >> 8) & 0xff,
                          widgets::palette::kCream & 0xff);
  EXPECT_LT(glm::length(At(panelCorner) - cream), 40.f) << "the panel before";
  pop.ReplaceItemClick(1);
  Seconds(0.3f);
  Draw("skill_pop_flight");
  const engine::Rect flying = pop.cards[0]->GetComponent<engine::RectTransform>()->ScreenRect();
  // The comparison is with the already raised card, so the flight has to enlarge it further.
  EXPECT_GT(flying.width, chosen.width * 1.3f);
  EXPECT_NEAR(flying.x + flying.width * 0.5f, width * 0.5f, width * 0.05f) << "in the middle";
  EXPECT_GT(glm::length(At(panelCorner) - cream), 60.f) << "the panel is gone";
}

TEST_F(SkillPopShots, FirstOfferVeilsAllButTheMiddleCard) {
  WinSkillPop& pop = Open({SkillTag::QLYJ, SkillTag::JS, SkillTag::WD});
  Seconds(1.3f);
  Draw("skill_pop_hint");
  // JS was offered second, yet the first offer is expected to put LTGM on the middle card.
  EXPECT_EQ(pop.cards[1]->skillTag, SkillTag::LTGM);
  const float middle = Brightness(At(FaceOf(*pop.cards[1])));
  const float left = Brightness(At(FaceOf(*pop.cards[0])));
  EXPECT_LT(left, middle * 0.5f) << "the veil darkens the cards outside the hole";
  EXPECT_TRUE(pop.guide_finger->activeInHierarchy());
}

}  // namespace
}  // namespace game
