// Index:
//   helpers (paths, ore ids, colours)
//   per-table cross-checks: ores, skills, skins, tasks, enemies, upgrades, sprites, levels
//   quality: upgrade costs
//   the level grid against the tables
//   CheckContent
#include "game/core/tables/content_validation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <set>

#include "game/core/tables/content_names.h"
#include "game/core/tables/door_reach.h"
#include "game/core/tables/guide_layout_check.h"
#include "game/progression/guide_layout.h"
#include "game/map/door_pieces.h"

namespace game {
namespace {

// --- helpers ----------------------------------------------------------------------

class Check {
 public:
  // The path is copied but the vector is held by reference, so it must outlive the Check. Several
  // Checks may append to one vector, as ValidateLevelMap does for three files.
  Check(std::string_view file, std::vector<ContentProblem>& out) : file_(file), out_(out) {}
  // Appends and returns, so the callers carry on and one pass reports as many problems as it can.
  void At(std::string where, std::string what) { out_.push_back({file_, std::move(where), std::move(what)}); }

 private:
  std::string file_;
  std::vector<ContentProblem>& out_;
};

// Builds the position text of a problem, counted from 0: Idx("taskTables", 3) gives
// "taskTables[3]". Calls nest, so a path can lead down to a single list element.
std::string Idx(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }
std::string Key(const std::string& base, const std::string& k) { return base + "[" + KeyText(k) + "]"; }
std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// CheckOres demands an entry for each kind from 1 up to this number.
constexpr int kOreKinds = 16;

// The ore kind number of an ore id ("Ore07" -> 7), or 0.
int OreNumber(std::string_view id) {
  // The length test comes first because the later ones read characters 3 and 4. "Ore00" also gives
  // 0, so it counts as no ore number, and "ore07" fails on its small letter: pass ids through
  // NormaliseOreId first where authored spelling may vary.
  if (id.size() != 5 || id.substr(0, 3) != "Ore" || !isdigit(id[3]) || !isdigit(id[4])) return 0;
  return (id[3] - '0') * 10 + (id[4] - '0');
}

bool IsColour(std::string_view s) {
  // Seven characters are the '#' and six hexadecimal digits; testing the length first also keeps
  // s[0] within an empty text.
  if (s.size() != 7 || s[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i)
    if (!isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

bool AllDigits(std::string_view s) {
  // all_of is true for an empty range, so the empty text is ruled out separately. CheckSkins
  // relies on this before it calls stoi.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void CheckSprite(Check& c, const std::string& where, const std::string& name) {
  if (name.empty())
    c.At(where, "no sprite named");
  else if (!ContentNames::IsSprite(name))
    c.At(where, Quote(name) + " is not a sprite of the icon atlas");
}

// An empty name is a problem only when required is set; a name that is given must be registered in
// either case.
void CheckTemplate(Check& c, const std::string& where, const std::string& name, bool required) {
  if (name.empty()) {
    if (required) c.At(where, "no template named");
  } else if (!ContentNames::IsTemplate(name)) {
    c.At(where, Quote(name) + " is not a registered template");
  }
}

// Ids are normalised before the lookup, so "ORE07" finds "Ore07", while the message quotes the
// authored spelling. An empty list is reported only when mustHaveOne is set; entries are checked
// one by one regardless.
void CheckMaterials(Check& c, const ContentTables& t, const std::string& where, const std::vector<ConsumeMaterial>& list,
                    bool mustHaveOne) {
  if (mustHaveOne && list.empty()) c.At(where, "the list is empty");
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = Idx(where, i);
    if (!t.oreTable.definitionsDictionary.ContainsKey(NormaliseOreId(list[i].id)))
      c.At(w + ".id", Quote(list[i].id) + " is not an ore of the ore table");
    if (list[i].count <= 0) c.At(w + ".count", "must be above 0, is " + std::to_string(list[i].count));
  }
}

// The type is compared only once the id is found, so a reference gives at most one problem here.
void CheckSkinRef(Check& c, const ContentTables& t, const std::string& where, SkinType type, const std::string& id) {
  const SkinData* skin = t.skinTable.skinDatas.Find(id);
  if (!skin)
    c.At(where, "skin " + Quote(id) + " is not in the skin table");
  else if (skin->skin_type != type)
    c.At(where, "skin " + Quote(id) + " is a " + EnumName(skin->skin_type) + " skin, not " + EnumName(type));
}

// The ids of a comma-separated binding list, empty pieces dropped (as the stored lists split).
std::vector<std::string> Ids(std::string_view commaList) {
  // "a,,b" gives "a" and "b": after "a" the rest is ",b", whose first piece is empty and is
  // skipped. Spaces are kept, so " b" does not match a door named "b".
  std::vector<std::string> out;
  while (!commaList.empty()) {
    size_t comma = commaList.find(',');
    // Without a comma left, comma is npos and substr takes the whole rest; the break below then
    // ends the loop.
    std::string_view piece = commaList.substr(0, comma);
    if (!piece.empty()) out.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    commaList.remove_prefix(comma + 1);
  }
  return out;
}

// --- ores -----------------------------------------------------------------------

void CheckOres(const ContentTables& t, std::vector<ContentProblem>& out) {
  // CheckContent sorts problems by this path, so it has to be spelled as the table's asset path
  // is.
  Check c("tables/OreTable.json", out);
  const std::string base = "definitionsDictionary";
  // Filled as the ores go by: the first ore to use a sprite or colour keeps it, and the later one
  // is reported.
  std::set<std::string> sprites, colours;
  for (const auto& [key, d] : t.oreTable.definitionsDictionary) {
    std::string w = Key(base, key);
    if (OreNumber(key) == 0) c.At(w, "ore ids are \"Ore\" and two digits (\"Ore01\" ...)");
    if (d.name.empty()) c.At(w + ".name", "empty");
    // The negated form also reports a NaN, for which a plain "<= 0" test would be false.
    if (!(d.price > 0)) c.At(w + ".price", "must be above 0");
    if (!(d.blockHp > 0)) c.At(w + ".blockHp", "must be above 0");
    if (d.blockOreWorth < 1) c.At(w + ".blockOreWorth", "must be at least 1");
    CheckSprite(c, w + ".hudSprite", d.hudSprite);
    // Empty names stay out of the set, since CheckSprite has reported them already and two of them
    // are not a shared icon.
    if (!d.hudSprite.empty() && !sprites.insert(d.hudSprite).second)
      c.At(w + ".hudSprite", Quote(d.hudSprite) + " is used by another ore; every ore needs its own icon");
    for (auto [field, value] : {std::pair{".oreMaterial", &d.oreMaterial}, std::pair{".blockMaterial", &d.blockMaterial},
                                std::pair{".rockInsideMaterial", &d.rockInsideMaterial}})
      if (!IsColour(*value)) c.At(w + field, Quote(*value) + " is not a colour \"#RRGGBB\"");
    // Only well-formed colours are compared, so a malformed value used twice is not called a
    // duplicate as well.
    if (IsColour(d.oreMaterial) && !colours.insert(d.oreMaterial).second)
      c.At(w + ".oreMaterial", Quote(d.oreMaterial) + " is used by another ore; every ore needs its own colour");
    if (!ContentNames::IsPoolId(d.hitEffectName))
      c.At(w + ".hitEffectName", Quote(d.hitEffectName) + " is not an object-pool id");
    CheckTemplate(c, w + ".oreTemplate", d.oreTemplate, false);
    CheckTemplate(c, w + ".blockTemplate", d.blockTemplate, false);
  }
  // Tests presence only: OreKey turns 1 ... 16 into "Ore01" ... "Ore16". An additional "Ore17"
  // would pass, as the loop above accepts two digits other than 00.
  for (int k = 1; k <= kOreKinds; ++k)
    if (!t.oreTable.definitionsDictionary.ContainsKey(OreKey(k)))
      c.At(base, Quote(OreKey(k)) + " is missing (the wallet holds Ore01 ... Ore16)");
}

// --- skills ---------------------------------------------------------------------

void CheckSkills(const ContentTables& t, std::vector<ContentProblem>& out) {
  Check c("tables/SkillTable.json", out);
  const SkillTable& s = t.skillTable;
  for (const auto& [tag, skill] : s.skillDatas) {
    std::string w = "skillDatas[" + KeyText(tag) + "]";
    if (tag == SkillTag::Enemy) {
      // The remaining tests are skipped, because an entry for the empty slot has no meaning
      // whatever its fields hold.
      c.At(w, "Enemy is the empty slot, not a skill");
      continue;
    }
    if (skill.name.empty()) c.At(w + ".name", "empty");
    CheckSprite(c, w + ".icon", skill.icon);
    CheckSprite(c, w + ".icon_gary", skill.icon_gary);
    if (skill.skillInfos.empty()) c.At(w + ".skillInfos", "a skill needs at least one level");
    for (size_t i = 0; i < skill.skillInfos.size(); ++i) {
      const SkillInfo& info = skill.skillInfos[i];
      std::string wi = Idx(w + ".skillInfos", i);
      if (!(info.cx_time > 0)) c.At(wi + ".cx_time", "must be above 0");
      // QLYJ reads its multiplier as a line length, truncated to a whole number.
      if (tag == SkillTag::QLYJ ? !(info.multiplier >= 1) : !(info.multiplier > 0))
        c.At(wi + ".multiplier", tag == SkillTag::QLYJ ? "is QLYJ's line length: at least 1" : "must be above 0");
    }
  }
  // Walks the enumeration rather than the table, which is what finds a skill that has no entry.
  for (auto& [tag, name] : EnumTable<SkillTag>::entries)
    if (tag != SkillTag::Enemy && !s.skillDatas.ContainsKey(tag))
      c.At("skillDatas", Quote(name) + " is missing (one entry per skill)");
  if (s.Equipment_skill_list.empty()) c.At("Equipment_skill_list", "there must be at least one slot");
  if (s.Equipment_skill_list.size() != s.Equipment_skill_lv.size())
    c.At("Equipment_skill_lv", "has " + std::to_string(s.Equipment_skill_lv.size()) + " entries for " +
                                   std::to_string(s.Equipment_skill_list.size()) + " slots");
  // Stops at the shorter list, so lists of unequal length, reported just above, are not read past
  // their end.
  for (size_t i = 0; i < std::min(s.Equipment_skill_list.size(), s.Equipment_skill_lv.size()); ++i) {
    SkillTag tag = s.Equipment_skill_list[i];
    int lv = s.Equipment_skill_lv[i];
    const ListSkill* skill = s.skillDatas.Find(tag);
    // A skill without a table entry has top level 0, so no level from 1 up can fit it and the slot
    // is reported.
    int top = skill ? static_cast<int>(skill->skillInfos.size()) : 0;
    // The empty slot must have level 0; a skill with three skillInfos accepts levels 1, 2 and 3.
    if (tag == SkillTag::Enemy ? lv != 0 : (lv < 1 || lv > top))
      c.At(Idx("Equipment_skill_lv", i), "level " + std::to_string(lv) + " does not fit slot " + std::to_string(i) +
                                             " holding " + EnumName(tag));
  }
}

// --- skins ----------------------------------------------------------------------

void CheckSkins(const ContentTables& t, std::vector<ContentProblem>& out) {
  Check c("tables/SkinTable.json", out);
  // A missing list counts as length 0, so every model index falls outside it and the skin is
  // reported instead of a null being read.
  auto listSize = [&](const OrderedMap<std::string, ListSprite>& d, const char* key) {
    const ListSprite* l = d.Find(key);
    return l ? l->list_sprite.size() : size_t{0};
  };
  for (const auto& [id, skin] : t.skinTable.skinDatas) {
    std::string w = Key("skinDatas", id);
    // The id is stored twice, as key and as field; both must agree because either can be used to
    // name the skin.
    if (skin.skin_id != id) c.At(w + ".skin_id", Quote(skin.skin_id) + " differs from the key");
    if (!AllDigits(id)) {
      // Stopping here keeps stoi below from being given text that is not a number.
      c.At(w, "skin ids are numbers");
      continue;
    }
    // Nine digits always fit an int, so stoi cannot go out of range: "12345678901" is read as
    // 123456789, which lies above the ranges below.
    int n = std::stoi(id.size() > 9 ? id.substr(0, 9) : id);
    struct Range {
      SkinType type;
      int first, last;
      const char* list;  // sprite list of the model index, or nullptr
    };
    // The first id of a range is model index 0. Weapon and pick skins have sprite lists that must
    // cover their index; player skins have none, so only their number is checked.
    static const Range ranges[] = {{SkinType::Player, 1000, 1999, nullptr},
                                   {SkinType::Weapon, 2001, 2999, "weapon"},
                                   {SkinType::MiningPick, 3001, 3999, "minipick"}};
    for (const Range& r : ranges) {
      // Only the row for the skin's own type applies, so a weapon skin numbered 3002 is reported
      // as outside 2001 ... 2999.
      if (skin.skin_type != r.type) continue;
      if (n < r.first || n > r.last) {
        c.At(w, EnumName(r.type) + " skins are numbered " + std::to_string(r.first) + " ... " + std::to_string(r.last));
      } else if (r.list) {
        // The model index is the id minus the first id; the HUD and the upgrade popup show its sprite.
        size_t index = static_cast<size_t>(n - r.first);
        // Both lists are indexed by model, so both must be long enough: weapon skin 2003 has index
        // 2003 - 2001 = 2 and needs at least three sprites in each "weapon" list.
        if (index >= listSize(t.spriteData.sprite_main_list_datas, r.list) ||
            index >= listSize(t.spriteData.sprite_list_datas, r.list))
          c.At(w, "model index " + std::to_string(index) + " has no sprite in the \"" + r.list +
                      "\" lists of SpriteData");
      }
    }
    CheckSprite(c, w + ".img", skin.img);
    CheckTemplate(c, w + ".skin_obj", skin.skin_obj, false);
    // -1 is the one negative value with a meaning; -2, for instance, is reported.
    if (!(skin.time == 0 || skin.time == -1 || skin.time > 0))
      c.At(w + ".time", "must be 0 (not owned), -1 (owned) or a trial length above 0");
  }
  // These are the first ids of the three ranges. A default of the wrong type and a missing default
  // are told apart, and each gives one problem.
  for (auto [id, type] : {std::pair{"1000", SkinType::Player}, std::pair{"2001", SkinType::Weapon},
                          std::pair{"3001", SkinType::MiningPick}})
    if (t.skinTable.skinDatas.Find(id) && t.skinTable.skinDatas.Find(id)->skin_type != type)
      c.At(Key("skinDatas", id), "the default " + EnumName(type) + " skin must be of type " + EnumName(type));
    else if (!t.skinTable.skinDatas.Find(id))
      c.At("skinDatas", "the default " + EnumName(type) + " skin " + Quote(id) + " is missing");
}

// --- tasks ----------------------------------------------------------------------

void CheckTasks(const ContentTables& t, std::vector<ContentProblem>& out) {
  Check c("tables/TaskTable.json", out);
  const auto& tasks = t.taskTable.taskTables;
  if (tasks.size() < 2) c.At("taskTables", "the task box offers records 1 ... N - 1: at least two are needed");
  std::set<int> ids;
  // With an empty level table the upper bound on task.level is not tested: CheckLevels reports the
  // empty table, and repeating it for each task would add nothing.
  const int levels = static_cast<int>(t.levelTable.levelDatas.size());
  for (size_t i = 0; i < tasks.size(); ++i) {
    const TaskData& task = tasks[i];
    std::string w = Idx("taskTables", i);
    // insert() reports false for an id already in the set, so the later of two tasks sharing an id
    // is the one named.
    if (!ids.insert(task.id).second) c.At(w + ".id", std::to_string(task.id) + " is used by an earlier task");
    if (task.des.empty()) c.At(w + ".des", "empty");
    if (task.count <= 0) c.At(w + ".count", "must be above 0");
    if (task.level < 1 || (levels > 0 && task.level > levels))
      c.At(w + ".level", std::to_string(task.level) + " is not a level of the level table");
    // All is the value that sets no skill, so other task types must leave the field at it.
    if (task.taskType != TaskType::UseSkill && task.skillType != SkillTask::All)
      c.At(w + ".skillType", "only UseSkill tasks count by skill");
    // What count and tag mean depends on the task type, so each case has its own test; types
    // without a case get only the general ones around the switch.
    switch (task.taskType) {
      case TaskType::MiniPick:
        if (!t.oreTable.definitionsDictionary.ContainsKey(NormaliseOreId(task.tag)))
          c.At(w + ".tag", Quote(task.tag) + " is not an ore of the ore table");
        break;
      // A count of 23 on a level 2 task splits into 23 / 10 = 2, the level, and 23 % 10 = 3, the
      // piece. A count of 20 is refused because its piece would be 0, and 33 because its level is
      // not the task's.
      case TaskType::LockPiece: {
        // The count is the door code: level number, then piece index.
        if (task.count / 10 != task.level || task.count % 10 == 0) {
          c.At(w + ".count", std::to_string(task.count) + " is not a door code of level " + std::to_string(task.level) +
                                 " (level * 10 + piece)");
          // Leaves the case early: a malformed code has no piece worth looking up.
          break;
        }
        // Only a captured layout numbers the pieces (doors from the plain list open piece 0).
        const LevelInfo* layout = t.levelTable.is_load_wall ? t.levelTable.levelInfos.Find(task.level) : nullptr;
        // One door of the layout must carry this number as its piece_index. Without a layout, or
        // with is_load_wall off, no piece can match and the task is reported.
        const int piece = task.count % 10;
        if (!layout || std::none_of(layout->doorInfos.begin(), layout->doorInfos.end(),
                                    [&](const DoorInfo& d) { return d.piece_index == piece; }))
          c.At(w + ".count", "level " + std::to_string(task.level) + " has no door opening piece " +
                                 std::to_string(piece));
        break;
      }
      case TaskType::Level:
        // The target must also lie above the task's own level: count 3 on a level 3 task is met on
        // arrival, count 4 is not.
        if (task.count < 2 || task.count > kMaxLevels)
          c.At(w + ".count", "a level task's target is a level from 2 to " + std::to_string(kMaxLevels));
        else if (task.count <= task.level && i + 1 < tasks.size())  // the last record is never offered
          c.At(w + ".count", "level " + std::to_string(task.count) + " is reached before the task's own level " +
                                 std::to_string(task.level) + ": it would be done on arrival");
        break;
      case TaskType::UpMiningPick:
      case TaskType::UpWeapon:
      // Pick and weapon rows start at level 1, so the number of rows is the top level. Helper rows
      // start at level 0, so it is one less: 51 rows sell up to level 50. CheckUpgrades passes the
      // same starting levels to CheckRows.
      case TaskType::UpHelper: {
        // A level no station sells keeps the task open for good.
        const int top = task.taskType == TaskType::UpMiningPick
                            ? static_cast<int>(t.miningPickUpgrade.miningPickUpgradeDatas.size())
                        : task.taskType == TaskType::UpWeapon ? static_cast<int>(t.weaponUpgrade.weaponUpgradeDatas.size())
                                                              : static_cast<int>(t.helperUpgrade.upgradeDatas.size()) - 1;
        if (task.count > top)
          c.At(w + ".count", "level " + std::to_string(task.count) + " is above the top level " + std::to_string(top) +
                                 " its station sells");
        break;
      }
      default: break;
    }
    // Tasks come one at a time: a task of an earlier level than the one before it would be
    // read as done the moment it came up.
    if (i > 0 && task.level < tasks[i - 1].level)
      c.At(w + ".level", "level " + std::to_string(task.level) + " comes after a task of level " +
                             std::to_string(tasks[i - 1].level));
    if (task.taskType != TaskType::MiniPick && !task.tag.empty()) c.At(w + ".tag", "only MiniPick tasks read a tag");
    // The list may be empty, but the materials it does name must exist and have a count above 0.
    CheckMaterials(c, t, w + ".material_list", task.material_list, false);
    for (size_t k = 0; k < task.consumeSkins.size(); ++k) {
      const ConsumeSkin& s = task.consumeSkins[k];
      std::string ws = Idx(w + ".consumeSkins", k);
      // The skin's type is stored beside its id, and the two must agree with the skin table.
      CheckSkinRef(c, t, ws, s.skinType, s.skin_id);
      if (s.time < 0) c.At(ws + ".time", "a trial length cannot be negative");
    }
  }
}

// --- enemies --------------------------------------------------------------------

void CheckEnemies(const ContentTables& t, std::vector<ContentProblem>& out) {
  // Enemies are checked on their own here; CheckLevels tests that the ids placed in levels exist
  // in this table.
  Check c("tables/EnemyTable.json", out);
  if (t.enemyTable.enemyDatas.empty()) c.At("enemyDatas", "no enemies");
  for (const auto& [id, e] : t.enemyTable.enemyDatas) {
    std::string w = Key("enemyDatas", id);
    if (e.id != id) c.At(w + ".id", Quote(e.id) + " differs from the key");
    // Required, unlike the templates of ores, skins and upgrade rows, which may be left empty.
    CheckTemplate(c, w + ".enemy_obj", e.enemy_obj, true);
    for (auto [field, v] : {std::pair{".effect_scale", e.effect_scale}, std::pair{".atk_radius", e.atk_radius},
                            std::pair{".revive_time", e.revive_time}, std::pair{".revive_last_time", e.revive_last_time}})
      if (!(v > 0)) c.At(w + field, "must be above 0");
  }
}

// --- upgrades -------------------------------------------------------------------

// Rows of an upgrade list: the row's position is its level, its cost charged for reaching it.
template <class Row>
void CheckRows(Check& c, const ContentTables& t, const std::string& list, const std::vector<Row>& rows, int levelOfRow0,
               bool isCost) {
  // The tests below still run on a short list, and on an empty one the loop does nothing.
  if (rows.size() < 2) c.At(list, "needs at least two rows (a start level and one upgrade)");
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string w = Idx(list, i);
    // Levels must follow the row index without gaps or repeats. In a list starting at 1, row 2
    // must be level 3; in the helper list, starting at 0, it must be level 2.
    if (rows[i].level != levelOfRow0 + static_cast<int>(i))
      c.At(w + ".level", "is " + std::to_string(rows[i].level) + " in the row of level " +
                             std::to_string(levelOfRow0 + static_cast<int>(i)) + " (rows are in level order)");
    // Row 0 is the start level and is not bought, so its cost may be empty; later rows need one
    // when the list is a cost list.
    CheckMaterials(c, t, w + ".material_list", rows[i].material_list, isCost && i > 0);
    CheckTemplate(c, w + ".skin_id", rows[i].skin_id, false);
  }
}

// Each block opens a Check for its own file, runs the tests shared by all upgrade lists through
// CheckRows, then tests the values only that row type has.
void CheckUpgrades(const ContentTables& t, std::vector<ContentProblem>& out) {
  {
    Check c("tables/WeaponUpgrade.json", out);
    const auto& rows = t.weaponUpgrade.weaponUpgradeDatas;
    CheckRows(c, t, "weaponUpgradeDatas", rows, 1, true);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!(rows[i].atk > 0)) c.At(Idx("weaponUpgradeDatas", i) + ".atk", "must be above 0");
      if (!(rows[i].hp > 0)) c.At(Idx("weaponUpgradeDatas", i) + ".hp", "must be above 0");
    }
  }
  {
    Check c("tables/MiningPickUpgrade.json", out);
    const auto& rows = t.miningPickUpgrade.miningPickUpgradeDatas;
    CheckRows(c, t, "miningPickUpgradeDatas", rows, 1, true);
    for (size_t i = 0; i < rows.size(); ++i)
      if (!(rows[i].power > 0)) c.At(Idx("miningPickUpgradeDatas", i) + ".power", "must be above 0");
  }
  {
    Check c("tables/HelperUpgrade.json", out);
    const auto& rows = t.helperUpgrade.upgradeDatas;
    CheckRows(c, t, "upgradeDatas", rows, 0, true);
    // Starts at row 1 because row 0 is level 0, with no helper hired, and its power may be 0.
    for (size_t i = 1; i < rows.size(); ++i)
      if (!(rows[i].attributeData.power > 0))
        c.At(Idx("upgradeDatas", i) + ".attributeData.power", "a hired helper's mining damage must be above 0");
  }
  {
    Check c("tables/PlayerUpgrade.json", out);
    // isCost is false, so the material lists of player rows may be empty at any level; those that
    // are filled are still checked.
    CheckRows(c, t, "upgradeDatas", t.playerUpgrade.upgradeDatas, 1, false);
  }
}

// --- sprites --------------------------------------------------------------------

void CheckSpriteData(const ContentTables& t, std::vector<ContentProblem>& out) {
  Check c("tables/SpriteData.json", out);
  const SpriteData& s = t.spriteData;
  for (const auto& [key, sprite] : s.sprite_datas) CheckSprite(c, Key("sprite_datas", key), sprite);
  // The three keys each sprite and texture dictionary must have. Further keys are allowed, and
  // their entries are checked like the others.
  const char* keys[] = {"helper", "minipick", "weapon"};
  // Shared by the two sprite dictionaries, which follow the same rules: first the required keys,
  // then each list with all its names.
  auto checkLists = [&](const char* field, const OrderedMap<std::string, ListSprite>& d) {
    for (const char* k : keys)
      if (!d.ContainsKey(k)) c.At(field, Quote(k) + " is missing");
    for (const auto& [key, list] : d) {
      std::string w = Key(field, key) + ".list_sprite";
      if (list.list_sprite.empty()) c.At(w, "the list is empty");
      for (size_t i = 0; i < list.list_sprite.size(); ++i) CheckSprite(c, Idx(w, i), list.list_sprite[i]);
      // Helper tiers run from 0 to 5 (helper levels 50 and up).
      if (key == "helper" && list.list_sprite.size() < 6) c.At(w, "needs a sprite for each of the six helper tiers");
    }
  };
  checkLists("sprite_list_datas", s.sprite_list_datas);
  checkLists("sprite_main_list_datas", s.sprite_main_list_datas);
  // Only the presence of the key is required: unlike a sprite list, a texture list may be empty.
  for (const char* k : keys)
    if (!s.texture_list_datas.ContainsKey(k)) c.At("texture_list_datas", Quote(k) + " is missing");
  for (const auto& [key, list] : s.texture_list_datas) {
    std::string w = Key("texture_list_datas", key) + ".list_texture";
    for (size_t i = 0; i < list.list_texture.size(); ++i)
      if (!ContentNames::IsTexture(list.list_texture[i]))
        c.At(Idx(w, i), Quote(list.list_texture[i]) + " is not a texture of the game");
  }
  // Presence is tested for these kinds only; the loop after it checks the sprite of each entry
  // there is, whatever its kind.
  for (SpecialEffectType boost : {SpecialEffectType::Strength, SpecialEffectType::Reach, SpecialEffectType::DoubleOres,
                                  SpecialEffectType::Speed, SpecialEffectType::Magnet, SpecialEffectType::Money,
                                  SpecialEffectType::MoveSpeed})
    if (!s.special_sprite_list.ContainsKey(boost))
      c.At("special_sprite_list", Quote(EnumName(boost)) + " is missing (the pickaxe screen shows every boost kind)");
  for (const auto& [key, sprite] : s.special_sprite_list)
    CheckSprite(c, "special_sprite_list[" + KeyText(key) + "]", sprite);
}

// --- levels ---------------------------------------------------------------------

void CheckPackages(Check& c, const ContentTables& t, const std::string& where, const std::vector<PackageData>& list) {
  // What a package must hold depends on what it awards: a skin of the stated type with a time of
  // at least 0, or else at least one material. The fields of the other kind are not looked at.
  for (size_t i = 0; i < list.size(); ++i) {
    const PackageData& p = list[i];
    std::string w = Idx(where, i);
    if (p.packageType == PackageType::Skill) continue;  // offers skills; the rest is not read
    if (p.awardType == AwardType::Skin) {
      CheckSkinRef(c, t, w + ".skin_id", p.skinType, p.skin_id);
      if (p.time < 0) c.At(w + ".time", "a trial length cannot be negative");
    } else {
      CheckMaterials(c, t, w + ".consumeMaterials", p.consumeMaterials, true);
    }
  }
}

// Bound doors must form a tree: a door is bound by one other door at most, and no chain of
// bindings leads back to its start (opening it would never end). `bound[i]` lists the doors
// door i binds; problems go to `where(i)`.
template <class Where>
void CheckDoorTree(Check& c, const std::vector<std::string>& ids, const std::vector<std::vector<std::string>>& bound,
                   Where where) {
  // For each door the index of the door that binds it, or -1 for none. One slot per door is enough
  // because a second binder is a problem in itself.
  std::vector<int> parent(ids.size(), -1);
  // Gives the first match, so with repeated ids, which the caller reports, the earliest door
  // stands for all of them.
  auto indexOf = [&](const std::string& id) {
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == id) return static_cast<int>(i);
    return -1;
  };
  for (size_t i = 0; i < ids.size(); ++i)
    for (const std::string& b : bound[i]) {
      // Turns bindings round into parents. The first door to bind b keeps it and a later one is
      // reported without replacing it, so the walk below follows a single parent. The same door
      // naming b twice is not a conflict.
      int j = indexOf(b);
      if (j < 0 || j == static_cast<int>(i)) continue;  // reported as not another door
      if (parent[j] >= 0 && parent[j] != static_cast<int>(i))
        c.At(where(i), Quote(b) + " is bound by " + Quote(ids[parent[j]]) + " too; bound doors form a tree");
      else
        parent[j] = static_cast<int>(i);
    }
  // Walks from each door up through its parents. If A binds B and B binds A, parent[A] is B and
  // parent[B] is A; starting at A the walk goes to B, back to A, and reports. Each door in the
  // ring gets its own problem.
  for (size_t i = 0; i < ids.size(); ++i) {
    int at = parent[i];
    // The step limit ends a walk that runs into a ring its start is not part of: with D hanging
    // below the ring A, B, the walk goes A, B, A ... and never meets D. A ring cannot be longer
    // than the number of doors.
    for (size_t steps = 0; at >= 0 && steps <= ids.size(); ++steps) {
      if (at == static_cast<int>(i)) {
        c.At(where(i), "the doors bound from " + Quote(ids[i]) + " lead back to it; bound doors form a tree");
        break;
      }
      at = parent[at];
    }
  }
}

