// Tasks: which reports count towards which records, the box's ready state, claiming (ore,
// the one skin offer, milestones, the next task) and the stored index across a restart.
// Most cases swap the shipped task table for a small one of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui_text.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/core/tables/table_records.h"
#include "game/progression/task_controller.h"
#include "game/ui/popup_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

// Runs the task controller in a started game, from progress reports to the claim and the stored
// index. A report goes through SaveTaskCount into the pass_count of matching records; once the
// current one is done the view's is_get_award turns true, and TaskClick then claims it and moves
// on. The current record is a raw pointer into the task table, so a case that replaces the table
// must point currentTaskData at the new one and call CheckTaskState before it looks at the view.
TaskData Task(TaskType type, int count, int level = 1) {
  TaskData t;
  t.taskType = type;
  t.count = count;
  t.level = level;
  t.des = "task";
  return t;
}

// The game started on level 1 with `tasks` as the task table, task `index` current.
struct TaskWorld {
  testing::GameFixture f;
  // The index counts from 1, as the stored one does, and must lie between 1 and the number of
  // tasks: index 10 makes element 9 current.
  explicit TaskWorld(std::vector<TaskData> tasks, int index = 1) {
    f.StartGame();
    // This frees the records the start loaded, so currentTaskData dangles until it is set again
    // below.
    DataManager::Instance.Get()->taskTable->taskTables = std::move(tasks);
    TaskModel& m = TaskModel::Instantce();
    m.task_index = index;
    m.currentTaskData = &tasks_()[static_cast<size_t>(index - 1)];
    TaskController::Instantce().CheckTaskState();
  }
  std::vector<TaskData>& tasks_() { return DataManager::Instance.Get()->taskTable->taskTables; }
  // Takes the position in the table from 0, unlike the task index: pass(0) belongs to task 1.
  int pass(size_t i) { return tasks_()[i].pass_count; }
  TaskView& view() { return *TaskController::Instantce().view.Get(); }
  void Report(TaskType type, int value, SkillTask skill = SkillTask::All, const std::string& tag = "") {
    TaskController::Instantce().SaveTaskCount(type, value, skill, tag);
  }
};

TEST(TaskTest, ReportsCountOnlyTowardsTheirOwnRecords) {
  TaskData pick = Task(TaskType::MiniPick, 20);
  pick.tag = "Ore03";
  TaskData anySkill = Task(TaskType::UseSkill, 9);
  // The flag lets a record collect progress while an earlier task is still current.
  anySkill.is_qtj = true;
  TaskData barrels = Task(TaskType::UseSkill, 9);
  barrels.skillType = SkillTask::Barel;
  barrels.is_qtj = true;
  TaskData enemies = Task(TaskType::DesEnemy, 9);  // ahead, without the flag
  // For a door task the count is the number of the door to reach, not how many doors to open.
  TaskData door = Task(TaskType::LockPiece, 12);
  door.is_qtj = true;
  TaskWorld w({pick, anySkill, barrels, enemies, door, Task(TaskType::Level, 20)});

  for (int i = 0; i < 7; ++i) w.Report(TaskType::MiniPick, 1, SkillTask::All, "Ore01");
  w.Report(TaskType::MiniPick, 1, SkillTask::All, "Ore02");
  EXPECT_EQ(w.pass(0), 0) << "other ores never count";
  // Stops one short of 20 to show that the box is not ready early; the next report crosses the
  // line.
  for (int i = 0; i < 19; ++i) w.Report(TaskType::MiniPick, 1, SkillTask::All, "Ore03");
  EXPECT_FALSE(w.view().is_get_award);
  w.Report(TaskType::MiniPick, 1, SkillTask::All, "Ore03");
  EXPECT_EQ(w.pass(0), 20);
  EXPECT_TRUE(w.view().is_get_award);

  // Three uses in all: the record for All takes 1 + 1 + 1 = 3, the one for Barel just the last.
  w.Report(TaskType::UseSkill, 1, SkillTask::All);     // skills re-armed
  w.Report(TaskType::UseSkill, 1, SkillTask::Magnet);  // the magnet pickaxe
  w.Report(TaskType::UseSkill, 1, SkillTask::Barel);   // a barrel
  EXPECT_EQ(w.pass(1), 3) << "All counts every use";
  EXPECT_EQ(w.pass(2), 1) << "Barel counts barrels only";
  w.Report(TaskType::DesEnemy, 1);
  EXPECT_EQ(w.pass(3), 0) << "a later task without is_qtj waits its turn";
  w.Report(TaskType::LockPiece, 12);
  w.Report(TaskType::LockPiece, 11);
  // The higher door number is kept: adding the reports would give 23, and overwriting would give
  // 11.
  EXPECT_EQ(w.pass(4), 12) << "a lower door opened later keeps the target door counted";

  // Stored as one number per record in table order; the closing 0 is the Level task, which had no
  // report.
  EXPECT_EQ(LocalStrongth::GetStringItem("task_data_pass_count"), "20,3,1,0,12,0");

  // From task 2 on, the first record is behind and never touched.
  TaskController::Instantce().getNextTask();
  w.Report(TaskType::MiniPick, 1, SkillTask::All, "Ore03");
  EXPECT_EQ(w.pass(0), 20);
}

