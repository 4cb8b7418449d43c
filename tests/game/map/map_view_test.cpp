// Building and clearing the map in the real game scene: the build's frames, placements,
// the fade, the pools, the pathfinding grid, and every shipped level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/util.h"
#include "game/map/door_view.h"
#include "game/map/level_map.h"
#include "game/map/wall.h"
#include "game/map/map_controller.h"
#include "game/mining/node_pool.h"
#include "game_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

// Starts level 1 in a full game scene before a test body runs. A test then inspects that map,
// calls the view directly, or swaps in its own data through BuildOwn.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.StartGame(1);
    view = MapModel::Instantce().mapView.Get();
    ASSERT_NE(view, nullptr);
    // The build is spread over several frames and sets Start in its last step, so this state is
    // the sign that the map is complete.
    RunUntil([] { return GameData::Instantce().gmaeState == GmaeState::Start; });
  }

  // Steps frame by frame until done() holds. The cap of 600 frames, 10 s at 60 frames a second,
  // turns a condition that is not met into a failed assertion instead of a hang. A failed ASSERT
  // returns from this helper alone, and its caller carries on.
  template <class Done>
  void RunUntil(Done done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      g.files->WaitUntilPosted();
      g.Frames(1);
    }
    ASSERT_TRUE(done());
  }
  // Rounds to the nearest frame, so a float product just under a whole number does not lose one:
  // 0.9 s gives 54 frames.
  void Seconds(float s) { g.Frames(static_cast<int>(std::lround(s * 60))); }
  void SettleFade() {
    RunUntil([this] { return !view->blackMask->activeSelf(); });
  }

  // Builds `level` of `levels` at once with `table`, after clearing what stands.
  void BuildOwn(std::vector<BlockDataArr> levels, LevelTable& table, int level = 1) {
    view->clearMap();
    // Objects marked for destruction go at the end of a frame; running one keeps them out of the
    // new build.
    g.Frames(1);
    MapModel::Instantce().levelMapDatas = std::move(levels);
    // The view gets a bare address, so the caller's table must outlive the build, while the levels
    // were moved into the model.
    view->levelTable = &table;
    view->BuildLevelNow(level);
  }

  // Lists the box's children in their order, leaving out those marked for destruction but still
  // attached until the frame ends. Inactive children are kept, so an empty result means the
  // objects really left the box and were not just hidden.
  static std::vector<GameObject*> Children(const MapView::ObjectRef& box) {
    std::vector<GameObject*> out;
    for (engine::Transform* t : box->transform().children())
      if (!t->gameObject().destroyPending()) out.push_back(&t->gameObject());
    return out;
  }
  static GameObject* Named(const MapView::ObjectRef& box, std::string_view name) {
    for (GameObject* c : Children(box))
      if (c->name() == name) return c;
    return nullptr;
  }
  static void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
  static BlockDataArr Grid(int width, int height, std::vector<std::vector<int>> cells) {
    BlockDataArr l;
    l.width = width;
    l.height = height;
    // Whole-number division matches the way columns are centred: width 3 gives column 1, and
    // taking off half the width, again 1, puts the bridge at x 0.
    l.bridge_pos = {0, static_cast<float>(width / 2)};
    l.block_arr = cells;
    l.hp_data_arr = cells;
    for (auto& row : l.hp_data_arr)
      for (int& hp : row) hp = IsBlockCell(hp) ? 3 : 0;
    return l;
  }

  testing::GameFixture g;
  MapView* view = nullptr;
};