// The analytics pairs "<level>_<piece>" name the pieces of the first levels: a level with
// pairs numbers its doors 1 ... N for exactly its N pairs.
int AnalyticsPieces(int level) {
  int n = 0;
  // The underscore belongs to the prefix: for level 1 "1_" matches "1_3" but not "12_3".
  const std::string prefix = std::to_string(level) + "_";
  for (std::string_view pair : kDoorAnalyticsPairs)
    if (pair.substr(0, prefix.size()) == prefix) ++n;
  // 0 means the level has no pairs, and CheckLevels then puts no demand on its number of doors.
  return n;
}

// Checks the two descriptions of a level side by side. levelDatas is a list in which position n is
// level n + 1; levelInfos holds captured layouts keyed by the level number itself. Both get the
// same kind of tests on doors, walls and bindings; only layouts have smoke and numbered pieces.
void CheckLevels(const ContentTables& t, std::vector<ContentProblem>& out) {
  Check c("tables/LevelTable.json", out);
  const LevelTable& lt = t.levelTable;
  if (lt.levelDatas.empty()) c.At("levelDatas", "no levels");
  // Levels count from 1, so the last valid default equals the number of records.
  if (lt.default_lv < 1 || lt.default_lv > static_cast<int>(lt.levelDatas.size()))
    c.At("default_lv", std::to_string(lt.default_lv) + " is not a level of levelDatas");
  if (lt.levelDatas.size() > kMaxLevels)
    c.At("levelDatas", std::to_string(lt.levelDatas.size()) + " levels; the game has at most " +
                           std::to_string(kMaxLevels));
  for (size_t n = 0; n < lt.levelDatas.size(); ++n) {
    const LevelData& level = lt.levelDatas[n];
    std::string w = Idx("levelDatas", n);
    std::set<std::string> doors, walls;
    for (const WallData& wall : level.wallDatas) walls.insert(wall.wall_id);
    // Collects all door ids before any binding is looked at, so a door may bind one that stands
    // later in the list.
    for (size_t i = 0; i < level.doorDatas.size(); ++i)
      if (!doors.insert(level.doorDatas[i].door_id).second || level.doorDatas[i].door_id.empty())
        c.At(Idx(w + ".doorDatas", i) + ".door_id", "empty or used by another door of the level");
    for (size_t i = 0; i < level.doorDatas.size(); ++i) {
      const Door& d = level.doorDatas[i];
      std::string wd = Idx(w + ".doorDatas", i);
      for (const std::string& id : Ids(d.bind_door_id))
        if (!doors.count(id) || id == d.door_id) c.At(wd + ".bind_door_id", Quote(id) + " is not another door of the level");
      for (const std::string& id : Ids(d.bind_wall_id))
        if (!walls.count(id)) c.At(wd + ".bind_wall_id", Quote(id) + " is not a wall of the level");
      CheckMaterials(c, t, wd + ".material_list", d.material_list, true);
    }
    // Door i has its id in doorIds[i] and its bindings in doorBinds[i]; CheckDoorTree needs both
    // lists in the same order and of the same length.
    std::vector<std::string> doorIds;
    std::vector<std::vector<std::string>> doorBinds;
    // Collects the walls named by some door, since the wall test below asks from the wall's side
    // whether anything ever opens it.
    std::set<std::string> boundWalls;
    for (const Door& d : level.doorDatas) {
      doorIds.push_back(d.door_id);
      doorBinds.push_back(Ids(d.bind_door_id));
      for (const std::string& id : Ids(d.bind_wall_id)) boundWalls.insert(id);
    }
    // The callback turns a door's index into its path, so CheckDoorTree can serve both levelDatas
    // and levelInfos.
    CheckDoorTree(c, doorIds, doorBinds, [&](size_t i) { return Idx(w + ".doorDatas", i) + ".bind_door_id"; });
    for (size_t i = 0; i < level.wallDatas.size(); ++i) {
      const std::string& id = level.wallDatas[i].wall_id;
      if (id.empty())
        c.At(Idx(w + ".wallDatas", i) + ".wall_id", "empty");
      else if (!boundWalls.count(id))
        c.At(Idx(w + ".wallDatas", i) + ".wall_id", Quote(id) + " is bound to no door: its area never opens");
    }
    for (size_t i = 0; i < level.enemyDatas.size(); ++i) {
      const EnemyInfo& e = level.enemyDatas[i];
      std::string we = Idx(w + ".enemyDatas", i);
      if (!t.enemyTable.enemyDatas.ContainsKey(e.id)) c.At(we + ".id", Quote(e.id) + " is not in the enemy table");
      if (!(e.hp > 0)) c.At(we + ".hp", "must be above 0");
      // 0 is accepted, unlike for hp: an enemy may do no damage.
      if (e.atk < 0) c.At(we + ".atk", "cannot be negative");
      CheckPackages(c, t, we + ".packageDatas", e.packageDatas);
    }
    // buff_type is a plain number in the table, hence the cast before it is compared with the
    // enumeration.
    for (size_t i = 0; i < level.buffDatas.size(); ++i)
      if (level.buffDatas[i].buff_type != static_cast<int>(SpecialEffectType::Magnet))
        c.At(Idx(w + ".buffDatas", i) + ".buff_type", "only Magnet (16) places anything");
  }
  for (const auto& [key, info] : lt.levelInfos) {
    std::string w = "levelInfos[" + KeyText(key) + "]";
    // The key is a level number, from 1 to the number of records, not a position counted from 0.
    if (key < 1 || key > static_cast<int>(lt.levelDatas.size())) c.At(w, "is not a level of levelDatas");
    if (info.level != key) c.At(w + ".level", "differs from the key");
    std::set<std::string> doors, walls, smokes;
    for (const WallInfo& wall : info.wallInfos) walls.insert(wall.wall_id);
    for (const SmokeInfo& smoke : info.smokeInfos) smokes.insert(smoke.smoke_id);
    // As with levelDatas, the ids of doors, walls and smoke are all gathered before the bindings
    // are resolved.
    for (const DoorInfo& d : info.doorInfos) doors.insert(d.id);
    for (size_t i = 0; i < info.doorInfos.size(); ++i) {
      const DoorInfo& d = info.doorInfos[i];
      std::string wd = Idx(w + ".doorInfos", i);
      for (const std::string& id : Ids(d.bind_door_id))
        if (!doors.count(id) || id == d.id) c.At(wd + ".bind_door_id", Quote(id) + " is not another door of the layout");
      for (const std::string& id : Ids(d.bind_wall_id))
        if (!walls.count(id)) c.At(wd + ".bind_wall_id", Quote(id) + " is not a wall of the layout");
      for (const std::string& id : Ids(d.bind_smoke_id))
        if (!smokes.count(id)) c.At(wd + ".bind_smoke_id", Quote(id) + " is not smoke of the layout");
      CheckMaterials(c, t, wd + ".consumeMaterials", d.consumeMaterials, true);
    }
    std::vector<std::string> doorIds;
    std::vector<std::vector<std::string>> doorBinds;
    std::set<std::string> seen, boundWalls;
    // Ordered and without repeats; the gap test below depends on both.
    std::set<int> pieces;
    for (size_t i = 0; i < info.doorInfos.size(); ++i) {
      const DoorInfo& d = info.doorInfos[i];
      // The emptiness test comes first, so an empty id never enters seen.
      if (d.id.empty() || !seen.insert(d.id).second)
        c.At(Idx(w + ".doorInfos", i) + ".id", "empty or used by another door of the layout");
      // A number below 1 is reported without being inserted, so pieces holds only distinct numbers
      // from 1 up.
      if (d.piece_index < 1 || !pieces.insert(d.piece_index).second)
        c.At(Idx(w + ".doorInfos", i) + ".piece_index",
             std::to_string(d.piece_index) + ": each door opens its own piece, numbered from 1");
      doorIds.push_back(d.id);
      doorBinds.push_back(Ids(d.bind_door_id));
      for (const std::string& id : Ids(d.bind_wall_id)) boundWalls.insert(id);
    }
    CheckDoorTree(c, doorIds, doorBinds, [&](size_t i) { return Idx(w + ".doorInfos", i) + ".bind_door_id"; });
    // For distinct numbers from 1 up, the largest equals their count exactly when none is left
    // out: 1, 2, 3 gives 3 and 3, while 1, 2, 4 gives 4 against 3 and is reported.
    const int top = pieces.empty() ? 0 : *pieces.rbegin();
    if (top != static_cast<int>(pieces.size()))
      c.At(w + ".doorInfos", "the pieces are not numbered 1 ... " + std::to_string(pieces.size()) + " without gaps");
    if (int pairs = AnalyticsPieces(key); pairs > 0 && static_cast<int>(info.doorInfos.size()) != pairs)
      c.At(w + ".doorInfos", std::to_string(info.doorInfos.size()) + " doors, but the analytics pairs of level " +
                                 std::to_string(key) + " name " + std::to_string(pairs) + " pieces");
    // Several walls of a layout may share one wall_id, so an unbound id is reported only at the
    // first wall that has it.
    std::set<std::string> reported;
    for (size_t i = 0; i < info.wallInfos.size(); ++i) {
      const std::string& id = info.wallInfos[i].wall_id;
      if (!boundWalls.count(id) && reported.insert(id).second)
        c.At(Idx(w + ".wallInfos", i) + ".wall_id", Quote(id) + " is bound to no door: its area never opens");
    }
  }
}

