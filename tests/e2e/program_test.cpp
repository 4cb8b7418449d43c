// The orerush program from the outside: headless runs, the report, the store dump and
// command-line errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int code;
  std::string out;
};

// Runs the program with `args` (shell-quoted by the caller), capturing stdout and stderr.
RunResult RunProgram(const std::string& args) {
  std::string cmd = std::string("'") + ORERUSH_BINARY + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("orerush-e2e-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Save() const { return "--save-dir '" + (dir / "save").string() + "'"; }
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
                          "weapon_lv", "mining_pick_lv", "helper_lv", "analytics", "frames", "sim_seconds",
                          "wall_seconds", "error"})
    EXPECT_TRUE(rep.contains(key)) << key;
  EXPECT_EQ(rep["level"], 1);
  EXPECT_EQ(rep["frames"], 180);
  EXPECT_NEAR(rep["sim_seconds"].get<double>(), 3.0, 1e-3);
  EXPECT_TRUE(rep["error"].is_null());
  ASSERT_TRUE(rep["analytics"].is_array());
  EXPECT_NE(std::find(rep["analytics"].begin(), rep["analytics"].end(), "loading_level_1"), rep["analytics"].end());
  EXPECT_EQ(rep["wallet"].size(), 16u);
}

TEST_F(ProgramTest, AFreshStartBuildsTheFirstLevelBehindTheStartUpFade) {
  // The entry scene hands over after 1.5 s; the start-up fade lifts 3.5 s later.
  RunResult r = RunProgram("--headless --seconds 6 " + Save() + " --report '" + (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream file(fs::path(ORERUSH_SOURCE_DIR) / "assets/Table/LevelMap.json");
  const nlohmann::json grid = nlohmann::json::parse(file);
  int blocks = 0;
  for (const auto& row : grid.at(0).at("block_arr"))
    for (int code : row) blocks += code >= 15 && code <= 45;
  nlohmann::json rep = Report();
  EXPECT_GT(blocks, 0);
  EXPECT_EQ(rep["blocks_total"], blocks);
  EXPECT_EQ(rep["gmaeState"], "Start");
}

TEST_F(ProgramTest, StoreDumpShowsTheFirstStartAndASecondStartChangesNothing) {
  ASSERT_EQ(RunProgram("--headless --frames 150 " + Save()).code, 0);
  RunResult first = RunProgram("store dump " + Save());
  ASSERT_EQ(first.code, 0) << first.out;
  nlohmann::json dump = nlohmann::json::parse(first.out);
  EXPECT_EQ(dump["player_use_skin_id"], "1000");
  EXPECT_FALSE(dump.contains("level"));
  nlohmann::json player = nlohmann::json::parse(dump["playerData"].get<std::string>());
  EXPECT_EQ(player["helper_lv"], 0);
  ASSERT_EQ(RunProgram("--headless --frames 150 " + Save()).code, 0);
  EXPECT_EQ(RunProgram("store dump " + Save()).out, first.out);
}

TEST_F(ProgramTest, BadCommandLinesExitWithCodeTwoAndOneLine) {
  std::ofstream(dir / "file") << "x";
  const std::pair<std::string, std::string> cases[] = {
      {"--bogus", "unknown option '--bogus'"},
      {"--headless --seconds", "--seconds needs a value"},
      {"--headless --frames ten", "--frames needs a whole number"},
      {"--headless --seconds 1 --frames 2", "not both"},
      {"store", "missing store command"},
      {"store list", "unknown store command"},
      {"--headless --frames 1 --save-dir '" + (dir / "file").string() + "'", "cannot use save directory"},
      {"--headless --frames 1 --data-path '" + dir.string() + "'", "no assets folder"},
  };
  for (const auto& [args, message] : cases) {
    RunResult r = RunProgram(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.out.find(message), std::string::npos) << args << "\n" << r.out;
  }
}

TEST_F(ProgramTest, BrokenLevelGridEndsTheRunWithCodeThreeAndNamesThePlace) {
  fs::path data = dir / "data";
  fs::create_directories(data / "assets/Table");
  fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets/tables", data / "assets/tables", fs::copy_options::recursive);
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
    nlohmann::json rep = Report();
    ASSERT_TRUE(rep["error"].is_string()) << text;
    EXPECT_NE(rep["error"].get<std::string>().find(where), std::string::npos);
  }
}

// Content the check rejects, the game refuses: the same line from `content check` (exit 1)
// and from a headless run (exit 3, on stderr and in the report's error); none of it hangs.
TEST_F(ProgramTest, ContentTheCheckRejectsEndsTheRunWithCodeThree) {
  struct Case {
    const char* file;
    std::function<void(const fs::path&)> spoil;
    const char* line;
  };
  auto replace = [](const char* from, const char* to) {
    return [=](const fs::path& path) {
      std::ifstream in(path);
      std::stringstream s;
      s << in.rdbuf();
      std::string text = s.str();
      size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      in.close();
      std::ofstream(path) << text.replace(at, std::string(from).size(), to);
    };
  };
  const Case cases[] = {
      {"tables/EnemyTable.json", replace(R"("atk_radius": 1.8)", R"("atk_radius": 1e400)"),
       "tables/EnemyTable.json: enemyDatas[1].value.atk_radius: the number 1e400 is beyond the range of a number"},
      {"tables/SkinTable.json",
       [](const fs::path& path) {
         fs::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       },
       "tables/SkinTable.json: is not a regular file"},
      {"Table/LevelMap.json", replace(",47,0,", ",47,47,"),
       "Table/LevelMap.json: [0] (level 1): has 2 portals; a level has one"},
      {"tables/LevelTable.json", replace(R"("x": -4.75)", R"("x": -3e38)"),
       "tables/LevelTable.json: levelDatas[0].wallDatas[0].begin_pos.x: lies beyond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fs::path data = dir / "data";
    fs::remove_all(data);
    fs::create_directories(data / "assets");
    fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets", data / "assets", fs::copy_options::recursive);
    c.spoil(data / "assets" / c.file);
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
  RunResult r = RunProgram("--headless --bot --seconds 120 " + Save() + " --report '" + (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json rep = Report();
  const int destroyed = rep["blocks_destroyed"].get<int>();
  EXPECT_GE(destroyed, 30);
  int credited = 0;
  for (auto& [ore, amount] : rep["wallet"].items()) credited += amount.get<int>();
  // Level 1's ores are worth one batch a block and the bot sweeps up what it mines (the
  // exact batch count is checked in the game tests).
  EXPECT_GE(credited, destroyed * 3 / 4);
  RunResult dump = RunProgram("store dump " + Save());
  ASSERT_EQ(dump.code, 0);
  nlohmann::json stored = nlohmann::json::parse(nlohmann::json::parse(dump.out)["current_data"].get<std::string>());
  for (auto& [ore, amount] : rep["wallet"].items()) EXPECT_EQ(stored[ore], amount) << ore;
}

}  // namespace
