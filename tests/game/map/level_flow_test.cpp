// Level flow in the real game scene: leaving and starting levels, the portal and boss
// thresholds, the mining progress, the drops and the ore bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "engine/collider.h"
#include "game/core/constants.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/map/drops.h"
#include "game/map/level_map.h"
#include "game/map/map_controller.h"
#include "game/map/portal_controller.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/mining_block.h"
#include "game/mining/node_pool.h"
#include "game_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

// Drives MapController in the running game scene on small hand-made levels, then checks what is
// left in the scene, the wallet, the store and the analytics log. The fixture waits for the game
// to start and the black mask to go, and each test then swaps in its own grid with BuildOwn. Game
// time moves through g.Frames, so waits are exact frame counts. Level, drop rotation and wallet
// live in shared singletons, so tests set or copy the values they depend on before they act.
constexpr int kBlocks = 100;  // the threshold fixture: a 10 x 10 field of blocks

class LevelFlowTest : public ::testing::Test {
 protected:
  // The view comes from MapModel once the scene is started. Waiting for the Start state and then
  // for the mask means no test begins in the middle of the opening fade.
  void SetUp() override {
    g.StartGame(1);
    view = MapModel::Instantce().mapView.Get();
    ASSERT_NE(view, nullptr);
    RunUntil([] { return GameData::Instantce().gmaeState == GmaeState::Start; });
    SettleFade();
  }

  // Gives up after 900 frames, 15 seconds of game time, instead of hanging. The condition is
  // tested before each frame and once more at the end, so it must stay true once reached and have
  // no side effects.
  template <class Done>
  void RunUntil(Done done) {
    for (int i = 0; i < 900 && !done(); ++i) g.Frames(1);
    ASSERT_TRUE(done());
  }
  // Rounds to whole frames at 60 a second. 2.1f is stored slightly below 2.1, so a plain cast
  // would give 125 frames where lround gives 126.
  void Seconds(float s) { g.Frames(static_cast<int>(std::lround(s * 60))); }
  void SettleFade() {
    RunUntil([this] { return !view->blackMask->activeSelf(); });
  }

  // A level `width` wide: a row with the portal, then `rows` rows of blocks.
  static BlockDataArr Field(int width, int rows) {
    BlockDataArr l;
    l.width = width;
    l.height = rows + 1;
    // Element 1 is the bridge column. The division drops the half, so a field 3 wide has its
    // bridge in column 1.
    l.bridge_pos = {0, static_cast<float>(width / 2)};
    // All rows start as blocks, then row 0 is emptied and given the portal code in its corner.
    // Field(10, 10) therefore has 11 rows and exactly 100 blocks.
    l.block_arr.assign(static_cast<size_t>(rows + 1), std::vector<int>(static_cast<size_t>(width), 15));
    l.block_arr[0].assign(static_cast<size_t>(width), 0);
    l.block_arr[0][0] = 47;
    l.hp_data_arr = l.block_arr;
    // The hit points start as a copy of the cell codes, and each code is read before it is
    // overwritten: 15 becomes 3, while 0 and the portal's 47 become 0.
    for (auto& row : l.hp_data_arr)
      for (int& hp : row) hp = IsBlockCell(hp) ? 3 : 0;
    return l;
  }
  // Builds `levels` (level `level` of them) at once on an empty level table.
  void BuildOwn(std::vector<BlockDataArr> levels, int level = 1) {
    view->clearMap();
    // One frame between clearing and building lets objects waiting for destruction go before the
    // new level's objects arrive.
    g.Frames(1);
    // One blank entry per grid keeps the table as long as the level list. The table is a fixture
    // member because the view keeps its address after this call returns.
    table.levelDatas.assign(levels.size(), LevelData{});
    MapModel::Instantce().levelMapDatas = std::move(levels);
    view->levelTable = &table;
    view->BuildLevelNow(level);
  }
  // The level's portal controller (the portal's own set-up may have put one there).
  PortalController& Portal() {
    GameObject& portal = *view->Portal.Get();
    PortalController* pc = portal.GetComponent<PortalController>();
    // Adds a controller only if the portal has none, so there are never two from here. Init runs
    // on a found one as well as on a new one.
    if (!pc) pc = &portal.AddComponent<PortalController>();
    pc->Init();
    return *pc;
  }
  // Taken or pooled drops are inactive and left out. The tests read back() as the newest drop, so
  // the order of the children matters.
  std::vector<GameObject*> Drops() const {
    std::vector<GameObject*> out;
    for (engine::Transform* t : view->specialBox->transform().children())
      if (t->gameObject().activeSelf()) out.push_back(&t->gameObject());
    return out;
  }
  // A magnet goes into buff_box and not among the crates. One already waiting for destruction no
  // longer counts.
  int Magnets() const {
    int n = 0;
    for (engine::Transform* t : view->buff_box->transform().children())
      n += t->gameObject().name() == "specialMagnet" && !t->gameObject().destroyPending();
    return n;
  }
  // Asks for the component too, so a bare object put into OreBox merely to fill it is not taken
  // for a pickup.
  std::vector<CollectableOre*> LooseOre() const {
    std::vector<CollectableOre*> out;
    for (engine::Transform* t : view->OreBox->transform().children())
      if (auto* ore = t->gameObject().GetComponent<CollectableOre>(); ore && t->gameObject().activeSelf())
        out.push_back(ore);
    return out;
  }