// --- quality ----------------------------------------------------------------------

// A cost in whole ore prices; huge prices and counts (a cost can pass any integer type) in
// exponent form.
std::string Amount(double v) {
  char text[32];
  // Truncating first keeps "%.0f" from rounding up: 12.9 prints as 12. From 1e15 on the short form
  // is used, such as 2.5e+15, so the text fits the buffer at any size.
  std::snprintf(text, sizeof text, std::fabs(v) < 1e15 ? "%.0f" : "%.3g", std::trunc(v));
  return text;
}

// Compares each row's cost with the last row before it that had one. A row costs the sum of price
// times count: 10 of an ore priced 2 and 4 of one priced 5 make 40. After a row of 40 the next may
// cost from 40 to 100; 39 and 101 are reported.
template <class Row>
void CheckCostsRise(Check& c, const ContentTables& t, const std::string& list, const std::vector<Row>& rows,
                    size_t first = 0) {
  // 0 means there is no earlier cost yet, so the first priced row is not compared with anything.
  double previous = 0;
  int previousKind = 0;
  for (size_t i = first; i < rows.size(); ++i) {
    // Rows without a cost, such as a start level, are passed over and leave the values to compare
    // with unchanged.
    if (rows[i].material_list.empty()) continue;
    double value = 0;
    int kind = 0;
    for (const ConsumeMaterial& m : rows[i].material_list) {
      std::string id = NormaliseOreId(m.id);
      // An id missing from the ore table adds nothing to the sum; CheckMaterials has reported it
      // in ValidateTables.
      if (const OreDefinition* d = t.oreTable.definitionsDictionary.Find(id)) value += d->price * m.count;
      // The row counts by its highest ore number: Ore03 with Ore05 makes 5, and a following row
      // that reaches only Ore04 is reported below.
      kind = std::max(kind, OreNumber(id));
    }
    std::string w = Idx(list, i) + ".material_list";
    if (previous > 0 && value < previous)
      c.At(w, "costs less than the row before (" + Amount(value) + " < " + Amount(previous) + " in ore prices)");
    if (previous > 0 && value > 2.5 * previous)
      c.At(w, "costs more than 2.5 times the row before; costs should rise smoothly");
    if (kind < previousKind) c.At(w, "asks for older ores than the row before");
    // Updated even after a problem, so each row is measured against its neighbour and one odd
    // price does not mark the whole rest of the list.
    previous = value;
    previousKind = kind;
  }
}

}  // namespace