// Recomputes what the view should have placed from the same level data and compares it object by
// object. Level 1 sits at index 0 in levelMapDatas and levelDatas but under key 1 in levelInfos.
TEST_F(MapTest, TheFirstLevelIsBuiltWhereItsDataPutsIt) {
  const BlockDataArr& level = MapModel::Instantce().levelMapDatas.at(0);
  const LevelInfo& layout = *DataManager::Instance->levelTable->levelInfos.Find(1);
  const Util& util = Util::Instantce();
  const int w2 = level.width / 2, h2 = level.height / 2;

  EXPECT_EQ(view->total_count, CountBlocks(level));
  EXPECT_EQ(static_cast<int>(Children(view->blockBox).size()), view->total_count);
  std::vector<Vec3> barrels;
  for (int r = 0; r < static_cast<int>(level.block_arr.size()); ++r)
    for (int c = 0; c < static_cast<int>(level.block_arr[r].size()); ++c) {
      // Columns run along x and rows along z, with row 0 at the far end: in a 3 by 2 grid, column
      // 2 of row 0 lands at (1, 0, 1).
      const Vec3 at = util.TransformPos(Vec3(c, 0, r), level.width, level.height);
      switch (CellKindOf(level.block_arr[r][c])) {
        case CellKind::Block: {
          // Names join the centred column and row without a separator: in a 10 by 10 level, column
          // 0 of row 0 is 0 - 5 and 5 - 0, giving MiningBlock-55.
          GameObject* block = Named(view->blockBox, "MiningBlock" + std::to_string(c - w2) + std::to_string(h2 - r));
          ASSERT_NE(block, nullptr) << r << ", " << c;
          ExpectNear(block->transform().position(), at);
          break;
        }
        case CellKind::Barrel:
          barrels.push_back(at);
          break;
        case CellKind::Portal:
          EXPECT_TRUE(view->Portal->activeSelf());
          ExpectNear(view->Portal->transform().position(), at);
          break;
        default:
          break;
      }
    }
  ASSERT_EQ(barrels.size(), 3u);  // the tutorial's three, named in grid order
  for (size_t i = 0; i < barrels.size(); ++i) {
    GameObject* barrel = Named(view->buff_box, "barel" + std::to_string(i + 1));
    ASSERT_NE(barrel, nullptr);
    ExpectNear(barrel->transform().position(), barrels[i]);
  }

  // Doors and walls from the captured layout, with their piece numbers.
  ASSERT_EQ(Children(view->door_box).size(), layout.doorInfos.size());
  DoorView* door = Children(view->door_box)[0]->GetComponent<DoorView>();
  EXPECT_EQ(door->door_id, "1001");  // the tutorial's door
  EXPECT_EQ(door->piece_index, 1);
  EXPECT_EQ(door->bind_wall_id_list, std::vector<std::string>{"wall1"});
  ExpectNear(door->transform().position(), layout.doorInfos[0].pos);
  // Despite its name, unlockDoorList holds doors still shut: a door listed in lock_door as already
  // opened is left out of it, as the wall test shows with d2.
  EXPECT_NE(MapModel::Instantce().unlockDoorList.Find("1001"), nullptr);
  EXPECT_EQ(Children(view->wallBox).size(), layout.wallInfos.size());
  EXPECT_EQ(MapModel::Instantce().wall_id_obj_list.Find("wall1")->size(), layout.wallInfos.size());

  // Magnets float 2.5 above their cell, from the pool, under buff_box.
  const LevelData& placements = DataManager::Instance->levelTable->levelDatas[0];
  ASSERT_EQ(placements.buffDatas.size(), 1u);
  GameObject* magnet = Named(view->buff_box, "specialMagnet");
  ASSERT_NE(magnet, nullptr);
  ExpectNear(magnet->transform().position(),
             util.TransformPos(placements.buffDatas[0].pos, level.width, level.height) + Vec3(0, 2.5f, 0));
  ExpectNear(magnet->transform().localScale(), Vec3(1.39f));

  // The character and the bridge on the start line; the grid sized around the cells.
  const float z0 = -(level.height - 1) * 0.5f - 5;
  EXPECT_NEAR(view->player->transform().position().z, z0, 1e-4f);
  EXPECT_NEAR(view->Bridge_Large->transform().position().x, level.bridge_pos[1] - w2, 1e-4f);
  const engine::GridGraph& grid = view->pathfinder()->grid();
  // The cast drops the fraction: a width of 10 gives 40 / 0.75 = 53.3, so 53 nodes. The extra 30
  // units cover ground outside the cells, such as the start line.
  EXPECT_EQ(grid.width(), static_cast<int>((level.width + 30) / 0.75));
  EXPECT_EQ(grid.depth(), static_cast<int>((level.height + 30) / 0.75));
  EXPECT_FLOAT_EQ(grid.nodeSize(), 0.75f);
  engine::NodeCoord start = grid.WorldToNode(view->player->transform().position());
  EXPECT_TRUE(grid.IsWalkable(start.x, start.z));
  engine::NodeCoord onBlock = grid.WorldToNode(Children(view->blockBox)[0]->transform().position());
  EXPECT_TRUE(grid.IsBlocked(onBlock.x, onBlock.z));
  engine::NodeCoord onDoor = grid.WorldToNode(door->transform().position());
  EXPECT_TRUE(grid.IsBlocked(onDoor.x, onDoor.z));

  // The start-up fade lifts 3.5 s after it began.
  EXPECT_TRUE(view->blackMask->activeSelf());
  SettleFade();
  EXPECT_FLOAT_EQ(view->blackMask->GetComponent<engine::Image>()->color().a, 0.f);
}

