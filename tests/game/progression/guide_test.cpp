// The tutorial guide on the real first levels: which levels take step requests, what each
// step shows, the camera flights and their cancel rules, the magnet's next step, the
// developer jump.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "game/core/game_data.h"
#include "game/map/drops.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/map/portal_controller.h"
#include "game/mining/barrel.h"
#include "game/mining/miner.h"
#include "game/player/camera_manager.h"
#include "game/player/upgrade_ctrl.h"
#include "game/ui/material_lock_pop.h"
#include "game/progression/guide_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

using engine::Vec3;

// The numbers are names, not an order: 41 comes after 4, and on level 2 the steps run 8, 9, 5, 6,
// 7. Comparing them with less-than says nothing about progress.
constexpr int kMove = 1, kCollect = 2, kPick = 3, kBarrel = 4, kMagnet = 41, kDoor = 42, kPortalStep = 44;
constexpr int kHelper = 8, kHelperLeft = 9, kWeaponFlight = 5, kAtWeapon = 6;

struct GuideWorld {
  testing::GameFixture f;
  explicit GuideWorld(int level = 1) {
    // The level has to be in the store before StartGame, which starts the game from it. Level 1
    // needs no entry.
    if (level > 1) f.store->SetInt("level", level);
    f.StartGame(10);
  }
  GuideController& guide() { return GuideController::Instantce(); }
  GuideView& view() { return *guide().view.Get(); }
  int step() const { return GuideModel::Instantce().guide_step; }
  engine::Transform& eye() { return view().game_camera.Get()->transform(); }
  engine::Transform& rig() { return view().player.Get()->transform(); }
  // Home takes both conditions: the camera hangs on the player's rig again, and it sits within
  // 0.01 of its resting offset there. Either one alone could hold while the camera is still out of
  // place.
  bool AtHome() {
    return eye().parent() == &rig() && glm::length(eye().localPosition() - view().home_local) < 0.01f;
  }
  // Adding a half rounds to the nearest frame, so 0.52 s is 31.2 and runs 31 frames, and a product
  // that falls just under a whole number does not lose one.
  void Seconds(float s) { f.Frames(static_cast<int>(s * 60 + 0.5f)); }
  // A hint that does not exist also gives false, so a mistyped name would satisfy a check that
  // something is hidden.
  bool Shown(const char* name) {
    engine::GameObject* g = view().gameObject().Find(std::string("GuideCanvas/") + name);
    return g && g->activeSelf();
  }
  // Counts the direct children of the canvas by their own flag; what is nested inside a hint does
  // not add to the number.
  int ShownHints() {
    int n = 0;
    engine::GameObject* canvas = view().gameObject().Find("GuideCanvas");
    for (engine::Transform* t : canvas->transform().children()) n += t->gameObject().activeSelf();
    return n;
  }
  // Skips references whose object is gone and gives null when no station has the type. Each live
  // entry must carry an UpgradeCtrl, since it is read without a check.
  engine::GameObject* Station(ElementType type) {
    for (const auto& ref : MapModel::Instantce().mapView.Get()->upgrade_obj_list)
      if (engine::GameObject* s = ref.Get(); s && s->GetComponent<UpgradeCtrl>()->elementType == type) return s;
    return nullptr;
  }
};

TEST(GuideTest, ShowsOnTheFirstThreeLevelsAndStartsLevelOneAtStepOne) {
  struct Case {
    int level;
    bool shown;
    int step;
  };
  // Level 2 asks for step 81 once its map has loaded.
  for (const Case c : {Case{1, true, 1}, Case{2, true, 81}, Case{3, true, -1}, Case{4, false, -1}}) {
    testing::GameFixture f;
    if (c.level > 1) f.store->SetInt("level", c.level);
    f.StartGame();
    EXPECT_EQ(GuideController::Instantce().is_show_guide, c.shown) << "level " << c.level;
    EXPECT_EQ(GuideModel::Instantce().guide_step, c.step) << "level " << c.level;
    // Step 41 is out of turn on all four levels, yet the first three take it: a request is judged
    // by whether the guide is shown, not by the step before. Level 4 stays at -1.
    GuideController::Instantce().ShowGuideByStep(41);
    EXPECT_EQ(GuideModel::Instantce().guide_step, c.shown ? 41 : c.step) << "level " << c.level;
  }
}