// Pads to two digits: 7 gives "Ore07" and 16 gives "Ore16". OreNumber turns these keys back into
// numbers.
std::string OreKey(int k) {
  std::string s = std::to_string(k);
  return "Ore" + (s.size() < 2 ? "0" + s : s);
}

// Makes the first letter of each word large and the rest small, so "ORE07" and "ore07" both become
// "Ore07", the form of the table's keys. Nothing is trimmed: " ore07" keeps its leading space and
// matches no key.
std::string NormaliseOreId(std::string_view id) {
  std::string s(id);
  bool wordStart = true;
  for (char& ch : s) {
    // toupper, tolower and isspace are undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    unsigned char u = static_cast<unsigned char>(ch);
    ch = static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
    wordStart = std::isspace(u) != 0;
  }
  return s;
}

// Needs all tables read, because the checks look across them: tasks, for example, refer to levels,
// ores, skins and the three upgrade lists. Problems are added to out, and what it already holds
// stays.
void ValidateTables(const ContentTables& t, std::vector<ContentProblem>& out) {
  // In DataManager's field order, so problems come out file by file.
  CheckLevels(t, out);
  CheckEnemies(t, out);
  CheckUpgrades(t, out);
  CheckOres(t, out);
  CheckSkins(t, out);
  CheckSkills(t, out);
  CheckSpriteData(t, out);
  CheckTasks(t, out);
}