// Drives the build task a frame at a time to pin the order ground, surface, content, running
// state. Because the state comes last, code that waits for Start, such as SetUp, finds the content
// in place.
TEST_F(MapTest, EachBuildStepEndsAtTheEndOfAFrame) {
  view->clearMap();
  g.Frames(1);
  // SetUp left the state at Start, so a different value is needed to see the task set it again in
  // step 4.
  GameData::Instantce().gmaeState = GmaeState::Over;
  EXPECT_FALSE(view->pathfinder()->hasSurface());
  // StartTask runs the task up to its first wait before returning, which is why step 1 can be
  // checked without a frame.
  view->StartTask(view->BuildLevelTask(1));
  // Step 1 ran at once: the ground has the level's size; nothing is placed yet.
  EXPECT_FLOAT_EQ(view->ground->transform().localScale().x, MapModel::Instantce().map_width + 1.f);
  EXPECT_TRUE(Children(view->blockBox).empty());
  g.Frames(1);  // step 2: the surface
  EXPECT_TRUE(view->pathfinder()->hasSurface());
  EXPECT_TRUE(Children(view->blockBox).empty());
  g.Frames(1);  // step 3: the content
  EXPECT_EQ(static_cast<int>(Children(view->blockBox).size()), CountBlocks(MapModel::Instantce().levelMapDatas[0]));
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Over);
  g.Frames(1);  // step 4: the level runs
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
}

// Builds the same grid twice; a name counter carried over from the first pass would make the
// second pass's barrels barel3 and barel4.
TEST_F(MapTest, BarrelNamesRestartAtEveryBuild) {
  LevelTable table;
  table.levelDatas.resize(1);
  for (int build = 0; build < 2; ++build) {
    BuildOwn({Grid(3, 2, {{12, 15, 12}, {47, 15, 0}})}, table);
    g.Frames(1);  // the last build's barrels are gone at the end of the frame
    std::vector<GameObject*> pickups = Children(view->buff_box);
    ASSERT_EQ(pickups.size(), 2u) << build;
    EXPECT_EQ(pickups[0]->name(), "barel1");
    EXPECT_EQ(pickups[1]->name(), "barel2");
    ExpectNear(pickups[1]->transform().position(), Vec3(1, 0, 1));
    ExpectNear(pickups[1]->transform().localScale(), Vec3(2.04f));
  }
}

