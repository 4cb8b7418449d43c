// The target pointer: the first locked door, otherwise a random upgrade below its top
// level; recomputed by events of the target's kind and by every map build.
#include <gtest/gtest.h>

#include <vector>

#include "engine/random.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/tables/table_records.h"
#include "game/map/map_model.h"
#include "game/progression/target_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

// Puts the target controller in a started game and checks which kind of target it picks, the cost
// it holds and what its view shows. A case builds a TargetWorld, edits the door list or an upgrade
// level, then either sends an event through UpdateTargetCondition or calls getTargetCondition for
// its yes or no. Doors and levels sit in shared singletons that the TargetWorld constructor
// overwrites, so a case edits them after building it. ElementType::Empty stands for a map build,
// the other kinds for a door opened or an upgrade bought.
std::vector<ConsumeMaterial> Cost(const char* ore, int count) { return {{ore, count}}; }

// Level 1 started, its doors replaced by `doors` (id -> cost) and every upgrade put at
// its pointer's top level, so that a case lowers only what it means to offer.
struct TargetWorld {
  testing::GameFixture f;
  // With no doors passed the list ends up empty, which leaves the upgrades as the sole candidates.
  explicit TargetWorld(std::vector<std::pair<std::string, std::vector<ConsumeMaterial>>> doors = {}) {
    f.StartGame();
    MapModel& m = MapModel::Instantce();
    m.unlockDoorList.Clear();
    for (auto& [id, cost] : doors) m.unlockDoorList[id] = cost;
    const DataManager& dm = *DataManager::Instance.Get();
    GameData& d = GameData::Instantce();
    // Levels index the rows from 0, so a table of 10 rows has its top at 9.
    d.mining_pick_lv = static_cast<int>(dm.miningPickUpgrade->miningPickUpgradeDatas.size()) - 1;
    d.weapon_lv = static_cast<int>(dm.weaponUpgrade->weaponUpgradeDatas.size()) - 1;
    d.helper_lv = static_cast<int>(dm.helperUpgrade->upgradeDatas.size()) - 1;
  }
  TargetController& target() { return TargetController::Instantce(); }
  TargetView& view() { return *target().view.Get(); }
};

TEST(TargetTest, TheFirstLockedDoorIsTheTargetAndOpeningEitherRecomputes) {
  TargetWorld w({{"door_a", Cost("Ore01", 30)}, {"door_b", Cost("Ore02", 40)}});
  w.target().UpdateTargetCondition(ElementType::Empty);
  EXPECT_EQ(w.target().elementType, ElementType::Door);
  EXPECT_EQ(w.view().shown[0].id, "Ore01");
  // The second door opens first: the first is still the target, recomputed.
  MapModel::Instantce().unlockDoorList.Remove("door_b");
  w.target().UpdateTargetCondition(ElementType::Door);
  EXPECT_EQ(w.view().shown[0].id, "Ore01");
  MapModel::Instantce().unlockDoorList.Remove("door_a");
  // With the doors gone and everything at its top there would be nothing to pick; lowering the
  // weapon leaves one candidate, so the random choice has one possible result.
  GameData::Instantce().weapon_lv = 0;
  w.target().UpdateTargetCondition(ElementType::Door);
  EXPECT_EQ(w.target().elementType, ElementType::Weapon) << "no doors left: an upgrade";
}

TEST(TargetTest, OnlyTheWeaponBelowItsTopIsChosenWhateverTheOrder) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    TargetWorld w;
    // Seeded after the world is built, so random draws made during the start cannot shift the
    // sequence under test.
    engine::Random::InitState(seed);
    GameData::Instantce().weapon_lv -= 1;
    ASSERT_TRUE(w.target().getTargetCondition()) << "seed " << seed;
    EXPECT_EQ(w.target().elementType, ElementType::Weapon) << "seed " << seed;
    const auto& rows = DataManager::Instance.Get()->weaponUpgrade->weaponUpgradeDatas;
    // The cost comes from the row at the current level: with 10 rows the weapon stands at 8 and
    // pays row 8, which is rows.size() - 2.
    EXPECT_EQ(w.target().consumeMaterials.size(), rows[rows.size() - 2].material_list.size());
  }
}

TEST(TargetTest, AtTheTopOfEverythingThereIsNoTargetAndNothingChanges) {
  TargetWorld w;
  // A planted target with a recognisable count of 7. The Helper event matches its kind, so the
  // recompute does run, finds nothing and must leave both fields as they were.
  w.target().elementType = ElementType::Helper;
  w.target().consumeMaterials = Cost("Ore05", 7);
  w.target().UpdateTargetCondition(ElementType::Helper);
  EXPECT_EQ(w.target().elementType, ElementType::Helper);
  EXPECT_EQ(w.target().consumeMaterials[0].count, 7);
  EXPECT_FALSE(w.view().box.Get()->activeSelf()) << "the strip hides without a target";
}

TEST(TargetTest, OnlyAnEventOfTheTargetsKindRecomputesButAMapBuildAlwaysDoes) {
  TargetWorld w({{"door_a", Cost("Ore01", 30)}});
  w.target().UpdateTargetCondition(ElementType::Empty);
  ASSERT_EQ(w.target().elementType, ElementType::Door);
  // The door list is swapped behind the controller's back, so it still holds the Ore01 cost until
  // something makes it recompute.
  MapModel::Instantce().unlockDoorList.Clear();
  MapModel::Instantce().unlockDoorList["door_next_level"] = Cost("Ore03", 50);
  w.target().UpdateTargetCondition(ElementType::Weapon);
  EXPECT_EQ(w.view().shown[0].id, "Ore01") << "a weapon upgrade leaves a door target alone";
  w.target().UpdateTargetCondition(ElementType::Empty);
  EXPECT_EQ(w.view().shown[0].id, "Ore03") << "a new map never keeps the old map's door";
}

TEST(TargetTest, TheTopLevelIsTheRecordCountMinusOne) {
  struct Case {
    int belowTop;  // levels below the pointer's top
    bool target;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    TargetWorld w;
    GameData::Instantce().mining_pick_lv -= c.belowTop;
    // The return value alone tells whether a target was found; elementType is checked just for the
    // case that has one.
    EXPECT_EQ(w.target().getTargetCondition(), c.target) << c.belowTop;
    if (c.target) {
      EXPECT_EQ(w.target().elementType, ElementType::MiniPick);
    }
  }
}

}  // namespace
}  // namespace game