TEST(TaskTest, AnIsQtjTaskMayBeDoneWhenItsTurnComes) {
  struct Case {
    bool is_qtj;
    bool readyOnArrival;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    TaskData enemies = Task(TaskType::DesEnemy, 2);
    enemies.is_qtj = c.is_qtj;
    TaskWorld w({Task(TaskType::OpenBox, 5), enemies, Task(TaskType::Level, 20)});
    // Both kills come while the box task is current. With the flag they add up to the 2 needed;
    // without it the tally stays at 0.
    w.Report(TaskType::DesEnemy, 1);
    w.Report(TaskType::DesEnemy, 1);
    // Moves on without a claim, since the box task itself is never done here.
    TaskController::Instantce().getNextTask();
    EXPECT_EQ(w.view().is_get_award, c.readyOnArrival) << "is_qtj " << c.is_qtj;
  }
}

TEST(TaskTest, ATaskOfAnEarlierLevelReadsDoneButEquipmentShowsItsLevel) {
  struct Case {
    TaskType type;
    bool ready;
    const char* progress;
  };
  // On level 4 with the weapon at level 1: both are level-2 tasks.
  for (const Case c : {Case{TaskType::OpenBox, true, "3/3"}, Case{TaskType::UpWeapon, false, "1/3"}}) {
    testing::GameFixture f;
    // The level has to be in the store before the start reads it, which is why this case does not
    // use TaskWorld.
    f.store->SetInt("level", 4);
    f.StartGame();
    DataManager::Instance.Get()->taskTable->taskTables = {Task(c.type, 3, 2), Task(TaskType::Level, 20)};
    // Assigning the table replaced its records, so the pointer is taken again from the new ones.
    TaskModel::Instantce().currentTaskData = &DataManager::Instance.Get()->taskTable->taskTables[0];
    GameData::Instantce().weapon_lv = 1;
    TaskController::Instantce().CheckTaskState();
    TaskView& view = *TaskController::Instantce().view.Get();
    // No box was reported, yet level 2 is behind level 4 and the box task reads 3/3. The weapon
    // task shows the real weapon level instead, 1 of 3.
    EXPECT_EQ(view.is_get_award, c.ready) << EnumName(c.type);
    EXPECT_EQ(view.progress_lab.Get()->text(), c.progress) << EnumName(c.type);
  }
}

TEST(TaskTest, ClaimingSendsMilestonesOffersOneSkinAndMovesOn) {
  struct Case {
    int index;
    bool milestone;
  };
  for (const Case c : {Case{10, true}, Case{11, false}}) {
    // Twelve tasks, so that claiming the eleventh still leaves one to move on to.
    std::vector<TaskData> tasks(12, Task(TaskType::OpenBox, 1));
    TaskData& claimed = tasks[static_cast<size_t>(c.index - 1)];
    // Two skins in one reward: the first is offered, the second is not.
    claimed.consumeSkins = {{SkinType::Player, "1002", 0}, {SkinType::Weapon, "2002", 0}};
    claimed.material_list = {{"Ore01", 30}};
    TaskWorld w(tasks, c.index);
    w.Report(TaskType::OpenBox, 1);
    ASSERT_TRUE(w.view().is_get_award);
    w.view().TaskClick();
    const auto& events = GameSession::Current().analyticsLog();
    const bool sent = std::find(events.begin(), events.end(), "task_Count_" + std::to_string(c.index)) != events.end();
    EXPECT_EQ(sent, c.milestone) << "task " << c.index;
    const auto& offers = TaskController::Instantce().offered_skins;
    ASSERT_EQ(offers.size(), 1u) << "one skin window at a time";
    EXPECT_EQ(offers[0].skin_id, "1002");
    EXPECT_EQ(TaskModel::Instantce().task_index, c.index + 1);
    // The new index must be in the store as well as in memory, or a restart would hand out the
    // same reward again.
    EXPECT_EQ(LocalStrongth::GetIntItem(kTaskIndexKey), c.index + 1);
    EXPECT_EQ(TaskController::Instantce().tasks_claimed, 1);
  }
}

TEST(TaskTest, APressWhileNotDoneOpensTheTaskWindowInstead) {
  TaskWorld w({Task(TaskType::OpenBox, 2), Task(TaskType::Level, 20)});
  w.view().TaskClick();
  EXPECT_TRUE(PopupController::Instantce().GetWinPopActiveByTag(PopupTag::WinTaskInfo));
  // The index has not moved, so the press claimed nothing.
  EXPECT_EQ(TaskModel::Instantce().task_index, 1);
  EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Pause);
}

