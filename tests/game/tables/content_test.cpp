// Reading the content files and checking them: problems name the file, the record and the
// field; the shipped tables pass; one deliberate fault fails the check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "game/core/data_manager.h"
#include "game/core/tables/content_validation.h"
#include "game/core/tables/table_loader.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Ends each problem with a newline, so a test can match a line up to its end. An empty list gives
// an empty string, which keeps failure messages and whole-text comparisons simple.
std::string Texts(const std::vector<ContentProblem>& problems) {
  std::string s;
  for (const auto& p : problems) s += p.Text() + "\n";
  return s;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. When loading
// reports problems, the calling test is marked failed but carries on with whatever was read.
ContentTables ShippedTables() {
  ContentTables t;
  auto problems = LoadTables(ORERUSH_SOURCE_DIR, t);
  EXPECT_TRUE(problems.empty()) << Texts(problems);
  return t;
}

// Feeds small texts straight to ReadTableText, without any files. Just the first problem is
// compared, since one fault may lead to further ones.
TEST(TableLoaderTest, ABrokenSnippetNamesFileRecordAndField) {
  // The members of one ore without braces and without a price, so that a case can close the record
  // with its own price, good or bad.
  const std::string ore = R"("name": "x", "hudSprite": "ore_round", "oreMaterial": "#112233",
      "blockHp": 3, "blockOreWorth": 1, "blockMaterial": "#112233", "rockInsideMaterial": "#112233",
      "hitEffectName": "hit_rock")";
  std::string withoutBlockHp = ore;
  // The searched text and the erased length must be the same literal, including the space after
  // the comma. If the literal no longer occurred in the snippet, find would return npos and erase
  // would throw.
  withoutBlockHp.erase(withoutBlockHp.find(R"("blockHp": 3, )"), std::string(R"("blockHp": 3, )").size());
  struct Case {
    const char* asset;
    std::string text;
    const char* first;  // the first problem, whole
  };
  const Case cases[] = {
      {"OreTable", R"({"definitionsDictionary": [{"key": "Ore01", "value": {)" + ore + R"(, "price": "cheap"}}]})",
       "tables/OreTable.json: definitionsDictionary[\"Ore01\"].price: expected a number, found the text \"cheap\""},
      {"OreTable",
       R"({"definitionsDictionary": [{"key": "Ore01", "value": {)" + withoutBlockHp + R"(, "price": 1}}]})",
       "tables/OreTable.json: definitionsDictionary[\"Ore01\"].blockHp: missing"},
      {"TaskTable",
       R"({"taskTables": [{"id": 1, "taskType": "Level", "des": "a", "count": 2, "level": 1},
                          {"id": 2, "taskType": "Level", "des": "b", "level": 1}]})",
       "tables/TaskTable.json: taskTables[1].count: missing"},
      {"TaskTable", R"({"taskTables": [{"id": 1, "taskType": "Levle", "des": "a", "count": 2, "level": 1}]})",
       "tables/TaskTable.json: taskTables[0].taskType: the text \"Levle\" is not a TaskType (one of UpMiningPick, "
       "UpWeapon, UpHelper, MiniPick, LockPiece, UseSkill, OpenBox, DesEnemy, Level, BridgeOre)"},
      {"TaskTable",
       R"({"taskTables": [{"id": 1, "taskType": "Level", "des": "a", "count": 2, "level": 1,
                           "material_list": [{"id": "Ore01", "count": 2.5}]}]})",
       "tables/TaskTable.json: taskTables[0].material_list[0].count: expected a whole number, found the number 2.5"},
      {"SkinTable",
       R"({"skinDatas": [{"key": "1000", "value": {"skin_id": "1000", "skin_type": "Player", "imgg": "a", "img": "b",
                                                  "time": 0}}]})",
       "tables/SkinTable.json: skinDatas[\"1000\"]: unknown member \"imgg\""},
      {"SkinTable", R"({"skinDatas": {"1000": {}}})",
       "tables/SkinTable.json: skinDatas: expected a list of {\"key\", \"value\"} entries, found an object"},
      {"EnemyTable", "{\"enemyDatas\": [\n  }", "tables/EnemyTable.json: not valid JSON: line 2, column 3: syntax error"},
      {"SkillTable",
       R"({"skillDatas": [{"key": "QLYX", "value": {}}], "Equipment_skill_list": [], "Equipment_skill_lv": []})",
       "tables/SkillTable.json: skillDatas[0].key: the text \"QLYX\" is not a SkillTag (one of Enemy, QLYJ, LTGM, JS, "
       "WD, SYJB, JSKG, TJSB, FWGJ)"},
      {"SpriteData",
       R"({"sprite_list_datas": [{"key": "helper", "value": {"list_sprite": []}},
                                 {"key": "helper", "value": {"list_sprite": []}}],
           "sprite_main_list_datas": [], "texture_list_datas": [], "special_sprite_list": []})",
       "tables/SpriteData.json: sprite_list_datas[\"helper\"]: the key appears more than once"},
      {"LevelTable",
       R"({"levelDatas": [], "levelInfos": [{"key": 3, "value": {"level": 3,
           "smokeInfos": [{"smoke_id": "s", "pos": {"x": 1, "y": 0}}]}}]})",
       "tables/LevelTable.json: levelInfos[key 3].smokeInfos[0].pos.z: missing"},
      {"LevelTable", R"([1, 2])", "tables/LevelTable.json: expected an object, found a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Fresh tables and a fresh list for each case, so nothing read from one snippet can hide or
    // cause a problem in the next.
    ContentTables t;
    std::vector<ContentProblem> problems;
    ReadTableText(c.asset, c.text, t, problems);
    // Has to stop the test here: front() on an empty vector is undefined.
    ASSERT_FALSE(problems.empty());
    // Parse errors carry the parser's own wording after the position; compare the front.
    EXPECT_EQ(problems.front().Text().substr(0, std::string(c.first).size()), c.first);
  }
}

