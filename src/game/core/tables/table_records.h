// The content tables held by DataManager and their records.
//
//   SkillTable      skillDatas (SkillTag -> ListSkill), the equipped slots and their levels
//   SkinTable       skinDatas (skin id -> SkinData); ConsumeSkin, a skin reward
//   TaskTable       taskTables, the ordered tasks (TaskData)
//   EnemyTable      enemyDatas (enemy id -> EnemyData)
//   WeaponUpgrade, MiningPickUpgrade, HelperUpgrade, PlayerUpgrade   one row per level
//   SpriteData      sprite names and sprite/texture lists for the HUD and the upgrade screens
//
// The ore table is in ore_table.h, the level table in level_records.h. Sprites, textures and
// object templates are referred to by name (a sprite of the icon atlas, a registered
// template); an empty name means none. The skill slots, task progress and skin times change
// during play and are mirrored to the store by DataManager; nothing is written back to the
// content files.
#pragma once

#include <string>
#include <vector>

#include "game/core/consume_material.h"
#include "game/core/enums.h"
#include "game/core/ordered_map.h"

namespace game {

// --- skills ---------------------------------------------------------------------

struct SkillInfo {
  float cool_time = 0;   // not read
  float cx_time = 0;     // seconds the skill runs at this level
  float multiplier = 1;  // the level's strength (line length, reach, speed factor, ...)
  std::string des;       // not read
};

struct ListSkill {
  bool is_get = false;  // not read
  int lv = 0;           // not read
  std::string name;     // shown on the skill card
  std::string icon;     // sprite
  std::string icon_gary;  // sprite shown while the skill is inactive
  std::vector<SkillInfo> skillInfos;  // row k - 1 describes level k; the count is the top level
};

struct SkillTable {
  OrderedMap<SkillTag, ListSkill> skillDatas;
  // One entry per slot; Enemy is an empty slot. The authored length fixes the slot count.
  std::vector<SkillTag> Equipment_skill_list;
  // The level in the slot of the same index (0 for an empty slot); same length as above.
  std::vector<int> Equipment_skill_lv;
};

// --- skins ----------------------------------------------------------------------

struct SkinData {
  std::string skin_id;  // same as the key; weapon ids count from "2001", pick ids from "3001"
  SkinType skin_type = SkinType::Player;
  std::string skin_obj;  // template, not read
  std::string img;       // sprite for lists and rewards
  // Ownership: 0 not owned, -1 owned for good, > 0 a trial with that many seconds left.
  float time = 0;
};

struct SkinTable {
  OrderedMap<std::string, SkinData> skinDatas;
};

// A skin reward of a task.
struct ConsumeSkin {
  SkinType skinType = SkinType::Player;
  std::string skin_id;
  float time = 0;  // trial seconds granted; 0 gives the skin for good
};

// --- tasks ----------------------------------------------------------------------

struct TaskData {
  int id = 0;
  TaskType taskType = TaskType::UpMiningPick;
  SkillTask skillType = SkillTask::All;  // UseSkill tasks: which use counts
  std::string des;                       // shown in the task box
  std::string tag;                       // MiniPick tasks: the ore id whose pickups count
  int count = 0;                         // target (LockPiece: level * 10 + piece index)
  int pass_count = 0;                    // progress; stored
  int level = 1;                         // the level the task belongs to
  bool is_qtj = false;                   // counts progress while still ahead of the current task
  std::vector<ConsumeMaterial> material_list;  // ore reward
  std::vector<ConsumeSkin> consumeSkins;       // skin reward
};

struct TaskTable {
  std::vector<TaskData> taskTables;  // the task index is 1-based into this list
};

// --- enemies --------------------------------------------------------------------

struct EnemyData {
  std::string id;
  float speed = 0;         // not read
  float atk_del_time = 0;  // not read
  std::string enemy_obj;   // template placed for this kind
  float effect_scale = 1;  // scale of the death effect
  float atk_radius = 1;    // distance at which a chase turns into an attack
  float revive_time = 0;   // seconds before a destroyed enemy comes back
  float revive_last_time = 0;  // replaces revive_time once the level's enemies are in their late phase
};

struct EnemyTable {
  OrderedMap<std::string, EnemyData> enemyDatas;
};

// --- upgrades -------------------------------------------------------------------
// Each list holds one row per level; the row's position is its level (the `level` field is
// not read). Weapon and pick: row L - 1 is level L, row L the cost of the next level.
// Helper: row L is level L (0 = not hired), row L + 1 the cost of the next level.

struct AttributeData {
  float atk = 0;
  float hp = 0;
  float power = 0;  // helper mining damage; the only member read
};

struct WeaponUpgradeData {
  int level = 0;
  float atk = 0;  // damage per hit
  float hp = 0;   // hit points
  std::string skin_id;  // template, not read
  std::vector<ConsumeMaterial> material_list;
};

struct MiningPickUpgradeData {
  int level = 0;
  float power = 0;  // mining damage
  std::string skin_id;  // template, not read
  std::vector<ConsumeMaterial> material_list;
};

struct HelperUpgradeData {
  int level = 0;
  std::string skin_id;  // template, not read
  std::vector<ConsumeMaterial> material_list;
  AttributeData attributeData;
};

struct PlayerUpgradeData {  // not read by the game
  int level = 0;
  std::string skin_id;
  std::vector<ConsumeMaterial> material_list;
  AttributeData attributeData;
};

struct WeaponUpgrade {
  std::vector<WeaponUpgradeData> weaponUpgradeDatas;
};
struct MiningPickUpgrade {
  std::vector<MiningPickUpgradeData> miningPickUpgradeDatas;
};
struct HelperUpgrade {
  std::vector<HelperUpgradeData> upgradeDatas;
};
struct PlayerUpgrade {
  std::vector<PlayerUpgradeData> upgradeDatas;
};

// --- sprites --------------------------------------------------------------------

struct ListSprite {
  std::vector<std::string> list_sprite;  // sprite names, one per model index
};
struct ListTexture {
  std::vector<std::string> list_texture;  // texture names, one per model index
};

struct SpriteData {
  OrderedMap<std::string, std::string> sprite_datas;  // not read
  // Keys "helper", "minipick", "weapon": the upgrade popup and stations (icon per model index).
  OrderedMap<std::string, ListSprite> sprite_list_datas;
  // Keys "helper", "minipick", "weapon": the HUD info box.
  OrderedMap<std::string, ListSprite> sprite_main_list_datas;
  // Keys "helper", "minipick", "weapon": the stations' next-look preview.
  OrderedMap<std::string, ListTexture> texture_list_datas;
  // The boost kinds: the special pickaxe screen.
  OrderedMap<SpecialEffectType, std::string> special_sprite_list;
};

}  // namespace game