TEST(TaskTest, TheLastOfferedClaimHidesTheBoxForGoodAcrossARestart) {
  testing::GameFixture f;
  f.StartGame();
  const int n = static_cast<int>(DataManager::Instance.Get()->taskTable->taskTables.size());
  // The last record is never offered, so at least two are needed for index n - 1 to name a real
  // task.
  ASSERT_GE(n, 2);
  // One before the last offered record, done.
  f.store->SetInt(kTaskIndexKey, n - 1);
  // The index is written straight to the store, so the game must start again to pick it up.
  f.Restart();
  f.StartGame();
  TaskView& view = *TaskController::Instantce().view.Get();
  ASSERT_TRUE(view.boxShown());
  TaskData& last = *TaskModel::Instantce().currentTaskData;
  last.pass_count = last.count;
  // The shipped record may measure the player's level rather than its tally, so both are raised to
  // its count.
  GameData::Instantce().level = std::max(GameData::Instantce().level, last.count);
  // The fields were written directly and no report ran, so the view has to be told to look again.
  TaskController::Instantce().CheckTaskState();
  ASSERT_TRUE(view.is_get_award);
  view.TaskClick();
  EXPECT_FALSE(view.boxShown());
  EXPECT_EQ(f.store->GetInt(kTaskIndexKey, 0), n);

  // The stored n must keep the box hidden on a fresh start, where no current record is set.
  f.Restart();
  f.StartGame();
  EXPECT_FALSE(TaskController::Instantce().view.Get()->boxShown());
  EXPECT_EQ(TaskModel::Instantce().currentTaskData, nullptr);
  // There is no current record now, so the report has to cope with a null pointer.
  TaskController::Instantce().SaveTaskCount(TaskType::Level, 3, SkillTask::All, "");
  EXPECT_FALSE(TaskController::Instantce().view.Get()->boxShown()) << "a report after the last task shows nothing";
}

TEST(TaskTest, TheReadyBoxPulsesBetweenItsBoundsAndRestsOtherwise) {
  // The second task lacks is_qtj, so the report below does not reach it and it is still undone
  // after the claim.
  TaskWorld w({Task(TaskType::OpenBox, 1), Task(TaskType::OpenBox, 1), Task(TaskType::Level, 20)});
  engine::Transform& box = w.view().taskBox.Get()->transform();
  w.Report(TaskType::OpenBox, 1);
  // Both start outside the expected range, so the first frame replaces them.
  float lo = 2, hi = 0;
  for (int i = 0; i < 120; ++i) {
    w.f.Frames(1);
    lo = std::min(lo, box.localScale().x), hi = std::max(hi, box.localScale().x);
  }
  // The extremes are compared as equal, not near, so the pulse has to land on its bounds in the
  // sampled frames.
  EXPECT_FLOAT_EQ(hi, TaskView::kPulseMax);
  EXPECT_FLOAT_EQ(lo, TaskView::kPulseMin);
  w.view().TaskClick();  // claimed: the next task is not done
  // Leaves the scale time to settle at 1 after the pulse ends.
  w.f.Frames(40);
  EXPECT_FLOAT_EQ(box.localScale().x, 1.f);
}

TEST(TaskTest, GoToGlidesTheCameraToTheTasksPlaceAndBack) {
  struct Case {
    TaskType type;
    int count;
    bool flies;
  };
  // Level 1 has a door opening piece 1 ("11") and none opening piece 9.
  for (const Case c : {Case{TaskType::UpMiningPick, 5, true}, Case{TaskType::LockPiece, 11, true},
                       Case{TaskType::LockPiece, 19, false}, Case{TaskType::DesEnemy, 5, false}}) {
    TaskWorld w({Task(c.type, c.count), Task(TaskType::Level, 20)});
    engine::Transform& who = w.view().player.Get()->transform();
    // The camera hangs under the character, so its place is measured against the character and not
    // the world.
    engine::Transform* eye = who.Find("CameraRig/Main Camera");
    ASSERT_NE(eye, nullptr);
    w.f.Frames(600);  // the level start's glide settles
    // The camera as seen from the character.
    auto seen = [&] { return eye->position() - who.position(); };
    const engine::Vec3 home = seen();
    TaskController::Instantce().TaskGo();
    w.f.Frames(30);
    // Sampled while the camera is away: more than 0.5 from home counts as flying. A task with no
    // place to show must leave it where it is.
    EXPECT_EQ(glm::length(seen() - home) > 0.5f, c.flies) << EnumName(c.type) << " " << c.count;
    w.f.Frames(900);
    // Checked for the cases that never flew too, so the camera must not have drifted there either.
    EXPECT_LT(glm::length(seen() - home), 0.2f) << "back where it was";
  }
}

}  // namespace
}  // namespace game