TEST(GuideTest, EveryStepHasARecordOfItsLevel) {
  GuideWorld w;
  struct Case {
    int step, level;
  };
  for (const Case c : {Case{1, 1}, {2, 1}, {3, 1}, {4, 1}, {41, 1}, {42, 1}, {44, 1}, {45, 1}, {46, 1}, {47, 1},
                       {48, 1}, {49, 1}, {81, 2}, {8, 2}, {9, 2}, {5, 2}, {6, 2}, {7, 2}}) {
    // The records are keyed by the step number as text, so step 41 is found under "41".
    auto it = w.view().guideStepDatas.find(std::to_string(c.step));
    ASSERT_NE(it, w.view().guideStepDatas.end()) << "step " << c.step;
    EXPECT_EQ(it->second.level, c.level) << "step " << c.step;
  }
}

TEST(GuideTest, OnLevelFourAfterARestartNoStepIsEverApplied) {
  GuideWorld w(4);
  w.f.Restart();
  w.f.StartGame(10);
  // Requests every step in the list and then reports a wallet change, so neither route may move
  // the step from -1.
  for (int step : kGuideStepOrder) w.guide().ShowGuideByStep(step);
  GuideController::OnWalletChanged(true);
  EXPECT_EQ(w.step(), -1);
  EXPECT_EQ(w.ShownHints(), 0);
  EXPECT_FALSE(Miner::Instance(*w.f.world)->Arrow_3d->activeSelf());
  EXPECT_TRUE(w.AtHome()) << "no flight";
}

TEST(GuideTest, EachStepShowsItsHintAndHidesTheStepBefore) {
  GuideWorld w;
  ASSERT_EQ(w.step(), kMove);
  EXPECT_TRUE(w.Shown("mask_move"));
  EXPECT_TRUE(w.Shown("tip_move"));
  w.guide().ShowGuideByStep(kCollect);
  EXPECT_FALSE(w.Shown("mask_move"));
  EXPECT_TRUE(w.Shown("tip_mine"));
  // A count of 1 also shows that tip_move went away, which is not checked by name.
  EXPECT_EQ(w.ShownHints(), 1);
  // The pick step points the character's arrow at the pick station.
  w.guide().ShowGuideByStep(kPick);
  EXPECT_TRUE(w.Shown("tip_pick"));
  EXPECT_TRUE(w.Shown("hand_pick"));
  const Miner& miner = *Miner::Instance(*w.f.world);
  EXPECT_TRUE(miner.Arrow_3d->activeSelf());
  const Vec3 pick = w.Station(ElementType::MiniPick)->transform().position();
  EXPECT_LT(glm::length(miner.arrow_target_pos - pick), 0.01f);
}

TEST(GuideTest, ThePickStepHoldsUntilThePickStation) {
  GuideWorld w;
  w.guide().ShowGuideByStep(kCollect);
  w.guide().ShowGuideByStep(kPick);
  // Long enough for the camera flight to end, so a step that moved on by time or on arrival would
  // show here.
  w.Seconds(5);
  EXPECT_EQ(w.step(), kPick) << "only the station moves the tutorial on";
  // Leaving the station with its panel up moves on.
  UpgradeCtrl& pick = *w.Station(ElementType::MiniPick)->GetComponent<UpgradeCtrl>();
  // The panel is opened by hand because HideUpgradePop leaves the step alone while it is closed.
  pick.materialLockPop->gameObject().SetActive(true);
  pick.HideUpgradePop();
  EXPECT_EQ(w.step(), kBarrel);
}