TEST(TableLoaderTest, TheShippedTablesReadInFullAndPassTheChecks) {
  ContentTables t = ShippedTables();
  // Both checks append to this one list, so the single expectation below covers the two of them,
  // and a failure prints everything they found.
  std::vector<ContentProblem> problems;
  ValidateTables(t, problems);
  CheckTableQuality(t, problems);
  EXPECT_TRUE(problems.empty()) << Texts(problems);

  // What the game relies on, beyond what the checks enforce.
  EXPECT_EQ(t.oreTable.definitionsDictionary.size(), 16u);
  EXPECT_EQ(t.oreTable.definitionsDictionary.entries().front().key, "Ore01");  // authored order kept
  EXPECT_EQ(t.skillTable.skillDatas.size(), 8u);
  EXPECT_EQ(t.skillTable.Equipment_skill_list.size(), 3u);
  EXPECT_GE(t.taskTable.taskTables.size(), 31u);
  // Ten distinct types match the ten names that the loader lists for an unknown TaskType, so the
  // shipped tasks use each of them at least once. A new type needs a task and a new count here.
  std::set<TaskType> types;
  for (const TaskData& task : t.taskTable.taskTables) types.insert(task.taskType);
  EXPECT_EQ(types.size(), 10u);
  EXPECT_GE(t.weaponUpgrade.weaponUpgradeDatas.size(), 15u);
  EXPECT_GE(t.miningPickUpgrade.miningPickUpgradeDatas.size(), 15u);
  EXPECT_GE(t.helperUpgrade.upgradeDatas.size(), 15u);
  EXPECT_EQ(t.levelTable.levelDatas.size(), 20u);
}

