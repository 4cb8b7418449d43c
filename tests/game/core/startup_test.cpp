// The start-up sequence and the stored player state.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/log.h"
#include "engine/ui_button.h"
#include "game/core/current_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_main.h"
#include "game/core/generic_bases.h"
#include "game/core/local_strongth.h"
#include "game/core/run_report.h"
#include "game/map/map_controller.h"
#include "game/mining/mining_model.h"
#include "game/mining/node_pool.h"
#include "game/services/toast.h"
#include "game/skills/skill_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

using testing::GameFixture;

// Starts whole game sessions over a key-value store and checks what they send, restore and write
// back. Tests of saved state seed the store before StartGame, because the records are read during
// the start, and then look at the singletons, the store and SaveWarnings. Restart opens a new
// session on the fixture's current store, which lets a test compare two starts or swap in a store
// file first. Dump turns a store into key and text pairs, so that two stores can be compared
// whole, extra or lost keys included.
std::vector<std::pair<std::string, std::string>> Dump(engine::KeyValueStore& store) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& e : store.All()) out.emplace_back(e.key, e.text);
  return out;
}

TEST(StartupTest, FreshStartRunsAllStepsAndSendsTheFirstLevelEvent) {
  GameFixture g;
  g.world->LoadScene(kEntrySceneIndex);
  // At 60 frames a second this is 1 s, short of the 1.5 s hand-over, so GameMain must still be
  // absent; the 40 frames after it bring the total to about 1.67 s.
  g.Frames(60);  // the entry scene hands over after 1.5 s
  EXPECT_EQ(g.world->Find("game/GameMain"), nullptr);
  g.Frames(40);
  engine::GameObject* main = g.world->Find("game/GameMain");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetComponent<GameMain>()->stepsDone(), 15);
  // The last start-up step sends it (the map's set-up has sent its own events before).
  ASSERT_FALSE(g.session->analyticsLog().empty());
  EXPECT_EQ(g.session->analyticsLog().back(), "loading_level_1");
  // The check on the last entry shows the order, this one that the event was not also sent
  // earlier.
  EXPECT_EQ(std::count(g.session->analyticsLog().begin(), g.session->analyticsLog().end(), "loading_level_1"), 1);
  EXPECT_NE(g.world->Find("CatchBox"), nullptr);
  EXPECT_EQ(MapController::Instantce().view, g.world->Find("game/MapView")->GetComponent<MapView>());
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start) << "the first level is built and in play";
}

TEST(StartupTest, StoredLaterLevelSendsNothing) {
  GameFixture g;
  // The level has to be in the store before StartGame, which reads it.
  g.store->SetInt("level", 2);
  g.StartGame();
  EXPECT_EQ(GameData::Instantce().level, 2);
  EXPECT_EQ(std::count(g.session->analyticsLog().begin(), g.session->analyticsLog().end(), "loading_level_1"), 0);
}

// A game over a store file in `dir`; `killAfter` > 0 makes the process kill itself with
// SIGKILL right after that many writes have returned.
void StartOnFile(const std::string& dir, int killAfter, int* writes = nullptr) {
  GameFixture g;
  // The order matters: the fixture's first session is ended before its store is replaced, and
  // Restart then builds a session on the file store.
  g.TearDown();
  std::string error;
  g.store = engine::KeyValueStore::Open(dir + "/store.db", &error);
  ASSERT_TRUE(g.store) << error;
  int count = 0;
  // Set before Restart, so writes made while the session is being built are counted as well as
  // those of the start itself.
  g.store->SetAfterWrite([&](std::string_view) {
    // The count is raised before the comparison, so it is at least 1 here and a killAfter of 0
    // never matches. SIGKILL cannot be caught, so no destructor or exit handler gets to tidy the
    // store.
    if (++count == killAfter) raise(SIGKILL);
  });
  g.Restart();
  g.StartGame();
  // The hook refers to the local count, which is destroyed before g. Removing it here keeps a
  // write during the fixture's teardown from touching a dead variable.
  g.store->SetAfterWrite(nullptr);
  if (writes) *writes = count;
}