TEST_F(MapTest, WallRunsAreLaidPieceByPieceAndOpenDoorsKeepTheirWallsDown) {
  LevelTable table;
  // With no levelInfos entry for the level, doors and walls come from levelDatas, whose positions
  // are grid cells and still have to be turned into world positions.
  LevelData& data = table.levelDatas.emplace_back();
  data.doorDatas = {{"d1", "", "w1", {5, 0, 5}, {{"Ore01", 5}}}, {"d2", "", "w2", {6, 0, 6}, {{"Ore01", 7}}}};
  data.wallDatas = {{"w1", {0, 0, 0}, {4, 0, 0}}, {"w2", {0, 0, 0}, {0, 0, 4}}};
  std::vector<std::vector<int>> cells(10, std::vector<int>(10, 0));
  cells[9][9] = 15;
  cells[0][5] = 47;
  view->wall_len = 2;

  struct Run {
    const char* id;
    std::vector<Vec3> pieces;
    float yaw;
  };
  // A run of 4 with pieces of 2 gives three pieces, 0.25, 2.25 and 4.25 from its start. w1 starts
  // at cell (0, 0), world (-5, 0, 5), so its x values are -4.75, -2.75 and -0.75. w2 grows along
  // the rows, which is towards smaller z.
  const Run runs[] = {
      {"w1", {{-4.75f, 0, 5}, {-2.75f, 0, 5}, {-0.75f, 0, 5}}, 0},   // along +x: angle 0
      {"w2", {{-5, 0, 4.75f}, {-5, 0, 2.75f}, {-5, 0, 0.75f}}, 90},  // along -z: angle 270, turned -270
  };
  GameData::Instantce().lock_door.clear();
  BuildOwn({Grid(10, 10, cells)}, table);
  for (const Run& run : runs) {
    SCOPED_TRACE(run.id);
    const auto* pieces = MapModel::Instantce().wall_id_obj_list.Find(run.id);
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->size(), run.pieces.size());
    for (size_t j = 0; j < run.pieces.size(); ++j) {
      GameObject* piece = (*pieces)[j].Get();
      EXPECT_EQ(piece->name(), "side_wall1");
      ExpectNear(piece->transform().position(), run.pieces[j]);
      EXPECT_NEAR(piece->transform().localEulerAngles().y, run.yaw, 1e-3f);
    }
  }
  EXPECT_EQ(MapModel::Instantce().unlockDoorList.size(), 2u);

  // A door opened earlier in the level is placed and listed, hides itself, and its walls
  // are not built.
  GameData::Instantce().lock_door = {"d2"};
  BuildOwn({Grid(10, 10, cells)}, table);
  GameObject* d2 = MapModel::Instantce().door_id_list.Find("d2")->Get();
  ASSERT_NE(d2, nullptr);
  EXPECT_FALSE(d2->activeSelf());
  // is_locked is true on an opened door: like lock_door, it marks the opened state rather than a
  // shut one.
  EXPECT_TRUE(d2->GetComponent<DoorView>()->is_locked);
  EXPECT_EQ(MapModel::Instantce().wall_id_obj_list.Find("w2"), nullptr);
  EXPECT_EQ(MapModel::Instantce().wall_id_obj_list.Find("w1")->size(), 3u);
  EXPECT_EQ(MapModel::Instantce().lock_wall_id, std::vector<std::string>{"w2"});
  EXPECT_EQ(MapModel::Instantce().unlockDoorList.size(), 1u);
  EXPECT_EQ(Children(view->wallBox).size(), 3u);
  GameData::Instantce().lock_door.clear();
}