// Each case makes one change to a good copy of the tables and expects exactly one problem. A new
// case must therefore break a single rule: a change that also upsets a second check fails on the
// count, even if the wanted line is there.
TEST(ContentValidationTest, BrokenReferencesAreReportedAtTheRecord) {
  struct Case {
    const char* name;
    std::function<void(ContentTables&)> breakIt;
    const char* problem;
  };
  // Some values are picked to be valid in themselves but wrong in their place. Door code 21 stands
  // for level 2, piece 1, because a code is level * 10 + piece, so it does not fit a task of level
  // 1. In the upgrade tables row index 7 holds level 8, so a 9 there breaks the order. A level
  // task has to ask for a level above its own, so a count of 2 in a task of level 2 is already
  // met.
  const Case cases[] = {
      {"task ore", [](ContentTables& t) { t.taskTable.taskTables[0].tag = "Ore99"; },
       "tables/TaskTable.json: taskTables[0].tag: \"Ore99\" is not an ore of the ore table"},
      {"task skin kind", [](ContentTables& t) { t.taskTable.taskTables[5].consumeSkins[0].skinType = SkinType::Weapon; },
       "tables/TaskTable.json: taskTables[5].consumeSkins[0]: skin \"1001\" is a Player skin, not Weapon"},
      {"door code", [](ContentTables& t) { t.taskTable.taskTables[3].count = 21; },
       "tables/TaskTable.json: taskTables[3].count: 21 is not a door code of level 1 (level * 10 + piece)"},
      {"task order", [](ContentTables& t) { t.taskTable.taskTables[7].level = 1; },
       "tables/TaskTable.json: taskTables[7].level: level 1 comes after a task of level 2"},
      {"level task done on arrival", [](ContentTables& t) { t.taskTable.taskTables[11].count = 2; },
       "tables/TaskTable.json: taskTables[11].count: level 2 is reached before the task's own level 2"},
      {"helper level no station sells",
       [](ContentTables& t) {
         // The count follows the length of the helper table, so the case still holds when rows are
         // added. The expected text stops after "level " because the number that follows would
         // change with the table.
         t.taskTable.taskTables[6].count = static_cast<int>(t.helperUpgrade.upgradeDatas.size());
       },
       "tables/TaskTable.json: taskTables[6].count: level "},
      {"level enemy", [](ContentTables& t) { t.levelTable.levelDatas[2].enemyDatas[0].id = "enemy_huge"; },
       "tables/LevelTable.json: levelDatas[2].enemyDatas[0].id: \"enemy_huge\" is not in the enemy table"},
      {"ore icon", [](ContentTables& t) { t.oreTable.definitionsDictionary.Find("Ore05")->hudSprite = "ore_blob"; },
       "tables/OreTable.json: definitionsDictionary[\"Ore05\"].hudSprite: \"ore_blob\" is not a sprite of the icon atlas"},
      {"ore colour", [](ContentTables& t) { t.oreTable.definitionsDictionary.Find("Ore02")->oreMaterial = "#A8A29A"; },
       "tables/OreTable.json: definitionsDictionary[\"Ore02\"].oreMaterial: \"#A8A29A\" is used by another ore"},
      {"hit effect", [](ContentTables& t) { t.oreTable.definitionsDictionary.Find("Ore03")->hitEffectName = "hit_x"; },
       "tables/OreTable.json: definitionsDictionary[\"Ore03\"].hitEffectName: \"hit_x\" is not an object-pool id"},
      {"block hit points", [](ContentTables& t) { t.oreTable.definitionsDictionary.Find("Ore04")->blockHp = 0; },
       "tables/OreTable.json: definitionsDictionary[\"Ore04\"].blockHp: must be above 0"},
      {"ore worth", [](ContentTables& t) { t.oreTable.definitionsDictionary.Find("Ore04")->blockOreWorth = 0; },
       "tables/OreTable.json: definitionsDictionary[\"Ore04\"].blockOreWorth: must be at least 1"},
      {"slot lists", [](ContentTables& t) { t.skillTable.Equipment_skill_lv.pop_back(); },
       "tables/SkillTable.json: Equipment_skill_lv: has 2 entries for 3 slots"},
      {"enemy template", [](ContentTables& t) { t.enemyTable.enemyDatas.Find("enemy_boss")->enemy_obj = "Boss"; },
       "tables/EnemyTable.json: enemyDatas[\"enemy_boss\"].enemy_obj: \"Boss\" is not a registered template"},
      {"weapon model", [](ContentTables& t) { t.skinTable.skinDatas.Add("2009", {"2009", SkinType::Weapon, "", "skin_2001", 0}); },
       "tables/SkinTable.json: skinDatas[\"2009\"]: model index 8 has no sprite in the \"weapon\" lists of SpriteData"},
      {"upgrade cost", [](ContentTables& t) { t.miningPickUpgrade.miningPickUpgradeDatas[4].material_list.clear(); },
       "tables/MiningPickUpgrade.json: miningPickUpgradeDatas[4].material_list: the list is empty"},
      {"upgrade order", [](ContentTables& t) { t.weaponUpgrade.weaponUpgradeDatas[7].level = 9; },
       "tables/WeaponUpgrade.json: weaponUpgradeDatas[7].level: is 9 in the row of level 8 (rows are in level order)"},
      {"missing boost sprite",
       [](ContentTables& t) {
         // Builds a second map without Magnet and puts it in place of the first. The other entries
         // are added in their old order, so the missing one is the sole difference.
         OrderedMap<SpecialEffectType, std::string> kept;
         for (auto& [k, v] : t.spriteData.special_sprite_list)
           if (k != SpecialEffectType::Magnet) kept.Add(k, v);
         t.spriteData.special_sprite_list = kept;
       },
       "tables/SpriteData.json: special_sprite_list: \"Magnet\" is missing"},
  };
  // Loaded once and kept const; each round edits its own copy, so the cases do not depend on their
  // order.
  const ContentTables shipped = ShippedTables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentTables t = shipped;
    c.breakIt(t);
    std::vector<ContentProblem> problems;
    ValidateTables(t, problems);
    // Exactly one, not at least one: this also proves that a fault sets off no follow-up reports
    // from the other checks. It guards the index into problems below as well.
    ASSERT_EQ(problems.size(), 1u) << Texts(problems);
    EXPECT_EQ(problems[0].Text().substr(0, std::string(c.problem).size()), c.problem);
  }
}

TEST(ContentValidationTest, CostsThatDropOrJumpAreReported) {
  ContentTables t = ShippedTables();
  // This single edit causes all three lines below. Five Ore01 cost 5 in ore prices against 157 in
  // the row before; the ores asked for are older than that row's; and row 7, unchanged, now costs
  // more than 2.5 times its predecessor, that is more than 12.5.
  t.helperUpgrade.upgradeDatas[6].material_list = {{"Ore01", 5}};
  std::vector<ContentProblem> problems;
  CheckTableQuality(t, problems);
  // Compares the whole text, so the order of the problems and the absence of a fourth one are
  // tested too.
  EXPECT_EQ(Texts(problems),
            "tables/HelperUpgrade.json: upgradeDatas[6].material_list: costs less than the row before (5 < 157 in ore "
            "prices)\n"
            "tables/HelperUpgrade.json: upgradeDatas[6].material_list: asks for older ores than the row before\n"
            "tables/HelperUpgrade.json: upgradeDatas[7].material_list: costs more than 2.5 times the row before; costs "
            "should rise smoothly\n");
  // A cost past any integer type is still reported as a number.
  ContentTables huge = ShippedTables();
  huge.oreTable.definitionsDictionary.Find("Ore01")->price = 1e300;
  // 1000 pieces at 1e300 come to 1e303, and one piece in the next row to 1e300, so the second row
  // is the cheaper one. Both sums still fit a double but are far beyond a 64-bit integer, so the
  // message has to print them in floating point.
  huge.weaponUpgrade.weaponUpgradeDatas[1].material_list = {{"Ore01", 1000}};
  huge.weaponUpgrade.weaponUpgradeDatas[2].material_list = {{"Ore01", 1}};
  std::vector<ContentProblem> hugeProblems;
  CheckTableQuality(huge, hugeProblems);
  // Searches instead of comparing the whole text, because the huge price also changes the cost of
  // other rows that are paid in Ore01.
  EXPECT_NE(Texts(hugeProblems).find("tables/WeaponUpgrade.json: weaponUpgradeDatas[2].material_list: costs less than "
                                     "the row before (1e+300 < 1e+303 in ore prices)\n"),
            std::string::npos)
      << Texts(hugeProblems);
}

