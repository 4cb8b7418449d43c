// The layout capture tool in the real game scene: the ids a capture gives, what it binds,
// a rebuild and a second capture giving the same layout, the map build placing a capture,
// and the level table file written in the content scripts' form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/core/tables/content_validation.h"
#include "game/map/map_model.h"
#include "game/map/map_save_and_load.h"
#include "game/map/map_view.h"
#include "game/map/smoke.h"
#include "game/map/wall.h"
#include "game/player/player_controller.h"
#include "game/services/toast.h"
#include "game_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
namespace fs = std::filesystem;

constexpr int kLevel = 3;
constexpr const char* kWall = "side_wall1";  // the shipped wall template, shorter than 14 characters

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MapSaveAndLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalStrongth::SetItem("level", kLevel);
    g.StartGame(1);
    for (int i = 0; i < 600 && GameData::Instantce().gmaeState != GmaeState::Start; ++i) g.Frames(1);
    ASSERT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
    GameObject* obj = g.world->Find("MapSaveAndLoad");
    ASSERT_NE(obj, nullptr);
    tool = obj->GetComponent<MapSaveAndLoad>();
    ASSERT_NE(tool, nullptr);
    tool->tableFile.clear();  // the tests write their own copies
  }

  GameObject& Door(Transform& parent, const Vec3& pos, const std::string& id = "") {
    GameObject& d = g.world->Instantiate(MapSaveAndLoad::kDoorPoolKey, &parent);
    d.transform().SetPosition(pos);
    d.GetComponent<DoorExpend>()->door_id = id;
    return d;
  }
  GameObject& Piece(Transform& parent, const Vec3& pos, const std::string& name = kWall) {
    GameObject& w = g.world->Instantiate(kWall, &parent);
    w.SetName(name);
    w.transform().SetPosition(pos);
    return w;
  }
  GameObject& Cloud(Transform& parent, const Vec3& pos) {
    GameObject& s = g.world->Instantiate(Smoke::kPoolKey, &parent);
    s.transform().SetPosition(pos);
    return s;
  }
  // A root door without an id holding two walls and a nested door without an id; a door
  // with its own id; a turned door with a scaled wall and smoke.
  void BuildHandLayout() {
    Transform& root = tool->transform();
    GameObject& a = Door(root, Vec3(1, 0, 2));
    a.GetComponent<DoorExpend>()->consumeMaterials = {{"Ore02", 40}};
    Piece(a.transform(), Vec3(-1.75f, 0, 2));
    Piece(a.transform(), Vec3(3.75f, 0, 2), std::string(kWall) + " (2)");
    Door(a.transform(), Vec3(1, 0, 8));
    Door(root, Vec3(-4, 0, 12), "gate");
    GameObject& c = Door(root, Vec3(5, 0, 16));
    c.transform().SetEulerAngles(Vec3(0, 90, 0));
    Piece(c.transform(), Vec3(5, 0, 18)).transform().SetLocalScale(Vec3(1, 1.5f, 1));
    Cloud(c.transform(), Vec3(5, 0, 20));
  }
  static std::vector<std::string> DoorIds(const LevelInfo& info) {
    std::vector<std::string> ids;
    for (const DoorInfo& d : info.doorInfos) ids.push_back(d.id);
    return ids;
  }

  testing::GameFixture g;
  MapSaveAndLoad* tool = nullptr;
};

TEST_F(MapSaveAndLoadTest, ACaptureOnLevelThreeGivesTheLevelsIdsAndBindsWhatEachDoorHolds) {
  BuildHandLayout();
  const LevelInfo info = tool->Capture(kLevel);

  struct Expected {
    const char* id;
    int piece;
    bool root;
    const char* doors;
    const char* walls;
    const char* smoke;
  };
  // The nested door is recorded before the door holding it; "gate" keeps its id and still
  // takes a running number, so the door after it is "3004".
  const Expected expected[] = {
      {"3002", 2, false, "", "", ""},
      {"3001", 1, true, "3002", "3001,3002", ""},
      {"gate", 3, true, "", "", ""},
      {"3004", 4, true, "", "3003", "3001"},
  };
  ASSERT_EQ(info.level, kLevel);
  ASSERT_EQ(info.doorInfos.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const DoorInfo& d = info.doorInfos[i];
    EXPECT_EQ(d.id, expected[i].id);
    EXPECT_EQ(d.piece_index, expected[i].piece);
    EXPECT_EQ(d.is_root, expected[i].root);
    EXPECT_EQ(d.bind_door_id, expected[i].doors);
    EXPECT_EQ(d.bind_wall_id, expected[i].walls);
    EXPECT_EQ(d.bind_smoke_id, expected[i].smoke);
  }
  EXPECT_EQ(info.doorInfos[1].consumeMaterials.size(), 1u);
  EXPECT_EQ(info.doorInfos[1].pos, Vec3(1, 0, 2));
  EXPECT_NEAR(info.doorInfos[3].eulerAngles.y, 90, 1e-3);  // the door's own turn

  ASSERT_EQ(info.wallInfos.size(), 3u);
  for (const WallInfo& w : info.wallInfos) EXPECT_EQ(w.wall_name, kWall);  // "(2)" is a copy of it
  EXPECT_EQ(info.wallInfos[1].pos, Vec3(3.75f, 0, 2));
  EXPECT_EQ(info.wallInfos[2].scale, Vec3(1, 1.5f, 1));
  ASSERT_EQ(info.smokeInfos.size(), 1u);
  EXPECT_EQ(info.smokeInfos[0].pos, Vec3(5, 0, 20));
}