  // Declared first: members are initialised in order, so the game fixture exists before map and
  // data fetch their singletons.
  testing::GameFixture g;
  MapView* view = nullptr;
  LevelTable table;
  MapController& map = MapController::Instantce();
  GameData& data = GameData::Instantce();
};

TEST_F(LevelFlowTest, ThePortalOpensAndTheBossWakesAtTheLevelsThresholds) {
  struct Case {
    int level;
    int opensAt;  // the destroyed block that opens the portal; 0: never
    int wakesAt;  // the destroyed block that wakes the boss; 0: never
  };
  // Each event falls on the first block past its share of the 100: 50 destroyed is not past half,
  // 51 is. On levels 3 and 7 the boss wakes past 50 and the portal opens past 70, so the boss
  // comes first.
  const Case cases[] = {{1, 0, 0}, {2, 51, 0}, {3, 71, 51}, {7, 71, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    BuildOwn({Field(10, 10)});
    ASSERT_EQ(view->total_count, kBlocks);
    data.level = c.level;
    PortalController& portal = Portal();
    // Hidden by hand, so that finding it active at the end proves the threshold check showed it.
    view->Portal->SetActive(false);
    int opened = 0, woken = 0;
    for (int n = 1; n <= kBlocks; ++n) {
      // Each call counts one destroyed block, with no block actually mined, which is why des_count
      // ends at 100.
      map.CheckPortalActive();
      // Keeps the first block number at which the lock was off; later blocks must not overwrite
      // it.
      if (!opened && !portal.is_lock) opened = n;
      if (!woken && portal.boss_enemy_is_active) woken = n;
    }
    EXPECT_EQ(view->des_count, kBlocks);
    EXPECT_EQ(opened, c.opensAt);
    EXPECT_EQ(woken, c.wakesAt);
    EXPECT_EQ(view->Portal->activeSelf(), c.opensAt != 0);
    if (c.opensAt) {
      EXPECT_FLOAT_EQ(portal.progress, 1.f) << "every later block records the newest progress";
    }
  }
}

TEST_F(LevelFlowTest, ProgressAndBlocksLeftForThePortalTip) {
  BuildOwn({Field(10, 10)});
  EXPECT_FLOAT_EQ(map.getMiningProgress(), 0);
  // Forty blocks leave the field as mined blocks do: back to the pool.
  for (int i = 0; i < 40; ++i) GiveToPool(MiningBlock::kPoolKey, view->blockBox->transform().GetChild(0)->gameObject());
  EXPECT_FLOAT_EQ(map.getMiningProgress(), 0.4f);

  struct Case {
    int total, destroyed, left;
  };
  // The tip counts down to 85 percent of the blocks: 100 with 60 destroyed leaves 25. A fraction
  // goes up, as 7 blocks need 5.95 and show 6, and past the goal the count stays at 0.
  const Case cases[] = {{100, 60, 25}, {100, 0, 85}, {100, 84, 1}, {100, 85, 0}, {100, 99, 0}, {7, 0, 6}, {0, 0, 0}};
  for (const Case& c : cases) {
    view->total_count = c.total;
    view->des_count = c.destroyed;
    EXPECT_EQ(map.GetUnlockBlockCount(), c.left) << c.total << " blocks, " << c.destroyed << " destroyed";
  }
  view->total_count = 0;
  EXPECT_FLOAT_EQ(map.getMiningProgress(), 0) << "a level without blocks has nothing mined";
}

TEST_F(LevelFlowTest, NextLevelStoresAndBuildsTheNextAndWrapsAfterTheLast) {
  std::vector<BlockDataArr> levels;
  // The differing widths identify a level: map_width 11 can only be level 9.
  for (int n = 1; n <= 10; ++n) levels.push_back(Field(2 + n, 1));  // level n is n + 2 wide
  BuildOwn(levels, 8);
  data.level = 8;
  struct Case {
    int built;  // and stored
    const char* event;
  };
  // The cases form one chain, each leaving the level the one before it built: 8 to 9, 9 to 10, 10
  // to 1, 1 to 2. The event carries the number of the level being left, so reordering the rows
  // breaks them.
  const Case cases[] = {{9, "StageData_8"}, {10, "StageData_9"}, {1, "StageData_10"}, {2, "StageData_1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // One opened door, in memory and in the store, shows both that the log counts it and that both
    // copies are cleared.
    data.lock_door = {"door1"};
    LocalStrongth::SetItem("lock_door", "door1");
    g.session->analyticsLog().clear();
    const int cleared = map.levels_cleared;
    const int left = data.level;
    map.NextLevel();
    EXPECT_EQ(map.levels_cleared, cleared + 1);
    ASSERT_EQ(map.level_log.size(), static_cast<size_t>(map.levels_cleared));
    EXPECT_EQ(map.level_log.back().level, left);
    EXPECT_EQ(map.level_log.back().doors_opened, 1) << "counted before the list is cleared";
    EXPECT_EQ(g.session->analyticsLog(), std::vector<std::string>{c.event});
    EXPECT_TRUE(data.lock_door.empty());
    EXPECT_FALSE(LocalStrongth::HasKey("lock_door"));
    EXPECT_EQ(data.level, c.built);
    EXPECT_EQ(LocalStrongth::GetIntItem("level"), c.built) << "the store holds what is built";
    // The level number and its stored copy change at once, but the grid changes later under the
    // mask, hence the wait before the width is read.
    Seconds(2.1f);  // the screen is black: the level is rebuilt
    EXPECT_EQ(MapModel::Instantce().map_width, c.built + 2);
    SettleFade();
  }
  // Past level 10 no analytics: only the first ten levels are tracked.
  data.level = 10;
  g.session->analyticsLog().clear();
  // The event follows the level asked for, not the one being left: data.level is 10, yet starting
  // level 4 logs StageData_3.
  map.StartGameByLv(4);
  EXPECT_EQ(g.session->analyticsLog(), std::vector<std::string>{"StageData_3"});
  EXPECT_EQ(LocalStrongth::GetIntItem("level"), 4);
  Seconds(2.1f);
  EXPECT_EQ(MapModel::Instantce().map_width, 6);
  SettleFade();
  data.level = 11;
  g.session->analyticsLog().clear();
  map.NextLevel();
  EXPECT_TRUE(g.session->analyticsLog().empty());
  EXPECT_EQ(data.level, 1) << "a stored level beyond the file starts over too";
}

TEST_F(LevelFlowTest, SpecialPickaxesRotateReshuffleAndTurnIntoMagnetsAmidTooMuchOre) {
  BuildOwn({Field(10, 10)});
  std::vector<SpecialEffectType>& types = Constants::specialEffectTypes();
  // A copy, because types is a reference to the live list that the reshuffle changes.
  const std::vector<SpecialEffectType> first = types;
  ASSERT_EQ(first, (std::vector<SpecialEffectType>{SpecialEffectType::Strength, SpecialEffectType::Speed,
                                                   SpecialEffectType::Magnet}));
  // Tells the drop's type by where it appears: a magnet adds to buff_box, anything else adds one
  // crate that carries its type. Each call advances the rotation, so the order of the calls below
  // matters.
  auto dropType = [&](const Vec3& at) {
    const size_t crates = Drops().size();
    const int magnets = Magnets();
    map.ShowSpecialPickaxe(at);
    if (Magnets() == magnets + 1) return SpecialEffectType::Magnet;
    EXPECT_EQ(Drops().size(), crates + 1);
    return Drops().back()->GetComponent<SpecialPickaxe>()->type;
  };
  EXPECT_EQ(dropType({4, 0, 0}), SpecialEffectType::Strength);
  EXPECT_EQ(dropType({4, 0, 0}), SpecialEffectType::Speed);
  EXPECT_EQ(dropType({4, 0, 0}), SpecialEffectType::Magnet);
  EXPECT_EQ(map.special_index, 0);
  EXPECT_NE(types, first) << "the list was reshuffled after its last entry";
  EXPECT_TRUE(std::is_permutation(types.begin(), types.end(), first.begin()));
  const std::vector<SpecialEffectType> shuffled = types;
  EXPECT_EQ(dropType({4, 0, 0}), shuffled[0]);
  EXPECT_EQ(map.special_index, 1);

  // More than 100 loose ore pickups: a magnet, and the rotation waits. 100 is not more.
  for (int i = 0; i < 100; ++i) g.world->CreateObject("ore", &view->OreBox->transform());
  // At exactly 100 pickups the rotation still decides, and the index moves on to 2.
  EXPECT_EQ(dropType({4, 0, 0}), shuffled[1]);
  EXPECT_EQ(map.special_index, 2);
  // With 101 pickups the magnet is forced. The index staying at 2 tells this from a shuffled third
  // entry that happens to be a magnet itself.
  g.world->CreateObject("ore", &view->OreBox->transform());
  EXPECT_EQ(dropType({4, 0, 0}), SpecialEffectType::Magnet);
  EXPECT_EQ(map.special_index, 2);
  EXPECT_EQ(types, shuffled);
}

TEST_F(LevelFlowTest, ACrateHopsThreeToFiveTowardTheOriginAndLandsInOneSecond) {
  BuildOwn({Field(10, 10)});
  struct Case {
    Vec3 from;
    float minX, maxX, minZ, maxZ;
  };
  const Case cases[] = {
      {{10, 0, 0}, 5, 7, 0, 0},    // along -x
      {{0, 0, -8}, 0, 0, -5, -3},  // along +z
      {{0, 0, 0}, 0, 0, 0, 0},     // at the origin it drops where it is
  };
  for (const Case& c : cases) {
    // At most one coordinate is non-zero in each case, so the sums 10, -8 and 0 name the cases.
    SCOPED_TRACE(c.from.x + c.from.z);
    // A list with the single entry Strength makes the drop certain to be a crate; a magnet would
    // leave none in Drops().
    Constants::specialEffectTypes() = {SpecialEffectType::Strength};
    map.special_index = 0;
    map.ShowSpecialPickaxe(c.from);
    GameObject* crate = Drops().back();
    auto* box = crate->GetComponent<SpecialPickaxe>();
    EXPECT_EQ(crate->name(), "specialPickaxe");
    EXPECT_NEAR(crate->transform().position().y, -3, 1e-4f) << "it springs out of the ground";
    // The checks at 0.9 and 1.1 seconds bracket the landing at one second.
    Seconds(0.9f);
    EXPECT_FALSE(box->reachedDestination);
    Seconds(0.2f);
    ASSERT_TRUE(box->reachedDestination);
    const Vec3 at = crate->transform().position();
    // From the origin the direction has length zero, and dividing by that length would give NaN,
    // which the finite check catches.
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z));
    EXPECT_NEAR(at.y, 1, 1e-4f);
    EXPECT_GE(at.x, c.minX - 1e-4f);
    EXPECT_LE(at.x, c.maxX + 1e-4f);
    EXPECT_GE(at.z, c.minZ - 1e-4f);
    EXPECT_LE(at.z, c.maxZ + 1e-4f);
  }
}