// A level grid that fits the shipped level table (its sizes): every cell a block of the level's ores but
// where an enemy stands, one portal; the higher ores lie further from the start, as the doors
// ask for them, and the later levels leave the oldest ores out (from the eighth kind down).
nlohmann::json GridFor(const ContentTables& t) {
  // The number of the highest ore kind on each level, one entry per level of the shipped table.
  // Level 1 reaches Ore02 and level 2 reaches Ore03, which later tests rely on. The loop below
  // indexes this by level, so a level added to the table needs an entry here.
  const int kinds[] = {2, 3, 4, 5, 5, 6, 7, 7, 8, 9, 10, 10, 11, 12, 13, 13, 14, 15, 16, 16};
  nlohmann::json levels = nlohmann::json::array();
  for (size_t n = 0; n < t.levelTable.levelDatas.size(); ++n) {
    const engine::Vec3& size = t.levelTable.levelDatas[n].ground_scale;
    // The x size gives the columns and the z size the rows; the cast drops any fraction.
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.z);
    nlohmann::json blocks = nlohmann::json::array(), hps = nlohmann::json::array();
    for (int r = 0; r < h; ++r) {
      nlohmann::json br = nlohmann::json::array(), hr = nlohmann::json::array();
      for (int c = 0; c < w; ++c) {
        // Row by row from the start line, one more ore kind joins.
        const int first = std::max(1, kinds[n] - 4), span = kinds[n] - first + 1;
        // The number of kinds mixed in this row, growing from the start line at the last row
        // towards the portal at row 0. With kinds 10, first is 6 and span is 5; at a height of 30,
        // row 29 gives 0 + 3 = 3 kinds, row 24 gives 4 and row 18 gives 5. On level 1 the span is
        // just 2, so the lower bound is reduced to match: std::clamp is undefined when the low
        // bound exceeds the high one.
        const int here = std::clamp(span * (h - r) / h + 3, std::min(3, span), span);
        // The first level's tutorial lights three barrels.
        const bool barrel = n == 0 && r == 1 && c < 3;
        // The portal takes the middle of row 0, then come the barrels, and the other cells get
        // blocks that cycle through the kinds of the row. kCellFirstBlock stands for Ore01, so
        // with first 6 and three kinds the cells run Ore06, Ore07, Ore08 and start over.
        br.push_back(r == 0 && c == w / 2 ? kCellPortal : barrel ? kCellBarrel : kCellFirstBlock + first - 1 + (r * w + c) % here);
        // Portal and barrel cells get hit points too, which keeps the two arrays the same shape; a
        // block needs a value above 0.
        hr.push_back(3);
      }
      blocks.push_back(br);
      hps.push_back(hr);
    }
    for (const EnemyInfo& e : t.levelTable.levelDatas[n].enemyDatas) {
      // Runs after the grid is filled, so it empties cells that already hold a block. Positions
      // are rounded to the nearest cell, z to the row and x to the column, and those outside the
      // grid are skipped.
      const int r = static_cast<int>(std::lround(e.begin_pos.z)), c = static_cast<int>(std::lround(e.begin_pos.x));
      if (r >= 0 && r < h && c >= 0 && c < w) blocks[r][c] = 0;
    }
    // bridge_pos is a row followed by a column, and names the same cell as the portal above.
    levels.push_back({{"width", w}, {"height", h}, {"bridge_pos", {0, w / 2}}, {"hp_data_arr", hps}, {"block_arr", blocks}});
  }
  return levels;
}

// A throwaway content folder in the temp directory, holding a copy of the shipped tables that a
// test can damage. It has no Table/LevelMap.json at first, so a test has to write or copy one
// before a check can pass.
struct DataDir {
  // The process id keeps test processes that run side by side apart. Within one process the path
  // is the same for each DataDir, so creating a second one replaces the folder of a first that is
  // still in scope: finish with the first before making another.
  fs::path root = fs::temp_directory_path() / ("orerush-content-" + std::to_string(::getpid()));
  DataDir() {
    // Clears what an earlier run may have left under the same process id, so the copy below starts
    // from an empty folder.
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "Table");
    // Without the recursive option just the files directly in the tables folder are copied, not
    // the contents of subfolders.
    fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets" / "tables", root / "assets" / "tables");
  }
  ~DataDir() { fs::remove_all(root); }
  // Replaces the whole file. The stream is a temporary, so it is flushed and closed by the end of
  // this statement and the next read sees the full text.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root / "assets" / name) << text; }
  // Replaces the first `from` in a shipped file.
  void Edit(const std::string& name, const std::string& from, const std::string& to) {
    std::string text;
    // A failed ASSERT leaves Edit but not the calling test, which is marked failed and goes on
    // with the unedited file.
    ASSERT_TRUE(ReadWholeFile((root / "assets" / name).string(), &text));
    size_t at = text.find(from);
    // If a shipped value changes and the text is no longer found, the fault would never be
    // planted; this says so instead of letting the case test an intact file.
    ASSERT_NE(at, std::string::npos) << from;
    Write(name, text.replace(at, from.size(), to));
  }
};

