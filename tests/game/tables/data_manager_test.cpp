// DataManager's stored table state: first start, restore, entries that do not fit, the three
// stored forms, and a start on broken tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/log.h"
#include "engine/packaged_files.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_session.h"
#include "game/core/run_report.h"

namespace game {
namespace {

// A world with a DataManager over small hand-made tables: two skill slots (the second
// authored with JS at level 1), three tasks, four skins.
struct TableWorld {
  // Held outside Stop() and Start(), so what one start stores is still there for the next. That is
  // what makes Restart() behave like closing and reopening the game.
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::PackagedFiles> files;
  std::unique_ptr<GameSession> session;
  DataManager* dm = nullptr;

  TableWorld() { Start(); }
  ~TableWorld() { Stop(); }

  // The files need the world's main thread and the session needs world, store and files, so they
  // are made in that order. The tables are filled before DataManager is added, and InitData() is
  // left to the tests, which first put their own entries in the store.
  void Start() {
    world = std::make_unique<engine::World>();
    files = std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
    session = std::make_unique<GameSession>(*world, *store, *files);
    ContentAssets& assets = ContentAssets::Of();
    assets.loaded = true;
    ContentTables& t = assets.tables;
    ListSkill skill;
    // Three infos make 3 the top level: a stored level of 3 is restored, while 4 is refused.
    skill.skillInfos.resize(3);
    t.skillTable.skillDatas.Add(SkillTag::QLYJ, skill);
    t.skillTable.skillDatas.Add(SkillTag::JS, skill);
    // Enemy is what an empty slot holds. The authored JS at level 1 differs from the emptied
    // state, so a test can tell an untouched slot from a cleared one.
    t.skillTable.Equipment_skill_list = {SkillTag::Enemy, SkillTag::JS};
    t.skillTable.Equipment_skill_lv = {0, 1};
    t.taskTable.taskTables.resize(3);
    // 9 is neither the cleared count 0 nor any count the restore cases store, so a 9 afterwards
    // means the task was left alone.
    for (auto& task : t.taskTable.taskTables) task.pass_count = 9;
    // Deliberately not in sorted order: the stored skin text is expected to list the ids in the
    // order they were added, with 2001 before 1001.
    for (const char* id : {"1000", "2001", "1001", "3001"}) {
      SkinData skin;
      skin.skin_id = id;
      t.skinTable.skinDatas.Add(id, skin);
    }
    t.skinTable.skinDatas.Find("1001")->time = 30;
    dm = &world->CreateObject("DataManager").AddComponent<DataManager>();
  }
  // Teardown runs in the reverse of the order of creation, because the world's objects use the
  // session and the session was built on the files. The store is not touched.
  void Stop() {
    world.reset();
    session.reset();
    files.reset();
  }
  // Replaces the world, so a DataManager pointer or table reference taken earlier is dead
  // afterwards. Use dm, t() and SkinTime() again, as they look up the current ones.
  void Restart() {
    Stop();
    Start();
  }
  ContentTables& t() { return ContentAssets::Of().tables; }
  float SkinTime(const char* id) { return t().skinTable.skinDatas.Find(id)->time; }
};

// With no flags in the store, InitData() takes the first-start path and overrides the authored
// values: JS at level 1 is emptied, the 9s become 0 and the 30 seconds of 1001 become 0. A time of
// -1 means owned for good.
TEST(DataManagerTest, FirstStartEmptiesSlotsClearsProgressOwnsTheDefaultToolsAndStoresIt) {
  TableWorld w;
  EXPECT_EQ(DataManager::Instance.Get(), w.dm);
  EXPECT_EQ(w.dm->skinTable, &w.t().skinTable);
  w.dm->InitData();
  const ContentTables& t = w.t();
  EXPECT_EQ(t.skillTable.Equipment_skill_list, (std::vector<SkillTag>{SkillTag::Enemy, SkillTag::Enemy}));
  EXPECT_EQ(t.skillTable.Equipment_skill_lv, (std::vector<int>{0, 0}));
  for (const TaskData& task : t.taskTable.taskTables) EXPECT_EQ(task.pass_count, 0);
  EXPECT_EQ(w.SkinTime("2001"), -1);
  EXPECT_EQ(w.SkinTime("3001"), -1);
  EXPECT_EQ(w.SkinTime("1000"), 0);
  EXPECT_EQ(w.SkinTime("1001"), 0);

  for (const char* flag : {"Table_SkillData", "Table_TaskData", "Table_SkinData"}) {
    // The default of -1 makes a flag that was never written fail as clearly as one with a wrong
    // value.
    EXPECT_EQ(w.store->GetInt(flag, -1), 1) << flag;
  }
  EXPECT_EQ(w.store->GetString("Equipment_skill_list"), "Enemy,Enemy");
  EXPECT_EQ(w.store->GetString("Equipment_skill_lv"), "0,0");
  EXPECT_EQ(w.store->GetString("task_data_pass_count"), "0,0,0");
  EXPECT_EQ(w.store->GetString("skin_time_data"),
            "{\n  \"1000\": 0.0,\n  \"2001\": -1.0,\n  \"1001\": 0.0,\n  \"3001\": -1.0\n}");
}

TEST(DataManagerTest, SavedFormsFollowTheTables) {
  TableWorld w;
  // Runs the first start beforehand, so the entries not changed below have known values, such as
  // -1 for 2001.
  w.dm->InitData();
  ContentTables& t = w.t();
  t.skillTable.Equipment_skill_list = {SkillTag::QLYJ, SkillTag::Enemy};
  t.skillTable.Equipment_skill_lv = {3, 0};
  t.taskTable.taskTables[1].pass_count = 32;
  t.skinTable.skinDatas.Find("1001")->time = 120.5f;
  // 0.1f is not exactly a tenth; widened to double it would print as 0.10000000149. The stored
  // text has to be the short form, 0.1.
  t.skinTable.skinDatas.Find("1000")->time = 0.1f;
  w.dm->SaveSkillData();
  w.dm->SaveTaskDataPassCount();
  w.dm->SaveSkinTimeList();
  EXPECT_EQ(w.store->GetString("Equipment_skill_list"), "QLYJ,Enemy");
  EXPECT_EQ(w.store->GetString("Equipment_skill_lv"), "3,0");
  EXPECT_EQ(w.store->GetString("task_data_pass_count"), "0,32,0");
  EXPECT_EQ(w.store->GetString("skin_time_data"),
            "{\n  \"1000\": 0.1,\n  \"2001\": -1.0,\n  \"1001\": 120.5,\n  \"3001\": -1.0\n}");
}

TEST(DataManagerTest, RestoresStoredStateAndSkipsWhatDoesNotFit) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;  // text entries; the flags are set too
    std::vector<SkillTag> slots;
    std::vector<int> levels;
    std::vector<int> passes;
    float time1001, time2001;
    int warnings;
  };
  using S = SkillTag;
  // Warnings are counted per problem met. In the "fit nothing" case QLYX, WD, x, 9999 and "owned"
  // make 5, while the good neighbours 3, 5 and 2001 are still restored. In the "longer lists" case
  // three lists run over, the task list by two entries, yet the total is 2, so surplus entries are
  // not reported singly.
  const Case cases[] = {
      {"everything restored",
       {{"Equipment_skill_list", "QLYJ,JS"}, {"Equipment_skill_lv", "2,3"}, {"task_data_pass_count", "1,2,3"},
        {"skin_time_data", R"({"1001": -1, "2001": -1})"}},
       {S::QLYJ, S::JS}, {2, 3}, {1, 2, 3}, -1, -1, 0},
      {"a trial stored without the time it was stored resumes as it stands",
       {{"skin_time_data", R"({"1001": 120, "2001": 0})"}}, {S::Enemy, S::JS}, {0, 1}, {9, 9, 9}, 120, 0, 0},
      {"short lists restore the leading entries only",
       {{"Equipment_skill_list", "QLYJ"}, {"Equipment_skill_lv", "2"}, {"task_data_pass_count", "4"}},
       {S::QLYJ, S::JS}, {2, 1}, {4, 9, 9}, 30, 0, 0},
      {"no stored lists: as authored", {}, {S::Enemy, S::JS}, {0, 1}, {9, 9, 9}, 30, 0, 0},
      {"longer lists are cut at the tables' length",
       {{"Equipment_skill_list", "QLYJ,JS,QLYJ"}, {"Equipment_skill_lv", "1,1,1"},
        {"task_data_pass_count", "5,6,7,8,9"}},
       {S::QLYJ, S::JS}, {1, 1}, {5, 6, 7}, 30, 0, 2},
      {"names, numbers and ids that fit nothing are skipped one by one",
       {{"Equipment_skill_list", "QLYX,WD"}, {"Equipment_skill_lv", "1,2"}, {"task_data_pass_count", "3,x,5"},
        {"skin_time_data", R"({"9999": -1, "1001": "owned", "2001": -1})"}},
       {S::Enemy, S::JS}, {0, 1}, {3, 9, 5}, 30, -1, 5},
      {"levels beyond a skill's top or missing are skipped",
       {{"Equipment_skill_list", "QLYJ,JS"}, {"Equipment_skill_lv", "4"}},
       {S::Enemy, S::JS}, {0, 1}, {9, 9, 9}, 30, 0, 2},
      {"a stored record that is not an object is ignored",
       {{"skin_time_data", "[1, 2]"}}, {S::Enemy, S::JS}, {0, 1}, {9, 9, 9}, 30, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableWorld w;
    // The flags select the restore path. Without them InitData() would treat this as a first start
    // and overwrite the entries stored below.
    for (const char* flag : {"Table_SkillData", "Table_TaskData", "Table_SkinData"}) w.store->SetInt(flag, 1);
    for (auto& [key, value] : c.stored) w.store->SetString(key, value);
    // Opened after set-up, so only lines logged from here on, by InitData(), are counted.
    engine::LogCapture log;
    w.dm->InitData();
    const ContentTables& t = w.t();
    EXPECT_EQ(t.skillTable.Equipment_skill_list, c.slots);
    EXPECT_EQ(t.skillTable.Equipment_skill_lv, c.levels);
    std::vector<int> passes;
    for (const TaskData& task : t.taskTable.taskTables) passes.push_back(task.pass_count);
    EXPECT_EQ(passes, c.passes);
    EXPECT_EQ(w.SkinTime("1001"), c.time1001);
    EXPECT_EQ(w.SkinTime("2001"), c.time2001);
    int warnings = 0;
    for (const auto& line : log.lines()) warnings += line.level == engine::LogLevel::Warning;
    EXPECT_EQ(warnings, c.warnings);
    // rfind with position 0 can match only at the start, so this requires the prefix at the head
    // of the line.
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.rfind("[DataManager] ", 0), 0u) << line.text;
  }
}

