// The orerush program from the outside: headless runs, the report, the store dump and
// command-line errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store.h"

namespace {

namespace fs = std::filesystem;

// What one finished command left behind. The tests rely on a fixed meaning for each exit code: 0
// for a good run, 1 for content the check rejects, 2 for a start that is refused, 3 for content
// that ends a run, and 4 for progress or a report that could not be written.
struct RunResult {
  // Holds -1 when the shell did not exit normally, so it can never equal a code a test expects.
  int code;
  // Both streams share this string, so a test that counts newlines counts the lines of stdout and
  // stderr together.
  std::string out;
};

// Runs a shell command line, capturing stdout and stderr.
RunResult RunCommand(const std::string& line) {
  // popen pipes only stdout, so without the redirect the error messages would go to the test's own
  // terminal and the message checks would find nothing. It is appended to the whole line and binds
  // to the last command in it, so pass one command at a time.
  std::string cmd = line + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  // The pipe is read to its end before pclose. A command that prints more than the pipe holds
  // would otherwise block on its write. Appending by length keeps bytes such as NUL that a C
  // string would cut at.
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose waits for the command and returns a wait status, not an exit code, which is why the
  // result is unpacked with WIFEXITED and WEXITSTATUS.
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Runs the program with `args` (shell-quoted by the caller).
RunResult RunProgram(const std::string& args) { return RunCommand(std::string("'") + ORERUSH_BINARY + "' " + args); }

// Gives each test a temporary folder of its own. The program runs as a child process, so a test
// and its runs share nothing but files in this folder: two runs given the same Save() continue one
// game, and Report() reads whatever was last written to report.json.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart, and the test's name
    // keeps the tests of one process apart.
    dir = fs::temp_directory_path() / ("orerush-e2e-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A test process that died earlier may have had the same id and left its folder behind; an old
    // save in it would turn a first start into a resumed one.
    fs::remove_all(dir);
    // Only the outer folder is made here. The "save" folder inside must stay absent, because
    // several tests take its absence as proof that a refused command never started a run.
    fs::create_directories(dir);
  }
  // The folder goes after a failed test too, so anything needed to understand a failure has to be
  // in the assertion's message.
  void TearDown() override { fs::remove_all(dir); }
  // The single quotes carry spaces in the temporary path through the shell. The result is a
  // complete flag, ready to be joined to others with a space between.
  std::string Save() const { return "--save-dir '" + (dir / "save").string() + "'"; }
  // A headless run on a fresh save folder of its own; returns the report's text.
  std::string FreshRun(const std::string& name, const std::string& args) const {
    // The report lies beside the save folder, for example "plain.json" next to "plain". A name
    // must be used once per test, since a second run under it would resume the first one's save.
    const fs::path report = dir / (name + ".json");
    RunResult r = RunProgram("--headless --save-dir '" + (dir / name).string() + "' --report '" + report.string() +
                             "' " + args);
    // A fatal ASSERT cannot be used in a function that returns a value, so after a failure the
    // caller still gets the text, perhaps empty. Parsing empty text throws, which is why some
    // callers check for it first.
    EXPECT_EQ(r.code, 0) << name << "\n" << r.out;
    std::ifstream in(report);
    std::stringstream text;
    // The text is handed back unparsed so that two reports can be compared byte for byte,
    // including key order and number formatting.
    text << in.rdbuf();
    return text.str();
  }
  // Expects the run to have been given --report with this same path. Check the exit code before
  // calling it: a report left by an earlier run in the same test would be read just as readily,
  // and a missing one makes parse throw.
  nlohmann::json Report() const {
    std::ifstream in(dir / "report.json");
    return nlohmann::json::parse(in);
  }
  fs::path dir;
};

TEST_F(ProgramTest, HeadlessRunReportsEveryKeyAndTheFirstLevelEvent) {
  RunResult r = RunProgram("--headless --seconds 3 " + Save() + " --report '" + (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json rep = Report();
  for (const char* key : {"level", "gmaeState", "wallet", "blocks_total", "blocks_destroyed", "doors_opened",
                          "mining_progress", "levels_cleared", "levels_left", "weapon_lv", "mining_pick_lv", "helper_lv",
                          "analytics", "frames", "sim_seconds",
                          "wall_seconds", "error", "warnings", "popups", "task_index", "tasks_claimed", "skills",
                          "boosts_fired", "buffs_granted"})
    EXPECT_TRUE(rep.contains(key)) << key;
  EXPECT_EQ(rep["level"], 1);
  // Simulated time advances in steps of 1/60 s, so 3 seconds are 3 * 60 = 180 frames however long
  // the machine took.
  EXPECT_EQ(rep["frames"], 180);
  EXPECT_NEAR(rep["sim_seconds"].get<double>(), 3.0, 1e-3);
  EXPECT_TRUE(rep["error"].is_null());
  // Comparing with an empty array also pins the type: a null or an empty object would fail.
  EXPECT_EQ(rep["warnings"], nlohmann::json::array());
  ASSERT_TRUE(rep["analytics"].is_array());
  EXPECT_NE(std::find(rep["analytics"].begin(), rep["analytics"].end(), "loading_level_1"), rep["analytics"].end());
  // The size of a JSON object is its number of keys, so a wallet entry added to the game changes
  // this number.
  EXPECT_EQ(rep["wallet"].size(), 16u);
  // Each slot is a pair of kind and level, and ["Enemy", 0] is how an empty slot reads. The third
  // level's test depends on the same convention to tell whether a skill was taken.
  EXPECT_EQ(rep["skills"], nlohmann::json::parse(R"([["Enemy", 0], ["Enemy", 0], ["Enemy", 0]])"))
      << "every slot, empty ones included";
}

TEST_F(ProgramTest, TheBotClaimsATaskAndASecondRunResumesFromTheStoredTask) {
  const std::string report = " --report '" + (dir / "report.json").string() + "'";
  RunResult r = RunProgram("--headless --bot --seconds 1800 " + Save() + report);
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json first = Report();
  // Without at least one claim the sum below would hold as 1 == 1 + 0 and the second run would
  // have no progress to resume.
  EXPECT_GE(first["tasks_claimed"].get<int>(), 1);
  // A fresh save starts at task 1 and each claim moves on by one, so three claims would leave the
  // index at 4.
  EXPECT_EQ(first["task_index"].get<int>(), 1 + first["tasks_claimed"].get<int>());

  // Same save folder, but no --bot, so nothing plays and the stored task must come back unchanged.
  r = RunProgram("--headless --seconds 2 " + Save() + report);
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json second = Report();
  EXPECT_EQ(second["task_index"], first["task_index"]);
  // The claims are counted per run and not stored, unlike the task index.
  EXPECT_EQ(second["tasks_claimed"], 0);
}

TEST_F(ProgramTest, AnUnreadableRecordIsKeptAsideAndReportedAsAWarning) {
  {
    // The inner scope closes the store before the program is started on the same file. The save
    // folder does not exist yet at this point, so Open has to make it.
    auto store = engine::KeyValueStore::Open((dir / "save" / "store.db").string(), nullptr);
    ASSERT_TRUE(store);
    // Only the Ore01 amount is bad. The checks below expect the good part of the record to
    // survive, with Ore02 still 7, and the original text to be kept whole under a second key.
    store->SetString("current_data", "{\"Ore01\": -5, \"Ore02\": 7}");
  }
  RunResult r = RunProgram("--headless --seconds 2 " + Save() + " --report '" + (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json rep = Report();
  EXPECT_TRUE(rep["error"].is_null());
  ASSERT_EQ(rep["warnings"].size(), 1u) << rep["warnings"];
  EXPECT_NE(rep["warnings"][0].get<std::string>().find("current_data.unreadable"), std::string::npos);
  EXPECT_EQ(rep["wallet"]["Ore02"], 7);
  RunResult dump = RunProgram("store dump " + Save());
  ASSERT_EQ(dump.code, 0) << dump.out;
  EXPECT_EQ(nlohmann::json::parse(dump.out)["current_data.unreadable"], "{\"Ore01\": -5, \"Ore02\": 7}");
}

TEST_F(ProgramTest, ADamagedStoreIsNamedByTheDumpAndMovedAsideByARun) {
  fs::create_directories(dir / "save");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the program looks at it.
  std::ofstream(dir / "save" / "store.db") << std::string(4096, '\0');
  RunResult dump = RunProgram("store dump " + Save());
  // The dump only reports the damage and leaves the file where it is; the run below must still
  // find it there to move it aside.
  EXPECT_EQ(dump.code, 2) << dump.out;
  EXPECT_NE(dump.out.find("damaged"), std::string::npos) << dump.out;
  RunResult r = RunProgram("--headless --seconds 2 " + Save() + " --report '" + (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json rep = Report();
  ASSERT_EQ(rep["warnings"].size(), 1u) << rep["warnings"];
  EXPECT_NE(rep["warnings"][0].get<std::string>().find("store.db.damaged-1"), std::string::npos);
  // The size shows that the damaged file was moved as it stood, not emptied or rewritten.
  EXPECT_EQ(fs::file_size(dir / "save" / "store.db.damaged-1"), 4096u);
  // The run has put a new store in the old one's place, so the command that failed above now
  // succeeds.
  EXPECT_EQ(RunProgram("store dump " + Save()).code, 0);
}

TEST_F(ProgramTest, ASecondGameOnTheSameSaveFolderRefuses) {
  std::string error;
  // The lock is held by the test process itself while the game runs as another process, which
  // makes the test the first game on the folder.
  auto held = engine::SaveFolderLock::Acquire((dir / "save").string(), &error);
  ASSERT_TRUE(held) << error;
  RunResult r = RunProgram("--headless --frames 10 " + Save());
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find("is in use by another game"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  // The refusal has to come before the store is opened, or the second game would already have
  // touched the first one's files.
  EXPECT_FALSE(fs::exists(dir / "save" / "store.db"));
  // Letting go of the lock and repeating the same command shows that the lock was the only reason
  // for the refusal.
  held.reset();
  EXPECT_EQ(RunProgram("--headless --frames 10 " + Save()).code, 0);
}

// Another program holds the store's write lock for the whole run: nothing the run writes
// reaches the disk, and the run says so.
TEST_F(ProgramTest, WritesThatFailEndTheRunWithAnErrorAndExitFour) {
  // A first run with nothing in its way creates the store, so the failure below comes from the
  // writes and not from a missing file. 150 frames are 2.5 s, past the entry scene's 1.5 s.
  ASSERT_EQ(RunProgram("--headless --frames 150 " + Save()).code, 0);
  auto holder = engine::KeyValueStore::Open((dir / "save" / "store.db").string(), nullptr);
  ASSERT_TRUE(holder);
  // The batch stays open until EndBatch after the run, so the lock covers the run's whole life.
  // Ending it earlier would let the run's writes through and the expected error would not come.
  ASSERT_TRUE(holder->BeginBatch());
  ASSERT_TRUE(holder->SetInt("holder", 1));
  RunResult r = RunProgram("--headless --seconds 2 --bot " + Save() + " --report '" + (dir / "report.json").string() + "'");
  EXPECT_EQ(r.code, 4) << r.out;
  // The report is an ordinary file outside the store, so it can still be written and carry the
  // error.
  nlohmann::json rep = Report();
  ASSERT_TRUE(rep["error"].is_string()) << rep;
  EXPECT_NE(rep["error"].get<std::string>().find("progress could not be saved"), std::string::npos) << rep["error"];
  holder->EndBatch();
}

TEST_F(ProgramTest, AFreshStartBuildsTheFirstLevelBehindTheStartUpFade) {
  // The entry scene hands over after 1.5 s; the start-up fade lifts 3.5 s later.
  RunResult r = RunProgram("--headless --seconds 6 " + Save() + " --report '" + (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream file(fs::path(ORERUSH_SOURCE_DIR) / "assets/Table/LevelMap.json");
  const nlohmann::json grid = nlohmann::json::parse(file);
  // Block codes are 15 to 45, both included. The comparison adds 0 or 1 per cell, so a row of 0,
  // 15, 45, 47 counts 2.
  int blocks = 0;
  for (const auto& row : grid.at(0).at("block_arr"))
    for (int code : row) blocks += code >= 15 && code <= 45;
  nlohmann::json rep = Report();
  // Guards the comparison below, which would also hold if both the table and the run had no blocks
  // at all.
  EXPECT_GT(blocks, 0);
  EXPECT_EQ(rep["blocks_total"], blocks);
  // The fade is over after 1.5 + 3.5 = 5 s, so a run of 6 s ends one second into play.
  EXPECT_EQ(rep["gmaeState"], "Start");
}

TEST_F(ProgramTest, LevelFlagStartsTheRunOnEveryShippedLevelAndRefusesOthers) {
  std::ifstream file(fs::path(ORERUSH_SOURCE_DIR) / "assets/Table/LevelMap.json");
  const nlohmann::json grid = nlohmann::json::parse(file);
  ASSERT_GE(grid.size(), 2u);
  // Levels are numbered from 1 and the grid's array from 0, so level n is entry n - 1.
  for (size_t n = 1; n <= grid.size(); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    int blocks = 0;
    for (const auto& row : grid.at(n - 1).at("block_arr"))
      for (int code : row) blocks += code >= 15 && code <= 45;
    const std::string name = "level" + std::to_string(n);
    const std::string text = FreshRun(name, "--seconds 2 --level " + std::to_string(n));
    ASSERT_FALSE(text.empty());
    nlohmann::json rep = nlohmann::json::parse(text);
    EXPECT_EQ(rep["level"], n);
    EXPECT_EQ(rep["blocks_total"], blocks);
    EXPECT_EQ(rep["levels_cleared"], 0);
    // The jump is stored: the next start resumes there.
    RunResult dump = RunProgram("store dump --save-dir '" + (dir / name).string() + "'");
    EXPECT_EQ(nlohmann::json::parse(dump.out)["level"], n) << dump.out;
  }
  // The nearest numbers on either side of the valid range and one far beyond it; the upper one
  // follows the table, so new levels need no change here.
  const std::string outside[] = {"0", std::to_string(grid.size() + 1), "999"};
  for (const std::string& n : outside) {
    RunResult r = RunProgram("--headless --frames 1 " + Save() + " --level " + n);
    EXPECT_EQ(r.code, 2) << n;
    // The whole output is compared, not a part of it, so this also pins that the refusal is a
    // single line.
    EXPECT_EQ(r.out, "orerush: --level must be a level from 1 to " + std::to_string(grid.size()) +
                         " (the levels of Table/LevelMap.json), not " + n + "\n");
  }
  EXPECT_EQ(RunProgram("--headless --frames 1 " + Save() + " --level -3").code, 2);
  // The good runs above used folders named after their level, so only a refused run could have
  // made this one.
  EXPECT_FALSE(fs::exists(dir / "save")) << "a refused level started a run";
}

TEST_F(ProgramTest, StoreDumpShowsTheFirstStartAndASecondStartChangesNothing) {
  ASSERT_EQ(RunProgram("--headless --frames 150 " + Save()).code, 0);
  RunResult first = RunProgram("store dump " + Save());
  ASSERT_EQ(first.code, 0) << first.out;
  nlohmann::json dump = nlohmann::json::parse(first.out);
  EXPECT_EQ(dump["player_use_skin_id"], "1000");
  // A first start does not write the level key, so a reader of the dump must take its absence to
  // mean that no level has been stored yet.
  EXPECT_FALSE(dump.contains("level"));
  // The store keeps this record as a string of JSON inside the dump's own JSON, hence the second
  // parse.
  nlohmann::json player = nlohmann::json::parse(dump["playerData"].get<std::string>());
  EXPECT_EQ(player["helper_lv"], 0);
  ASSERT_EQ(RunProgram("--headless --frames 150 " + Save()).code, 0);
  // The raw text is compared, so a second start may not add, drop or change a single value.
  EXPECT_EQ(RunProgram("store dump " + Save()).out, first.out);
}

TEST_F(ProgramTest, BadCommandLinesExitWithCodeTwoAndOneLine) {
  // Three kinds of bad path are needed: an ordinary file where a folder is expected, a folder with
  // no store in it, and one that is never created.
  std::ofstream(dir / "file") << "x";
  fs::create_directories(dir / "empty");
  const std::string file = "'" + (dir / "file").string() + "'";
  const std::string missing = "'" + (dir / "missing").string() + "'";
  const std::string empty = "'" + (dir / "empty").string() + "'";
  // A command that would run as it stands, so the flag appended to it is the only thing that can
  // be refused.
  const std::string run = "--headless --frames 1 " + Save() + " ";
  // Each case pairs the arguments with a part of the expected message. The numeric ones sit at
  // edges: 18446744073709551616 is 2^64, one more than 64 bits hold, and 1000001 seconds and
  // 60000001 frames are each one past limits that match at 60 frames a second, since 1000000 * 60
  // = 60000000. The inner quotes keep the spaces in ' 5' from being eaten by the shell.
  const std::pair<std::string, std::string> cases[] = {
      {"--bogus", "unknown option '--bogus'"},
      {"--headless --seconds", "--seconds needs a value"},
      {"--headless --frames ten", "--frames needs a whole number"},
      {"--headless --seconds 1 --frames 2", "not both"},
      {"store", "missing store command"},
      {"store list", "unknown store command"},
      {"--headless --frames 1 --save-dir " + file, "cannot use save directory"},
      {"--headless --frames 1 --data-path '" + dir.string() + "'", "no assets folder"},
      // Numbers are plain decimal, within range.
      {"--headless --seconds 0x10", "--seconds needs a number of seconds"},
      {"--headless --seconds ' 5'", "--seconds needs a number of seconds"},
      {"--headless --seconds '5 '", "--seconds needs a number of seconds"},
      {"--headless --seconds +5", "--seconds needs a number of seconds"},
      {"--headless --seconds -1", "--seconds needs a number of seconds"},
      {"--headless --seconds 1e2", "--seconds needs a number of seconds"},
      {"--headless --seconds inf", "--seconds needs a number of seconds"},
      {"--headless --seconds 5.5.5", "--seconds needs a number of seconds"},
      {"--headless --seconds 1000001", "--seconds needs a number of seconds"},
      {"--headless --frames 0x10", "--frames needs a whole number"},
      {"--headless --frames ' 5'", "--frames needs a whole number"},
      {"--headless --frames +5", "--frames needs a whole number"},
      {"--headless --frames 18446744073709551616", "--frames needs a whole number"},
      {"--headless --frames 60000001", "--frames needs a whole number"},
      {"--headless --seed 0x10", "--seed needs a whole number"},
      {"--headless --seed ' 1'", "--seed needs a whole number"},
      {"--headless --seed 18446744073709551616", "--seed needs a whole number"},
      // An empty value is not a value: an empty --save-dir would be the real save folder.
      {"--headless --frames 1 --save-dir ''", "option --save-dir needs a value"},
      {"--headless --frames 1 --data-path ''", "option --data-path needs a value"},
      {run + "--report ''", "option --report needs a value"},
      {run + "--record ''", "option --record needs a value"},
      {run + "--channel ''", "option --channel needs a value"},
      {"store dump --save-dir ''", "option --save-dir needs a value"},
      {"content check --data-path ''", "option --data-path needs a value"},
      // A report that cannot be written is refused before the run.
      {run + "--report " + empty, "cannot write report"},
      {run + "--report '" + (dir / "missing/report.json").string() + "'", "cannot write report"},
      // Dumping a store that is not there.
      {"store dump --save-dir " + missing, "no save directory"},
      {"store dump --save-dir " + file, "is not a directory"},
      {"store dump --save-dir " + empty, "no store in save directory"},
  };
  for (const auto& [args, message] : cases) {
    RunResult r = RunProgram(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.out.find(message), std::string::npos) << args << "\n" << r.out;
  }
  EXPECT_FALSE(fs::exists(dir / "save")) << "a refused command line started a run";
}

TEST_F(ProgramTest, GoodCommandLinesRunAsBefore) {
  // Pairs the arguments with the expected frame count, which is seconds * 60: 0.5 gives 30 and .25
  // gives 15. A missing leading zero and extra leading zeros are accepted, and zero seconds is a
  // valid run that still writes its report.
  const std::pair<std::string, int> cases[] = {{"--seconds 0.5", 30}, {"--seconds 2", 120}, {"--frames 007", 7},
                                               {"--seconds .25", 15}, {"--seconds 0", 0}};
  int n = 0;
  for (const auto& [args, frames] : cases) {
    // A fresh save folder each time, the report inside it: the run makes the folder.
    const fs::path save = dir / ("save" + std::to_string(n++));
    // This seed is 2^64 - 1, the largest that fits; the next number up is among the refused
    // command lines.
    RunResult r = RunProgram("--headless --seed 18446744073709551615 " + args + " --save-dir '" + save.string() +
                             "' --report '" + (save / "report.json").string() + "'");
    ASSERT_EQ(r.code, 0) << args << "\n" << r.out;
    std::ifstream in(save / "report.json");
    EXPECT_EQ(nlohmann::json::parse(in)["frames"], frames) << args;
  }
}

TEST_F(ProgramTest, AReportThatCannotBeWrittenAtTheEndIsExitFour) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
  // /dev/full opens fine, so the run goes; the write at its end fails.
  RunResult r = RunProgram("--headless --frames 30 " + Save() + " --report /dev/full");
  // The code is 4 because the failure comes after the run. A report path that cannot be opened is
  // found before it and gives 2.
  EXPECT_EQ(r.code, 4) << r.out;
  EXPECT_NE(r.out.find("cannot write report '/dev/full'"), std::string::npos) << r.out;
}

TEST_F(ProgramTest, BadSettingsFilesExitWithCodeTwoNamingTheKey) {
  const fs::path save = dir / "save";
  // Each case pairs a file's whole text with a part of the message. They cover unknown and
  // repeated keys, text that is not one JSON object (the empty file included), values of the wrong
  // type, and numbers out of range. 1e400 is larger than a double can hold, so it fails while
  // being parsed.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"chanel": "XiaoMi"})", "unknown key \"chanel\""},
      {R"({"ads": "none", "Dev": true})", "unknown key \"Dev\""},
      {"[1]", "is not a JSON object"},
      {R"("ready")", "is not a JSON object"},
      {"", "is not a JSON object"},
      {R"({"ads": "none",})", "is not a JSON object"},
      {R"({"ads": "none", "ads": "ready"})", "\"ads\" is given twice"},
      {R"({"channel": 7})", "\"channel\" must be one of"},
      {R"({"ads": true})", "\"ads\" must be"},
      {R"({"ad_load_seconds": "0.3"})", "\"ad_load_seconds\" must be a number of seconds"},
      {R"({"ad_load_seconds": -1})", "\"ad_load_seconds\" must be a number of seconds"},
      {R"({"ad_load_seconds": 3601})", "\"ad_load_seconds\" must be a number of seconds"},
      {R"({"video_seconds": 0})", "\"video_seconds\" must be a number of seconds"},
      {R"({"video_seconds": null})", "\"video_seconds\" must be a number of seconds"},
      {R"({"video_seconds": 1e400})", "number overflow"},
      {R"({"dev": 1})", "\"dev\" must be true or false"},
      {R"({"login": "true"})", "\"login\" must be true or false"},
      {R"({"native_calls_fail": [false]})", "\"native_calls_fail\" must be true or false"},
  };
  for (const auto& [text, message] : cases) {
    // The whole save folder is cleared, so no case can be affected by what the one before it left.
    fs::remove_all(save);
    fs::create_directories(save);
    std::ofstream(save / "settings.json") << text;
    RunResult r = RunProgram("--headless --frames 1 " + Save());
    EXPECT_EQ(r.code, 2) << text << "\n" << r.out;
    EXPECT_NE(r.out.find(message), std::string::npos) << text << "\n" << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << text << "\n" << r.out;
  }
  fs::remove_all(save);
  // Here a folder stands where the settings file should be. It exists, so it must not be treated
  // like an absent file.
  fs::create_directories(save / "settings.json");
  RunResult folder = RunProgram("--headless --frames 1 " + Save());
  EXPECT_EQ(folder.code, 2) << folder.out;
  EXPECT_NE(folder.out.find("is not a regular file"), std::string::npos) << folder.out;

  // Every key with a good value still runs.
  fs::remove_all(save);
  // A file stream does not create folders, so the save folder must be there before the settings
  // are written.
  fs::create_directories(save);
  std::ofstream(save / "settings.json") << R"({"channel": "XiaoMi", "ads": "ready", "ad_load_seconds": 0.3,
      "video_seconds": 5, "native_calls_fail": false, "login": false, "dev": false})";
  RunResult good = RunProgram("--headless --frames 1 " + Save());
  EXPECT_EQ(good.code, 0) << good.out;
}

TEST_F(ProgramTest, BrokenLevelGridEndsTheRunWithCodeThreeAndNamesThePlace) {
  fs::path data = dir / "data";
  // This comes before the copy because a recursive copy creates its target folder but not the
  // parents above it. The level grid is left out of the copy, so it is the only broken piece of
  // content.
  fs::create_directories(data / "assets/Table");
  fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets/tables", data / "assets/tables", fs::copy_options::recursive);
  // The first text stops in the middle of the JSON. The second is well formed but contradicts
  // itself: it gives a height of 2 and only one row of blocks.
  const std::pair<std::string, std::string> cases[] = {
      {"[{\"width\": 3,\n", "Table/LevelMap.json"},
      {R"([{"width": 2, "height": 2, "bridge_pos": [0, 1], "block_arr": [[15, 15]], "hp_data_arr": [[3]]}])",
       "Table/LevelMap.json"},
  };
  for (const auto& [text, where] : cases) {
    std::ofstream(data / "assets/Table/LevelMap.json") << text;
    RunResult r = RunProgram("--headless --seconds 2 " + Save() + " --data-path '" + data.string() + "' --report '" +
                             (dir / "report.json").string() + "'");
    EXPECT_EQ(r.code, 3) << text << "\n" << r.out;
    EXPECT_NE(r.out.find(where), std::string::npos) << r.out;
    // A run that ends on bad content still writes its report, and the error in it names the same
    // file as the output.
    nlohmann::json rep = Report();
    ASSERT_TRUE(rep["error"].is_string()) << text;
    EXPECT_NE(rep["error"].get<std::string>().find(where), std::string::npos);
  }
}

// Content the check rejects, the game refuses: the same line from `content check` (exit 1)
// and from a headless run (exit 3, on stderr and in the report's error); none of it hangs.
TEST_F(ProgramTest, ContentTheCheckRejectsEndsTheRunWithCodeThree) {
  // One way to spoil a copy of the shipped content: the file, relative to the assets folder, the
  // edit made to it in place, and the line that must appear in the check's output, in the run's
  // output and in the report's error.
  struct Case {
    const char* file;
    std::function<void(const fs::path&)> spoil;
    const char* line;
  };
  // Builds an edit that swaps the first occurrence of one text for another. The inner lambda
  // copies both pointers, which is enough because they point to string literals that live as long
  // as the program.
  auto replace = [](const char* from, const char* to) {
    return [=](const fs::path& path) {
      std::ifstream in(path);
      std::stringstream s;
      s << in.rdbuf();
      std::string text = s.str();
      size_t at = text.find(from);
      // Fails when the shipped file no longer contains the text to replace, so a change to the
      // content is not mistaken for a check that stopped working. The return leaves only this
      // lambda; the test itself goes on.
      ASSERT_NE(at, std::string::npos) << from;
      // Closed before the same path is opened for writing, which empties the file.
      in.close();
      std::ofstream(path) << text.replace(at, std::string(from).size(), to);
    };
  };
  const Case cases[] = {
      {"tables/EnemyTable.json", replace(R"("atk_radius": 1.8)", R"("atk_radius": 1e400)"),
       "tables/EnemyTable.json: enemyDatas[1].value.atk_radius: the number 1e400 is beyond the range of a number"},
      {"tables/SkinTable.json",
       [](const fs::path& path) {
         // A named pipe takes the table's place. Opening one to read waits until something writes
         // to it, so a loader that did not look at the kind of file first would hang here instead
         // of failing.
         fs::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       },
       "tables/SkinTable.json: is not a regular file"},
      {"Table/LevelMap.json", replace(",47,0,", ",47,47,"),
       "Table/LevelMap.json: [0] (level 1): has 2 portals; a level has one"},
      {"tables/LevelTable.json", replace(R"("x": -4.75)", R"("x": -3e38)"),
       "tables/LevelTable.json: levelDatas[0].wallDatas[0].begin_pos.x: lies beyond"},
      // Level 2's second door asks for more Ore02 than its side of the level holds.
      {"tables/LevelTable.json",
       [](const fs::path& path) {
         // The table is parsed and written back whole, because the count to change is found by
         // level and door and a plain text search could hit another entry. With 400 Ore02 asked
         // for and 148 within reach, the door can never be paid.
         nlohmann::json table = nlohmann::json::parse(std::ifstream(path));
         for (auto& info : table["levelInfos"])
           if (info["key"] == 2) info["value"]["doorInfos"][1]["consumeMaterials"][0]["count"] = 400;
         std::ofstream(path) << table.dump();
       },
       "tables/LevelTable.json: levelInfos[key 2].doorInfos[\"door2\"]: costs 400 Ore02, 9 Ore01 but only 148 Ore02 "
       "can be mined before it, after paying the doors opened first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fs::path data = dir / "data";
    // Every case starts from a new copy of the assets. Without this the edits would pile up and a
    // later case could report an earlier one's fault.
    fs::remove_all(data);
    fs::create_directories(data / "assets");
    fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets", data / "assets", fs::copy_options::recursive);
    c.spoil(data / "assets" / c.file);
    // The check and the run read the same spoiled folder, so a line reported by only one of them
    // shows up as a failure.
    RunResult check = RunProgram("content check --data-path '" + data.string() + "'");
    EXPECT_EQ(check.code, 1) << check.out;
    EXPECT_NE(check.out.find(c.line), std::string::npos) << check.out;
    RunResult run = RunProgram("--headless --seconds 2 " + Save() + " --data-path '" + data.string() + "' --report '" +
                               (dir / "report.json").string() + "'");
    EXPECT_EQ(run.code, 3) << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
    nlohmann::json rep = Report();
    ASSERT_TRUE(rep["error"].is_string());
    EXPECT_NE(rep["error"].get<std::string>().find(c.line), std::string::npos) << rep["error"];
  }
}

TEST_F(ProgramTest, AutoplayerMinesTheFirstLevelAndEveryCreditedUnitIsStored) {
  RunResult r = RunProgram("--headless --bot --seconds 90 " + Save() + " --report '" + (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json rep = Report();
  ASSERT_EQ(rep["level"], 1) << "still on the first level (the counters start again on the next)";
  // Also sets the bar for the credited total further down: 30 destroyed blocks ask for at least 30
  // * 3 / 4 = 22 units in whole numbers.
  const int destroyed = rep["blocks_destroyed"].get<int>();
  EXPECT_GE(destroyed, 30);
  // Rebuilds everything the bot was ever credited from what it still holds plus what it spent.
  // With 20 in the wallet, 15 paid to a door and 5 to a station the total is 40.
  int credited = 0;
  for (auto& [ore, amount] : rep["wallet"].items()) credited += amount.get<int>();
  // What the bot paid into the doors it opened was credited first.
  std::ifstream file(fs::path(ORERUSH_SOURCE_DIR) / "assets/tables/LevelTable.json");
  const nlohmann::json levels = nlohmann::json::parse(file);
  for (const auto& info : levels["levelInfos"])
    if (info["key"] == 1)
      for (const auto& door : info["value"]["doorInfos"])
        for (const auto& opened : rep["doors_opened"])
          if (opened == door["id"])
            for (const auto& cost : door["consumeMaterials"]) credited += cost["count"].get<int>();
  // And what it paid into the stations: level n of a kind is bought with row n - 1 of its
  // table (helpers count rows from level 0).
  const auto paidRows = [&](const char* file, const char* rows, int first, int last) {
    // Adds up the costs of the rows first to last, both included. If last is below first the loop
    // does not run and nothing is added, which is how a station that was never upgraded is
    // handled.
    std::ifstream in(fs::path(ORERUSH_SOURCE_DIR) / "assets/tables" / file);
    const nlohmann::json table = nlohmann::json::parse(in)[rows];
    for (int row = first; row <= last; ++row)
      for (const auto& cost : table.at(row)["material_list"]) credited += cost["count"].get<int>();
  };
  // Weapon and pick start at level 1, so level 3 was paid with rows 1 and 2, and level 1 gives the
  // empty range 1 to 0.
  paidRows("WeaponUpgrade.json", "weaponUpgradeDatas", 1, rep["weapon_lv"].get<int>() - 1);
  paidRows("MiningPickUpgrade.json", "miningPickUpgradeDatas", 1, rep["mining_pick_lv"].get<int>() - 1);
  // Helpers start at level 0, so nothing is subtracted: level 2 was paid with rows 1 and 2.
  paidRows("HelperUpgrade.json", "upgradeDatas", 1, rep["helper_lv"].get<int>());
  // Level 1's ores are worth one batch a block and the bot sweeps up what it mines (the
  // exact batch count is checked in the game tests).
  EXPECT_GE(credited, destroyed * 3 / 4);
  RunResult dump = RunProgram("store dump " + Save());
  ASSERT_EQ(dump.code, 0);
  nlohmann::json stored = nlohmann::json::parse(nlohmann::json::parse(dump.out)["current_data"].get<std::string>());
  // Compares ore by ore what the run held at its end with what reached the store, so a credit that
  // was counted but not saved is caught.
  for (auto& [ore, amount] : rep["wallet"].items()) EXPECT_EQ(stored[ore], amount) << ore;
}

TEST_F(ProgramTest, AutoplayerPaysTheFirstDoorOfLevelOneWhichIsNotStored) {
  RunResult r = RunProgram("--headless --bot --seconds 300 " + Save() + " --report '" + (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json rep = Report();
  const auto& events = rep["analytics"];
  // The event is in the report whichever level the run ends on, so it proves the payment even when
  // the list of open doors has already been cleared.
  EXPECT_NE(std::find(events.begin(), events.end(), "area_1_1"), events.end());
  RunResult dump = RunProgram("store dump " + Save());
  ASSERT_EQ(dump.code, 0);
  const nlohmann::json stored = nlohmann::json::parse(dump.out);
  // The tutorial may have taken the bot on to level 2 by now, which forgets level 1's doors.
  if (rep["level"] == 1) {
    // The list must hold this door and no other.
    EXPECT_EQ(rep["doors_opened"], nlohmann::json::array({"1001"}));
    EXPECT_FALSE(stored.contains("lock_door"));  // level 1 stands again on restart
  } else {
    // The default of an empty string covers a store without the key, in which case the search
    // finds nothing, as it should.
    EXPECT_EQ(stored.value("lock_door", "").find("1001"), std::string::npos) << stored.value("lock_door", "");
  }
}

// The whole loop of a level through input alone, from a fresh save: level 2 is dug, its
// doors and stations paid, its portal opened and entered, and the result screen's
// next-level button takes the bot to level 3, where the run ends. (Whether its enemies reach
// the bot before it leaves is the run's luck: the third level's run below counts the fights.)
TEST_F(ProgramTest, AutoplayerWinsTheSecondLevelFromAFreshSave) {
  // The 1800 seconds are only an upper bound; the run is meant to stop earlier, when the level is
  // left.
  RunResult r = RunProgram("--headless --bot --level 2 --until-next-level --seconds 1800 " + Save() + " --report '" +
                           (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json rep = Report();
  EXPECT_EQ(rep["level"], 3);
  EXPECT_EQ(rep["levels_cleared"], 1);
  ASSERT_EQ(rep["levels_left"].size(), 1u);
  EXPECT_EQ(rep["levels_left"][0]["level"], 2);
  EXPECT_FALSE(rep["levels_left"][0]["doors_opened"].empty()) << "the doors as they stood, not forgotten yet";
  EXPECT_GT(rep["levels_left"][0]["mining_progress"].get<double>(), 0.5);
  // The tolerance of 0.05 s is three frames at 60 a second.
  EXPECT_NEAR(rep["levels_left"][0]["sim_seconds"].get<double>(), rep["sim_seconds"].get<double>(), 0.05)
      << "the run ended the frame the level was left";
  // Only the type is checked, since the value belongs to the level the run has just entered and
  // says nothing about the one that was won.
  EXPECT_TRUE(rep["portal_open"].is_boolean());
  const auto& popups = rep["popups"];
  EXPECT_NE(std::find(popups.begin(), popups.end(), "WinResult"), popups.end());
  const auto& events = rep["analytics"];
  for (const char* id : {"lock_Portal_2", "settle_next_button_2", "level_Button"})
    EXPECT_NE(std::find(events.begin(), events.end(), id), events.end()) << id;
  RunResult dump = RunProgram("store dump " + Save());
  ASSERT_EQ(dump.code, 0);
  EXPECT_EQ(nlohmann::json::parse(dump.out)["level"], rep["level"]);
}

TEST_F(ProgramTest, AutoplayerTakesASkillFiresTheBoostAndGetsABuffOnTheThirdLevel) {
  RunResult r = RunProgram("--headless --bot --level 3 --seconds 1800 " + Save() + " --report '" +
                           (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json rep = Report();
  const nlohmann::json& skills = rep["skills"];
  ASSERT_TRUE(skills.is_array());
  ASSERT_FALSE(skills.empty());
  // Collected as text in slot order, empty slots included, so that they can be joined into the
  // form the store uses.
  std::vector<std::string> kinds, levels;
  bool equipped = false;
  for (const auto& slot : skills) {
    kinds.push_back(slot[0].get<std::string>());
    levels.push_back(std::to_string(slot[1].get<int>()));
    // A slot counts only if its kind is not the empty marker and its level is at least 1; either
    // one alone would also accept a half-filled slot.
    equipped = equipped || (slot[0] != "Enemy" && slot[1].get<int>() >= 1);
  }
  EXPECT_TRUE(equipped) << skills.dump();
  EXPECT_GE(rep["boosts_fired"].get<int>(), 1);
  EXPECT_GE(rep["buffs_granted"].get<int>(), 1);
  EXPECT_GT(rep["enemies_killed"].get<int>(), 0) << "the bot stands up to the enemies that come";
  const auto& popups = rep["popups"];
  EXPECT_NE(std::find(popups.begin(), popups.end(), "WinSkillPop"), popups.end());

  // The store holds the slots the report shows.
  RunResult dump = RunProgram("store dump " + Save());
  ASSERT_EQ(dump.code, 0);
  const nlohmann::json stored = nlohmann::json::parse(dump.out);
  // Puts commas between the parts with none at the end, so "A" and "Enemy" become "A,Enemy". The
  // store keeps kinds and levels as two separate lists matched by position.
  auto joined = [](const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
  };
  EXPECT_EQ(stored["Equipment_skill_list"], joined(kinds));
  EXPECT_EQ(stored["Equipment_skill_lv"], joined(levels));
}

// A new player's first run: the bot follows the tutorial of level 1 (the pick, the barrels,
// the magnet, the door, the portal the last blast opens) and reaches level 2.
TEST_F(ProgramTest, AutoplayerFollowsTheTutorialOfLevelOneToLevelTwo) {
  RunResult r = RunProgram("--headless --bot --seconds 1200 " + Save() + " --report '" + (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json rep = Report();
  // Level 1 takes the bot about two minutes, so it may be past level 2 by the end.
  EXPECT_GE(rep["level"].get<int>(), 2);
  EXPECT_GE(rep["levels_cleared"].get<int>(), 1);
  EXPECT_TRUE(rep["error"].is_null());
  EXPECT_GE(rep["mining_pick_lv"].get<int>(), 2) << "the tutorial's pick";
  // The tutorial's events, in the order its steps come.
  const auto& events = rep["analytics"];
  // Gives the position of the event's first occurrence, or the length of the list when it never
  // came, which is the value of none below.
  auto at = [&events](const char* id) { return std::find(events.begin(), events.end(), id) - events.begin(); };
  const std::ptrdiff_t none = static_cast<std::ptrdiff_t>(events.size());
  const char* order[] = {"guide_level1_Ore", "guide_level1_Barel1", "guide_level1_Magnet", "lock_Portal_1"};
  for (size_t i = 0; i < std::size(order); ++i) {
    // Needed besides the order check: a missing event sits at the list's length, which is later
    // than any real position and would pass as being in order.
    EXPECT_NE(at(order[i]), none) << order[i];
    if (i > 0) {
      EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i - 1] << " before " << order[i];
    }
  }
  // Level 2's own tutorial has begun (81 is shown only when a start is on level 2).
  const std::set<int> level2Steps{8, 9, 5, 6, 7};
  EXPECT_TRUE(level2Steps.count(rep["guide_step"].get<int>())) << rep["guide_step"];
}

// The shipped content is what the content scripts write: a hand edit of a table or the grid
// would be lost the next time they run.
TEST_F(ProgramTest, TheContentScriptsWriteTheShippedTablesAndGrid) {
  // The script writes into the temporary folder, so the shipped files it is compared with are
  // never touched.
  const fs::path out = dir / "assets";
  fs::create_directories(out / "tables");
  RunResult r = RunCommand(std::string("python3 '") + ORERUSH_SOURCE_DIR + "/scripts/make_content_tables.py' '" +
                           (out / "tables").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  // Read in binary so that line endings count as a difference. A file that does not exist reads as
  // empty text, so one that is written but not shipped also fails.
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const fs::path shipped = fs::path(ORERUSH_SOURCE_DIR) / "assets";
  std::vector<fs::path> written;
  for (const auto& e : fs::recursive_directory_iterator(out))
    if (e.is_regular_file()) written.push_back(fs::relative(e.path(), out));
  // Keeps the loop below from passing with nothing to compare. That loop goes over the written
  // files, so a shipped file that no script writes is outside this check.
  EXPECT_GE(written.size(), 12u) << "eleven tables and the grid";
  for (const fs::path& f : written) {
    SCOPED_TRACE(f.string());
    // The two texts are compared inside EXPECT_TRUE so that a failure names the file through the
    // trace instead of printing both files in full.
    EXPECT_TRUE(slurp(out / f) == slurp(shipped / f)) << "differs from the shipped file";
  }
}

// The campaign tool: a fresh save on level 2, one run per level until each is left for the
// next; each row tells how its level went.
TEST_F(ProgramTest, TheCampaignToolPlaysTwoLevelsFromAFreshSave) {
  const fs::path rows = dir / "rows.json";
  RunResult r = RunCommand(std::string("python3 '") + ORERUSH_SOURCE_DIR + "/scripts/campaign.py' --bin '" +
                           ORERUSH_BINARY + "' --from-level 2 --to-level 3 " + Save() + " --json '" + rows.string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("2 of 2 levels cleared"), std::string::npos) << r.out;
  std::ifstream in(rows);
  const nlohmann::json table = nlohmann::json::parse(in);
  ASSERT_EQ(table.size(), 2u);
  int total = 0;
  for (int i = 0; i < 2; ++i) {
    const nlohmann::json& row = table[i];
    SCOPED_TRACE("level " + std::to_string(2 + i));
    EXPECT_EQ(row["level"], 2 + i);
    EXPECT_EQ(row["cleared"], true);
    EXPECT_GT(row["minutes"].get<double>(), 1.0);
    EXPECT_EQ(row["doors"], row["doors_total"]);
    EXPECT_GT(row["doors_total"].get<int>(), 0);
    EXPECT_GT(row["mined"].get<double>(), 0.5);
    // Summed over both levels because purchases are only required somewhere on the way, not on
    // each level.
    total += row["bought"].get<int>();
  }
  EXPECT_GT(total, 0) << "upgrades are bought on the way";
  // Each run ended as its level was left: the store holds the level after the last.
  RunResult dump = RunProgram("store dump " + Save());
  ASSERT_EQ(dump.code, 0);
  // The last level played was 3 and each run ends by moving on, so the stored level is 4.
  EXPECT_EQ(nlohmann::json::parse(dump.out)["level"], 4);
}

// Several seeds at once, each on a save folder of its own, and the medians across them.
TEST_F(ProgramTest, TheCampaignToolPlaysSeveralSeedsAtOnceAndTablesTheirMedians) {
  const fs::path rows = dir / "rows.json";
  // Two seeds counted from 4 are 4 and 5, which are also the keys of the result and the endings of
  // the save folders' names.
  RunResult r = RunCommand(std::string("python3 '") + ORERUSH_SOURCE_DIR + "/scripts/campaign.py' --bin '" +
                           ORERUSH_BINARY + "' --from-level 2 --to-level 3 --seeds 2 --seed 4 " + Save() + " --json '" +
                           rows.string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream in(rows);
  // With several seeds the file is an object from seed to rows, not the plain array a single
  // campaign writes.
  const nlohmann::json runs = nlohmann::json::parse(in);
  ASSERT_EQ(runs.size(), 2u);
  std::vector<double> third;
  for (const char* seed : {"4", "5"}) {
    SCOPED_TRACE(seed);
    ASSERT_TRUE(runs.contains(seed)) << runs.dump();
    ASSERT_EQ(runs[seed].size(), 2u);
    for (const auto& row : runs[seed]) EXPECT_EQ(row["cleared"], true);
    // Index 1 is level 3, the second of the two levels played.
    third.push_back(runs[seed][1]["minutes"].get<double>());
    EXPECT_NE(r.out.find(std::string("seed ") + seed + ": 2 of 2 levels cleared"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "save" / (std::string("seed-") + seed) / "store.db")) << "its own save folder";
  }
  // Equal times would suggest that both campaigns ran on the same seed.
  EXPECT_NE(third[0], third[1]) << "two seeds, two runs";
  char line[64];
  // Rebuilds the expected table row as level, median, shortest, longest and wins. The median of
  // two values is their mean, so 6 and 8 minutes give "| 3 | 7.0 | 6.0 | 8.0 | 2/2 |".
  std::snprintf(line, sizeof line, "| 3 | %.1f | %.1f | %.1f | 2/2 |", (third[0] + third[1]) / 2,
                std::min(third[0], third[1]), std::max(third[0], third[1]));
  EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_NE(r.out.find("2 seeds; the medians add up to"), std::string::npos) << r.out;
}

// Everything but the time the machine took.
std::string WithoutWallSeconds(const std::string& report) {
  // Replaces the value up to the next comma or line end, so it works whether or not the key comes
  // last. The pattern depends on the report's spacing, a single space after the colon; if it did
  // not match, the real times would stay in and the comparisons would fail.
  return std::regex_replace(report, std::regex("\"wall_seconds\": [^,\n]*"), "\"wall_seconds\": _");
}

// Busy threads on every core while `run` goes; they stop when it returns.
template <class F>
auto WhileLoaded(F run) {
  // The threads hold references to this flag and to the deadline, so all of them must be joined
  // before the function returns.
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // bounded either way
  // hardware_concurrency may return 0 when the number is unknown, so at least two threads are
  // started.
  for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
    load.emplace_back([&] {
      // volatile stops the compiler from removing a loop whose result nobody uses. The flag and
      // the clock are read only once per 100000 steps, so the time goes into work rather than into
      // the checks.
      volatile uint64_t x = 0;
      while (!stop.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until)
        for (int k = 0; k < 100000; ++k) x = x + k;
    });
  auto result = run();
  // Set before the joins, which would otherwise wait for the two-minute deadline. The flag passes
  // no data along, so the relaxed reads in the threads are enough.
  stop = true;
  for (auto& t : load) t.join();
  return result;
}

TEST_F(ProgramTest, ARecordedBotRunReplaysToTheSameReportAlsoOnALoadedMachine) {
  // At 60 frames a second this makes 2700 frames, the number the replay must reach by itself
  // because it is given no length.
  constexpr int kSeconds = 45;  // past the first special drop's thirty blocks
  const std::string recording = (dir / "run.jsonl").string();
  const std::string recorded =
      FreshRun("recorded", "--bot --seed 7 --seconds " + std::to_string(kSeconds) + " --record '" + recording + "'");
  ASSERT_FALSE(recorded.empty());
  const nlohmann::json rep = nlohmann::json::parse(recorded);
  // Replaying a run in which little happened would match easily, so the recording must contain
  // enough play to be worth comparing.
  ASSERT_GE(rep["blocks_destroyed"].get<int>(), 30) << "the bot did too little for the replay to show anything";

  // The recording holds the bot's keys and the seed: the replay needs neither flag.
  const std::string plain = FreshRun("plain", "--replay '" + recording + "'");
  // Loading the cores shifts real time against simulated time. If any part of the game read the
  // real clock, this report would differ from the recorded one.
  const std::string loaded = WhileLoaded([&] { return FreshRun("loaded", "--replay '" + recording + "'"); });
  EXPECT_EQ(WithoutWallSeconds(plain), WithoutWallSeconds(recorded));
  EXPECT_EQ(WithoutWallSeconds(loaded), WithoutWallSeconds(recorded));
  EXPECT_EQ(nlohmann::json::parse(plain)["frames"], kSeconds * 60) << "the replay runs as long as the recording";

  // Without the recorded input the same seed makes another run.
  const std::string idle = FreshRun("idle", "--seed 7 --seconds " + std::to_string(kSeconds));
  // The control for the comparisons above: if the seed alone led to the same count, equal reports
  // would not show that the recorded input was replayed.
  EXPECT_NE(nlohmann::json::parse(idle)["blocks_destroyed"], rep["blocks_destroyed"]);
}

TEST_F(ProgramTest, TheSameSeedTwiceGivesTheSameReportAndNothingIsMixed) {
  const std::string args = "--bot --seed 3 --seconds 20";
  // Two names give two save folders. On a shared one the second run would resume the first and
  // could not match it.
  const std::string first = FreshRun("first", args), second = FreshRun("second", args);
  EXPECT_EQ(WithoutWallSeconds(first), WithoutWallSeconds(second));
  const nlohmann::json rep = nlohmann::json::parse(first);
  // The music plays (the sound manager's sources are tracked) but no sample is mixed.
  EXPECT_GE(rep["audio_playing"].get<int>(), 1);
  EXPECT_EQ(rep["audio_mixed_frames"], 0);
}

TEST_F(ProgramTest, BadRecordingsExitWithCodeTwoAndOneLine) {
  const std::pair<std::string, std::string> files[] = {
      {"not-json", "{\"orerush_input\":1,\"seed\":1}\n{\"frame\":3,\"key_down\":\"W\"}\nW down at 4\n"},
      {"backwards", "{\"orerush_input\":1,\"seed\":1}\n{\"frame\":9,\"key_down\":\"W\"}\n"
                    "{\"frame\":8,\"key_up\":\"W\"}\n"},
      {"no-header", "{\"frame\":1,\"key_down\":\"W\"}\n"},
      {"bad-key", "{\"orerush_input\":1,\"seed\":1}\n{\"frame\":1,\"key_down\":\"Jump\"}\n"},
      {"no-position", "{\"orerush_input\":1,\"seed\":1}\n{\"frame\":1,\"pointer_down\":0}\n"},
  };
  for (const auto& [name, text] : files) std::ofstream(dir / name) << text;
  // The first case has no file written for it above, which makes it the recording that cannot be
  // read.
  const std::pair<std::string, std::string> cases[] = {
      {"missing", "cannot read recording"},
      {"not-json", "line 3: not a JSON object"},
      {"backwards", "line 3: frame 8 comes after frame 9"},
      {"no-header", "line 1: not an input recording"},
      {"bad-key", "line 2: unknown key \"Jump\""},
      {"no-position", "line 2: pointer without x and y"},
  };
  for (const auto& [name, message] : cases) {
    RunResult r = RunProgram("--headless --frames 1 " + Save() + " --replay '" + (dir / name).string() + "'");
    EXPECT_EQ(r.code, 2) << name;
    EXPECT_NE(r.out.find(message), std::string::npos) << name << "\n" << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << name << "\n" << r.out;
  }
  // This recording is itself bad, yet the message must be about --bot, so the flags have to be
  // judged before the file is read. No save folder is given either, so the refusal must also come
  // before one is opened.
  RunResult both = RunProgram("--headless --bot --replay '" + (dir / "backwards").string() + "'");
  EXPECT_EQ(both.code, 2);
  EXPECT_NE(both.out.find("replay a bot run without --bot"), std::string::npos) << both.out;
}

// F1 (held) opens the result screen and F2 the developer panel, only with --dev; the report
// lists the windows shown in order, and the game stays paused under them.
TEST_F(ProgramTest, DeveloperKeysOpenTheirWindowsOnlyWithTheDeveloperSwitch) {
  const std::string recording = (dir / "keys.jsonl").string();
  // The frame numbers may not go backwards. Frame 200 is 3.3 s in, after the entry scene, and the
  // 6 s run has 360 frames, so both presses fall inside it. F1 is held for six frames and F2 for
  // one.
  std::ofstream(recording) << "{\"orerush_input\":1,\"seed\":1}\n"
                              "{\"frame\":200,\"key_down\":\"F1\"}\n{\"frame\":206,\"key_up\":\"F1\"}\n"
                              "{\"frame\":240,\"key_down\":\"F2\"}\n{\"frame\":241,\"key_up\":\"F2\"}\n";
  struct Case {
    const char* name;
    const char* flags;
    nlohmann::json popups;
    const char* state;
  };
  // Both cases replay the same keys and differ only in the switch. Two plain strings in braces
  // make a JSON array, so the first case also fixes the order in which the windows were shown.
  for (const Case& c : {Case{"dev", "--dev", {"WinResult", "WinGoldFinger"}, "Pause"},
                        Case{"plain", "", nlohmann::json::array(), "Start"}}) {
    const nlohmann::json rep = nlohmann::json::parse(
        FreshRun(c.name, std::string(c.flags) + " --seconds 6 --replay '" + recording + "'"));
    EXPECT_EQ(rep["popups"], c.popups) << c.name;
    // Read at the end of the run, so Pause means the windows were still holding the game, and
    // Start means the keys had no effect on it.
    EXPECT_EQ(rep["gmaeState"], c.state) << c.name;
  }
}

}  // namespace
