// The upgrade stations in the real game scene: what a paid level does, the analytics and
// their bounds, the next-look previews, and the station's circle (lock, reach, weapon in
// hand, the tutorial steps it moves on).
#include <gtest/gtest.h>

#include "engine/collider.h"
#include "engine/event.h"
#include "engine/physics.h"
#include "game/core/data_manager.h"
#include "game/core/local_strongth.h"
#include "game/mining/miner.h"
#include "game/player/autoplayer_upgrade.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/ui/material_lock_pop.h"
#include "player/station_world.h"

namespace game {
namespace {

using engine::Vec3;
using testing::StationWorld;

TEST(UpgradeStationTest, APaidLevelRaisesItAppliesItsRowOnTheCharacterAndIsSaved) {
  StationWorld w;
  const DataManager& dm = *DataManager::Instance;
  GameData& data = GameData::Instantce();
  Miner* miner = Miner::Instance(*w.world);
  ASSERT_NE(miner, nullptr);

  w.Station(ElementType::Weapon)->OnUpgradePaid();
  EXPECT_EQ(data.weapon_lv, 2);
  const WeaponUpgradeData& weapon = dm.weaponUpgrade->weaponUpgradeDatas[1];
  EXPECT_EQ(w.pcc()->atk, weapon.atk);
  EXPECT_EQ(w.pcc()->max_hp, weapon.hp);
  EXPECT_EQ(w.pcc()->current_hp, weapon.hp);

  w.Station(ElementType::MiniPick)->OnUpgradePaid();
  w.Station(ElementType::MiniPick)->OnUpgradePaid();
  EXPECT_EQ(data.mining_pick_lv, 3);
  EXPECT_DOUBLE_EQ(miner->damage, dm.miningPickUpgrade->miningPickUpgradeDatas[2].power);

  w.Station(ElementType::Helper)->OnUpgradePaid();
  EXPECT_EQ(data.helper_lv, 1);

  // What a fresh start reads back.
  w.Restart();
  w.StartGame(2);
  EXPECT_EQ(GameData::Instantce().weapon_lv, 2);
  EXPECT_EQ(GameData::Instantce().mining_pick_lv, 3);
  EXPECT_EQ(GameData::Instantce().helper_lv, 1);
}

TEST(UpgradeStationTest, AnalyticsFollowTheGameLevelAndStopAtLevelTwenty) {
  struct Case {
    int gameLevel;
    int weaponBefore;  // the level paid is one more
    bool upgradeEvent;  // "upgrade_Weapon_<game level>"
    bool levelEvent;    // "WeaponLevel_<new level>"
  };
  const Case cases[] = {
      {1, 1, false, true}, {2, 1, true, true},   {6, 3, true, true},
      {7, 3, false, true}, {3, 19, true, true},  {3, 20, true, false},
  };
  StationWorld w;
  GameData& data = GameData::Instantce();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "game level " << c.gameLevel << ", weapon " << c.weaponBefore);
    w.session->analyticsLog().clear();
    data.level = c.gameLevel;
    data.weapon_lv = c.weaponBefore;
    w.Station(ElementType::Weapon)->OnUpgradePaid();
    EXPECT_EQ(w.Sent("upgrade_Weapon_" + std::to_string(c.gameLevel)), c.upgradeEvent);
    EXPECT_EQ(w.Sent("WeaponLevel_" + std::to_string(c.weaponBefore + 1)), c.levelEvent);
  }
  // The pick's tutorial events belong to the first game level only.
  data.mining_pick_lv = 1;
  data.level = 1;
  w.Station(ElementType::MiniPick)->OnUpgradePaid();
  EXPECT_TRUE(w.Sent("guide_level1_MiningPick2"));
  w.session->analyticsLog().clear();
  data.mining_pick_lv = 3;
  data.level = 2;
  w.Station(ElementType::MiniPick)->OnUpgradePaid();
  EXPECT_FALSE(w.Sent("guide_level1_MiningPick4"));
  EXPECT_TRUE(w.Sent("MiningPick_4"));
}