std::string MakeTempDir() {
  // The trailing XXXXXX is required by mkdtemp, which overwrites it in place with a unique suffix.
  std::string templ = (std::filesystem::temp_directory_path() / "orerush-start-XXXXXX").string();
  // Returns an empty string when the directory cannot be made, which callers assert against.
  // Callers also remove the directory themselves.
  return mkdtemp(templ.data()) ? templ : std::string();
}

// Every point between two writes of a first start: a kill there, then one start, leaves the
// store as one uncut start does.
TEST(StartupTest, AFirstStartKilledBetweenAnyTwoWritesIsDoneAgainWhole) {
  const std::string reference = MakeTempDir();
  ASSERT_FALSE(reference.empty());
  int writes = 0;
  StartOnFile(reference, 0, &writes);
  // Guards the loop below: with too few writes it would test next to nothing. It also stops the
  // test if StartOnFile gave up early and left the count at 0.
  ASSERT_GT(writes, 5);
  std::vector<std::pair<std::string, std::string>> expected;
  {
    // The block closes this store before its directory is removed.
    auto store = engine::KeyValueStore::Open(reference + "/store.db", nullptr);
    ASSERT_TRUE(store);
    expected = Dump(*store);
  }
  std::filesystem::remove_all(reference);
  // The last write is left out, since a kill after it cuts nothing between two writes. With 6
  // writes the kills come after writes 1 to 5.
  for (int k = 1; k < writes; ++k) {
    SCOPED_TRACE("killed after write " + std::to_string(k) + " of " + std::to_string(writes));
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    // The start to be killed runs in a child process, so that SIGKILL ends the child and the test
    // itself goes on.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StartOnFile(dir, k);
      // Reached only if the kill did not happen; the parent then sees a normal exit and fails the
      // signal check. _exit skips the exit handlers and buffered output copied from the parent.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // Runs in the parent with no kill, on the file as the dead child left it.
    StartOnFile(dir, 0);
    auto store = engine::KeyValueStore::Open(dir + "/store.db", nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(Dump(*store), expected);
    // Closes the store before its directory is deleted.
    store.reset();
    std::filesystem::remove_all(dir);
  }
}

TEST(PlayerStateTest, FirstStartWritesNormalisedRecordsAndSecondStartChangesNothing) {
  GameFixture g;
  g.StartGame();
  EXPECT_EQ(g.store->GetString("playerData"),
            "{\n  \"player_lv\": 1,\n  \"helper_lv\": 0,\n  \"weapon_lv\": 1,\n  \"mining_pick_lv\": 1\n}");
  std::string wallet = g.store->GetString("current_data");
  // rfind with position 0 can match only at the start, so comparing with 0 is a prefix test.
  EXPECT_EQ(wallet.rfind("{\n  \"Ore01\": 0,\n  \"Ore02\": 0,", 0), 0u);
  EXPECT_NE(wallet.find("\"Ore16\": 0\n}"), std::string::npos);
  EXPECT_EQ(g.store->GetString("player_use_skin_id"), "1000");
  EXPECT_EQ(g.store->GetString("weapon_use_skin_id"), "2001");
  EXPECT_EQ(g.store->GetString("minipick_use_skin_id"), "3001");
  // A first start plays level 1 without storing it.
  EXPECT_FALSE(g.store->HasKey("level"));
  EXPECT_EQ(GameData::Instantce().level, 1);
  EXPECT_TRUE(SaveWarnings().empty());
  EXPECT_EQ(g.world->Find("SaveNotice"), nullptr);

  auto before = Dump(*g.store);
  g.Restart();
  g.StartGame();
  // The whole store is compared, so a changed value, a new key or a lost one fails here.
  EXPECT_EQ(Dump(*g.store), before);
  // The developer reset runs the set-up again in the same session: still unchanged.
  GameData::Instantce().onSetUp();
  EXPECT_EQ(Dump(*g.store), before);
}

// A body skin not held is worn as the default one at start: these saves hold theirs.
void OwnBodySkin1003(engine::KeyValueStore& store) {
  store.SetInt("Table_SkinData", 1);
  store.SetString("skin_time_data", "{\"1003\": -1, \"2001\": -1, \"3001\": -1}");
}

TEST(PlayerStateTest, StoredValuesAreRestored) {
  GameFixture g;
  g.store->SetString("playerData", "{\"weapon_lv\": 4, \"helper_lv\": 2}");
  // Three cases in one wallet: Ore20 is not among the 16 known ores and is dropped from memory and
  // from the rewritten record, Ore07 holds the largest int, and ores not named, such as Ore04,
  // read as 0.
  g.store->SetString("current_data", "{\"Ore03\": 5, \"Ore20\": 9, \"Ore07\": 2147483647}");
  g.store->SetString("lock_door", "");
  g.store->SetString("lock_ore_list", "Ore01,Ore02,Ore01");
  g.store->SetInt("sound_on", 0);
  OwnBodySkin1003(*g.store);
  g.store->SetString("player_use_skin_id", "1003");
  // The seeded holdings list neither 2002 nor 3004, yet both are expected back as stored; it is
  // the body skin that falls back when not held.
  g.store->SetString("weapon_use_skin_id", "2002");
  g.store->SetString("minipick_use_skin_id", "3004");
  g.StartGame();
  GameData& d = GameData::Instantce();
  EXPECT_EQ(d.weapon_lv, 4);
  EXPECT_EQ(d.helper_lv, 2);
  EXPECT_EQ(d.mining_pick_lv, 1);  // absent member: unchanged
  ASSERT_EQ(d.current_data.size(), 16u);
  EXPECT_EQ(d.current_data.Get("Ore03"), 5);
  EXPECT_EQ(d.current_data.Get("Ore04"), 0);
  EXPECT_EQ(d.current_data.Get("Ore07"), 2147483647);  // the largest amount is kept
  EXPECT_FALSE(d.current_data.ContainsKey("Ore20"));
  EXPECT_EQ(g.store->GetString("current_data").find("Ore20"), std::string::npos);
  EXPECT_EQ(d.lock_door, std::vector<std::string>{""});  // one empty id, matching no door
  // Repeated ids and their order survive loading; the list is not reduced to distinct values.
  EXPECT_EQ(d.lock_ore_list, (std::vector<std::string>{"Ore01", "Ore02", "Ore01"}));
  EXPECT_EQ(d.sound_on, 0);
  EXPECT_EQ(d.player_skin_id, "1003");
  EXPECT_EQ(d.weapon_skin_id, "2002");
  EXPECT_EQ(d.minipick_skin_id, "3004");
  EXPECT_EQ(g.store->GetString("player_use_skin_id"), "1003");  // not reset to the defaults
}

TEST(PlayerStateTest, AMissingSkinKeyIsFilledInAlone) {
  GameFixture g;
  // Without this holding, 1003 would be replaced by the default body skin and the test could not
  // show that a present key is left alone.
  OwnBodySkin1003(*g.store);
  g.store->SetString("player_use_skin_id", "1003");
  g.StartGame();
  EXPECT_EQ(GameData::Instantce().player_skin_id, "1003");
  EXPECT_EQ(g.store->GetString("player_use_skin_id"), "1003");
  EXPECT_EQ(g.store->GetString("weapon_use_skin_id"), "2001");
  EXPECT_EQ(g.store->GetString("minipick_use_skin_id"), "3001");
}

TEST(PlayerStateTest, RecordsThatDoNotParseAreTreatedAsAbsent) {
  struct Case {
    const char* playerData;
    const char* currentData;
    const char* warning;
    int ore01;  // what the wallet holds after the start
  };
  // Levels and amounts are treated differently. A weapon_lv of 2147483648 is refused like text and
  // the level stays 1, while the same ore amount is clamped to 2147483647 and negative ones become
  // 0. Quoted amounts are read as numbers too, so "-3" is reported as negative but "lots" as not
  // an integer.
  const Case cases[] = {
      {"not json", "{\"Ore01\": 3}", "\"playerData\" is not a JSON object", 3},
      {"[1, 2]", "{\"Ore01\": 3}", "\"playerData\" is not a JSON object", 3},
      {"{\"weapon_lv\": \"x\"}", "{\"Ore01\": 3}", "\"playerData\" member \"weapon_lv\" is not an integer", 3},
      {"{\"weapon_lv\": 2.5}", "{\"Ore01\": 3}", "\"playerData\" member \"weapon_lv\" is not an integer", 3},
      {"{}", "{\"Ore01\": \"lots\"}", "\"current_data\" member \"Ore01\" is not an integer", 0},
      {"{}", "{\"Ore01\": 3", "\"current_data\" is not a JSON object", 0},
      // One past either end of the int range.
      {"{\"weapon_lv\": 2147483648}", "{\"Ore01\": 3}", "\"playerData\" member \"weapon_lv\" is not an integer", 3},
      // Amounts past the largest saturate; negative ones cannot be the game's.
      {"{}", "{\"Ore01\": 2147483648}", "\"current_data\" member \"Ore01\" is above the largest", 2147483647},
      {"{}", "{\"Ore01\": \"2147483648\"}", "\"current_data\" member \"Ore01\" is above the largest", 2147483647},
      {"{}", "{\"Ore01\": -1}", "\"current_data\" member \"Ore01\" is negative", 0},
      {"{}", "{\"Ore01\": -2147483649}", "\"current_data\" member \"Ore01\" is negative", 0},
      {"{}", "{\"Ore01\": \"-3\"}", "\"current_data\" member \"Ore01\" is negative", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.playerData) + " / " + c.currentData);
    // A new fixture for each case keeps the backups and warnings of one from counting in the next.
    GameFixture g;
    g.store->SetString("playerData", c.playerData);
    g.store->SetString("current_data", c.currentData);
    // Must exist before StartGame, as the warnings are logged while the records load.
    engine::LogCapture log;
    g.StartGame();
    EXPECT_TRUE(log.Contains(c.warning, engine::LogLevel::Warning)) << c.warning;
    EXPECT_EQ(GameData::Instantce().weapon_lv, 1);
    EXPECT_EQ(GameData::Instantce().current_data.size(), 16u);
    EXPECT_EQ(GameData::Instantce().current_data.Get("Ore01"), c.ore01);
    // The record is rewritten in its normal form, its old text kept aside first.
    EXPECT_EQ(g.store->GetString("playerData").rfind("{\n  \"player_lv\": 1,", 0), 0u);
    // The expected warning names the damaged record, so its text also decides which key must have
    // a backup and which must not.
    const bool playerBad = std::string(c.warning).find("playerData") != std::string::npos;
    const std::string key = playerBad ? "playerData" : "current_data";
    EXPECT_EQ(g.store->GetString(key + ".unreadable"), playerBad ? c.playerData : c.currentData);
    EXPECT_FALSE(g.store->HasKey((playerBad ? "current_data" : "playerData") + std::string(".unreadable")));
    ASSERT_EQ(SaveWarnings().size(), 1u);
    EXPECT_NE(SaveWarnings()[0].find("\"" + key + "\""), std::string::npos) << SaveWarnings()[0];
    EXPECT_NE(SaveWarnings()[0].find("\"" + key + ".unreadable\""), std::string::npos) << SaveWarnings()[0];
    EXPECT_NE(g.world->Find("SaveNotice/Panel/Problems"), nullptr);
  }
}