// Holds the three lists that are paid for to a smooth rise in cost. Player upgrades are left out,
// as CheckUpgrades does not treat their rows as costs either.
void CheckTableQuality(const ContentTables& t, std::vector<ContentProblem>& out) {
  Check w("tables/WeaponUpgrade.json", out);
  CheckCostsRise(w, t, "weaponUpgradeDatas", t.weaponUpgrade.weaponUpgradeDatas);
  Check p("tables/MiningPickUpgrade.json", out);
  // The first paid level is the tutorial's, priced to what its step holds
  // (guide_layout_check.h): the rise is measured from the level after it.
  CheckCostsRise(p, t, "miningPickUpgradeDatas", t.miningPickUpgrade.miningPickUpgradeDatas, kGuidePickRow + 1);
  Check h("tables/HelperUpgrade.json", out);
  CheckCostsRise(h, t, "upgradeDatas", t.helperUpgrade.upgradeDatas);
}

// Checks each grid on its own, then against the level table. Index n means the same level
// throughout: levels[n], levelDatas[n] and oresOf[n] belong to level n + 1, which is also the key
// in levelInfos.
void ValidateLevelMap(const std::vector<BlockDataArr>& levels, const ContentTables& t, std::vector<ContentProblem>& out) {
  Check c(kLevelMapPath, out);
  if (levels.empty()) c.At("", "no levels");
  const auto& datas = t.levelTable.levelDatas;
  // Compared only when both have levels, since an empty side is reported as such on its own.
  if (!levels.empty() && !datas.empty() && levels.size() != datas.size())
    c.At("", std::to_string(levels.size()) + " levels, but the level table has " + std::to_string(datas.size()));
  if (levels.size() > static_cast<size_t>(kMaxLevels))
    c.At("", std::to_string(levels.size()) + " levels; the game has at most " + std::to_string(kMaxLevels));
  // Filled in the loop below and read twice: for what a level's doors cost, and after the loop for
  // the ore tasks.
  std::vector<std::set<std::string>> oresOf(levels.size());  // ore ids each level's grid holds
  for (size_t n = 0; n < levels.size(); ++n) {
    const BlockDataArr& l = levels[n];
    std::string w = "[" + std::to_string(n) + "] (level " + std::to_string(n + 1) + ")";
    const std::string side = "must be from 1 to " + std::to_string(kMaxGridSide) + ", is ";
    // The tests that compare positions and row lengths with the size run only when this holds;
    // against a width of -5 each of them would fail and bury the real problem.
    const bool sized = l.width >= 1 && l.width <= kMaxGridSide && l.height >= 1 && l.height <= kMaxGridSide;
    if (l.width < 1 || l.width > kMaxGridSide) c.At(w + ".width", side + std::to_string(l.width));
    if (l.height < 1 || l.height > kMaxGridSide) c.At(w + ".height", side + std::to_string(l.height));
    if (l.bridge_pos.size() < 2)
      c.At(w + ".bridge_pos", "needs at least two numbers (element 1 is the bridge column)");
    else if (sized && !(l.bridge_pos[1] >= 0 && l.bridge_pos[1] <= l.width - 1))
      c.At(w + ".bridge_pos[1]", "the bridge column lies outside the grid");
    // The build walks both arrays as `height` rows of `width` cells.
    for (auto [field, rows] : {std::pair{".block_arr", &l.block_arr}, std::pair{".hp_data_arr", &l.hp_data_arr}}) {
      // The size is the same for both arrays, so the loop ends instead of going on to the second
      // one.
      if (!sized) break;
      if (rows->size() != static_cast<size_t>(l.height)) {
        c.At(w + field, std::to_string(rows->size()) + " rows for a height of " + std::to_string(l.height));
        continue;
      }
      // Only the first row of the wrong length is reported for each array.
      for (size_t r = 0; r < rows->size(); ++r)
        if ((*rows)[r].size() != static_cast<size_t>(l.width)) {
          c.At(Idx(w + field, r), std::to_string((*rows)[r].size()) + " cells for a width of " + std::to_string(l.width));
          break;
        }
    }
    int blocks = 0, portals = 0;
    // Each unknown code and each missing ore is reported once per level, at the first cell that
    // has it; a grid may hold thousands of such cells.
    std::set<int> missingOres, unknownCodes;
    std::set<std::string>& present = oresOf[n];
    for (size_t r = 0; r < l.block_arr.size(); ++r) {
      // One problem per row at most: a short or broken row would otherwise repeat per cell.
      bool rowMissing = false, rowNonPositive = false;
      for (size_t col = 0; col < l.block_arr[r].size(); ++col) {
        int code = l.block_arr[r][col];
        if (code == kCellPortal) ++portals;
        if (!IsCellCode(code) && unknownCodes.insert(code).second)
          c.At(w + ".block_arr[" + std::to_string(r) + "][" + std::to_string(col) + "]",
               "code " + std::to_string(code) + " places nothing (cells are 0, 11 ... 14, 15 ... 45 or 47)");
        // Everything after this concerns blocks only; other cells need neither hit points nor an
        // ore.
        if (!IsBlockCell(code)) continue;
        ++blocks;
        // The first block code stands for ore 1, the next for ore 2 and so on, which is why one
        // less than the first code is subtracted.
        present.insert(OreKey(code - (kCellFirstBlock - 1)));
        std::string cell = w + ".hp_data_arr[" + std::to_string(r) + "][" + std::to_string(col) + "]";
        // The two arrays may differ in shape here, as that was reported without stopping, so the
        // bounds are tested before the hit points are read.
        if (r >= l.hp_data_arr.size() || col >= l.hp_data_arr[r].size()) {
          if (!rowMissing) c.At(cell, "missing: block_arr holds a block there");
          rowMissing = true;
        } else if (l.hp_data_arr[r][col] <= 0) {
          if (!rowNonPositive) c.At(cell, "a block needs hit points above 0");
          rowNonPositive = true;
        }
        int kind = code - (kCellFirstBlock - 1);
        // The ore is looked up first and inserted only when it is missing, so missingOres stays
        // empty for a complete ore table.
        if (!t.oreTable.definitionsDictionary.ContainsKey(OreKey(kind)) && missingOres.insert(kind).second)
          c.At(w + ".block_arr[" + std::to_string(r) + "][" + std::to_string(col) + "]",
               "code " + std::to_string(code) + " needs " + Quote(OreKey(kind)) + " in the ore table");
      }
    }
    if (blocks == 0) c.At(w, "has no blocks");
    if (portals == 0) c.At(w, "has no portal (code 47)");
    if (portals > 1) c.At(w, "has " + std::to_string(portals) + " portals; a level has one");
    // Placements of the level table must lie on this grid.
    if (n < datas.size() && sized) {
      // These problems belong to the level table's file although the grid reveals them;
      // CheckContent later sorts them in with the rest of that file.
      Check lt("tables/LevelTable.json", out);
      // x counts columns and z rows, both from 0 to the last cell: a width of 96 accepts x from 0
      // to 95.
      auto onGrid = [&](const engine::Vec3& p) {
        return p.x >= 0 && p.x <= l.width - 1 && p.z >= 0 && p.z <= l.height - 1;
      };
      std::string wl = Idx("levelDatas", n);
      // Walls may reach past the side edges, where the mountains stand.
      auto wallOnGrid = [&](const engine::Vec3& p) {
        // With the margin of 16 a grid 96 wide accepts x from -16 to 111; z is widened in the same
        // way.
        return p.x >= -kWallMargin && p.x <= l.width - 1 + kWallMargin && p.z >= -kWallMargin &&
               p.z <= l.height - 1 + kWallMargin;
      };
      for (size_t i = 0; i < datas[n].wallDatas.size(); ++i)
        for (auto [field, p] : {std::pair{".begin_pos", &datas[n].wallDatas[i].begin_pos},
                                std::pair{".end_pos", &datas[n].wallDatas[i].end_pos}})
          if (!wallOnGrid(*p))
            lt.At(Idx(wl + ".wallDatas", i) + field, "lies more than " + std::to_string(static_cast<int>(kWallMargin)) +
                                                         " cells outside the level's grid");
      for (size_t i = 0; i < datas[n].enemyDatas.size(); ++i)
        if (!onGrid(datas[n].enemyDatas[i].begin_pos))
          lt.At(Idx(wl + ".enemyDatas", i) + ".begin_pos", "lies outside the level's grid");
      for (size_t i = 0; i < datas[n].buffDatas.size(); ++i)
        if (!onGrid(datas[n].buffDatas[i].pos)) lt.At(Idx(wl + ".buffDatas", i) + ".pos", "lies outside the level's grid");
      for (size_t i = 0; i < datas[n].doorDatas.size(); ++i) {
        const Door& d = datas[n].doorDatas[i];
        if (!onGrid(d.pos)) lt.At(Idx(wl + ".doorDatas", i) + ".pos", "lies outside the level's grid");
        // A door is paid with what the level gives.
        for (size_t k = 0; k < d.material_list.size(); ++k)
          if (!present.count(NormaliseOreId(d.material_list[k].id)))
            lt.At(Idx(Idx(wl + ".doorDatas", i) + ".material_list", k) + ".id",
                  Quote(d.material_list[k].id) + " is not mined on this level");
      }
      // The captured layout of the level, in world units (x = column - w2, z = h2 - row).
      if (const LevelInfo* info = t.levelTable.levelInfos.Find(static_cast<int>(n + 1))) {
        const std::string wi = "levelInfos[" + KeyText(static_cast<int>(n + 1)) + "]";
        for (size_t i = 0; i < info->doorInfos.size(); ++i) {
          const DoorInfo& d = info->doorInfos[i];
          const std::string wd = Idx(wi + ".doorInfos", i);
          // Turns world units back into cells with whole-number halves of the size. On a 96 x 124
          // grid a door at x = -40, z = 50 stands in column -40 + 48 = 8 and row 62 - 50 = 12.
          const engine::Vec3 cell(d.pos.x + static_cast<float>(l.width / 2), 0, static_cast<float>(l.height / 2) - d.pos.z);
          if (!onGrid(cell))
            lt.At(wd + ".pos", "lies outside the level's grid");
          // The same rule as for the doors of levelDatas: present holds the ores of this level's
          // grid, and a door may ask only for those.
          for (size_t k = 0; k < d.consumeMaterials.size(); ++k)
            if (!present.count(NormaliseOreId(d.consumeMaterials[k].id)))
              lt.At(Idx(wd + ".consumeMaterials", k) + ".id",
                    Quote(d.consumeMaterials[k].id) + " is not mined on this level");
        }
      }
    }
  }
  // These three take all levels at once, so they come after the loop. They are called even when
  // the loop has reported problems, so they may be handed grids whose rows do not match their
  // size.
  CheckDoorsPayable(levels, t.levelTable, out);
  CheckGuideLayout(levels, t.levelTable, t.miningPickUpgrade, t.helperUpgrade, out);
  CheckLevelReach(levels, t.levelTable, out);
  // An ore-collection task asks for an ore its level holds.
  Check tasks("tables/TaskTable.json", out);
  for (size_t i = 0; i < t.taskTable.taskTables.size(); ++i) {
    const TaskData& task = t.taskTable.taskTables[i];
    // For level 0 the cast turns -1 into a huge index, so the condition below tests the level and
    // the size of oresOf before it reads an element.
    size_t n = static_cast<size_t>(task.level - 1);
    if (task.taskType == TaskType::MiniPick && task.level >= 1 && n < oresOf.size() &&
        !oresOf[n].count(NormaliseOreId(task.tag)))
      tasks.At(Idx("taskTables", i) + ".tag", Quote(task.tag) + " is not mined on level " + std::to_string(task.level));
  }
}