TEST_F(MapSaveAndLoadTest, DoorIdsAWallWithoutTemplateAndANestedDoorReusingItsAncestorsId) {
  Transform& root = tool->transform();
  engine::LogCapture log;
  GameObject& outer = Door(root, Vec3(0, 0, 0), "A");
  Piece(outer.transform(), Vec3(0, 0, 1), "rock");  // named after no template: left out
  GameObject& inner = Door(outer.transform(), Vec3(0, 0, 4), "A");
  Door(inner.transform(), Vec3(0, 0, 6), "B");

  const LevelInfo info = tool->Capture(kLevel);
  EXPECT_EQ(DoorIds(info), (std::vector<std::string>{"B", "3002", "A"}));
  EXPECT_TRUE(log.Contains("door id \"A\" is already another door's", engine::LogLevel::Warning));
  EXPECT_TRUE(log.Contains("\"rock\" is named after no wall template", engine::LogLevel::Warning));
  EXPECT_TRUE(info.wallInfos.empty());
  EXPECT_EQ(info.doorInfos[2].bind_wall_id, "");
  EXPECT_EQ(info.doorInfos[2].bind_door_id, "3002");
  EXPECT_EQ(info.doorInfos[1].bind_door_id, "B");

  // An empty tool, or one holding no door, captures nothing and stores nothing.
  tool->Clear();
  g.Frames(1);
  LevelTable& table = *DataManager::Instance->levelTable;
  const std::string before = LevelInfoJson(*table.levelInfos.Find(kLevel));
  EXPECT_FALSE(tool->Save());
  Piece(root, Vec3(0, 0, 1));
  EXPECT_FALSE(tool->Save());
  EXPECT_EQ(LevelInfoJson(*table.levelInfos.Find(kLevel)), before);
}

TEST_F(MapSaveAndLoadTest, ARebuildNeverNestsADoorInsideItself) {
  // Written by hand: the root door binds its own id, which a nested record shares, and the
  // nested one binds the root back.
  LevelInfo layout;
  layout.level = kLevel;
  DoorInfo root;
  root.id = "X";
  root.piece_index = 1;
  root.is_root = true;
  root.bind_door_id = "X";
  DoorInfo nested = root;
  nested.is_root = false;
  nested.piece_index = 2;
  nested.pos = Vec3(0, 0, 5);
  layout.doorInfos = {nested, root};
  DataManager::Instance->levelTable->levelInfos[kLevel] = layout;

  engine::LogCapture log;
  ASSERT_TRUE(tool->Load());
  ASSERT_EQ(tool->transform().childCount(), 1u);
  GameObject& outer = tool->transform().GetChild(0)->gameObject();
  size_t nestedDoors = 0;
  for (Transform* t : outer.transform().children())
    if (t->gameObject().GetComponent<DoorExpend>()) {
      ++nestedDoors;
      EXPECT_EQ(t->gameObject().transform().position(), Vec3(0, 0, 5));
    }
  EXPECT_EQ(nestedDoors, 1u);
  EXPECT_TRUE(log.Contains("bound inside itself", engine::LogLevel::Warning));

  // Without a layout for the level a rebuild does nothing.
  DataManager::Instance->levelTable->levelInfos.Remove(kLevel);
  EXPECT_FALSE(tool->Load());
  EXPECT_EQ(tool->transform().childCount(), 1u);
}

TEST_F(MapSaveAndLoadTest, CaptureRebuildCaptureGivesTheSameLayoutAndTheMapBuildPlacesIt) {
  BuildHandLayout();
  ASSERT_TRUE(tool->Save());
  LevelTable& table = *DataManager::Instance->levelTable;
  const LevelInfo first = *table.levelInfos.Find(kLevel);

  ASSERT_TRUE(tool->Load());
  g.Frames(1);
  ASSERT_EQ(tool->transform().childCount(), 3u);  // the old arrangement was given back
  ASSERT_TRUE(tool->Save());
  EXPECT_EQ(LevelInfoJson(*table.levelInfos.Find(kLevel)), LevelInfoJson(first));
  // The nested door stands inside its root door again, the smoke inside the turned one.
  GameObject& a = tool->transform().GetChild(0)->gameObject();
  EXPECT_EQ(a.GetComponent<DoorExpend>()->door_id, "3001");
  size_t doors = 0, walls = 0;
  for (Transform* t : a.transform().children()) {
    doors += t->gameObject().GetComponent<DoorExpend>() != nullptr;
    walls += t->gameObject().GetComponent<Wall>() != nullptr;
  }
  EXPECT_EQ(doors, 1u);
  EXPECT_EQ(walls, 2u);

  // The map build places the captured layout: every door under its id and place, every
  // wall piece under its id.
  MapView* view = MapModel::Instantce().mapView.Get();
  ASSERT_NE(view, nullptr);
  view->clearMap();
  g.Frames(1);
  view->BuildLevelNow(kLevel);
  MapModel& model = MapModel::Instantce();
  ASSERT_EQ(model.door_id_list.size(), first.doorInfos.size());
  for (const DoorInfo& d : first.doorInfos) {
    SCOPED_TRACE(d.id);
    const MapModel::ObjectRef* door = model.door_id_list.Find(d.id);
    ASSERT_TRUE(door && door->Get());
    EXPECT_EQ((*door)->transform().position(), d.pos);
  }
  size_t pieces = 0;
  for (const WallInfo& w : first.wallInfos) {
    const auto* placed = model.wall_id_obj_list.Find(w.wall_id);
    ASSERT_TRUE(placed && placed->size() == 1 && placed->front().Get()) << w.wall_id;
    EXPECT_EQ(placed->front()->transform().position(), w.pos);
    ++pieces;
  }
  EXPECT_EQ(pieces, 3u);
}