// The tables' stored state: an entry that does not read is skipped, and the text it came in
// is kept aside before a later save of that table replaces it.
TEST(PlayerStateTest, UnreadableTableStateIsKeptAside) {
  GameFixture g;
  for (const char* flag : {"Table_SkillData", "Table_TaskData", "Table_SkinData"}) g.store->SetInt(flag, 1);
  g.store->SetString("Equipment_skill_list", "Enemy,Nonsense");
  g.store->SetString("Equipment_skill_lv", "0,1");
  g.store->SetString("task_data_pass_count", "3,x,5");
  g.store->SetString("skin_time_data", "[1]");
  g.StartGame();
  EXPECT_EQ(g.store->GetString("Equipment_skill_list.unreadable"), "Enemy,Nonsense");
  // These levels read well on their own, but they are kept aside together with the skill list,
  // whose second entry was skipped.
  EXPECT_EQ(g.store->GetString("Equipment_skill_lv.unreadable"), "0,1");
  EXPECT_EQ(g.store->GetString("task_data_pass_count.unreadable"), "3,x,5");
  EXPECT_EQ(g.store->GetString("skin_time_data.unreadable"), "[1]");
  // One warning for each of the four texts kept aside.
  EXPECT_EQ(SaveWarnings().size(), 4u);
}