TEST_F(LevelFlowTest, ACrateIsTakenOnlyOnceLandedAndByAFreshTouch) {
  BuildOwn({Field(10, 10)});
  Constants::specialEffectTypes() = {SpecialEffectType::Speed};
  map.special_index = 0;
  GameObject& character = *view->player.Get();
  const Vec3 away = character.transform().position();
  map.ShowSpecialPickaxe({0, 0, -4});
  GameObject* crate = Drops().back();
  // The character stands where it lands.
  character.transform().SetPosition(Vec3(0, 0, crate->transform().position().z));
  Seconds(0.5f);
  EXPECT_TRUE(crate->activeSelf()) << "touched in the air: nothing";
  Seconds(1.0f);
  EXPECT_TRUE(crate->activeSelf()) << "already inside when it landed: nothing until a new touch";
  // Stepping away for 0.2 seconds ends the old contact, so that coming back counts as a new touch.
  character.transform().SetPosition(away);
  Seconds(0.2f);
  character.transform().SetPosition(Vec3(crate->transform().position().x, 0, crate->transform().position().z));
  Seconds(0.2f);
  EXPECT_FALSE(crate->activeSelf());
  // The taken crate is stored in the pool under its key, ready for the next drop.
  EXPECT_EQ(NodePool::instance->StoredCount("specialPickaxe"), 1u);
  EXPECT_TRUE(Drops().empty());
}