class LevelTableFileTest : public MapSaveAndLoadTest {
 protected:
  void SetUp() override {
    MapSaveAndLoadTest::SetUp();
    dir = fs::path(::testing::TempDir()) /
          ("capture_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
    file = dir / "assets" / "tables" / "LevelTable.json";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir, file;
};

TEST_F(LevelTableFileTest, AnEntryWrittenBackAsItWasLeavesTheScriptsFileByteForByte) {
  ContentTables shipped;
  ASSERT_TRUE(CheckContent(dir.string(), &shipped).problems.empty());
  const std::string original = ReadFile(file);
  for (int level : {1, kLevel, 20}) {
    std::string error;
    ASSERT_TRUE(WriteLevelInfo(file.string(), *shipped.levelTable.levelInfos.Find(level), &error)) << error;
  }
  EXPECT_EQ(ReadFile(file), original);
}

TEST_F(LevelTableFileTest, ACaptureOfTheShippedLayoutIsWrittenInPlaceAndTheContentCheckTakesIt) {
  ASSERT_TRUE(tool->Load());  // level 3 as shipped, under the tool
  ASSERT_TRUE(tool->Save());
  const LevelInfo captured = *DataManager::Instance->levelTable->levelInfos.Find(kLevel);
  EXPECT_EQ(DoorIds(captured), (std::vector<std::string>{"door1", "door2", "door3"}));
  EXPECT_EQ(captured.wallInfos.front().wall_id, "3001");

  std::string error;
  ASSERT_TRUE(WriteLevelInfo(file.string(), captured, &error)) << error;
  ContentTables read;
  const ContentCheckReport report = CheckContent(dir.string(), &read);
  for (const ContentProblem& p : report.problems) ADD_FAILURE() << p.Text();
  EXPECT_EQ(LevelInfoJson(*read.levelTable.levelInfos.Find(kLevel)), LevelInfoJson(captured));

  // A level without an entry yet gets one in key order; a file that is not a table is left alone.
  LevelInfo extra = captured;
  extra.level = 2;
  read.levelTable.levelInfos.Remove(2);
  ASSERT_TRUE(WriteLevelInfo(file.string(), extra, &error)) << error;
  const std::string text = ReadFile(file);
  EXPECT_LT(text.find("\"key\": 1,"), text.find("\"key\": 2,"));
  EXPECT_LT(text.find("\"key\": 2,"), text.find("\"key\": 3,"));
  std::ofstream(file, std::ios::trunc) << "[1, 2]";
  EXPECT_FALSE(WriteLevelInfo(file.string(), captured, &error));
  EXPECT_NE(error.find("is not a JSON object"), std::string::npos);
  EXPECT_EQ(ReadFile(file), "[1, 2]");
}

TEST_F(LevelTableFileTest, TheKeysAnswerOnlyWithTheToolOnAndTellWhatHappened) {
  engine::Input& in = g.world->AddSystem<engine::Input>(*g.world);
  tool->tableFile = file.string();
  const std::string original = ReadFile(file);
  auto press = [&](engine::Key k) {
    in.KeyDown(k);
    g.Frames(1);
    in.KeyUp(k);
    g.Frames(1);
  };
  engine::LogCapture log;
  press(engine::Key::L);
  EXPECT_EQ(tool->transform().childCount(), 0u);  // off: nothing happens
  g.session->SetLayoutTool(true);
  press(engine::Key::S);
  EXPECT_TRUE(log.Contains("没有可保存的门"));
  press(engine::Key::L);
  EXPECT_EQ(tool->transform().childCount(), 3u);
  EXPECT_TRUE(log.Contains("第3关已重建：3门 43墙 4烟"));
  press(engine::Key::S);
  EXPECT_TRUE(log.Contains("第3关已保存：3门 43墙 4烟"));
  EXPECT_NE(ReadFile(file), original);
  EXPECT_NE(ReadFile(file).find("\"wall_id\": \"3001\""), std::string::npos);
}

}  // namespace
}  // namespace game
