// DataManager: the holder of the content tables, published from its creation hook, and the
// keeper of the tables' stored state (equipped skills, task progress, skin ownership).
//
// The tables are read once per game session from <data path>/assets/tables/ (ContentAssets)
// when the first DataManager wakes; a later scene load reuses them, so the values changed
// during play (skill slots, task progress, skin times) live for the whole run, as the rest
// of the game expects. The content is checked as `content check` checks it (tables, level
// grid, cross-references); anything it rejects is reported, first problem of each file, as
// a start error (game/core/run_report.h): the
// headless runner then ends with exit code 3 and the window shows the error instead of
// starting on broken data.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "game/core/tables/json_reader.h"
#include "game/core/tables/table_loader.h"

namespace game {

// The session's copy of the content: loaded once, changed in place, never written back.
struct ContentAssets {
  ContentTables tables;
  std::vector<ContentProblem> problems;  // every problem found at load (empty: all good)
  bool loaded = false;

  // The current session's assets (created empty on first use).
  static ContentAssets& Of();
  // Reads and checks the tables and the level grid from `dataPath` (CheckContent) unless
  // already loaded; returns the first problem of each file (empty when the content is sound).
  std::vector<ContentProblem> Load(const std::string& dataPath);
};

class DataManager : public engine::Component {
 public:
  // The scene's table holder (null before the game scene wakes and after it is gone).
  static inline engine::WeakRef<DataManager> Instance;

  // The tables, in declaration order; all point into the session's ContentAssets and
  // are set from Awake.
  LevelTable* levelTable = nullptr;
  EnemyTable* enemyTable = nullptr;
  HelperUpgrade* helperUpgrade = nullptr;
  MiningPickUpgrade* miningPickUpgrade = nullptr;
  OreTable* oreTable = nullptr;
  PlayerUpgrade* playerUpgrade = nullptr;  // not read by the game
  SkinTable* skinTable = nullptr;
  SkillTable* skillTable = nullptr;
  WeaponUpgrade* weaponUpgrade = nullptr;
  SpriteData* spriteData = nullptr;
  TaskTable* taskTable = nullptr;

  // Publishes the holder and loads the tables from the session's data path (once per session).
  void Awake() override;

  // True when the tables loaded without a problem. With broken tables InitData leaves the
  // store alone, so a bad content file never overwrites the player's progress.
  bool tablesLoaded() const;

  // Restores or initialises the stored state of the skill, task and skin tables: three
  // independent blocks, each on its first start writing the defaults and a flag key. Stored
  // entries that do not fit the tables are skipped one by one with a warning.
  void InitData();
  // The same as InitData (kept for the name; the start-up calls InitData).
  void onSetUp() { InitData(); }

  // "Equipment_skill_list" (SkillTag names joined by ",") and "Equipment_skill_lv".
  void SaveSkillData();
  // "task_data_pass_count": every task's pass_count in table order, joined by ",".
  void SaveTaskDataPassCount();
  // "skin_time_data": an indented JSON object, skin id -> time, in table order. While a
  // skin is on trial also "skin_time_saved_at", the calendar second of the write (removed
  // when none is).
  void SaveSkinTimeList();
  // Skins whose trial ran out while the game was closed (found by InitData): a slot still
  // wearing one falls back to its default.
  std::vector<std::string> trialsEndedWhileClosed;

  // Parses the level grid file's text into its levels. On a problem logs it (file, record
  // and field, or line and column for a syntax error) and returns what could be read (empty
  // after a syntax error). Pass `problems` to receive them instead of the log.
  std::vector<BlockDataArr> ParesLevelData(const std::string& json_str,
                                           std::vector<ContentProblem>* problems = nullptr) const;

 private:
  std::string taskPassText_;  // SaveTaskDataPassCount's buffer
};

}  // namespace game