// Ties smoke to doors through their ids: d1 covers two clouds and d2 one, so having d2 open at
// build time should leave two of the three.
TEST_F(MapTest, ALayoutsSmokeStandsOverShutAreasAndDriftsOffWhenTheirDoorOpens) {
  LevelTable table;
  table.levelDatas.emplace_back();
  // levelInfos is keyed by level number. Its positions are world positions used as they stand,
  // unlike the grid cells in levelDatas.
  LevelInfo& layout = table.levelInfos[1];
  layout.level = 1;
  DoorInfo d1, d2;
  d1.id = "d1";
  d1.piece_index = 1;
  d1.pos = {-2, 0, 0};
  d1.bind_smoke_id = "s1,s2";
  d1.consumeMaterials = {{"Ore01", 5}};
  d2 = d1;
  d2.id = "d2";
  d2.piece_index = 2;
  d2.pos = {2, 0, 0};
  d2.bind_smoke_id = "s3";
  layout.doorInfos = {d1, d2};
  layout.smokeInfos = {{"s1", {-3, 0, 3}, {0, 0, 0}, {2, 1.5f, 2}}, {"s2", {-1, 0, 3}, {0, 0, 0}, {2, 1.5f, 2}},
                       {"s3", {3, 0, 3}, {0, 0, 0}, {2, 1.5f, 2}}};
  std::vector<std::vector<int>> cells(10, std::vector<int>(10, 0));
  cells[9][9] = 15;
  cells[0][5] = 47;

  // d2 was opened earlier in the level: its smoke is not built again.
  GameData::Instantce().lock_door = {"d2"};
  BuildOwn({Grid(10, 10, cells)}, table);
  ASSERT_EQ(Children(view->smokeBox).size(), 2u);
  EXPECT_EQ(MapModel::Instantce().smoke_id_obj_list.Find("s3"), nullptr);
  GameObject* s1 = MapModel::Instantce().smoke_id_obj_list.Find("s1")->Get();
  ASSERT_NE(s1, nullptr);
  ExpectNear(s1->transform().position(), {-3, 0, 3});
  ExpectNear(s1->transform().localScale(), {2, 1.5f, 2});

  // LockDoor(true) is the call that opens the door; the 1.6 s after it cover the whole drift.
  MapModel::Instantce().door_id_list.Find("d1")->Get()->GetComponent<DoorView>()->LockDoor(true);
  Seconds(1.6f);
  EXPECT_TRUE(Children(view->smokeBox).empty()) << "both clouds of d1 drift off and go back to the pool";
  GameData::Instantce().lock_door.clear();
}

// A piece that has fallen must stay out of the next build, since its inner object is left
// kFallDepth below its standing height and would come back sunken.
TEST_F(MapTest, AFallenWallPieceSinksAndIsNotReused) {
  SettleFade();
  GameObject* piece = Children(view->wallBox).front();
  Wall* wall = piece->GetComponent<Wall>();
  const float standing = wall->wall_obj->transform().localPosition().y;
  wall->FullDown(false);
  Seconds(1.6f);
  EXPECT_FALSE(piece->activeSelf());
  EXPECT_NEAR(wall->wall_obj->transform().localPosition().y, standing - Wall::kFallDepth, 1e-4f);
  // Fallen pieces are stored under a key of their own, apart from side_wall1, so a build asking
  // for standing walls does not draw them.
  EXPECT_EQ(NodePool::instance->StoredCount(Wall::kFallenPoolKey), 1u);

  const size_t pieces = DataManager::Instance->levelTable->levelInfos.Find(1)->wallInfos.size();
  view->clearMap();
  g.Frames(1);
  view->BuildLevelNow(1);
  EXPECT_EQ(Children(view->wallBox).size(), pieces);
  EXPECT_FALSE(piece->activeSelf());
  for (GameObject* p : Children(view->wallBox))
    EXPECT_NEAR(p->GetComponent<Wall>()->wall_obj->transform().localPosition().y, standing, 1e-4f);
}

