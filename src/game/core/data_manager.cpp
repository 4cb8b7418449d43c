// Index:
//   ContentAssets: the session's tables, loaded once
//   DataManager::Awake: publish, load, report
//   InitData: skills, tasks, skins (restore or first start)
//   the three Save operations, ParesLevelData
#include "game/core/data_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/packaged_files.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/core/run_report.h"
#include "game/core/tables/content_validation.h"

namespace game {
namespace {

// The flag keys mark that a table's state was stored before. Renaming one makes an existing store
// look like a first start, and InitData then writes the defaults over it.
constexpr const char* kSkillFlag = "Table_SkillData";
constexpr const char* kSkillList = "Equipment_skill_list";
constexpr const char* kSkillLv = "Equipment_skill_lv";
constexpr const char* kTaskFlag = "Table_TaskData";
constexpr const char* kTaskPass = "task_data_pass_count";
constexpr const char* kSkinFlag = "Table_SkinData";
constexpr const char* kSkinTime = "skin_time_data";
// When "skin_time_data" was written, in whole Unix seconds (text): a trial counts on from
// there in real time, also while the game is closed.
constexpr const char* kSkinTimeSavedAt = "skin_time_saved_at";

void Warn(const std::string& what) { engine::LogWarning("[DataManager] " + what); }

// Accepts only text that is a whole number from end to end: "12" and "-3" pass; "", "12x", " 12"
// and "+3" fail. On failure *out may already hold the leading digits, so use it only after true.
bool ParseInt(std::string_view s, int* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// The float as JSON writes it: the shortest decimal that reads back as the same float
// (120.5, -1.0, 0.1), not the float's exact double expansion.
double ForJson(float f) {
  // A plain cast would turn 0.1f into 0.10000000149011612; going through the text "0.1" gives the
  // double that prints as 0.1. One byte of the buffer is held back for the terminator strtod
  // needs.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
  *end = '\0';
  return ec == std::errc() ? std::strtod(buf, nullptr) : static_cast<double>(f);
}

}  // namespace

// --- ContentAssets --------------------------------------------------------------

ContentAssets& ContentAssets::Of() { return GameSession::Current().Singleton<ContentAssets>(); }

std::vector<ContentProblem> ContentAssets::Load(const std::string& dataPath) {
  // A repeated call reads nothing and gives the same answer from the stored problems.
  if (loaded) return FirstOfEachFile(problems);
  // The content check's own verdict: the game refuses whatever the check rejects.
  problems = CheckContent(dataPath, &tables).problems;
  // Set even when problems were found, so broken content is not read again in this session;
  // tablesLoaded therefore checks the problems as well.
  loaded = true;
  return FirstOfEachFile(problems);
}

// --- DataManager ----------------------------------------------------------------

void DataManager::Awake() {
  Instance = this;
  ContentAssets& assets = ContentAssets::Of();
  // Once the session's assets are loaded, a DataManager in a later scene skips both the read and
  // the error reports and only sets its pointers.
  if (!assets.loaded) {
    for (const ContentProblem& p : assets.Load(GameSession::Current().files().dataPath())) {
      engine::LogError("[DataManager] " + p.Text());
      ReportStartError(p.Text());
    }
  }
  // The pointers are set even after a failed load, so non-null does not mean sound content;
  // tablesLoaded answers that.
  ContentTables& t = assets.tables;
  levelTable = &t.levelTable;
  enemyTable = &t.enemyTable;
  helperUpgrade = &t.helperUpgrade;
  miningPickUpgrade = &t.miningPickUpgrade;
  oreTable = &t.oreTable;
  playerUpgrade = &t.playerUpgrade;
  skinTable = &t.skinTable;
  skillTable = &t.skillTable;
  weaponUpgrade = &t.weaponUpgrade;
  spriteData = &t.spriteData;
  taskTable = &t.taskTable;
}

// Both conditions are needed: before the load the problem list is empty too.
bool DataManager::tablesLoaded() const {
  const ContentAssets& assets = ContentAssets::Of();
  return assets.loaded && assets.problems.empty();
}

// Needs Awake first, which sets the table pointers used below. In each block a missing flag means
// first start; a flag without its data key leaves the table values as they are.
void DataManager::InitData() {
  if (!tablesLoaded()) {
    Warn("the tables did not load; the stored table state is left as it is");
    return;
  }

  // 1. Skills.
  SkillTable& skills = *skillTable;
  if (!LocalStrongth::HasKey(kSkillFlag)) {
    for (size_t i = 0; i < skills.Equipment_skill_list.size(); ++i) {
      skills.Equipment_skill_list[i] = SkillTag::Enemy;
      if (i < skills.Equipment_skill_lv.size()) skills.Equipment_skill_lv[i] = 0;
    }
    LocalStrongth::SetItem(kSkillFlag, 1);
    SaveSkillData();
  } else if (LocalStrongth::HasKey(kSkillList)) {
    std::string why;  // the first entry that did not read: both lists are then kept aside
    auto skip = [&](const std::string& what) {
      Warn(what);
      // Cuts the closing "; skipped" from the warning, leaving just the cause as the reason stored
      // with the kept copy.
      if (why.empty()) why = what.substr(0, what.rfind(';'));
    };
    std::vector<std::string> tags = LocalStrongth::SplitList(LocalStrongth::GetStringItem(kSkillList));
    std::vector<std::string> lvs = LocalStrongth::SplitList(LocalStrongth::GetStringItem(kSkillLv));
    for (size_t i = 0; i < tags.size(); ++i) {
      std::string entry = "slot " + std::to_string(i) + " of \"" + kSkillList + "\"";
      if (i >= skills.Equipment_skill_list.size() || i >= skills.Equipment_skill_lv.size()) {
        skip(entry + " (\"" + tags[i] + "\"): the skill table has only " +
             std::to_string(skills.Equipment_skill_list.size()) + " slots; skipped");
        continue;
      }
      SkillTag tag;
      int lv = 0;
      // SkillTag::Enemy stands for an empty slot, so it passes without a skill table entry. The
      // table lookup also stops numeric text such as "42", which ParseEnum accepts though no
      // member has that value.
      if (!ParseEnum(tags[i], &tag) || (tag != SkillTag::Enemy && !skills.skillDatas.ContainsKey(tag))) {
        skip(entry + ": \"" + tags[i] + "\" is no skill; skipped");
        continue;
      }
      if (i >= lvs.size() || !ParseInt(lvs[i], &lv)) {
        skip(entry + ": its level \"" + (i < lvs.size() ? lvs[i] : std::string()) + "\" is not a whole number; skipped");
        continue;
      }
      const ListSkill* skill = skills.skillDatas.Find(tag);
      int top = skill ? static_cast<int>(skill->skillInfos.size()) : 0;
      // An empty slot must have level 0. A skill with three skillInfos accepts levels 1 to 3; 0 or
      // 4 is skipped.
      if (tag == SkillTag::Enemy ? lv != 0 : (lv < 1 || lv > top)) {
        skip(entry + ": level " + std::to_string(lv) + " does not fit " + EnumName(tag) + "; skipped");
        continue;
      }
      // Tag and level are written together, and only after every check, so a skipped slot keeps
      // the pair it had. The index is the slot number, so one bad entry does not shift the others.
      skills.Equipment_skill_list[i] = tag;
      skills.Equipment_skill_lv[i] = lv;
    }
    if (!why.empty()) {
      LocalStrongth::KeepUnreadable(kSkillList, why);
      LocalStrongth::KeepUnreadable(kSkillLv, why);
    }
  }

  // 2. Tasks.
  std::vector<TaskData>& tasks = taskTable->taskTables;
  if (!LocalStrongth::HasKey(kTaskFlag)) {
    LocalStrongth::SetItem(kTaskFlag, 1);
    for (TaskData& task : tasks) task.pass_count = 0;
    SaveTaskDataPassCount();
  } else if (LocalStrongth::HasKey(kTaskPass)) {
    std::string why;
    auto skip = [&](const std::string& what) {
      Warn(what);
      if (why.empty()) why = what.substr(0, what.rfind(';'));
    };
    std::vector<std::string> pieces = LocalStrongth::SplitList(LocalStrongth::GetStringItem(kTaskPass));
    for (size_t i = 0; i < pieces.size(); ++i) {
      int value = 0;
      // The pieces pair with tasks by position, so past the last task nothing more can fit: one
      // warning covers the rest and the loop ends.
      if (i >= tasks.size()) {
        skip("\"" + std::string(kTaskPass) + "\" holds " + std::to_string(pieces.size()) + " entries for " +
             std::to_string(tasks.size()) + " tasks; the rest are skipped");
        break;
      }
      if (!ParseInt(pieces[i], &value)) {
        skip("entry " + std::to_string(i) + " of \"" + kTaskPass + "\" (\"" + pieces[i] +
             "\") is not a whole number; skipped");
        continue;
      }
      tasks[i].pass_count = value;
    }
    if (!why.empty()) LocalStrongth::KeepUnreadable(kTaskPass, why);
  }

  // 3. Skins. A trial running when the game was closed resumes with what is left of it in
  // real time since the times were stored, and has ended if that ran out. Times stored
  // before the stamp existed resume as they stand.
  OrderedMap<std::string, SkinData>& skins = skinTable->skinDatas;
  if (!LocalStrongth::HasKey(kSkinFlag)) {
    LocalStrongth::SetItem(kSkinFlag, 1);
    // No default is above 0, so no skin starts on trial and SaveSkinTimeList writes no time stamp
    // on a first start.
    for (auto& [id, skin] : skins) skin.time = (id == "2001" || id == "3001") ? -1.f : 0.f;
    SaveSkinTimeList();
  } else if (LocalStrongth::HasKey(kSkinTime)) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so ends in the is_object check below.
    nlohmann::json stored = nlohmann::json::parse(LocalStrongth::GetStringItem(kSkinTime), nullptr, false);
    std::string why;
    auto skip = [&](const std::string& what) {
      Warn(what);
      if (why.empty()) why = what.substr(0, what.rfind(';'));
    };
    double closed = 0;  // real seconds since the times were stored
    if (LocalStrongth::HasKey(kSkinTimeSavedAt)) {
      const std::string at = LocalStrongth::GetStringItem(kSkinTimeSavedAt);
      int64_t saved = 0;
      // The stamp must be read to its last character. If the clock now stands before it, the
      // difference is cut to 0, so a clock set back never lengthens a trial.
      auto [end, ec] = std::from_chars(at.data(), at.data() + at.size(), saved);
      if (ec == std::errc() && end == at.data() + at.size() && !at.empty())
        closed = std::max(0.0, GameSession::Current().unixSeconds() - static_cast<double>(saved));
      else
        Warn("\"" + std::string(kSkinTimeSavedAt) + "\" (\"" + at + "\") is not whole seconds; trials resume as stored");
    }
    if (!stored.is_object()) {
      skip("\"" + std::string(kSkinTime) + "\" is not a JSON object; skin ownership stays as authored");
    } else {
      for (auto it = stored.begin(); it != stored.end(); ++it) {
        // Entries are matched by id, not position, so skins may be reordered in the table; a skin
        // the store does not name keeps its loaded time.
        SkinData* skin = skins.Find(it.key());
        if (!skin) {
          skip("\"" + std::string(kSkinTime) + "\" names skin \"" + it.key() + "\", which is not in the skin table; skipped");
          continue;
        }
        if (!it->is_number()) {
          skip("\"" + std::string(kSkinTime) + "\" gives skin \"" + it.key() + "\" a time that is not a number; skipped");
          continue;
        }
        const float time = it->get<float>();
        // Only times above 0 run down; 0 and negative times are kept unchanged. With 120.5 stored
        // and 100 seconds closed, 20.5 remain; after 200 seconds the result is 0, not -79.5, since
        // a negative time would read as a different state.
        skin->time = time <= 0 ? time : static_cast<float>(std::max(0.0, time - closed));
        // The stored time is tested too, so a skin that was already at 0 is not listed as a trial
        // that has just ended.
        if (time > 0 && skin->time == 0) trialsEndedWhileClosed.push_back(it.key());
      }
    }
    if (!why.empty()) LocalStrongth::KeepUnreadable(kSkinTime, why);
  }
}

// The two lists pair up by slot index and InitData skips a slot whose level is missing, so they
// are written together.
void DataManager::SaveSkillData() {
  LocalStrongth::SetListItem(kSkillList, skillTable->Equipment_skill_list);
  LocalStrongth::SetListItem(kSkillLv, skillTable->Equipment_skill_lv);
}

void DataManager::SaveTaskDataPassCount() {
  // Written on every counted pickup: joined into a kept buffer, so counting allocates
  // nothing once warm.
  std::string& out = taskPassText_;
  out.clear();
  char buf[16];
  for (const TaskData& task : taskTable->taskTables) {
    // The buffer is empty only before the first entry, so counts 3, 0 and 5 give "3,0,5" with no
    // comma at either end.
    if (!out.empty()) out += ',';
    const auto r = std::to_chars(buf, buf + sizeof buf, task.pass_count);
    out.append(buf, r.ptr);
  }
  LocalStrongth::SetItem(kTaskPass, std::string_view(out));
}

void DataManager::SaveSkinTimeList() {
  // The ordered variant keeps insertion order, hence table order; the plain json type would sort
  // the ids.
  nlohmann::ordered_json times = nlohmann::ordered_json::object();
  for (const auto& [id, skin] : skinTable->skinDatas) times[id] = ForJson(skin.time);
  LocalStrongth::SetItem(kSkinTime, times.dump(2));
  // Only a trial needs to know when: without one the key is left out, so a start that
  // holds no trial stores nothing that depends on the clock.
  bool onTrial = false;
  for (const auto& [id, skin] : skinTable->skinDatas) onTrial = onTrial || skin.time > 0;
  if (onTrial) {
    // Rounded down to whole seconds because InitData reads the stamp as an integer. A save at
    // 1000.9 stores 1000, so a trial can lose up to a second at the next start.
    const auto now = static_cast<int64_t>(std::floor(GameSession::Current().unixSeconds()));
    LocalStrongth::SetItem(kSkinTimeSavedAt, std::to_string(now));
  } else if (LocalStrongth::HasKey(kSkinTimeSavedAt)) {
    LocalStrongth::DeleteKey(kSkinTimeSavedAt);
  }
}

std::vector<BlockDataArr> DataManager::ParesLevelData(const std::string& json_str,
                                                      std::vector<ContentProblem>* problems) const {
  std::vector<ContentProblem> local;
  std::vector<BlockDataArr> levels = ParseLevelMap(json_str, problems ? *problems : local);
  // When the caller passes a list, local stays empty and nothing is logged. Otherwise only the
  // first problem found reaches the log.
  if (!local.empty()) Warn(local.front().Text());
  return levels;
}

}  // namespace game