TEST_F(LevelFlowTest, TakingAMoneyCrateBurstsItsOreAndOtherCratesLeaveItToTheScreen) {
  BuildOwn({Field(10, 10)});
  data.level = 1;  // two ore kinds
  const int held = data.current_data.Get("Ore02");
  SpecialPickaxe::TakeAction(SpecialEffectType::Speed, 0, Vec3(0))(1);
  EXPECT_TRUE(LooseOre().empty());
  SpecialPickaxe::TakeAction(SpecialEffectType::Money, 4, Vec3(0))(5);
  // Level 1 has two ore kinds with 20 pickups each, 40 in all, and Ore02 gains 20 once the flight
  // has been credited.
  EXPECT_EQ(LooseOre().size(), 2u * 20);
  Seconds(0.8f);
  EXPECT_EQ(data.current_data.Get("Ore02"), held + 20);
}

using Credits = std::vector<std::pair<std::string, int>>;

// What changed in the wallet since `before`, in the wallet's order.
Credits Changes(const OrderedMap<std::string, int>& before) {
  // Compares by id, so 10 before and 60 now gives 50, and ores that did not change are left out.
  // An empty result therefore means that no amount moved.
  Credits out;
  for (const auto& [id, amount] : GameData::Instantce().current_data)
    if (amount != before.Get(id)) out.emplace_back(id, amount - before.Get(id));
  return out;
}