TEST(ContentCheckTest, ShippedTablesWithAFittingGridPassAndOneFaultFails) {
  DataDir dir;
  // The grid is derived from the shipped tables, so it keeps fitting when level sizes or enemy
  // positions are changed there.
  nlohmann::json grid = GridFor(ShippedTables());
  dir.Write("Table/LevelMap.json", grid.dump());
  ContentCheckReport ok = CheckContent(dir.root.string());
  EXPECT_TRUE(ok.problems.empty()) << Texts(ok.problems);
  EXPECT_NE(ok.summary.find("16 ores, 8 skills"), std::string::npos) << ok.summary;

  struct Fault {
    const char* file;
    const char* from;
    const char* to;
    const char* problem;
  };
  // Edit changes the first match in the file, and the expected path depends on it: the first
  // "atk_radius": 1.8 belongs to enemy_medium and the first "hit_gem" to Ore08. Moving records in
  // the shipped tables can therefore change what is expected here.
  const Fault faults[] = {
      {"tables/EnemyTable.json", R"("atk_radius": 1.8)", R"("atk_radius": -1)",
       "tables/EnemyTable.json: enemyDatas[\"enemy_medium\"].atk_radius: must be above 0"},
      {"tables/SkinTable.json", R"("img": "skin_1003")", R"("img": 1003)",
       "tables/SkinTable.json: skinDatas[\"1003\"].img: expected a string, found the number 1003"},
      {"tables/OreTable.json", R"("hitEffectName": "hit_gem")", R"("hitEffectNam": "hit_gem")",
       "tables/OreTable.json: definitionsDictionary[\"Ore08\"].hitEffectName: missing"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.problem);
    // Starts again from the shipped tables in each round, so the faults do not add up. It reuses
    // the path of dir, whose report has already been taken by now.
    DataDir broken;
    broken.Write("Table/LevelMap.json", grid.dump());
    broken.Edit(f.file, f.from, f.to);
    ContentCheckReport r = CheckContent(broken.root.string());
    ASSERT_FALSE(r.problems.empty());
    EXPECT_EQ(r.problems[0].Text(), f.problem) << Texts(r.problems);
  }
}

// The tutorial depends on fixed contents of level 1 and on the first upgrade prices, so a table
// that is valid on its own can still leave it stuck. Each case changes one of those and expects
// the problem to mention it.
TEST(ContentCheckTest, AFirstLevelItsTutorialCannotRunOnIsNamed) {
  struct Fault {
    const char* file;  // null: the grid loses a barrel
    const char* from;
    const char* to;
    const char* problem;
  };
  // The pick upgrade is refused both with one more Ore01 and with another ore. Level 1 yields
  // Ore01 and Ore02, so a helper price that includes Ore03 could not be paid when the tutorial
  // asks for it. The barrel case plants its fault in the grid, which is why it has no file.
  const Fault faults[] = {
      {"tables/LevelTable.json", R"("id": "1001")", R"("id": "door1")",
       "tables/LevelTable.json: levelInfos[key 1].doorInfos: no door \"1001\" on level 1"},
      {nullptr, nullptr, nullptr, "Table/LevelMap.json: [0].block_arr: 2 barrels (code 12) but the tutorial lights \"barel3\""},
      {"tables/MiningPickUpgrade.json", R"([{"id": "Ore01", "count": 4}])", R"([{"id": "Ore01", "count": 5}])",
       "tables/MiningPickUpgrade.json: miningPickUpgradeDatas[1].material_list[0]: the tutorial sends the player"},
      {"tables/MiningPickUpgrade.json", R"([{"id": "Ore01", "count": 4}])", R"([{"id": "Ore02", "count": 2}])",
       "tables/MiningPickUpgrade.json: miningPickUpgradeDatas[1].material_list[0]: the tutorial sends the player"},
      {"tables/HelperUpgrade.json", R"([{"id": "Ore02", "count": 20}])", R"([{"id": "Ore01", "count": 10}, {"id": "Ore03", "count": 10}])",
       "tables/HelperUpgrade.json: upgradeDatas[1].material_list[1]: \"Ore03\" is not mined on level 1, and the "
       "tutorial sends the player to hire a helper as level 2 opens"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.problem);
    DataDir broken;
    nlohmann::json grid = GridFor(ShippedTables());
    // Turns the third of the three barrels GridFor places in row 1 into a plain block, leaving two
    // for a tutorial that lights three.
    if (!f.file) grid[0]["block_arr"][1][2] = kCellFirstBlock;
    broken.Write("Table/LevelMap.json", grid.dump());
    if (f.file) broken.Edit(f.file, f.from, f.to);
    // The expected line may stand anywhere in the report, since a changed price can upset other
    // checks as well.
    const std::string all = Texts(CheckContent(broken.root.string()).problems);
    EXPECT_NE(all.find(f.problem), std::string::npos) << all;
  }
}