TEST(PlayerStateTest, ASecondUnreadableTextDoesNotOverwriteTheFirstBackup) {
  GameFixture g;
  g.store->SetString("current_data", "first");
  g.StartGame();
  g.Restart();
  // Seeded after Restart and before StartGame: the first start has already replaced the wallet
  // with a readable record, so a new bad text is needed for a second backup.
  g.store->SetString("current_data", "second");
  g.StartGame();
  EXPECT_EQ(g.store->GetString("current_data.unreadable"), "first");
  // The key is taken by the first backup, so the second gets a numbered one.
  EXPECT_EQ(g.store->GetString("current_data.unreadable-2"), "second");
  // The notice closes on its button and the game goes on.
  engine::GameObject* ok = g.world->Find("SaveNotice/Panel/Ok");
  ASSERT_NE(ok, nullptr);
  ok->GetComponent<engine::Button>()->onClick.Raise();
  g.Frames(1);
  EXPECT_EQ(g.world->Find("SaveNotice"), nullptr);
}



// Another program holds the store's write lock: the wallet's writes fail, each is counted,
// the first is kept for the report and the player is told once, not on every write.
TEST(PlayerStateTest, FailedWritesAreCountedAndToldInOneToast) {
  const std::string dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  {
    // The inner block ends both store connections before the directory is removed.
    GameFixture g;
    g.TearDown();
    g.store = engine::KeyValueStore::Open(dir + "/store.db", nullptr);
    ASSERT_TRUE(g.store);
    g.Restart();
    g.store->SetOnWriteFailed([](const std::string& line) { ReportSaveFailure(line); });
    g.StartGame();
    // The start itself must be free of failures, or the count of 3 below would not belong to the
    // blocked writes alone.
    EXPECT_EQ(SaveFailureCount(), 0);
    auto other = engine::KeyValueStore::Open(dir + "/store.db", nullptr);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->BeginBatch());
    // This write inside the open batch takes the lock, and it is held until EndBatch.
    ASSERT_TRUE(other->SetInt("holder", 1));
    // A short wait makes each blocked write give up quickly instead of slowing the test.
    g.store->SetBusyTimeout(20);
    // Each change attempts one save of the wallet, which fails, but the amount in memory still
    // grows: 2, 4, 6.
    for (int i = 0; i < 3; ++i) CurrentManager::Instantce().ChangeOneOreCurrent("Ore01", 2, true);
    EXPECT_EQ(SaveFailureCount(), 3);
    EXPECT_NE(FirstSaveFailure().find("'current_data'"), std::string::npos) << FirstSaveFailure();
    const auto toasts = std::count_if(ShownToasts().begin(), ShownToasts().end(), [](const std::string& t) {
      return t.find("Progress could not be saved") != std::string::npos;
    });
    EXPECT_EQ(toasts, 1);
    ASSERT_TRUE(other->EndBatch());
    // The next write carries the whole wallet again.
    CurrentManager::Instantce().ChangeOneOreCurrent("Ore01", 2, true);
    // The three failed changes were kept in memory, so the fourth saves 4 x 2 = 8, not 2.
    EXPECT_NE(g.store->GetString("current_data").find("\"Ore01\": 8"), std::string::npos);
    // The handler is removed before the fixture is torn down, so later writes no longer report.
    g.store->SetOnWriteFailed(nullptr);
  }
  std::filesystem::remove_all(dir);
}