TEST(GuideTest, RequestingTheCurrentStepAgainStartsNoSecondFlight) {
  GuideWorld w;
  w.guide().ShowGuideByStep(kPick);
  const Vec3 to = w.view().guideStepDatas["3"].camera_move_pos;
  // Without a real distance to cover, the check at the end would pass even if no flight had taken
  // place.
  ASSERT_GT(glm::length(to - w.eye().position()), 1.f) << "the pick step flies the camera";
  w.Seconds(0.5f);
  w.guide().ShowGuideByStep(kPick);
  // 30 frames and then 31 make 61, just over a second since the first request. A flight begun
  // again at the second request would have had only 31 of them.
  w.Seconds(0.52f);
  // Had the request started a flight again, the camera would be half-way now.
  EXPECT_LT(glm::length(w.eye().position() - to), 0.05f);
}

TEST(GuideTest, ATaskFlightCancelsTheGuidesAndBringsTheCameraHomeAtItsOwnEnd) {
  GuideWorld w;
  w.guide().ShowGuideByStep(kPick);
  // Leaves the guide's flight in mid-air after 18 frames, so there is something to cancel.
  w.Seconds(0.3f);
  const Vec3 elsewhere = w.eye().position() + Vec3(6, 0, 4);
  bool over = false;
  // The arguments are the step (-1 as no tutorial step is involved), the place, the action on
  // arrival, the action when all is over, and the seconds to stay there.
  w.guide().CameraMove(-1, elsewhere, nullptr, [&over] { over = true; }, 1.5f);
  w.Seconds(GuideView::kFlySeconds + 0.1f);
  EXPECT_LT(glm::length(w.eye().position() - elsewhere), 0.05f) << "the task's place, not the station";
  // Covers the stay and the way back. The over action is due by then, and CameraManager must have
  // its guide_move flag cleared.
  w.Seconds(1.5f + GuideView::kReturnSeconds + 0.1f);
  EXPECT_TRUE(over);
  EXPECT_TRUE(w.AtHome());
  EXPECT_FALSE(w.rig().gameObject().GetComponent<CameraManager>()->guide_move);
  // Gives anything left over from the cancelled flight time to fire and pull the camera away
  // again.
  w.Seconds(3);
  EXPECT_TRUE(w.AtHome()) << "the cancelled guide flight does not come back";
}

TEST(GuideTest, AReplacedFlightStillRunsItsArrivalButNotItsOverAction) {
  GuideWorld w;
  int arrived = 0, over = 0;
  w.guide().CameraMove(-1, w.eye().position() + Vec3(5, 0, 0), [&] { ++arrived; }, [&] { ++over; }, 1);
  w.Seconds(0.4f);
  // The first flight is still under way after 0.4 s. Its arrival action has to run inside this
  // very call, as the next check comes before another frame.
  w.guide().CameraMove(-1, w.eye().position() + Vec3(-5, 0, 0), nullptr, nullptr, 1);
  EXPECT_EQ(arrived, 1) << "the portal's opening must not be lost to the boss's flight";
  w.Seconds(5);
  // Still 1: the arrival that was run early must not run again at the time it was first due.
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(over, 0);
  EXPECT_TRUE(w.AtHome());
}

TEST(GuideTest, LeavingTheHelperStationAtStepEightAppliesNineAndFiveAtOnce) {
  GuideWorld w(2);
  w.Seconds(2.5f);  // step 8 comes 2 s after the map
  ASSERT_EQ(w.step(), kHelper);
  EXPECT_TRUE(w.Shown("tip_helper"));
  UpgradeCtrl& helper = *w.Station(ElementType::Helper)->GetComponent<UpgradeCtrl>();
  helper.materialLockPop->gameObject().SetActive(true);
  // This one call goes through step 9 to step 5 with no frame between. The hidden helper hint is
  // the trace that step 9 leaves.
  helper.HideUpgradePop();
  EXPECT_EQ(w.step(), kWeaponFlight);
  EXPECT_FALSE(w.Shown("tip_helper")) << "step 9 put the helper's hint away";
  EXPECT_TRUE(w.Shown("tip_weapon"));
  // The weapon flight ends in step 6 with the camera kept at the station.
  w.Seconds(GuideView::kFlySeconds + GuideView::kGuideStay + 0.1f);
  EXPECT_EQ(w.step(), kAtWeapon);
  // The extra wait tells a camera that is held at the station from one that has just not left yet.
  w.Seconds(2);
  EXPECT_FALSE(w.AtHome());
  EXPECT_LT(glm::length(w.eye().position() - w.view().guideStepDatas["5"].camera_move_pos), 0.05f);
  // Step 7 brings it home.
  UpgradeCtrl& weapon = *w.Station(ElementType::Weapon)->GetComponent<UpgradeCtrl>();
  weapon.materialLockPop->gameObject().SetActive(true);
  weapon.HideUpgradePop();
  EXPECT_EQ(w.step(), 7);
  w.Seconds(GuideView::kHomeSeconds + 0.1f);
  EXPECT_TRUE(w.AtHome());
  EXPECT_EQ(w.ShownHints(), 0);
}