TEST(DataManagerTest, ATrialRunsOnInRealTimeWhileTheGameIsClosed) {
  constexpr double kStoredAt = 1'800'000'000;  // Unix seconds when the times were stored
  struct Case {
    const char* name;
    const char* stored;     // the skin's stored time
    double closedFor;       // seconds from storing to the next start
    float time;             // its time after the start
  };
  // The time away is taken off a running trial and stops at 0: 120 - 50 leaves 70, and 30 - 100
  // gives 0, not -70. Going below zero would be wrong because -1 means owned. Times of -1 and 0
  // are not counted down, and a negative time away counts as none.
  const Case cases[] = {
      {"a trial part-way resumes with what is left", "120", 50, 70},
      {"a trial that ran out while closed has ended", "30", 100, 0},
      {"a trial that ran out just as the game starts has ended", "30", 30, 0},
      {"owned for good stays owned", "-1", 1e6, -1},
      {"not owned stays not owned", "0", 50, 0},
      {"a clock set back takes nothing off", "120", -500, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableWorld w;
    w.store->SetInt("Table_SkinData", 1);
    w.store->SetString("skin_time_data", std::string(R"({"1001": )") + c.stored + "}");
    w.store->SetString("skin_time_saved_at", "1800000000");
    // The clock has to be set before InitData(), which compares it with the stored stamp: here
    // 1800000000 + closedFor against 1800000000.
    w.session->SetUnixSeconds(kStoredAt + c.closedFor);
    w.dm->InitData();
    EXPECT_FLOAT_EQ(w.SkinTime("1001"), c.time);
  }
  // Storing the times stamps them with the calendar's whole second while a skin is on
  // trial, and drops the stamp once none is.
  TableWorld w;
  // The extra 0.75 shows that the stamp is cut to the whole second; rounding would give
  // 1800000001.
  w.session->SetUnixSeconds(kStoredAt + 0.75);
  w.dm->InitData();
  // After a first start the skins are at 0 or -1, so none is on trial and no stamp is written.
  EXPECT_FALSE(w.store->HasKey("skin_time_saved_at"));
  w.t().skinTable.skinDatas.Find("1001")->time = 30;
  w.dm->SaveSkinTimeList();
  EXPECT_EQ(w.store->GetString("skin_time_saved_at"), "1800000000");
  w.t().skinTable.skinDatas.Find("1001")->time = 0;
  w.dm->SaveSkinTimeList();
  EXPECT_FALSE(w.store->HasKey("skin_time_saved_at"));
  // A stamp that is not whole seconds is named and the trials resume as stored.
  w.store->SetString("skin_time_data", R"({"1001": 30})");
  w.store->SetString("skin_time_saved_at", "soon");
  engine::LogCapture log;
  w.Restart();
  w.dm->InitData();
  EXPECT_EQ(w.SkinTime("1001"), 30);
  EXPECT_TRUE(log.Contains("\"skin_time_saved_at\" (\"soon\") is not whole seconds", engine::LogLevel::Warning));
  // Only the stamp is bad, so the skin times themselves must not be set aside as unreadable.
  EXPECT_FALSE(w.store->HasKey("skin_time_data.unreadable"));
}

TEST(DataManagerTest, SecondStartRestoresWhatTheFirstStored) {
  TableWorld w;
  w.dm->InitData();
  w.t().skillTable.Equipment_skill_list[1] = SkillTag::QLYJ;
  w.t().skillTable.Equipment_skill_lv[1] = 3;
  w.dm->SaveSkillData();
  w.Restart();  // the in-memory tables start from the authored values again
  EXPECT_EQ(w.t().skillTable.Equipment_skill_list[1], SkillTag::JS);
  // The flags left by the first InitData() make this one restore. The 0 for 1001 below is the
  // stored time, since the authored tables would give 30.
  w.dm->InitData();
  EXPECT_EQ(w.t().skillTable.Equipment_skill_list, (std::vector<SkillTag>{SkillTag::Enemy, SkillTag::QLYJ}));
  EXPECT_EQ(w.t().skillTable.Equipment_skill_lv, (std::vector<int>{0, 3}));
  EXPECT_EQ(w.SkinTime("2001"), -1);
  EXPECT_EQ(w.SkinTime("1001"), 0);
}

TEST(DataManagerTest, BrokenTablesAreStartErrorsAndLeaveTheStoreAlone) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("orerush-broken-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "assets" / "tables");
  fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets" / "tables", dir / "assets" / "tables");
  fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets" / "Table", dir / "assets" / "Table");
  {
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before PackagedFiles is opened on the directory.
    std::ofstream(dir / "assets" / "tables" / "SkinTable.json") << R"({"skinDatas": [{"key": "1000", "value": 3}]})";
  }
  auto store = engine::KeyValueStore::InMemory();
  // No flag is set, so a working InitData() would take the first-start path and replace this text
  // with empty slots. Finding it unchanged proves that nothing was written.
  store->SetString("Equipment_skill_list", "QLYJ,Enemy,Enemy");
  {
    // The inner scope ends the session and world before the store is checked, so a write made
    // during teardown would be caught too.
    engine::World world;
    engine::PackagedFiles files(dir.string(), world.mainThread());
    GameSession session(world, *store, files);
    engine::LogCapture log;
    // No hand-made tables are marked as loaded here, so adding the component reads the copied
    // files and meets the broken one.
    DataManager& dm = world.CreateObject("DataManager").AddComponent<DataManager>();
    ASSERT_EQ(StartErrors().size(), 1u);
    EXPECT_EQ(StartErrors()[0], "tables/SkinTable.json: skinDatas[\"1000\"]: expected an object, found the number 3");
    EXPECT_TRUE(log.Contains("[DataManager] tables/SkinTable.json", engine::LogLevel::Error));
    EXPECT_FALSE(dm.tablesLoaded());
    dm.InitData();
  }
  EXPECT_FALSE(store->HasKey("Table_SkillData"));
  EXPECT_EQ(store->GetString("Equipment_skill_list"), "QLYJ,Enemy,Enemy");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