TEST(PlayerStateTest, LevelOreListKeepsFirstAppearanceOrder) {
  GameFixture g;
  g.StartGame();
  GameData& d = GameData::Instantce();
  // The second Ore02 and the second Ore01 add nothing and move nothing, so five calls leave three
  // names.
  for (const char* ore : {"Ore02", "Ore01", "Ore02", "Ore03", "Ore01"}) d.SetLevelOreList(ore);
  EXPECT_EQ(d.level_ore_list, (std::vector<std::string>{"Ore02", "Ore01", "Ore03"}));
}

TEST(SessionTest, ANewSessionStartsFromFreshSingletons) {
  GameFixture g;
  g.StartGame();
  // Each value set here differs from the one a new session must show, so a singleton that outlived
  // Restart would be noticed.
  GameData::Instantce().weapon_lv = 7;
  // The buffs' flags and the skills' values are session state too: none may survive.
  MiningModel::Instantce().DoubleOres = true;
  MiningModel::Instantce().AutoCollect = true;
  SkillModel::Instantce().js_multiplier = 3;
  SkillModel::Instantce().wd_del_time = 2;
  // StartGame is not called again, so the checks see the singletons as newly made.
  g.Restart();
  EXPECT_EQ(GameData::Instantce().weapon_lv, 1);
  EXPECT_FALSE(MiningModel::Instantce().DoubleOres);
  EXPECT_FALSE(MiningModel::Instantce().AutoCollect);
  EXPECT_EQ(SkillModel::Instantce().js_multiplier, 1);
  EXPECT_EQ(SkillModel::Instantce().wd_del_time, 0);
}

