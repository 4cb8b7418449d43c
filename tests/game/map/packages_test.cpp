// The pickup packages in the real game scene: taken by a fresh touch once landed, what each
// gives, and back to the node pool under its own name.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "game/core/game_data.h"
#include "game/map/drops.h"
#include "game/map/map_controller.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/miner.h"
#include "game/mining/node_pool.h"
#include "game/player/player_character_controller.h"
#include "game/ui/popup_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

// Level 1 running with the fade over. Members are public because the reward checks in the case
// table get a PackagesTest& and use it from a derived test class, where protected access through
// the base is refused.
class PackagesTest : public ::testing::Test {
 public:
  void SetUp() override {
    g.StartGame(1);
    view = MapModel::Instantce().mapView.Get();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 900 && GameData::Instantce().gmaeState != GmaeState::Start; ++i) g.Frames(1);
    for (int i = 0; i < 900 && view->blackMask->activeSelf(); ++i) g.Frames(1);
    character = view->player.Get();
    ASSERT_NE(character, nullptr);
    // The start position doubles as the spot to which the character withdraws to end a touch.
    away = character->transform().position();
  }
  void Seconds(float s) { g.Frames(static_cast<int>(std::lround(s * 60))); }
  // A window of `tag` that does nothing but open and close (the real one comes later).
  GameObject& StandInWindow(PopupTag tag) {
    PopupView& popups = *PopupController::Instantce().view.Get();
    GameObject& obj = g.world->CreateObject(EnumName(tag), &popups.transform());
    obj.AddComponent<BasePop>();
    // Inactive at first, so the window counts as closed until the game opens it; win_pop_list is
    // where it is found by tag.
    obj.SetActive(false);
    popups.win_pop_list[tag] = PopupData{&obj};
    return obj;
  }
  // A package answers to the start of a touch, so the character first leaves for 0.2 s and then
  // comes back. The target height is set to 0 to keep the character on the ground even if the drop
  // floats.
  void StepOutAndBackOnto(const GameObject& drop) {
    character->transform().SetPosition(away);
    Seconds(0.2f);
    const Vec3 at = drop.transform().position();
    character->transform().SetPosition(Vec3(at.x, 0, at.z));
    Seconds(0.2f);
  }
  // Adds 1 per active child that carries a CollectableOre; children that are switched off are not
  // counted.
  size_t LooseOre() const {
    size_t n = 0;
    for (engine::Transform* t : view->OreBox->transform().children())
      n += t->gameObject().activeSelf() && t->gameObject().GetComponent<CollectableOre>();
    return n;
  }

  testing::GameFixture g;
  MapView* view = nullptr;
  GameObject* character = nullptr;
  Vec3 away{0};
  // Bound after g is constructed but before StartGame runs, since members initialise in
  // declaration order ahead of SetUp.
  MapController& map = MapController::Instantce();
  GameData& data = GameData::Instantce();
};

