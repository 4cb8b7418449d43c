// Index:
//   Fields of every record (which members are required)
//   the asset list and its readers
//   LoadTables, ReadTableText, ParseLevelMap, FirstOfEachFile
#include "game/core/tables/table_loader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace game {

// --- records ----------------------------------------------------------------------
// Members the game reads are required; members nothing reads may be left out.

void Fields(ObjectReader& o, ConsumeMaterial& t) {
  // Names are JSON member names and must match the content files exactly. Each call also registers
  // its name, so Finish can report any member that was not asked for. The reader keeps only a view
  // of the name until then, which a string literal satisfies.
  o.Req("id", t.id);
  o.Req("count", t.count);
}

void Fields(ObjectReader& o, SkillInfo& t) {
  o.Opt("cool_time", t.cool_time);
  o.Req("cx_time", t.cx_time);
  o.Req("multiplier", t.multiplier);
  o.Opt("des", t.des);
}

// A missing required member is reported and the remaining calls still run, so one skill with
// neither name nor icon yields two problems.
void Fields(ObjectReader& o, ListSkill& t) {
  o.Opt("is_get", t.is_get);
  o.Opt("lv", t.lv);
  o.Req("name", t.name);
  o.Req("icon", t.icon);
  o.Req("icon_gary", t.icon_gary);
  o.Req("skillInfos", t.skillInfos);
}

void Fields(ObjectReader& o, SkillTable& t) {
  o.Req("skillDatas", t.skillDatas);
  o.Req("Equipment_skill_list", t.Equipment_skill_list);
  o.Req("Equipment_skill_lv", t.Equipment_skill_lv);
}

void Fields(ObjectReader& o, SkinData& t) {
  o.Req("skin_id", t.skin_id);
  o.Req("skin_type", t.skin_type);
  o.Opt("skin_obj", t.skin_obj);
  o.Req("img", t.img);
  o.Req("time", t.time);
}

void Fields(ObjectReader& o, SkinTable& t) { o.Req("skinDatas", t.skinDatas); }

void Fields(ObjectReader& o, ConsumeSkin& t) {
  o.Req("skinType", t.skinType);
  o.Req("skin_id", t.skin_id);
  o.Req("time", t.time);
}

// The order of the calls is the order in which a record's problems are listed. It need not match
// the order of members in the file.
void Fields(ObjectReader& o, TaskData& t) {
  o.Req("id", t.id);
  o.Req("taskType", t.taskType);
  o.Opt("skillType", t.skillType);
  o.Req("des", t.des);
  o.Opt("tag", t.tag);
  o.Req("count", t.count);
  o.Opt("pass_count", t.pass_count);
  o.Req("level", t.level);
  o.Opt("is_qtj", t.is_qtj);
  o.Opt("material_list", t.material_list);
  o.Opt("consumeSkins", t.consumeSkins);
}

void Fields(ObjectReader& o, TaskTable& t) { o.Req("taskTables", t.taskTables); }

void Fields(ObjectReader& o, EnemyData& t) {
  o.Req("id", t.id);
  o.Opt("speed", t.speed);
  o.Opt("atk_del_time", t.atk_del_time);
  o.Req("enemy_obj", t.enemy_obj);
  o.Req("effect_scale", t.effect_scale);
  o.Req("atk_radius", t.atk_radius);
  o.Req("revive_time", t.revive_time);
  o.Req("revive_last_time", t.revive_last_time);
}

void Fields(ObjectReader& o, EnemyTable& t) { o.Req("enemyDatas", t.enemyDatas); }

// With all members optional, an empty object is accepted and keeps the defaults, while a misspelt
// member is still reported as unknown.
void Fields(ObjectReader& o, AttributeData& t) {
  o.Opt("atk", t.atk);
  o.Opt("hp", t.hp);
  o.Opt("power", t.power);
}

void Fields(ObjectReader& o, WeaponUpgradeData& t) {
  o.Opt("level", t.level);
  o.Req("atk", t.atk);
  o.Req("hp", t.hp);
  o.Opt("skin_id", t.skin_id);
  o.Req("material_list", t.material_list);
}