// Plants the faults together, nearly all on different levels, and checks once. Finding every
// expected line shows that the check does not stop at the first bad level and that one fault does
// not hide the others.
TEST(ContentCheckTest, GridProblemsNameTheLevelAndCell) {
  DataDir dir;
  ContentTables t = ShippedTables();
  nlohmann::json grid = GridFor(t);
  grid[0]["block_arr"][0][10] = 3;   // level 1 loses its portal
  // The row keeps its first cell, so the first missing value is at column 1, which gives the
  // [2][1] in the expected line.
  grid[1]["hp_data_arr"][2] = nlohmann::json::array({3});  // a short hit-point row under blocks
  grid[2]["block_arr"][4][4] = 40;   // an ore kind the table lacks ("Ore26")
  // Leaves the portal standing, so that the level is reported for having no blocks and not for a
  // lost portal as well.
  for (auto& row : grid[3]["block_arr"])
    for (auto& cell : row) cell = cell == kCellPortal ? kCellPortal : 0;  // no blocks left
  grid[4]["width"] = 8;               // enemies now stand outside the grid
  grid[5]["bridge_pos"] = nlohmann::json::array({0});  // no column
  // Turns the Ore03 blocks of level 2 into Ore01, so the task that asks for Ore03 on that level
  // can no longer be done there. The fault lies in the grid, but the problem is reported at the
  // task.
  for (auto& row : grid[1]["block_arr"])
    for (auto& cell : row) cell = cell == kCellFirstBlock + 2 ? kCellFirstBlock : cell.get<int>();  // no Ore03
  dir.Write("Table/LevelMap.json", grid.dump());
  std::string all = Texts(CheckContent(dir.root.string()).problems);
  for (const char* expected : {
           "Table/LevelMap.json: [0] (level 1): has no portal (code 47)",
           "Table/LevelMap.json: [1] (level 2).hp_data_arr[2][1]: missing: block_arr holds a block there",
           "Table/LevelMap.json: [2] (level 3).block_arr[4][4]: code 40 needs \"Ore26\" in the ore table",
           "Table/LevelMap.json: [3] (level 4): has no blocks",
           "Table/LevelMap.json: [5] (level 6).bridge_pos: needs at least two numbers",
           "tables/LevelTable.json: levelDatas[4].buffDatas[0].pos: lies outside the level's grid",
           "tables/TaskTable.json: taskTables[8].tag: \"Ore03\" is not mined on level 2",
       })
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\nin:\n" << all;

  // Doors are paid in the level's own ores.
  ContentTables withDoor = t;
  // Ore01 is mined on level 1 and passes; the second material is not, so a single line with index
  // 1 is expected.
  withDoor.levelTable.levelDatas[0].doorDatas.push_back({"1001", "", "", {3, 0, 3}, {{"Ore01", 5}, {"ore03", 5}}});
  std::vector<ContentProblem> doorProblems;
  // Parsing and validation add to the same list, so the exact comparison below also shows that the
  // grid itself raised no problem.
  ValidateLevelMap(ParseLevelMap(GridFor(withDoor).dump(), doorProblems), withDoor, doorProblems);
  // Taken from the size instead of written as a number, so shipped doors can be added without
  // touching this test.
  const size_t added = withDoor.levelTable.levelDatas[0].doorDatas.size() - 1;  // after the shipped doors
  EXPECT_EQ(Texts(doorProblems), "tables/LevelTable.json: levelDatas[0].doorDatas[" + std::to_string(added) +
                                     "].material_list[1].id: \"ore03\" is not mined on this level\n");

  dir.Write("Table/LevelMap.json", R"([{"width": 4, "height": "two", "bridge_pos": [0, 2], "hp_data_arr": [],
                                        "block_arr": []}])");
  // at(0) throws on an empty list, so a check that wrongly passes fails the test instead of
  // reading past the end.
  EXPECT_EQ(CheckContent(dir.root.string()).problems.at(0).Text(),
            "Table/LevelMap.json: [0].height: expected a whole number, found the text \"two\"");
  fs::remove(dir.root / "assets" / "Table" / "LevelMap.json");
  // rfind with position 0 tests for a prefix: it returns 0 when the text starts that way and npos
  // otherwise. The rest of the message is left open.
  EXPECT_EQ(CheckContent(dir.root.string()).problems.at(0).Text().rfind("Table/LevelMap.json: cannot be read", 0), 0u);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Gives an empty string for a count of zero or less. Used to spell out the 64-step path of the
