// The content check's level rules: doors form a tree, every wall has a door, pieces are
// numbered as analytics and tasks count them, and doors are paid in the level's own ores.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/tables/content_validation.h"
#include "game/core/tables/table_loader.h"

namespace game {
namespace {

// Loads the shipped tables and level grid, shows that the validators find nothing in them, then
// breaks one rule at a time in a copy and looks for the matching report. ValidateTables and
// ValidateLevelMap share one problem list, so either may supply the expected text. Joining the
// problems line by line lets one search cover them all and prints the full list on failure.
std::string Texts(const std::vector<ContentProblem>& problems) {
  std::string s;
  for (const auto& p : problems) s += p.Text() + "\n";
  return s;
}

TEST(LevelContentTest, BrokenDoorLayoutsAreReportedAtTheDoor) {
  ContentTables shipped;
  ASSERT_TRUE(LoadTables(ORERUSH_SOURCE_DIR, shipped).empty());
  std::string text;
  ASSERT_TRUE(ReadWholeFile(std::string(ORERUSH_SOURCE_DIR) + "/assets/" + std::string(kLevelMapPath), &text));
  std::vector<ContentProblem> parse;
  const std::vector<BlockDataArr> grid = ParseLevelMap(text, parse);
  ASSERT_TRUE(parse.empty());
  {
    // The unedited content has to pass first, or a case below could match a message that was there
    // before its edit.
    std::vector<ContentProblem> none;
    ValidateTables(shipped, none);
    ValidateLevelMap(grid, shipped, none);
    EXPECT_EQ(Texts(none), "");
  }

  auto layout = [](ContentTables& t, int level) -> LevelInfo& { return *t.levelTable.levelInfos.Find(level); };
  // The edits are std::function because some lambdas capture layout and others capture nothing,
  // which gives them different types.
  struct Fault {
    std::function<void(ContentTables&)> edit;
    const char* problem;
  };
  const Fault faults[] = {
      {[](ContentTables& t) {
         // The first two doors bind each other, so following the bindings from door1 comes back to
         // door1.
         t.levelTable.levelDatas[2].doorDatas[0].bind_door_id = "door2";
         t.levelTable.levelDatas[2].doorDatas[1].bind_door_id = "door1";
       },
       "tables/LevelTable.json: levelDatas[2].doorDatas[0].bind_door_id: the doors bound from \"door1\" lead back to "
       "it"},
      {[](ContentTables& t) {
         // A tree allows one parent per door: the report sits at the second binder and names the
         // first.
         t.levelTable.levelDatas[3].doorDatas[0].bind_door_id = "door3";
         t.levelTable.levelDatas[3].doorDatas[1].bind_door_id = "door3";
       },
       "tables/LevelTable.json: levelDatas[3].doorDatas[1].bind_door_id: \"door3\" is bound by \"door1\" too"},
      {[](ContentTables& t) { t.levelTable.levelDatas[4].wallDatas[0].wall_id = "wall9"; },
       "tables/LevelTable.json: levelDatas[4].wallDatas[0].wall_id: \"wall9\" is bound to no door: its area never "
       "opens"},
      {[&](ContentTables& t) { layout(t, 5).wallInfos[0].wall_id = "wall9"; },
       "tables/LevelTable.json: levelInfos[key 5].wallInfos[0].wall_id: \"wall9\" is bound to no door"},
      {[&](ContentTables& t) { layout(t, 2).doorInfos[1].piece_index = 3; },
       "tables/LevelTable.json: levelInfos[key 2].doorInfos: the pieces are not numbered 1 ... 2 without gaps"},
      {[&](ContentTables& t) { layout(t, 3).doorInfos[2].piece_index = 2; },
       "tables/TaskTable.json: taskTables[15].count: level 3 has no door opening piece 3"},
      {[&](ContentTables& t) {
         // The copy gets its own id and piece 2, so the pieces still run 1, 2 and the fault left
         // is the count against the analytics pairs.
         DoorInfo extra = layout(t, 1).doorInfos[0];
         extra.id = "door2";
         extra.piece_index = 2;
         layout(t, 1).doorInfos.push_back(extra);
       },
       "tables/LevelTable.json: levelInfos[key 1].doorInfos: 2 doors, but the analytics pairs of level 1 name 1 "
       "pieces"},
      {[&](ContentTables& t) { layout(t, 1).doorInfos[0].consumeMaterials[0].id = "ore05"; },
       "tables/LevelTable.json: levelInfos[key 1].doorInfos[0].consumeMaterials[0].id: \"ore05\" is not mined on this "
       "level"},
      {[](ContentTables& t) { t.levelTable.is_load_wall = false; },  // doors from the plain list open piece 0
       "tables/TaskTable.json: taskTables[3].count: level 1 has no door opening piece 1"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.problem);
    ContentTables t = shipped;
    f.edit(t);
    std::vector<ContentProblem> problems;
    ValidateTables(t, problems);
    ValidateLevelMap(grid, t, problems);
    // A substring search, because one edit may raise further problems besides the expected one.
    EXPECT_NE(Texts(problems).find(f.problem), std::string::npos) << Texts(problems);
  }
}

}  // namespace
}  // namespace game