void Fields(ObjectReader& o, MiningPickUpgradeData& t) {
  o.Opt("level", t.level);
  o.Req("power", t.power);
  o.Opt("skin_id", t.skin_id);
  o.Req("material_list", t.material_list);
}

void Fields(ObjectReader& o, HelperUpgradeData& t) {
  o.Opt("level", t.level);
  o.Opt("skin_id", t.skin_id);
  o.Req("material_list", t.material_list);
  // Required here means the object itself has to be present; its own members may all be left out.
  o.Req("attributeData", t.attributeData);
}

void Fields(ObjectReader& o, PlayerUpgradeData& t) {
  o.Opt("level", t.level);
  o.Opt("skin_id", t.skin_id);
  o.Opt("material_list", t.material_list);
  o.Opt("attributeData", t.attributeData);
}

void Fields(ObjectReader& o, WeaponUpgrade& t) { o.Req("weaponUpgradeDatas", t.weaponUpgradeDatas); }
void Fields(ObjectReader& o, MiningPickUpgrade& t) { o.Req("miningPickUpgradeDatas", t.miningPickUpgradeDatas); }
void Fields(ObjectReader& o, HelperUpgrade& t) { o.Req("upgradeDatas", t.upgradeDatas); }
void Fields(ObjectReader& o, PlayerUpgrade& t) { o.Req("upgradeDatas", t.upgradeDatas); }

void Fields(ObjectReader& o, ListSprite& t) { o.Req("list_sprite", t.list_sprite); }
void Fields(ObjectReader& o, ListTexture& t) { o.Req("list_texture", t.list_texture); }

void Fields(ObjectReader& o, SpriteData& t) {
  o.Opt("sprite_datas", t.sprite_datas);
  o.Req("sprite_list_datas", t.sprite_list_datas);
  o.Req("sprite_main_list_datas", t.sprite_main_list_datas);
  o.Req("texture_list_datas", t.texture_list_datas);
  o.Req("special_sprite_list", t.special_sprite_list);
}

void Fields(ObjectReader& o, OreDefinition& t) {
  o.Req("name", t.name);
  o.Opt("oreTemplate", t.oreTemplate);
  o.Req("price", t.price);
  o.Req("hudSprite", t.hudSprite);
  o.Req("oreMaterial", t.oreMaterial);
  o.Opt("blockTemplate", t.blockTemplate);
  o.Req("blockHp", t.blockHp);
  o.Req("blockOreWorth", t.blockOreWorth);
  o.Req("blockMaterial", t.blockMaterial);
  o.Req("rockInsideMaterial", t.rockInsideMaterial);
  o.Req("hitEffectName", t.hitEffectName);
}

// Entries are keyed by ore id, so problems read like `definitionsDictionary["Ore01"].price`. When
// an id is listed twice, the first entry stays and the second is reported.
void Fields(ObjectReader& o, OreTable& t) { o.Req("definitionsDictionary", t.definitionsDictionary); }

void Fields(ObjectReader& o, PackageData& t) {
  // Enumeration members accept either the member name or its integer value; anything else is
  // reported with the list of valid names.
  o.Req("packageType", t.packageType);
  o.Req("awardType", t.awardType);
  o.Opt("skinType", t.skinType);
  o.Opt("skin_id", t.skin_id);
  o.Opt("skill_tag_list", t.skill_tag_list);
  o.Opt("time", t.time);
  o.Opt("consumeMaterials", t.consumeMaterials);
}

void Fields(ObjectReader& o, Door& t) {
  o.Req("door_id", t.door_id);
  o.Opt("bind_door_id", t.bind_door_id);
  o.Opt("bind_wall_id", t.bind_wall_id);
  o.Req("pos", t.pos);
  o.Req("material_list", t.material_list);
}