TEST(GuideTest, ABarrelStepArmsItsBarrelAndPutsTheArrowOverIt) {
  GuideWorld w;
  engine::GameObject& box = *MapModel::Instantce().buffBox.Get();
  // The level's barrel of the step, with the component the build gives barrels.
  const int index = w.view().guideStepDatas["4"].barel_index;
  engine::GameObject* barrel = box.Find("barel" + std::to_string(index));
  ASSERT_NE(barrel, nullptr);
  Barrel* b = barrel->GetComponent<Barrel>();
  if (!b) b = &barrel->AddComponent<Barrel>();
  // Disarmed first, so that is_hit can be true below only because the step armed it.
  b->setHitActive(false);
  w.guide().ShowGuideByStep(kBarrel);
  EXPECT_TRUE(b->is_hit);
  engine::GameObject& arrow = *w.view().guideStepDatas["4"].arrow_obj.Get();
  EXPECT_TRUE(arrow.activeSelf());
  EXPECT_LT(glm::length(arrow.transform().position() - (barrel->transform().position() + GuideView::kBarrelArrowOffset)),
            0.01f);
  w.guide().ShowGuideByStep(kMagnet);
  EXPECT_FALSE(arrow.activeSelf());
}

TEST(GuideTest, TheMagnetsNextStepDependsOnTheDoorAndSurvivesTheMagnet) {
  struct Case {
    bool doorOpen;
    int next;
    bool portalOpens;
  };
  for (const Case c : {Case{false, kDoor, false}, Case{true, kPortalStep, true}}) {
    GuideWorld w;
    w.guide().ShowGuideByStep(kMagnet);
    // Whatever the list's name suggests, a door whose id is in it counts as open here.
    if (c.doorOpen) GameData::Instantce().lock_door.push_back(std::string(kGuideDoorId));
    engine::GameObject& magnet = w.f.world->CreateObject("magnet");
    magnet.AddComponent<SpecialMagnet>().Init();
    // Taken at once: the next step must come all the same.
    w.f.world->Destroy(magnet);
    // The magnet is already destroyed while this time passes, so the wait for the next step must
    // not depend on its object staying alive.
    w.Seconds(1.2f);
    EXPECT_EQ(w.step(), c.next) << "door open " << c.doorOpen;
    // With the door open, the portal is unlocked by the end of the camera's flight to it, so the
    // flight time is waited out. With the door closed the portal must stay locked.
    w.Seconds(GuideView::kFlySeconds + 0.2f);
    EXPECT_EQ(!PortalController::Instance->is_lock, c.portalOpens) << "door open " << c.doorOpen;
  }
}

TEST(GuideTest, TheDeveloperJumpLeavesNoGuideShownAndTheCameraHome) {
  GuideWorld w;
  w.guide().ShowGuideByStep(kPick);
  w.Seconds(0.5f);
  // Called in mid-flight, and the checks follow without a frame between: the jump must put the
  // camera home at once, not fly it there.
  w.guide().hideGuideByLevel(3);
  EXPECT_EQ(w.ShownHints(), 0);
  EXPECT_TRUE(w.AtHome());
  EXPECT_FALSE(Miner::Instance(*w.f.world)->Arrow_3d->activeSelf());
  // A flight that was merely hidden and not cancelled would move the camera again in this time.
  w.Seconds(3);
  EXPECT_TRUE(w.AtHome());
}

}  // namespace
}  // namespace game
