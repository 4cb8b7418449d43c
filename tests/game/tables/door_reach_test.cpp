// Every door payable: the walk from the start line over a small level, through captured
// layouts and wall runs, trying every order of paying, with bound doors opening together;
// and what the walk reaches with every door open.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/tables/door_reach.h"

namespace game {
namespace {

using engine::Vec3;

std::string DoorLines(const std::vector<ContentProblem>& problems) {
  std::string s;
  for (const auto& p : problems) s += p.Text() + "\n";
  return s;
}

// A 10 x 10 level (world x from -5 to 4, z from -4 to 5). A wall along z = 0 leaves two
// gaps, x = -3 (door A) and x = 3 (door B); a wall along x = 0 parts the ground behind them.
// Ore01 lies before the doors (40 blocks) and behind A (25); Ore03 behind B.
BlockDataArr Grid() {
  BlockDataArr g;
  g.width = 10;
  g.height = 10;
  g.bridge_pos = {0, 5};  // the start: x = 0, behind the grid's near edge
  for (int r = 0; r < 10; ++r) {
    const int z = 5 - r;
    std::vector<int> row, hp;
    for (int c = 0; c < 10; ++c) {
      const int x = c - 5;
      row.push_back(z < 0 ? kCellFirstBlock : z == 0 || x == 0 ? 0 : x < 0 ? kCellFirstBlock : kCellFirstBlock + 2);
      hp.push_back(3);
    }
    g.block_arr.push_back(row);
    g.hp_data_arr.push_back(hp);
  }
  return g;
}

LevelTable Layout(int costA, int costB, const std::string& bindA = "") {
  LevelInfo info;
  info.level = 1;
  auto door = [](std::string id, float x, int cost, std::string bindDoor, std::string bindWall) {
    DoorInfo d;
    d.id = std::move(id);
    d.pos = Vec3(x, 0, 0);
    d.bind_door_id = std::move(bindDoor);
    d.bind_wall_id = std::move(bindWall);
    d.consumeMaterials = {{"ore01", cost}};
    return d;
  };
  // B first: paying in list order alone would spend the ore A needs.
  info.doorInfos = {door("B", 3, costB, "", ""), door("A", -3, costA, bindA, "")};
  auto wall = [&](float x, float z, float yaw) {
    WallInfo w;
    w.wall_id = "w";
    w.wall_name = "side_wall1";
    w.pos = Vec3(x, 0, z);
    w.eulerAngles = Vec3(0, yaw, 0);
    info.wallInfos.push_back(w);
  };
  for (float x : {-7.5f, -5.5f, -0.5f, 0.5f, 5.5f, 7.5f}) wall(x, 0, 0);
  for (float z : {1.f, 3.f, 5.f, 7.f}) wall(0, z, 90);
  LevelTable t;
  t.levelDatas.resize(1);
  t.levelInfos.Add(1, info);
  return t;
}

TEST(DoorReachTest, EachDoorIsPaidInSomeOrderOrReportedWithTheOreItLacks) {
  const std::string a = "tables/LevelTable.json: levelInfos[key 1].doorInfos[\"A\"]: ";
  const std::string b = "tables/LevelTable.json: levelInfos[key 1].doorInfos[\"B\"]: ";
  struct Case {
    const char* name;
    LevelTable table;
    std::string problems;
  };
  const Case cases[] = {
      // A takes all 40 before the doors, B the 25 behind A.
      {"exactly what the areas yield", Layout(40, 25), ""},
      {"one more than it yields", Layout(41, 41),
       b + "costs 41 Ore01 but only 40 can be mined before it\n" + a +
           "costs 41 Ore01 but only 40 can be mined before it\n"},
      // B pays first, then A finds nothing left.
      {"the other door spends it", Layout(41, 40),
       a + "costs 41 Ore01 but only 0 can be mined before it, after paying the doors opened first\n"},
      // A first (40 - 30 + 25 = 35 left) pays B; B first would starve A.
      {"paid in the right order", Layout(30, 35), ""},
      // A or B alone, never both: the walk goes furthest through A (25 more ore).
      {"no order pays both", Layout(30, 36),
       b + "costs 36 Ore01 but only 35 can be mined before it, after paying the doors opened first\n"},
      {"B opens with A", Layout(30, 999, "B"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ContentProblem> out;
    CheckDoorsPayable({Grid()}, c.table, out);
    EXPECT_EQ(DoorLines(out), c.problems);
  }
}

// Without a layout the level table's runs stand, cut into pieces as the build cuts them; a
// door walled in on every side is never reached.
TEST(DoorReachTest, WallRunsBlockAndAShutInDoorIsReported) {
  auto runs = [](int cost, float doorColumn) {
    LevelTable t;
    t.is_load_wall = false;
    LevelData level;
    // Row 5 is z = 0: the runs cover x from -9.75 to -1.75 and from 1.25 to 11.25.
    level.wallDatas = {{"w", Vec3(-4, 0, 5), Vec3(1, 0, 5)}, {"w", Vec3(7, 0, 5), Vec3(14, 0, 5)}};
    level.doorDatas = {{"door1", "", "w", Vec3(doorColumn, 0, 5), {{"Ore01", cost}}}};
    t.levelDatas.push_back(level);
    return t;
  };
  const BlockDataArr open = Grid();
  const std::string door = "tables/LevelTable.json: levelDatas[0].doorDatas[\"door1\"]: ";
  std::vector<ContentProblem> out;
  CheckDoorsPayable({open}, runs(40, 4.75f), out);
  EXPECT_EQ(DoorLines(out), "");
  out.clear();
  CheckDoorsPayable({open}, runs(41, 4.75f), out);
  EXPECT_EQ(DoorLines(out), door + "costs 41 Ore01 but only 40 can be mined before it\n");

  // The same door moved behind the wall, into the area only it could open.
  out.clear();
  LevelTable behind = runs(1, 4.75f);
  behind.levelDatas[0].doorDatas[0].pos = Vec3(2, 0, 2);  // x = -3, z = 3
  behind.levelDatas[0].wallDatas.push_back({"other", Vec3(-1, 0, 5), Vec3(9, 0, 5)});  // closes the gap for good
  CheckDoorsPayable({open}, behind, out);
  EXPECT_EQ(DoorLines(out), door + "no area that can be opened before it reaches it (walls or closed doors shut it in)\n");
}

// With every door open, the same level: whatever no door's fall opens is reported, and so is
// an enemy placed where it cannot stand.
TEST(DoorReachTest, BlocksThePortalAndEnemiesAreWhereAPlayerGetsWithEveryDoorOpen) {
  const std::string level = "Table/LevelMap.json: [0] (level 1): ";
  const std::string enemy = "tables/LevelTable.json: levelDatas[0].enemyDatas";
  auto wallUpGapB = [](LevelTable& t, const std::string& id) {
    LevelInfo& info = *t.levelInfos.Find(1);
    info.doorInfos.erase(info.doorInfos.begin());  // B
    for (float x : {2.5f, 3.5f}) {
      WallInfo w;
      w.wall_id = id;
      w.wall_name = "side_wall1";
      w.pos = Vec3(x, 0, 0);
      info.wallInfos.push_back(w);
    }
  };
  auto enemyAt = [](LevelTable& t, int column, int row) {
    EnemyInfo e;
    e.id = "enemy_small";
    e.begin_pos = Vec3(static_cast<float>(column), 0, static_cast<float>(row));
    t.levelDatas[0].enemyDatas.push_back(e);
  };
  struct Case {
    const char* name;
    int portalColumn;  // in row 0 (z = 5): column 1 lies behind A, 8 behind B
    std::function<void(BlockDataArr&, LevelTable&)> change;
    std::string problems;
  };
  const Case cases[] = {
      {"every area behind a door", 1, [](BlockDataArr&, LevelTable&) {}, ""},
      // The right area's 20 cells, one the portal's: x = 1 ... 4 is column 6 ... 9.
      {"a gap walled up for good", 8, [&](BlockDataArr&, LevelTable& t) { wallUpGapB(t, "w"); },
       level + "19 blocks cannot be reached even with every door open (walls shut them in; the first at row 0, column 6)\n" +
           level + "the portal (row 0, column 8) cannot be reached even with every door open\n"},
      {"the walled gap falls with door A", 8,
       [&](BlockDataArr&, LevelTable& t) {
         wallUpGapB(t, "gate");
         t.levelInfos.Find(1)->doorInfos[0].bind_wall_id = "gate";
       },
       ""},
      {"enemies on ground, in a block, a barrel, a door, a wall", 1,
       [&](BlockDataArr& g, LevelTable& t) {
         g.block_arr[0][2] = 0;
         g.block_arr[8][2] = kCellBarrel;
         enemyAt(t, 2, 0);  // beside the portal
         enemyAt(t, 2, 7);  // z = -2
         enemyAt(t, 2, 8);
         enemyAt(t, 2, 5);  // x = -3, z = 0
         enemyAt(t, 5, 5);  // x = 0 on the wall along z = 0
       },
       enemy + "[1].begin_pos: stands inside a block (row 7, column 2)\n" + enemy +
           "[2].begin_pos: stands inside a barrel (row 8, column 2)\n" + enemy +
           "[3].begin_pos: stands inside door \"A\"\n" + enemy + "[4].begin_pos: stands inside a piece of wall \"w\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockDataArr grid = Grid();
    grid.block_arr[0][static_cast<size_t>(c.portalColumn)] = kCellPortal;
    LevelTable table = Layout(40, 25);
    c.change(grid, table);
    std::vector<ContentProblem> out;
    CheckLevelReach({grid}, table, out);
    EXPECT_EQ(DoorLines(out), c.problems);
  }
}

}  // namespace
}  // namespace game