void Fields(ObjectReader& o, WallData& t) {
  o.Req("wall_id", t.wall_id);
  o.Req("begin_pos", t.begin_pos);
  o.Req("end_pos", t.end_pos);
}

void Fields(ObjectReader& o, EnemyInfo& t) {
  o.Req("id", t.id);
  o.Req("begin_pos", t.begin_pos);
  o.Req("hp", t.hp);
  o.Req("atk", t.atk);
  o.Opt("is_boss", t.is_boss);
  o.Opt("packageDatas", t.packageDatas);
}

void Fields(ObjectReader& o, BuffData& t) {
  // The field is a plain int, so the enumeration reader does not apply: a magnet is written as 16,
  // not by its name.
  o.Req("buff_type", t.buff_type);
  o.Req("pos", t.pos);
}

// A level may be written as an empty object. It still has to be listed, because a level's number
// comes from its position: leaving out element 4 would turn level 6 into level 5.
void Fields(ObjectReader& o, LevelData& t) {
  o.Opt("level", t.level);
  o.Opt("ground_scale", t.ground_scale);
  o.Opt("doorDatas", t.doorDatas);
  o.Opt("wallDatas", t.wallDatas);
  o.Opt("enemyDatas", t.enemyDatas);
  o.Opt("buffDatas", t.buffDatas);
}

void Fields(ObjectReader& o, DoorInfo& t) {
  o.Req("id", t.id);
  o.Req("piece_index", t.piece_index);
  o.Req("pos", t.pos);
  o.Opt("eulerAngles", t.eulerAngles);
  o.Req("is_root", t.is_root);
  o.Opt("bind_door_id", t.bind_door_id);
  o.Opt("bind_wall_id", t.bind_wall_id);
  o.Opt("bind_smoke_id", t.bind_smoke_id);
  o.Req("consumeMaterials", t.consumeMaterials);
}

void Fields(ObjectReader& o, WallInfo& t) {
  o.Req("wall_id", t.wall_id);
  o.Req("wall_name", t.wall_name);
  o.Req("pos", t.pos);
  o.Opt("eulerAngles", t.eulerAngles);
  o.Opt("scale", t.scale);
}

void Fields(ObjectReader& o, SmokeInfo& t) {
  o.Req("smoke_id", t.smoke_id);
  o.Req("pos", t.pos);
  o.Opt("eulerAngles", t.eulerAngles);
  o.Opt("scale", t.scale);
}

void Fields(ObjectReader& o, LevelInfo& t) {
  o.Req("level", t.level);
  o.Opt("doorInfos", t.doorInfos);
  o.Opt("wallInfos", t.wallInfos);
  o.Opt("smokeInfos", t.smokeInfos);
}

void Fields(ObjectReader& o, LevelTable& t) {
  o.Opt("default_lv", t.default_lv);
  // Leaving this out keeps the default of true, so captured layouts then take precedence over the
  // doors and walls in levelDatas.
  o.Opt("is_load_wall", t.is_load_wall);
  o.Req("levelDatas", t.levelDatas);
  o.Opt("levelInfos", t.levelInfos);
}

void Fields(ObjectReader& o, BlockDataArr& t) {
  o.Req("width", t.width);
  o.Req("height", t.height);
  // Presence and element type are all that is asked for here; an empty list also satisfies Req, so
  // the length is not guaranteed to reach element 1.
  o.Req("bridge_pos", t.bridge_pos);
  o.Req("hp_data_arr", t.hp_data_arr);
  o.Req("block_arr", t.block_arr);
}

// --- assets -----------------------------------------------------------------------