// Runs the whole check: loads the tables, validates them if they could be read, then reads and
// validates the level grid, and last sorts the problems and writes the summary. Problems do not
// end it early, so the caller has to look at report.problems, not just at whether it returned.
ContentCheckReport CheckContent(const std::string& dataPath, ContentTables* tablesOut) {
  ContentCheckReport report;
  ContentTables local;
  // A caller that passes tablesOut keeps the loaded tables, even when problems were found;
  // otherwise they are dropped on return.
  ContentTables& tables = tablesOut ? *tablesOut : local;
  auto start = std::chrono::steady_clock::now();
  report.problems = LoadTables(dataPath, tables);
  // Covers LoadTables only; the validation and the level grid are not in the time shown.
  report.loadMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Must be taken here, while the list holds only what loading reported; later checks add to the
  // same list.
  report.tablesRead = report.problems.empty();
  if (report.tablesRead) {
    // Skipped when loading failed, because tables read in part would yield a flood of problems
    // that merely follow from the first.
    ValidateTables(tables, report.problems);
    CheckTableQuality(tables, report.problems);
  }

  std::string text;
  std::vector<BlockDataArr> levels;
  const std::string mapPath = dataPath + "/assets/" + std::string(kLevelMapPath);
  // ReadContentFile answers with the reason it failed; an empty text means the file was read.
  if (std::string why = ReadContentFile(mapPath, &text); !why.empty()) {
    report.problems.push_back({std::string(kLevelMapPath), "", std::move(why)});
  } else {
    // Parsing appends to the shared list, so comparing the count before and after shows whether
    // this file had problems, whatever the tables reported.
    size_t before = report.problems.size();
    levels = ParseLevelMap(text, report.problems);
    // The grid is checked only when it parsed cleanly and the tables were read, since
    // ValidateLevelMap compares the two.
    if (report.problems.size() == before && report.tablesRead) ValidateLevelMap(levels, tables, report.problems);
  }

  // Problems of one file stay together, in the order the files are read.
  std::stable_sort(report.problems.begin(), report.problems.end(), [](const ContentProblem& a, const ContentProblem& b) {
    // The rank is the file's position in TableAssets(); a file not listed there ranks after all
    // that are. The sort is stable, so problems of equal rank keep the order in which they were
    // found.
    auto rank = [](const std::string& file) {
      const auto& assets = TableAssets();
      for (size_t i = 0; i < assets.size(); ++i)
        if (assets[i].path == file) return i;
      return assets.size();
    };
    return rank(a.file) < rank(b.file);
  });

  char ms[32];
  std::snprintf(ms, sizeof ms, "%.1f", report.loadMilliseconds);
  // Written whatever the outcome, so after a failed load or parse the counts show only what was
  // read.
  report.summary = std::to_string(TableAssets().size()) + " tables (" +
                   std::to_string(tables.oreTable.definitionsDictionary.size()) + " ores, " +
                   std::to_string(tables.skillTable.skillDatas.size()) + " skills, " +
                   std::to_string(tables.skinTable.skinDatas.size()) + " skins, " +
                   std::to_string(tables.taskTable.taskTables.size()) + " tasks, " +
                   std::to_string(tables.enemyTable.enemyDatas.size()) + " enemies, " +
                   std::to_string(tables.levelTable.levelDatas.size()) + " level records) and " +
                   std::to_string(levels.size()) + " grid levels, tables read in " + ms + " ms";
  return report;
}

}  // namespace game
