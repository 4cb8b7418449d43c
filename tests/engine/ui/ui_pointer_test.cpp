// Pointer routing in the UI: buttons (click, press/release, interactable, bounce), which
// graphic is hit (topmost, canvases, inactive, masks, hole images).
#include "engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

class UiButtonTest : public UiFixture {
 protected:
  // A 200 x 100 button centred on the canvas (screen 275..475 x 617..717).
  RectTransform& rt = Node("btn", {0.5f, 0.5f}, {0, 0}, {200, 100});
  Image& img = Graphic(rt);
  Button& button = rt.gameObject().AddComponent<Button>();
  int clicks = 0, presses = 0, releases = 0;
  Subscription s1 = button.onClick.Subscribe([this] { ++clicks; });
  Subscription s2 = button.onPress.Subscribe([this] { ++presses; });
  Subscription s3 = button.onRelease.Subscribe([this] { ++releases; });

  bool Send(PointerPhase ph, Vec2 p, int id = 0) { return ui.HandlePointer({id, ph, p}); }
  void Tap(Vec2 p) {
    Send(PointerPhase::Down, p);
    Send(PointerPhase::Up, p);
  }
};
using UiButton = UiButtonTest;
using UiPointer = UiButtonTest;

const Vec2 kCentre{375, 667};
const Vec2 kOutside{50, 50};

TEST_F(UiButton, ClickNeedsPressAndReleaseOnTheButton) {
  EXPECT_TRUE(Send(PointerPhase::Down, kCentre));
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(Send(PointerPhase::Move, kOutside));
  EXPECT_TRUE(Send(PointerPhase::Up, kOutside));  // taken by the UI, but no click
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(clicks, 0);

  Tap({280, 620});
  EXPECT_EQ(clicks, 1);
  // A press that started elsewhere never clicks, even when released on the button.
  EXPECT_FALSE(Send(PointerPhase::Down, kOutside));
  EXPECT_FALSE(Send(PointerPhase::Up, kCentre));
  EXPECT_EQ(clicks, 1);
  // Cancel lets go without a click.
  Send(PointerPhase::Down, kCentre);
  Send(PointerPhase::Cancel, kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(releases, 3);
}

TEST_F(UiButton, PressOnAChildGraphicReachesTheButton) {
  auto& label = Node("label", {0, 0}, {0, 0}, {0, 0}, &rt.gameObject());
  label.StretchToParent(10);
  Graphic<Text>(label);
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiButton, NotInteractableTakesThePressButRaisesNothing) {
  button.interactable = false;
  EXPECT_TRUE(Send(PointerPhase::Down, kCentre));
  Frames(10);
  EXPECT_EQ(rt.transform().localScale(), Vec3(1, 1, 1));
  EXPECT_TRUE(Send(PointerPhase::Up, kCentre));
  EXPECT_EQ(clicks + presses + releases, 0);
  button.SetEnabled(false);  // a disabled handler: the graphic still blocks the game
  EXPECT_TRUE(Send(PointerPhase::Down, kCentre));
  EXPECT_TRUE(Send(PointerPhase::Up, kCentre));
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiButton, PressBouncesTheScaleAndReleaseRestoresIt) {
  rt.transform().SetLocalScale({2, 2, 1});
  world.time().timeScale = 0;  // the bounce runs on real time
  Send(PointerPhase::Down, kCentre);
  Frames(20);
  EXPECT_NEAR(rt.transform().localScale().x, 2 * button.pressScale, 1e-3f);
  EXPECT_TRUE(button.isPressed());
  Send(PointerPhase::Up, kCentre);
  Frames(30);
  EXPECT_NEAR(rt.transform().localScale().x, 2, 1e-3f);

  // Hidden while held: it comes back at rest.
  Send(PointerPhase::Down, kCentre);
  Frames(3);
  rt.gameObject().SetActive(false);
  rt.gameObject().SetActive(true);
  EXPECT_EQ(rt.transform().localScale(), Vec3(2, 2, 1));
  EXPECT_FALSE(button.isPressed());
  Frames(20);
  EXPECT_EQ(rt.transform().localScale(), Vec3(2, 2, 1));
}

TEST_F(UiPointer, TopmostGraphicWins) {
  auto& cover = Node("cover", {0.5f, 0.5f}, {50, 0}, {100, 100});
  Graphic(cover);
  EXPECT_EQ(ui.Raycast({460, 667}), cover.gameObject().GetComponent<Image>());
  Tap({460, 667});
  EXPECT_EQ(clicks, 0);  // the later sibling is on top and has no handler
  Tap({300, 667});
  EXPECT_EQ(clicks, 1);

  // Between canvases the sorting order decides, not the creation order.
  cover.gameObject().SetActive(false);
  GameObject& back = world.CreateObject("Back");
  back.AddComponent<Canvas>().sortingOrder = -1;
  auto& behind = Node("behind", {0.5f, 0.5f}, {0, 0}, {700, 700}, &back);
  Graphic(behind);
  EXPECT_EQ(ui.Raycast(kCentre), &img);
  canvas.sortingOrder = -2;
  EXPECT_EQ(ui.Raycast(kCentre), behind.gameObject().GetComponent<Image>());
}

TEST_F(UiPointer, InactiveDisabledAndNonTargetGraphicsAreNotHit) {
  rt.gameObject().SetActive(false);
  EXPECT_FALSE(Send(PointerPhase::Down, kCentre));
  rt.gameObject().SetActive(true);
  img.SetEnabled(false);
  EXPECT_EQ(ui.Raycast(kCentre), nullptr);
  img.SetEnabled(true);
  img.raycastTarget = false;
  EXPECT_EQ(ui.Raycast(kCentre), nullptr);
  img.raycastTarget = true;
  img.SetAlpha(0);  // invisible but still a target: transparent blockers are common
  EXPECT_EQ(ui.Raycast(kCentre), &img);
}

TEST_F(UiPointer, MasksClipHitsAndHoleImagesLetTheCutOutThrough) {
  // A full-screen dark overlay with a cut-out over the button: only the button is pressable.
  auto& maskRt = Node("hole", {0.5f, 0.5f}, {0, 0}, {200, 100});
  Graphic(maskRt);
  maskRt.gameObject().AddComponent<Mask>().showMaskGraphic = false;
  auto& overlay = Node("overlay", {0.5f, 0.5f}, {0, 0}, {2000, 3000}, &maskRt.gameObject());
  auto& dark = Graphic<HoleImage>(overlay, {0, 0, 0, 0.7f});
  maskRt.GetComponent<Image>()->raycastTarget = false;

  Tap(kCentre);
  EXPECT_EQ(clicks, 1);  // through the hole
  EXPECT_EQ(ui.Raycast(kOutside), &dark);
  EXPECT_TRUE(Send(PointerPhase::Down, kOutside));  // the overlay blocks the rest
  Send(PointerPhase::Up, kOutside);

  // A plain image under the mask is clipped to it instead.
  overlay.gameObject().SetActive(false);
  auto& inside = Node("inside", {0.5f, 0.5f}, {0, 0}, {2000, 3000}, &maskRt.gameObject());
  auto& plain = Graphic(inside);
  EXPECT_EQ(ui.Raycast(kCentre), &plain);
  EXPECT_EQ(ui.Raycast(kOutside), nullptr);
}

}  // namespace
}  // namespace engine::test