namespace {

using Reader = void (*)(JsonReader&, const Json&, ContentTables&);

// Ties a table's name and file path to the function that fills it, so the loaders can treat tables
// of different types alike.
struct AssetReader {
  TableAsset asset;
  Reader read;
};

// Taking the member pointer as a template argument gives every instantiation the same plain
// signature, which is what lets it be stored as a Reader.
template <class T, T ContentTables::*Member>
void ReadAsset(JsonReader& r, const Json& j, ContentTables& t) {
  // Reset first, because optional members absent from the file are left untouched and would
  // otherwise keep values from an earlier load into the same tables.
  t.*Member = T{};
  Read(r, j, t.*Member);
}

// The one list behind TableAssets, FindReader and LoadTables: a new table is registered here, and
// the order here is the order of loading and of reported problems.
const std::vector<AssetReader>& Readers() {
  // Built once on first use and constant afterwards, so the pointers FindReader hands out into it
  // stay valid.
  static const std::vector<AssetReader> readers = {
      {{"LevelTable", "tables/LevelTable.json"}, ReadAsset<LevelTable, &ContentTables::levelTable>},
      {{"EnemyTable", "tables/EnemyTable.json"}, ReadAsset<EnemyTable, &ContentTables::enemyTable>},
      {{"HelperUpgrade", "tables/HelperUpgrade.json"}, ReadAsset<HelperUpgrade, &ContentTables::helperUpgrade>},
      {{"MiningPickUpgrade", "tables/MiningPickUpgrade.json"},
       ReadAsset<MiningPickUpgrade, &ContentTables::miningPickUpgrade>},
      {{"OreTable", "tables/OreTable.json"}, ReadAsset<OreTable, &ContentTables::oreTable>},
      {{"PlayerUpgrade", "tables/PlayerUpgrade.json"}, ReadAsset<PlayerUpgrade, &ContentTables::playerUpgrade>},
      {{"SkinTable", "tables/SkinTable.json"}, ReadAsset<SkinTable, &ContentTables::skinTable>},
      {{"SkillTable", "tables/SkillTable.json"}, ReadAsset<SkillTable, &ContentTables::skillTable>},
      {{"WeaponUpgrade", "tables/WeaponUpgrade.json"}, ReadAsset<WeaponUpgrade, &ContentTables::weaponUpgrade>},
      {{"SpriteData", "tables/SpriteData.json"}, ReadAsset<SpriteData, &ContentTables::spriteData>},
      {{"TaskTable", "tables/TaskTable.json"}, ReadAsset<TaskTable, &ContentTables::taskTable>},
  };
  return readers;
}

// Matches the table name exactly, not the path: "OreTable" is found, "tables/OreTable.json" gives
// null.
const AssetReader* FindReader(std::string_view asset) {
  for (const AssetReader& a : Readers())
    if (a.asset.asset == asset) return &a;
  return nullptr;
}

void ReadWith(const AssetReader& a, std::string_view text, ContentTables& out, std::vector<ContentProblem>& problems) {
  JsonReader r(std::string(a.asset.path), problems);
  Json root;
  // The reset happens inside a.read, so text that does not parse leaves the table in `out` as it
  // was.
  if (!r.Parse(text, &root)) return;
  a.read(r, root, out);
}

}  // namespace

const std::vector<TableAsset>& TableAssets() {
  static const std::vector<TableAsset> assets = [] {
    std::vector<TableAsset> v;
    for (const AssetReader& a : Readers()) v.push_back(a.asset);
    return v;
  }();
  return assets;
}