// nesting case.
std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One bad file, one clear line: through the real loader and the real check, and the game's
// own load (ContentAssets) refuses to start with the same first problem of each file.
TEST(ContentCheckTest, BadContentIsOneClearLineAndTheGameRefusesIt) {
  using Json = nlohmann::json;
  struct Case {
    const char* name;
    std::function<void(DataDir&)> spoil;
    std::string line;  // "{dir}" stands for the data folder
  };
  // Turns an edit of the parsed map into a function that spoils a folder: read, parse, edit, write
  // back. The edit is captured by value because the returned function outlives this call.
  auto grid = [](std::function<void(Json&)> edit) {
    return [edit](DataDir& d) {
      std::string text;
      ASSERT_TRUE(ReadWholeFile((d.root / "assets/Table/LevelMap.json").string(), &text));
      Json g = Json::parse(text);
      edit(g);
      d.Write("Table/LevelMap.json", g.dump());
    };
  };
  // The same for a table. Going through the parser fits changes of a value, but not faults that
  // exist in the text alone: a repeated member would be merged and 1e400 could not be parsed.
  // Those cases use edit below.
  auto table = [](const char* file, std::function<void(Json&)> edit) {
    return [file, edit](DataDir& d) {
      std::string text;
      ASSERT_TRUE(ReadWholeFile((d.root / "assets" / file).string(), &text));
      Json t = Json::parse(text);
      edit(t);
      d.Write(file, t.dump());
    };
  };
  // Works on the raw text, so it can plant what a JSON library would not write. The strings are
  // copied into the returned function.
  auto edit = [](const char* file, std::string from, std::string to) {
    return [=](DataDir& d) { d.Edit(file, from, to); };
  };
  // Sixty bytes of two-byte characters. A cut after 37 bytes would split the nineteenth, so the
  // expected quotation ends at 36 bytes, after eighteen whole characters.
  std::string e18;
  for (int i = 0; i < 30; ++i) e18 += "\xC3\xA9";  // "é": byte 37 of the text falls inside one
  const std::string LevelMap = "Table/LevelMap.json: [0] (level 1)";
  // The paths differ with the stage that finds the fault. Problems met while parsing name the raw
  // position, as in enemyDatas[1].value, while later ones use the record's key, as in
  // enemyDatas["enemy_medium"]. The huge file has 17 * 1048576 = 17825792 bytes, just over the
  // limit of 16 MB.
  const Case cases[] = {
      {"a number beyond a double", edit("tables/EnemyTable.json", R"("atk_radius": 1.8)", R"("atk_radius": 1e400)"),
       "tables/EnemyTable.json: enemyDatas[1].value.atk_radius: the number 1e400 is beyond the range of a number "
       "(line 24, column 23)"},
      {"a negative one", edit("tables/OreTable.json", R"("price": 2)", R"("price": -2e999)"),
       "tables/OreTable.json: definitionsDictionary[1].value.price: the number -2e999 is beyond the range of a number "
       "(line 21, column 18)"},
      {"a cut character", edit("tables/EnemyTable.json", R"("atk_radius": 1.8)", "\"atk_radius\": \"" + e18 + "\""),
       "tables/EnemyTable.json: enemyDatas[\"enemy_medium\"].atk_radius: expected a number, found the text \"" +
           e18.substr(0, 36) + "...\""},
      {"a pipe", [](DataDir& d) {
         // The file has to go first, as mkfifo fails on an existing path. Opening a pipe for
         // reading normally waits for a writer, so the loader must look at the file type before it
         // opens; otherwise this case would hang.
         fs::remove(d.root / "assets/tables/SkinTable.json");
         ASSERT_EQ(::mkfifo((d.root / "assets/tables/SkinTable.json").c_str(), 0600), 0);
       },
       "tables/SkinTable.json: is not a regular file ({dir}/assets/tables/SkinTable.json)"},
      {"an endless device", [](DataDir& d) {
         // Reading /dev/zero never reaches an end, and its reported size gives no warning, so the
         // type of the link's target has to be checked.
         fs::remove(d.root / "assets/Table/LevelMap.json");
         fs::create_symlink("/dev/zero", d.root / "assets/Table/LevelMap.json");
       },
       "Table/LevelMap.json: is not a regular file ({dir}/assets/Table/LevelMap.json)"},
      {"a huge file", [](DataDir& d) { fs::resize_file(d.root / "assets/tables/TaskTable.json", 17u << 20); },
       "tables/TaskTable.json: is 17825792 bytes; content files are at most 16 MB"},
      {"2000 columns", grid([](Json& g) { g[0]["width"] = 2000; }),
       LevelMap + ".width: must be from 1 to 256, is 2000"},
      {"1000 rows", grid([](Json& g) { g[0]["height"] = 1000; }),
       LevelMap + ".height: must be from 1 to 256, is 1000"},
      {"the largest int", grid([](Json& g) { g[0]["width"] = 2147483647; }),
       LevelMap + ".width: must be from 1 to 256, is 2147483647"},
      {"a missing row", grid([](Json& g) { g[0]["block_arr"].erase(28); }),
       LevelMap + ".block_arr: 28 rows for a height of 29"},
      {"a short row", grid([](Json& g) { g[0]["hp_data_arr"][3].erase(19); }),
       LevelMap + ".hp_data_arr[3]: 19 cells for a width of 20"},
      {"an unknown code", grid([](Json& g) { g[0]["block_arr"][1][1] = 99; }),
       LevelMap + ".block_arr[1][1]: code 99 places nothing (cells are 0, 11 ... 14, 15 ... 45 or 47)"},
      {"a block with no hit points", grid([](Json& g) {
         // Sets both the block and its hit points, so the case does not depend on what the shipped
         // map holds in that cell.
         g[0]["block_arr"][5][5] = kCellFirstBlock;
         g[0]["hp_data_arr"][5][5] = 0;
       }),
       LevelMap + ".hp_data_arr[5][5]: a block needs hit points above 0"},
      {"two portals", grid([](Json& g) { g[0]["block_arr"][1][1] = kCellPortal; }),
       LevelMap + ": has 2 portals; a level has one"},
      {"a code needing a missing ore", grid([](Json& g) { g[0]["block_arr"][1][1] = 40; }),
       LevelMap + ".block_arr[1][1]: code 40 needs \"Ore26\" in the ore table"},
      {"one level", grid([](Json& g) { g = Json::array({g[0]}); }),
       "Table/LevelMap.json: 1 levels, but the level table has 20"},
      {"21 levels", grid([](Json& g) { g.push_back(g[19]); }),
       "Table/LevelMap.json: 21 levels, but the level table has 20"},
      {"a door off the grid",
       table("tables/LevelTable.json", [](Json& t) { t["levelInfos"][0]["value"]["doorInfos"][0]["pos"]["x"] = 40; }),
       "tables/LevelTable.json: levelInfos[key 1].doorInfos[0].pos: lies outside the level's grid"},
      {"default_lv 0", table("tables/LevelTable.json", [](Json& t) { t["default_lv"] = 0; }),
       "tables/LevelTable.json: default_lv: 0 is not a level of levelDatas"},
      {"default_lv 21", table("tables/LevelTable.json", [](Json& t) { t["default_lv"] = 21; }),
       "tables/LevelTable.json: default_lv: 21 is not a level of levelDatas"},
      {"a wall at 3e38",
       table("tables/LevelTable.json", [](Json& t) { t["levelDatas"][0]["wallDatas"][0]["end_pos"]["x"] = 3e38; }),
       "tables/LevelTable.json: levelDatas[0].wallDatas[0].end_pos.x: lies beyond ±100000, far past any level"},
      {"a wall at -3e38",
       table("tables/LevelTable.json", [](Json& t) { t["levelDatas"][0]["wallDatas"][0]["begin_pos"]["z"] = -3e38; }),
       "tables/LevelTable.json: levelDatas[0].wallDatas[0].begin_pos.z: lies beyond ±100000, far past any level"},
      {"a wall far off the grid",
       table("tables/LevelTable.json", [](Json& t) { t["levelDatas"][0]["wallDatas"][0]["begin_pos"]["x"] = -30; }),
       "tables/LevelTable.json: levelDatas[0].wallDatas[0].begin_pos: lies more than 16 cells outside the level's grid"},
      {"a member named twice", edit("tables/OreTable.json", R"("blockHp": )", R"("blockHp": 1, "blockHp": )"),
       "tables/OreTable.json: definitionsDictionary[0].value: the member \"blockHp\" appears more than once"},
      {"nesting without end",
       [](DataDir& d) { d.Write("tables/SpriteData.json", std::string(100, '[') + std::string(100, ']')); },
       "tables/SpriteData.json: " + Repeat("[0]", 64) + ": nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir dir;
    // DataDir copies the tables alone, so the shipped map is added before the case spoils
    // anything. Unlike the tests above, this one works on the real map and not on one from
    // GridFor.
    fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets/Table/LevelMap.json", dir.root / "assets/Table/LevelMap.json");
    c.spoil(dir);
    std::string line = c.line;
    // The folder name is known only at run time, so it is filled in here; 5 is the length of
    // "{dir}".
    if (size_t at = line.find("{dir}"); at != std::string::npos) line.replace(at, 5, dir.root.string());

    ContentCheckReport check = CheckContent(dir.root.string());
    // The added newline makes the match run to the end of the line, so a message with extra text
    // after the expected part does not pass.
    EXPECT_NE(Texts(check.problems).find(line + "\n"), std::string::npos) << line << "\nin:\n" << Texts(check.problems);
    ContentAssets game;
    // The full check may list several problems per file, while the game's load gives one for each
    // file that has any. Reducing the check's list the same way makes the two comparable, in
    // content and in order.
    EXPECT_EQ(Texts(game.Load(dir.root.string())), Texts(FirstOfEachFile(check.problems)));
  }
}

// Bytes the parser quotes around a syntax error may cut a character in two; the line must
// still be valid UTF-8, since it ends up in the JSON run report.
TEST(TableLoaderTest, ASyntaxErrorAfterACutCharacterStaysValidText) {
  ContentTables t;
  std::vector<ContentProblem> problems;
  ReadTableText("EnemyTable", "{\"enemyDatas\": [\"\xE9\x93\xB6\",\n      \xE5]}", t, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Text().rfind("tables/EnemyTable.json: not valid JSON: line 2, column", 0), 0u);
  // dump() throws on text that is not valid UTF-8 in its default mode, so getting through it is
  // the actual test of the message.
  EXPECT_NO_THROW((void)nlohmann::json(problems[0].Text()).dump()) << problems[0].Text();
}

}  // namespace
}  // namespace game