// Runs four packages through the same steps: touched in flight, touched on landing, then left and
// touched again. Only the last touch may give the reward.
TEST_F(PackagesTest, APackageIsTakenOnlyOnceLandedByAFreshTouchThenGivesItsRewardAndGoesBack) {
  const Vec3 spot(1.5f, 0, -3);
  PackageData oreAward;
  oreAward.awardType = AwardType::Ore;
  oreAward.consumeMaterials = {{"Ore03", 25}};
  struct Case {
    const char* name;
    std::function<void(MapController&)> drop;
    const char* key;
    std::function<void(PackagesTest&, const OrderedMap<std::string, int>& before)> gave;
  };
  const Case cases[] = {
      {"health pack", [&](MapController& m) { m.ShowHpPackage(spot, false); }, "hpPackage",
       [](PackagesTest& t, const OrderedMap<std::string, int>&) {
         auto* c = t.character->GetComponent<PlayerCharacterController>();
         // Half health plus 0.4 of the maximum, 90 of 100, stays under the limit, so the full heal
         // is visible.
         EXPECT_FLOAT_EQ(c->current_hp, 0.5f * c->max_hp + 0.4f * c->max_hp);
       }},
      // Dropped by an enemy with n = 12: 12 pickups of each kind of the level, worth 1 each.
      {"money pickaxe", [&](MapController& m) { m.ShowOrePickaxe(spot, 12, 1); }, "specialOre",
       [](PackagesTest& t, const OrderedMap<std::string, int>& before) {
         const int kinds = MapController::OreKindsOfLevel(t.data.level);
         EXPECT_EQ(t.LooseOre(), static_cast<size_t>(12 * kinds));
         // Gives the ore time to be collected, which also leaves none lying about for the next
         // case's exact count.
         t.Seconds(0.8f);
         for (int k = 1; k <= kinds; ++k)
           EXPECT_EQ(t.data.current_data.Get(MapController::OreId(k)), before.Get(MapController::OreId(k)) + 12);
       }},
      {"ore award", [&](MapController& m) { m.ShowPackageByType(PackageType::Ordinary, spot, oreAward, false); },
       "packageItemOrdinary",
       [](PackagesTest& t, const OrderedMap<std::string, int>& before) {
         // The 25 ore arrive as 10 pickups whose worths still add up to 25.
         EXPECT_EQ(t.LooseOre(), 10u);
         t.Seconds(0.8f);
         EXPECT_EQ(t.data.current_data.Get("Ore03"), before.Get("Ore03") + 25);
       }},
      {"skill package", [&](MapController& m) { m.ShowSkillPackage(spot, {SkillTag::JS, SkillTag::WD}, false); },
       "packageItemSkill",
       [](PackagesTest&, const OrderedMap<std::string, int>&) {
         EXPECT_TRUE(PopupController::Instantce().GetWinPopActiveByTag(PopupTag::WinSkillPop));
       }},
  };
  StandInWindow(PopupTag::WinSkillPop);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* pcc = character->GetComponent<PlayerCharacterController>();
    pcc->current_hp = 0.5f * pcc->max_hp;
    const size_t pooled = NodePool::instance->StoredCount(c.key);
    character->transform().SetPosition(Vec3(spot.x, 0, spot.z));  // where it lands
    c.drop(map);
    // The newest child is the drop just made, so it must be picked out before anything else joins
    // the box.
    GameObject* drop = &view->specialBox->transform().children().back()->gameObject();
    ASSERT_NE(drop->GetComponent<LandingDrop>(), nullptr);
    Seconds(0.5f);
    EXPECT_TRUE(drop->activeSelf()) << "touched mid-jump: nothing";
    Seconds(1.0f);
    EXPECT_TRUE(drop->activeSelf()) << "inside when it landed: nothing until a new touch";
    // Copied just before the touch that counts; a reference would change along with the reward.
    const OrderedMap<std::string, int> before = data.current_data;
    StepOutAndBackOnto(*drop);
    EXPECT_FALSE(drop->activeSelf());
    EXPECT_EQ(NodePool::instance->StoredCount(c.key), pooled + 1);
    c.gave(*this, before);
  }
}

// The first award leaves its window open, since nothing here closes it, and that is the state the
// second one meets.
TEST_F(PackagesTest, ASkinAwardTakenWhileTheSkinWindowIsOpenIsLost) {
  StandInWindow(PopupTag::WinShowSkinPop);
  PackageData skin;
  skin.awardType = AwardType::Skin;
  skin.skinType = SkinType::Weapon;
  auto take = [&](const Vec3& at) {
    GameObject* obj = view->getPackageByType(PackageType::Rarity);
    ASSERT_NE(obj, nullptr);
    obj->transform().SetPosition(at);
    obj->GetComponent<AwardPackage>()->Init(at, skin);
    Seconds(1.1f);
    StepOutAndBackOnto(*obj);
    EXPECT_FALSE(obj->activeSelf()) << "used up either way";
  };
  PopupController& popups = PopupController::Instantce();
  const size_t shownBefore = popups.shown.size();
  take(Vec3(2, 0, -3));
  EXPECT_TRUE(popups.GetWinPopActiveByTag(PopupTag::WinShowSkinPop));
  take(Vec3(-2, 0, -3));
  EXPECT_EQ(popups.shown.size(), shownBefore + 1) << "the second award opened nothing";
  EXPECT_EQ(LooseOre(), 0u) << "and gave no ore";
}

// Unlike the packages above, the magnet gets no landing wait beyond the 0.2 s in which the
// character steps away.
TEST_F(PackagesTest, AMagnetIsTakenAtOnceAndRunsTheMagnetForTwoSeconds) {
  map.ShowSpeicalMagent(Vec3(0, 0, -3), false);
  // buff_box already holds the level's own pickups, so the new magnet is taken from the end.
  GameObject* magnet = &view->buff_box->transform().children().back()->gameObject();
  ASSERT_NE(magnet->GetComponent<SpecialMagnet>(), nullptr);
  Miner* miner = Miner::Instance(*g.world);
  ASSERT_NE(miner, nullptr);
  StepOutAndBackOnto(*magnet);
  EXPECT_FALSE(magnet->activeSelf());
  EXPECT_TRUE(miner->IsMagnetActive());
  // Together with the 0.2 s spent on the magnet this is about 2.3 s after the touch, past the 2 s
  // run.
  Seconds(2.1f);
  EXPECT_FALSE(miner->IsMagnetActive());
}

}  // namespace
}  // namespace game