TEST_F(MapTest, MountainsAndPlayAreaFollowTheMapSize) {
  struct Case {
    int width, height;
    float left, right, top;
    float maxX, maxZ;
    std::vector<float> sideZ, topAlong;
  };
  // The rows work out as left = -width / 2 - 2.75, right = width / 2 + 2.25 and top = height / 2 +
  // 2.75. The limits are half the size less 5, so 30 by 40 gives 10 and 15, and 10 by 10 gives 0.
  // Segments start at 10.5 less half the length and repeat every 25: a length of 40 gives -9.5 and
  // 15.5.
  const Case cases[] = {
      {10, 10, -7.75f, 7.25f, 7.75f, 0, 0, {5.5f}, {5.5f}},
      {30, 40, -17.75f, 17.25f, 22.75f, 10, 15, {-9.5f, 15.5f}, {-4.5f, 20.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    view->clearMap();
    view->InitMountain(c.width, c.height);
    EXPECT_FLOAT_EQ(view->leftMountainBox->transform().localPosition().x, c.left);
    EXPECT_FLOAT_EQ(view->rightMountainBox->transform().localPosition().x, c.right);
    EXPECT_FLOAT_EQ(view->topMountainBox->transform().localPosition().z, c.top);
    const MapModel& m = MapModel::Instantce();
    EXPECT_FLOAT_EQ(m.side_max_x, c.maxX);
    EXPECT_FLOAT_EQ(m.side_min_x, -c.maxX);
    EXPECT_FLOAT_EQ(m.side_max_z, c.maxZ);
    EXPECT_FLOAT_EQ(m.side_min_z, -c.maxZ);
    for (const auto* box : {&view->leftMountainBox, &view->rightMountainBox}) {
      std::vector<GameObject*> segments = Children(*box);
      ASSERT_EQ(segments.size(), c.sideZ.size());
      for (size_t i = 0; i < segments.size(); ++i)
        EXPECT_FLOAT_EQ(segments[i]->transform().localPosition().z, c.sideZ[i]);
    }
    EXPECT_NEAR(Children(view->rightMountainBox)[0]->transform().localEulerAngles().y, 180, 1e-3f);
    std::vector<GameObject*> top = Children(view->topMountainBox);
    ASSERT_EQ(top.size(), c.topAlong.size());
    for (size_t i = 0; i < top.size(); ++i) {
      // The top box is turned, so a segment's local z shows up as world x.
      EXPECT_FLOAT_EQ(top[i]->transform().localPosition().z, c.topAlong[i]);
      EXPECT_NEAR(top[i]->transform().position().x, c.topAlong[i], 1e-4f);  // laid along x
    }
  }
}

// A level change swaps the map about 2 s into its fade; the test then asks for another level and
// expects that request to be dropped rather than queued.
TEST_F(MapTest, ASecondLevelChangeDuringTheFadeIsIgnored) {
  SettleFade();
  int calls = 0;
  view->InvokeTimeAction(1, [&] { ++calls; });
  Seconds(0.9f);
  EXPECT_EQ(calls, 0);
  Seconds(0.2f);
  EXPECT_EQ(calls, 1);

  // The ground's scale serves as the probe for which map stands, since the build sets it in its
  // first step.
  const Vec3 first = view->ground->transform().localScale();
  view->ShowMapByLevel(2);
  Seconds(1.9f);  // not yet black: the old level still stands
  EXPECT_EQ(view->ground->transform().localScale(), first);
  Seconds(0.2f);
  view->ShowMapByLevel(3);  // 2.1 s into the first change's fade
  Seconds(4);
  EXPECT_FALSE(view->blackMask->activeSelf());
  const BlockDataArr& second = MapModel::Instantce().levelMapDatas.at(1);
  EXPECT_EQ(MapModel::Instantce().map_width, second.width);
  EXPECT_EQ(view->total_count, CountBlocks(second));
  // A request that had been held back until the fade ended would build level 3 within this wait.
  Seconds(4);  // and nothing more happens
  EXPECT_EQ(MapModel::Instantce().map_width, second.width);
}

TEST_F(MapTest, ClearingParksEveryPooledObjectAndARebuildReusesThem) {
  SettleFade();
  const size_t objects = g.world->objectCount();
  const int blocks = view->total_count;
  const size_t doors = Children(view->door_box).size();
  const size_t walls = Children(view->wallBox).size();
  const size_t mountains = Children(view->leftMountainBox).size() + Children(view->rightMountainBox).size() +
                           Children(view->topMountainBox).size();
  size_t smallEnemies = 0;
  for (GameObject* e : Children(view->enemyBox)) smallEnemies += e->name() == "enemyenemy_small";
  // Without this, the pool check for small enemies could pass as 0 equals 0.
  ASSERT_GT(smallEnemies, 0u);

  view->clearMap();
  g.Frames(1);
  for (const auto* box : {&view->blockBox, &view->wallBox, &view->door_box, &view->enemyBox, &view->buff_box,
                          &view->specialBox, &view->leftMountainBox, &view->rightMountainBox, &view->topMountainBox})
    EXPECT_TRUE(Children(*box).empty()) << (*box)->name();
  NodePool& pool = *NodePool::instance;
  EXPECT_EQ(pool.StoredCount("minigBlock"), static_cast<size_t>(blocks));
  EXPECT_EQ(pool.StoredCount("door_door"), doors);
  EXPECT_EQ(pool.StoredCount("side_wall1"), walls);
  EXPECT_EQ(pool.StoredCount("mountain"), mountains);
  EXPECT_EQ(pool.StoredCount("enemyenemy_small"), smallEnemies);

  view->BuildLevelNow(1);
  g.Frames(1);
  // Equal totals mean that whatever the rebuild did not take from the pool, it replaced one for
  // one.
  EXPECT_EQ(g.world->objectCount(), objects);
  // The same level needs as many objects as were stored, so an emptied pool shows that the rebuild
  // took the stored ones.
  for (const char* key : {"minigBlock", "door_door", "side_wall1", "mountain", "enemyenemy_small"})
    EXPECT_EQ(pool.StoredCount(key), 0u) << key;
}

// helper_lv has to be set before the build, which at 1 brings two helpers. Offsets are measured
// from the character after the build has put it on the start line.
TEST_F(MapTest, HiredHelpersStartBesideTheCharacter) {
  GameData::Instantce().helper_lv = 1;
  view->clearMap();
  g.Frames(1);
  view->BuildLevelNow(1);
  const Vec3 at = view->player->transform().position();
  ASSERT_EQ(view->helper_list.size(), 2u);
  ExpectNear(view->helper_list[0]->transform().position(), at + Vec3(-2, 0, -2));
  ExpectNear(view->helper_list[1]->transform().position(), at + Vec3(2, 0, -2));
}

// Three inputs a build has to survive: a grid without blocks, a level number past the end, and a
// table without a record. In the last two it goes on after a warning.
TEST_F(MapTest, BadLevelNumbersAndEmptyLevelsBuildSafely) {
  LevelTable table;
  table.levelDatas.resize(1);
  {
    BuildOwn({Grid(4, 3, {{0, 47, 0}, {12, 0, 13}})}, table);  // no blocks at all
    EXPECT_EQ(view->total_count, 0);
    EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
    EXPECT_EQ(view->barel_index, 1);
  }
  {
    engine::LogCapture log;
    GameData::Instantce().level = 7;
    BuildOwn({Grid(3, 2, {{15, 47, 15}})}, table, 7);  // beyond the file: level 1
    EXPECT_EQ(GameData::Instantce().level, 1);
    EXPECT_EQ(view->total_count, 2);
    EXPECT_TRUE(
        log.Contains("level 7 is not in Table/LevelMap.json (1 levels); building level 1", engine::LogLevel::Warning));
  }
  {
    engine::LogCapture log;
    LevelTable empty;
    BuildOwn({Grid(3, 2, {{15, 47, 15}})}, empty);  // no level record: the grid alone
    EXPECT_EQ(view->total_count, 2);
    EXPECT_TRUE(Children(view->door_box).empty());
    EXPECT_TRUE(log.Contains("the level table has no entry for level 1", engine::LogLevel::Warning));
  }
}

TEST_F(MapTest, PathfindingFollowsTheMapEveryFiveSecondsAndGoesWithTheSurface) {
  SettleFade();
  engine::Pathfinder& pf = *view->pathfinder();
  GameObject* block = Children(view->blockBox).back();
  const engine::NodeCoord at = pf.grid().WorldToNode(block->transform().position());
  ASSERT_TRUE(pf.grid().IsBlocked(at.x, at.z));
  block->SetActive(false);  // switched off where it stands: no obstacle at the next rescan
  view->RescanPathfinding();
  EXPECT_FALSE(pf.grid().IsBlocked(at.x, at.z));
  block->SetActive(true);
  view->RescanPathfinding();
  ASSERT_TRUE(pf.grid().IsBlocked(at.x, at.z));
  NodePool::instance->putObj("minigBlock", *block);  // as a mined block leaves
  // Puts the next rescan 5 s from here, however much of the current wait had passed: the node is
  // still blocked at 4.9 s and open at 5.1 s.
  view->scan_time = 5;
  Seconds(4.9f);
  EXPECT_TRUE(pf.grid().IsBlocked(at.x, at.z));
  Seconds(0.2f);
  EXPECT_FALSE(pf.grid().IsBlocked(at.x, at.z));

  engine::Path path;
  const Vec3 start = view->player->transform().position();
  EXPECT_NE(pf.FindPath(start, start + Vec3(0, 0, 3), path), engine::PathStatus::None);
  view->clearMap();
  EXPECT_EQ(pf.FindPath(start, start + Vec3(0, 0, 3), path), engine::PathStatus::None);
}

// Builds the 20 levels one after another in the same scene, so leftovers from one would show in
// the counts of the next.
TEST_F(MapTest, EveryShippedLevelBuildsCleanly) {
  const auto levels = MapModel::Instantce().levelMapDatas;
  const LevelTable& table = *DataManager::Instance->levelTable;
  ASSERT_EQ(levels.size(), 20u);
  for (int n = 1; n <= static_cast<int>(levels.size()); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    engine::LogCapture log;
    view->clearMap();
    g.Frames(1);
    view->BuildLevelNow(n);
    g.Frames(1);
    for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
    const LevelInfo& layout = *table.levelInfos.Find(n);
    EXPECT_EQ(view->total_count, CountBlocks(levels[n - 1]));
    EXPECT_TRUE(view->Portal->activeSelf());
    EXPECT_EQ(Children(view->door_box).size(), layout.doorInfos.size());
    EXPECT_EQ(Children(view->wallBox).size(), layout.wallInfos.size());
    EXPECT_EQ(Children(view->smokeBox).size(), layout.smokeInfos.size());
    // Each door stands in a gap of a straight wall along its row, walled in on both sides.
    for (const DoorInfo& d : layout.doorInfos) {
      // Far-off start values make a door with no wall on one side fail the checks below.
      float left = -1e9f, right = 1e9f;
      for (GameObject* p : Children(view->wallBox)) {
        const Vec3 at = p->transform().position();
        // A piece turned by 180 lies on the same line, so yaw is folded into 0 to 180 and compared
        // with both ends: 359.9999 becomes 179.9999, which is 0.0001 from straight.
        const float yaw = std::fmod(std::fabs(p->transform().eulerAngles().y), 180.f);
        if (std::fabs(at.z - d.pos.z) > 1e-3f || std::fmin(yaw, 180.f - yaw) > 1e-3f) continue;
        const float half = p->transform().localScale().x * view->wall_len * 0.5f;
        if (at.x < d.pos.x) left = std::max(left, at.x + half);
        if (at.x > d.pos.x) right = std::min(right, at.x - half);
      }
      // The gap is 3 wide with the door in its middle: a door at x 4 needs wall ends at 2.5 and
      // 5.5.
      EXPECT_NEAR(left, d.pos.x - 1.5f, 1e-3f) << d.id;
      EXPECT_NEAR(right, d.pos.x + 1.5f, 1e-3f) << d.id;
    }
  }
}

}  // namespace
}  // namespace game