// Returns an empty string on success, otherwise a reason worded to follow the file name in a
// ContentProblem. On failure `out` may hold its old content or part of the file, so callers go by
// the return value.
std::string ReadContentFile(const std::string& path, std::string* out) {
  namespace fs = std::filesystem;
  // The error_code overloads report failures through `ec` instead of throwing.
  std::error_code ec;
  // Looked at before opening: opening a pipe blocks, and a device may never end.
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return "cannot be read (" + path + ")";
  if (!fs::is_regular_file(status)) return "is not a regular file (" + path + ")";
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return "cannot be read (" + path + ")";
  // Shifting by 20 turns bytes into whole megabytes; a limit of 8388608 would print as 8 MB.
  const std::string limit = "content files are at most " + std::to_string(kMaxContentFileBytes >> 20) + " MB";
  if (size > kMaxContentFileBytes) return "is " + std::to_string(size) + " bytes; " + limit;
  // Binary mode avoids newline translation, so the byte count can agree with the size taken from
  // the file system.
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot be read (" + path + ")";
  // Read at most one byte past the limit, in case the file grew since it was looked at.
  out->assign(static_cast<size_t>(size), '\0');
  in.read(out->data(), static_cast<std::streamsize>(size));
  // If the file shrank after its size was taken, fewer bytes arrive; cutting to gcount drops the
  // leftover zero bytes.
  out->resize(static_cast<size_t>(in.gcount()));
  // Tests bad() and not fail(), since a short read at the end of the file also sets the fail bit
  // and is acceptable here.
  if (in.bad()) return "cannot be read (" + path + ")";
  char more[4096];
  // Picks up what was appended since the size was taken. A partial last chunk makes read() fail
  // but leaves gcount above zero, so it is still kept: 5000 extra bytes arrive as 4096, then 904,
  // then 0 ends the loop.
  while (in.read(more, sizeof more) || in.gcount() > 0) {
    // Checked before appending, so `out` never grows beyond the limit.
    if (out->size() + static_cast<size_t>(in.gcount()) > kMaxContentFileBytes) return "grew past the limit while read; " + limit;
    out->append(more, static_cast<size_t>(in.gcount()));
  }
  return {};
}

// Drops the reason; use ReadContentFile where the failure has to be explained.
bool ReadWholeFile(const std::string& path, std::string* out) { return ReadContentFile(path, out).empty(); }

// One bad file does not stop the others. An empty result means every table was read without a
// problem; otherwise `out` can be a mix of loaded, partly defaulted and untouched tables.
std::vector<ContentProblem> LoadTables(const std::string& dataPath, ContentTables& out) {
  std::vector<ContentProblem> problems;
  std::string text;
  for (const AssetReader& a : Readers()) {
    std::string path = dataPath + "/assets/" + std::string(a.asset.path);
    if (std::string why = ReadContentFile(path, &text); !why.empty()) {
      // Problems carry the path relative to assets/, the same label ReadWith uses, so
      // FirstOfEachFile can group both kinds.
      problems.push_back({std::string(a.asset.path), "", std::move(why)});
      continue;
    }
    ReadWith(a, text, out, problems);
  }
  return problems;
}

// Takes the same route as LoadTables but with text already in memory. For an unknown name there is
// no path to report, so the name itself stands in the file field.
void ReadTableText(std::string_view asset, std::string_view text, ContentTables& out,
                   std::vector<ContentProblem>& problems) {
  if (const AssetReader* a = FindReader(asset))
    ReadWith(*a, text, out, problems);
  else
    problems.push_back({std::string(asset), "", "no content table has this name"});
}

// `file` serves only as the label in problems; nothing is opened. An empty result can be a failure
// or an empty list, so callers need to look at `problems` too.
std::vector<BlockDataArr> ParseLevelMap(std::string_view text, std::vector<ContentProblem>& problems, std::string file) {
  std::vector<BlockDataArr> levels;
  JsonReader r(std::move(file), problems);
  Json root;
  if (!r.Parse(text, &root)) return levels;
  // Checked ahead of Read so that the message speaks of levels; returning here also keeps Read
  // from reporting the same mismatch again.
  if (!root.is_array()) {
    r.Problem("expected a list of levels, found " + Describe(root));
    return levels;
  }
  // A level with problems keeps its place in the list with defaults where values did not fit, so
  // later levels do not shift.
  Read(r, root, levels);
  return levels;
}

// Keeps the order of first appearance: problems in files A, A, B, A give the first of A and then
// that of B. The nested scan suits the short lists a load produces.
std::vector<ContentProblem> FirstOfEachFile(const std::vector<ContentProblem>& problems) {
  std::vector<ContentProblem> first;
  for (const ContentProblem& p : problems) {
    bool seen = false;
    for (const ContentProblem& f : first) seen = seen || f.file == p.file;
    if (!seen) first.push_back(p);
  }
  return first;
}

}  // namespace game