Credits EveryKind(int amount) {
  Credits out;
  for (int k = 1; k <= 16; ++k) out.emplace_back(MapController::OreId(k), amount);
  return out;
}

TEST_F(LevelFlowTest, OreBurstsFlyToTheCharacterAndCreditTheWalletAfterAThreeQuarterSecond) {
  struct Case {
    const char* name;
    int level;
    std::function<void(MapController&, const Vec3&)> burst;
    size_t pickups;
    Credits credited;  // ore, amount; every other ore stays
  };
  // The two burst calls read their last number differently. getMinerOreByCount pays it per pickup:
  // 10 pickups of 5 give 50 of each of the four kinds. getOreByCountAndType pays it as the total:
  // 10 pickups give 7, not 70.
  const Case cases[] = {
      {"level 3, 10 x 5", 3, [](MapController& m, const Vec3& p) { m.getMinerOreByCount(p, 10, 5); }, 40,
       {{"Ore01", 50}, {"Ore02", 50}, {"Ore03", 50}, {"Ore04", 50}}},
      {"one kind", 3, [](MapController& m, const Vec3& p) { m.getOreByCountAndType(p, 10, 7, "Ore06"); }, 10,
       {{"Ore06", 7}}},
      // Past the twentieth level the last entry holds: all sixteen kinds.
      {"level 25", 25, [](MapController& m, const Vec3& p) { m.getMinerOreByCount(p, 1, 2); }, 16, EveryKind(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildOwn({Field(10, 10)});
    Seconds(1);  // the last case's pickups are back in the pool
    data.level = c.level;
    // Copied after the one second wait, so a credit still due from the previous case cannot show
    // up as a change in this one.
    const OrderedMap<std::string, int> before = data.current_data;
    const Vec3 from(3, 0, 2);
    c.burst(map, from);
    const std::vector<CollectableOre*> ore = LooseOre();
    ASSERT_EQ(ore.size(), c.pickups);
    for (CollectableOre* o : ore) {
      EXPECT_EQ(o->value, 0) << "for show: the burst credits by itself";
      EXPECT_NEAR(o->transform().position().x, from.x - 1.565f, 1e-4f);
      EXPECT_NEAR(o->transform().position().y, 1.2f, 1e-4f);
    }
    // 0.7 and then 0.8 seconds lie on either side of the three quarter second credit.
    Seconds(0.7f);
    EXPECT_EQ(Changes(before), Credits{}) << "not yet";
    Seconds(0.1f);
    EXPECT_EQ(Changes(before), c.credited);
    // Collected in flight beside the character: none lies around once the flight is over.
    Seconds(1);
    EXPECT_TRUE(LooseOre().empty());
  }
}

TEST_F(LevelFlowTest, PackagesByTypeLandAndAnOwnedSkinSpawnsNothing) {
  BuildOwn({Field(10, 10)});
  SkinTable& skins = *DataManager::Instance->skinTable;
  ASSERT_GE(skins.skinDatas.size(), 2u);
  SkinData& owned = skins.skinDatas.begin()->value;
  // A time of -1 marks a skin as owned for good, while 0 leaves it open to be offered. Two
  // different skins are needed, hence the size check above.
  owned.time = -1;
  SkinData& trial = std::next(skins.skinDatas.begin())->value;
  trial.time = 0;

  PackageData skin;
  skin.awardType = AwardType::Skin;
  skin.skin_id = owned.skin_id;
  map.ShowPackageByType(PackageType::Rarity, {2, 0, 2}, skin, true);
  EXPECT_TRUE(Drops().empty()) << "a skin owned for good is not offered again";

  struct Case {
    PackageType type;
    SkinType skinType;
    bool orange;
  };
  // The skin type varies along with the package type, yet the orange box belongs to Rarity alone
  // and the other two show the blue one.
  const Case cases[] = {{PackageType::Rarity, SkinType::Player, true},
                        {PackageType::Ordinary, SkinType::Weapon, false},
                        {PackageType::Experience, SkinType::MiningPick, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.type));
    skin.skin_id = trial.skin_id;
    skin.skinType = c.skinType;
    map.ShowPackageByType(c.type, {2, 0, 2}, skin, true);
    GameObject* package = Drops().back();
    EXPECT_EQ(package->name(), "packageItem" + EnumName(c.type));
    auto* award = package->GetComponent<AwardPackage>();
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->orange_box->activeSelf(), c.orange);
    EXPECT_EQ(award->blue_box->activeSelf(), !c.orange);
    Seconds(1.1f);
    EXPECT_TRUE(award->reachedDestination);
    const Vec3 at = package->transform().position();
    // The landing spot is random, so the test allows up to 2 either way on each axis around the
    // start at (2, 2).
    EXPECT_LE(std::abs(at.x - 2), 2.f + 1e-4f);
    EXPECT_LE(std::abs(at.z - 2), 2.f + 1e-4f);
    EXPECT_NEAR(at.y, 1, 1e-4f);
  }

  map.ShowSkillPackage({-3, 0, 1}, {SkillTag::QLYJ, SkillTag::JS, SkillTag::WD}, false);
  auto* skill = Drops().back()->GetComponent<SkillPackage>();
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->skillTags.size(), 3u);
  map.ShowHpPackage({-3, 0, 1}, false);
  map.ShowOrePickaxe({1, 0, 1}, 12, 1.3f);
  GameObject* chest = Drops().back();
  EXPECT_EQ(chest->name(), "specialOre");
  EXPECT_EQ(chest->GetComponent<SpecialOre>()->count, 12);
  EXPECT_NEAR(chest->transform().localScale().x, 1.3f, 1e-5f);
  Seconds(1.1f);
  EXPECT_NEAR(chest->transform().position().y, 1.3f, 1e-4f) << "rests its height times its scale up";
  // Three packages, the skill package, the hp package and the chest; the owned skin added none.
  ASSERT_EQ(Drops().size(), 6u);

  // Clearing the level parks every drop under its key; the next drops reuse them.
  view->clearMap();
  g.Frames(1);
  for (const char* key : {"packageItemRarity", "packageItemSkill", "hpPackage", "specialOre"})
    EXPECT_EQ(NodePool::instance->StoredCount(key), 1u) << key;
  view->BuildLevelNow(1);
  // Counted after the rebuild, so the level's own objects are included. An unchanged count and an
  // empty pool then prove that the package was reused and not created.
  const size_t objects = g.world->objectCount();
  map.ShowHpPackage({0, 0, 0}, true);
  EXPECT_EQ(g.world->objectCount(), objects);
  EXPECT_EQ(NodePool::instance->StoredCount("hpPackage"), 0u);
}

}  // namespace
}  // namespace game