TEST(UpgradeStationTest, OnlyTheHelperStationPreviewsTheNextTier) {
  struct Case {
    ElementType type;
    int helperLv;
    const char* preview;  // the hat floating over the station, "" for none
  };
  const Case cases[] = {
      {ElementType::Helper, 0, "helper_1"},  {ElementType::Helper, 2, "helper_1"},
      {ElementType::Helper, 3, "helper_2"},  {ElementType::Helper, 29, "helper_4"},
      {ElementType::Helper, 50, ""},  // past the last tier: no preview
      {ElementType::Weapon, 0, ""},          {ElementType::MiniPick, 0, ""},
  };
  StationWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << EnumName(c.type) << " at helper level " << c.helperLv);
    GameData::Instantce().helper_lv = c.helperLv;
    UpgradeCtrl& s = *w.Station(c.type);
    s.setNextImg(c.type);
    const bool shown = *c.preview != 0;
    EXPECT_EQ(s.is_hide_img, !shown);
    if (c.type != ElementType::Helper) {
      EXPECT_EQ(s.next_upgrade_img.Get(), nullptr);
      continue;
    }
    EXPECT_EQ(s.next_upgrade_img->gameObject().activeSelf(), shown);
    if (shown) {
      EXPECT_EQ(s.next_upgrade_img->shown(), c.preview);
    }
    EXPECT_EQ(s.next_up_partical->gameObject().activeSelf(), shown);
  }
}

// A station half paid keeps what it took when the level is built again: the panel is set up
// only at the station's first Init.
TEST(UpgradeStationTest, AHalfPaidStationKeepsWhatWasPaidAcrossALevelBuild) {
  testing::StationWorld w;
  GameData& d = GameData::Instantce();
  for (auto& [k, v] : d.current_data) v = 0;
  // One unit short of the next level's first ore.
  const ConsumeMaterial& first = DataManager::Instance->miningPickUpgrade->miningPickUpgradeDatas[d.mining_pick_lv].material_list[0];
  ASSERT_GT(first.count, 1);
  d.current_data[first.id] = first.count - 1;
  UpgradeCtrl& pick = *w.Station(ElementType::MiniPick);
  const engine::Vec3 c = pick.gameObject().transform().position();
  w.player()->transform().SetPosition(c);
  w.Seconds(4);
  ASSERT_EQ(d.current_data[first.id], 0) << "what the wallet held was paid in";
  const auto left = pick.materialLockPop->now_consumeMaterials;
  w.player()->transform().SetPosition(c + engine::Vec3(0, 0, -8));
  w.Seconds(1);
  w.BuildLevel(1);
  w.Seconds(3);
  const auto after = pick.materialLockPop->now_consumeMaterials;
  ASSERT_EQ(left.size(), after.size());
  for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i].count, after[i].count) << left[i].id;
}

// The bot goes back to a station it paid part of (walking over it on the way elsewhere) as
// soon as the wallet holds what the panel still asks, not the whole cost again.
TEST(UpgradeStationTest, TheBotCountsWhatAStationStillAsksOnceSomeWasPaid) {
  testing::StationWorld w;
  GameData& d = GameData::Instantce();
  for (auto& [k, v] : d.current_data) v = 0;
  const auto& cost = DataManager::Instance->miningPickUpgrade->miningPickUpgradeDatas[d.mining_pick_lv].material_list;
  const ConsumeMaterial& first = cost[0];
  ASSERT_GT(first.count, 1);
  UpgradeCtrl& pick = *w.Station(ElementType::MiniPick);
  EXPECT_FALSE(UpgradeShopper::CanPay(pick));
  for (const ConsumeMaterial& m : cost) d.current_data[m.id] = m.count;
  EXPECT_TRUE(UpgradeShopper::CanPay(pick)) << "the whole cost, nothing paid yet";
  for (const ConsumeMaterial& m : cost) d.current_data[m.id] = 0;

  d.current_data[first.id] = first.count - 1;
  const engine::Vec3 c = pick.gameObject().transform().position();
  w.player()->transform().SetPosition(c);
  w.Seconds(4);
  w.player()->transform().SetPosition(c + engine::Vec3(0, 0, -8));
  w.Seconds(1);
  ASSERT_EQ(d.current_data[first.id], 0);
  d.current_data[first.id] = 1;
  for (size_t i = 1; i < cost.size(); ++i) d.current_data[cost[i].id] = cost[i].count;
  EXPECT_TRUE(UpgradeShopper::CanPay(pick)) << "one unit of the first ore is all that is left of it";
  d.current_data[first.id] = 0;
  EXPECT_FALSE(UpgradeShopper::CanPay(pick));
}

