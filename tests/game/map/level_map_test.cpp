// Reading the level grid file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/core/run_report.h"
#include "game/core/util.h"
#include "game/map/level_map.h"
#include "game/map/map_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

// Checks how grid codes are read, counted and placed, which faults are found in a level list, and
// how the list is loaded. The grids are made by hand, except in the last test, which reads a file
// from a temporary folder through its own session. There MapModel keeps the loaded list and
// answers later requests from it, and a failed read goes to StartErrors without calling the
// callback.
TEST(LevelMapTest, CellCodesPlaceWhatTheyName) {
  struct Case {
    int code;
    CellKind kind;
  };
  const Case cases[] = {{0, CellKind::Nothing},      {10, CellKind::Nothing},  {11, CellKind::SpeedPickup},
                        {12, CellKind::Barrel},       {13, CellKind::Pickup},   {14, CellKind::Pickup},
                        {15, CellKind::Block},        {30, CellKind::Block},    {45, CellKind::Block},
                        {46, CellKind::Nothing},      {47, CellKind::Portal},   {48, CellKind::Nothing},
                        {-1, CellKind::Nothing}};
  for (const Case& c : cases) EXPECT_EQ(CellKindOf(c.code), c.kind) << c.code;
  // The ore number is the code minus 14, padded to two digits: 15 gives 01 and 30 gives 16.
  EXPECT_EQ(OreIdOfCode(15), "Ore01");
  EXPECT_EQ(OreIdOfCode(30), "Ore16");
  EXPECT_EQ(OreIdOfCode(31), "Ore17");
}

TEST(LevelMapTest, CountsOnlyBlockCellsAndPlacesThemOnTheGrid) {
  BlockDataArr l;
  // The rows differ in length, so each has to be walked by its own size. Codes 15 and 30 are the
  // two blocks.
  l.block_arr = {{15, 0, 47}, {12, 30, 46}, {13}};
  EXPECT_EQ(CountBlocks(l), 2);  // barrel, portal, pickup and code 46 are no blocks
  testing::GameFixture g;
  // The halves are whole numbers and rows run toward negative z. On a 10 by 7 grid, column 0 gives
  // 0 - 5 = -5 and row 0 gives 3 - 0 = 3, while row 6 gives -3.
  EXPECT_EQ(Util::Instantce().TransformPos({0, 0, 0}, 10, 7), engine::Vec3(-5, 0, 3));
  EXPECT_EQ(Util::Instantce().TransformPos({9, 0, 6}, 10, 7), engine::Vec3(4, 0, -3));
}

TEST(LevelMapTest, EveryBlockNeedsItsHitPoints) {
  BlockDataArr ok, shortRow;
  ok.block_arr = {{15, 0, 0}, {0, 16}};
  ok.hp_data_arr = {{3}, {0, 4}};  // open cells need no hit points
  shortRow.block_arr = {{15, 15}};
  shortRow.hp_data_arr = {{3}};
  EXPECT_EQ(FindMissingHitPoints({ok}), "");
  // Levels are counted from 1, rows and columns from 0, so the second block of the second grid is
  // level 2, column 1.
  EXPECT_EQ(FindMissingHitPoints({ok, shortRow}),
            "level 2, row 0, column 1: \"hp_data_arr\" has no hit points for the block there");
}

TEST(LevelMapTest, TheBridgeNeedsARowAndAColumn) {
  struct Case {
    std::vector<float> bridge_pos;
    const char* fault;
  };
  const Case cases[] = {
      {{}, "level 2: \"bridge_pos\" needs two numbers (element 1 is the bridge column)"},
      {{0}, "level 2: \"bridge_pos\" needs two numbers (element 1 is the bridge column)"},
      {{0, 4}, ""},
      {{0, 4, 9}, ""},
  };
  for (const Case& c : cases) {
    BlockDataArr ok, tried;
    ok.bridge_pos = {0, 1};
    tried.bridge_pos = c.bridge_pos;
    EXPECT_EQ(FindShortBridgePos({ok, tried}), c.fault) << c.bridge_pos.size() << " numbers";
  }
}

TEST(LevelMapTest, FetchedOncePerRunAndAFailedFetchIsAStartError) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("orerush-levelmap-" + std::to_string(::getpid()));
  fs::create_directories(dir / "assets/Table");
  std::ofstream(dir / "assets/Table/LevelMap.json")
      << R"([{"width": 2, "height": 2, "bridge_pos": [0, 1], "block_arr": [[15]], "hp_data_arr": [[2]]}])";
  {
    testing::GameFixture g;
    // The session goes first because it was built on the files object that the next line replaces.
    g.session = nullptr;
    g.files = std::make_unique<engine::PackagedFiles>(dir.string(), g.world->mainThread());
    g.session = std::make_unique<GameSession>(*g.world, *g.store, *g.files);
    MapView& view = g.world->CreateObject("MapView").AddComponent<MapView>();
    MapModel& model = MapModel::Instantce();
    model.mapView = &view;
    int calls = 0;
    model.GetLevelMapDatas([&](const std::vector<BlockDataArr>& levels) { calls += static_cast<int>(levels.size()); });
    // Frames run faster than real time, so the short sleep gives the read time to finish. The
    // limit of 200 turns keeps a lost callback from hanging the test.
    for (int i = 0; i < 200 && calls == 0; ++i) {
      g.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(calls, 1);
    // With the file gone, the next request can only be answered from memory.
    fs::remove(dir / "assets/Table/LevelMap.json");
    model.GetLevelMapDatas([&](const std::vector<BlockDataArr>&) { ++calls; });  // already loaded: at once
    EXPECT_EQ(calls, 2);

    model.levelMapDatas.clear();  // as on a fresh run, now without the file
    model.GetLevelMapDatas([&](const std::vector<BlockDataArr>&) { ++calls; });
    for (int i = 0; i < 200 && StartErrors().empty(); ++i) {
      g.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(StartErrors().size(), 1u);
    EXPECT_NE(StartErrors()[0].find("Table/LevelMap.json: cannot be read"), std::string::npos);
    g.TearDown();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