TEST(SessionTest, SingletonComponentRepairsAMissingInstance) {
  struct Gadget : SingletonComponent<Gadget> {};
  GameFixture g;
  engine::LogCapture log;
  // No Gadget exists yet, so this call logs the error and makes one; the later call returns that
  // same instance.
  Gadget* first = Gadget::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(log.Contains("Gadgetis nothing", engine::LogLevel::Error));
  EXPECT_EQ(Gadget::Instance(), first);
  // A second one in the scene removes itself.
  g.world->CreateObject("dup").AddComponent<Gadget>();
  // The duplicate has gone after one frame. Only the component is removed: the object named dup is
  // still found.
  g.Frames(1);
  EXPECT_EQ(g.world->Find("dup")->GetComponent<Gadget>(), nullptr);
}

TEST(LocalStrongthTest, ListConventions) {
  GameFixture g;
  LocalStrongth::SetListItem("skills", std::vector<SkillTag>{SkillTag::QLYJ, SkillTag::Enemy, SkillTag::Enemy});
  // Enum entries are stored by name, joined with commas, with order and repeats kept, so they read
  // back as the same list.
  EXPECT_EQ(LocalStrongth::GetStringItem("skills"), "QLYJ,Enemy,Enemy");
  EXPECT_EQ(LocalStrongth::SplitEnumList<SkillTag>("skills", LocalStrongth::GetStringItem("skills")),
            (std::vector<SkillTag>{SkillTag::QLYJ, SkillTag::Enemy, SkillTag::Enemy}));
  LocalStrongth::SetListItem("counts", std::vector<int>{3, 0, 12});
  EXPECT_EQ(LocalStrongth::GetStringItem("counts"), "3,0,12");
  LocalStrongth::SetListItem("empty", std::vector<std::string>{});
  EXPECT_EQ(LocalStrongth::SplitList(LocalStrongth::GetStringItem("empty")), std::vector<std::string>{""});
  // An absent number reads as 0, like a stored 0; HasKey tells the two apart.
  EXPECT_EQ(LocalStrongth::GetIntItem("absent"), 0);
  EXPECT_EQ(LocalStrongth::GetStringItem("absent"), "");
  LocalStrongth::DeleteAll();
  EXPECT_FALSE(LocalStrongth::HasKey("counts"));
}

}  // namespace
}  // namespace game