// Standing in a station whose remaining cost the wallet can no longer cover (a station
// walked over on the way took some), the bot leaves at once instead of waiting out the
// pay time.
TEST(UpgradeStationTest, TheBotLeavesAStationAtOnceWhenTheWalletFallsShortOfWhatIsLeft) {
  testing::StationWorld w;
  GameData& d = GameData::Instantce();
  for (auto& [k, v] : d.current_data) v = 0;
  const auto& cost = DataManager::Instance->miningPickUpgrade->miningPickUpgradeDatas[d.mining_pick_lv].material_list;
  for (const ConsumeMaterial& m : cost) d.current_data[m.id] = m.count;
  UpgradeCtrl& pick = *w.Station(ElementType::MiniPick);
  const engine::Vec3 c = pick.gameObject().transform().position();
  w.player()->transform().SetPosition(c);
  const int level = d.mining_pick_lv;
  UpgradeShopper shopper;
  engine::Vec2 dir(0);
  ASSERT_TRUE(shopper.Tick(*w.world, c, 1.f / 60, nullptr, dir)) << "goes for the pick it can pay";
  d.current_data[cost.back().id] -= 1;  // taken elsewhere before the panel reached it
  float stood = 0;
  while (stood < UpgradeShopper::kPaySeconds && shopper.Tick(*w.world, c, 1.f / 60, nullptr, dir)) {
    w.Frames(1);
    stood += 1.f / 60;
  }
  EXPECT_LT(stood, 2.f) << "the counts stopped going down";
  EXPECT_EQ(d.mining_pick_lv, level) << "one unit short: nothing bought";
}

TEST(UpgradeStationTest, TheCircleOpensUnlockedStationsAndClosesBeyondTheReach) {
  StationWorld w;
  UpgradeCtrl& weapon = *w.Station(ElementType::Weapon);
  UpgradeTrigger& trigger = *weapon.gameObject().GetComponentInChildren<UpgradeTrigger>();
  engine::GameObject& panel = weapon.materialLockPop->gameObject();
  const Vec3 centre = trigger.transform().position();
  const Vec3 away = centre + Vec3(0, 0, -6);
  auto standAt = [&](const Vec3& p) {
    w.player()->transform().SetPosition(p);
    w.Frames(3);
  };
  // What the station asks of the character: the weapon in hand (true) or put away.
  std::vector<bool> inHand;
  engine::Subscription sub =
      PlayerController::Instantce().WeaponModelActiveAction.Subscribe([&](bool on) { inHand.push_back(on); });
  using Hand = std::vector<bool>;

  // Walking in takes the weapon in hand; walking into a locked station does nothing.
  weapon.lockObj->SetActive(true);
  standAt(centre);
  EXPECT_TRUE(trigger.is_trigger);
  standAt(away);
  EXPECT_FALSE(trigger.is_trigger);
  EXPECT_EQ(inHand, Hand{});
  weapon.lockObj->SetActive(false);
  standAt(centre);
  EXPECT_TRUE(trigger.is_trigger);
  EXPECT_EQ(inHand, Hand{true});

  // With the panel up (as the cost panel shows itself), leaving the circle puts the weapon
  // away and moves the tutorial on from the weapon's step.
  panel.SetActive(true);
  GuideController::Instantce().is_show_guide = true;
  GuideModel::Instantce().guide_step = 6;
  standAt(away);
  EXPECT_FALSE(trigger.is_trigger);
  EXPECT_EQ(inHand, (Hand{true, false}));
  EXPECT_EQ(GuideModel::Instantce().guide_step, 7);

  // In a wider volume, standing beyond the reach closes it while still inside.
  engine::SphereCollider& volume = *trigger.gameObject().GetComponent<engine::SphereCollider>();
  volume.SetRadius(UpgradeCtrl::kStationReach + 1.5f);
  standAt(centre);
  ASSERT_TRUE(trigger.is_trigger);
  inHand.clear();
  panel.SetActive(true);
  w.player()->transform().SetPosition(centre + Vec3(UpgradeCtrl::kStationReach - 0.1f, 0, 0));
  w.Frames(2);
  EXPECT_TRUE(trigger.is_trigger);
  w.player()->transform().SetPosition(centre + Vec3(UpgradeCtrl::kStationReach + 0.1f, 0, 0));
  w.Frames(2);
  EXPECT_FALSE(trigger.is_trigger);
  EXPECT_EQ(inHand, Hand{false});
}

TEST(UpgradeStationTest, LeavingTheHelperStationAtStepEightGoesOnToStepFive) {
  StationWorld w;
  UpgradeCtrl& helper = *w.Station(ElementType::Helper);
  GuideController::Instantce().is_show_guide = true;
  GuideModel::Instantce().guide_step = 8;
  helper.materialLockPop->gameObject().SetActive(true);
  helper.HideUpgradePop();
  EXPECT_EQ(GuideModel::Instantce().guide_step, 5);
  // A closed panel moves nothing.
  GuideModel::Instantce().guide_step = 8;
  helper.materialLockPop->gameObject().SetActive(false);
  helper.HideUpgradePop();
  EXPECT_EQ(GuideModel::Instantce().guide_step, 8);
}

}  // namespace
}  // namespace game
