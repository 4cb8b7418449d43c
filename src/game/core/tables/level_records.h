// The level table (everything placed by coordinates) and the parsed level grid file.
//
//   LevelTable   default_lv, is_load_wall, levelDatas (element n - 1 is level n), levelInfos
//   LevelData    doors, wall runs, enemies and magnet pickups of one level, in grid units
//   LevelInfo    a captured layout of doors, walls and smoke, in world units and degrees
//   BlockDataArr one element of "Table/LevelMap.json": sizes, bridge column, cell codes, hit points
//
// Grid positions: x is a column, z a row (converted with Util::TransformPos); y is kept.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "game/core/consume_material.h"
#include "game/core/enums.h"
#include "game/core/ordered_map.h"

namespace game {

// A drop of an enemy.
struct PackageData {
  PackageType packageType = PackageType::Skill;
  AwardType awardType = AwardType::Ore;  // All is treated as Ore
  SkinType skinType = SkinType::Player;  // of the granted skin
  std::string skin_id;
  std::vector<SkillTag> skill_tag_list;  // not read
  float time = 0;                        // trial seconds of the granted skin
  std::vector<ConsumeMaterial> consumeMaterials;  // ore paid out
};

struct Door {
  std::string door_id;       // unique in the level; the key by which it is opened
  std::string bind_door_id;  // comma list of doors opened with this one
  std::string bind_wall_id;  // comma list of walls that fall when it opens
  engine::Vec3 pos{0, 0, 0};
  std::vector<ConsumeMaterial> material_list;  // cost
};

struct WallData {
  std::string wall_id;  // several runs may share one id
  engine::Vec3 begin_pos{0, 0, 0};
  engine::Vec3 end_pos{0, 0, 0};
};

struct EnemyInfo {
  std::string id;  // key into the enemy table
  engine::Vec3 begin_pos{0, 0, 0};
  float hp = 0;
  float atk = 0;
  bool is_boss = false;
  std::vector<PackageData> packageDatas;  // dropped when destroyed the first time
};

struct BuffData {
  int buff_type = 0;  // SpecialEffectType as a number; only Magnet (16) places anything
  engine::Vec3 pos{0, 0, 0};
};

struct LevelData {
  int level = 0;  // not read
  engine::Vec3 ground_scale{1, 1, 1};  // not read
  std::vector<Door> doorDatas;
  std::vector<WallData> wallDatas;
  std::vector<EnemyInfo> enemyDatas;
  std::vector<BuffData> buffDatas;
};

struct DoorInfo {
  std::string id;
  int piece_index = 0;  // the area the door opens
  engine::Vec3 pos{0, 0, 0};
  engine::Vec3 eulerAngles{0, 0, 0};  // recorded, not applied
  bool is_root = false;
  std::string bind_door_id;
  std::string bind_wall_id;
  std::string bind_smoke_id;
  std::vector<ConsumeMaterial> consumeMaterials;
};

struct WallInfo {
  std::string wall_id;
  std::string wall_name;  // key into the map's wall templates
  engine::Vec3 pos{0, 0, 0};
  engine::Vec3 eulerAngles{0, 0, 0};
  engine::Vec3 scale{1, 1, 1};
};

struct SmokeInfo {
  std::string smoke_id;
  engine::Vec3 pos{0, 0, 0};
  engine::Vec3 eulerAngles{0, 0, 0};
  engine::Vec3 scale{1, 1, 1};
};

struct LevelInfo {
  int level = 0;
  std::vector<DoorInfo> doorInfos;
  std::vector<WallInfo> wallInfos;
  std::vector<SmokeInfo> smokeInfos;
};

struct LevelTable {
  int default_lv = 1;        // not read
  bool is_load_wall = true;  // captured layouts replace levelDatas' doors and walls
  std::vector<LevelData> levelDatas;
  OrderedMap<int, LevelInfo> levelInfos;  // keyed by level number
};

// One level of the grid file.
struct BlockDataArr {
  int width = 0;
  int height = 0;
  std::vector<float> bridge_pos;  // element 1: the bridge and start column
  std::vector<std::vector<int>> hp_data_arr;
  std::vector<std::vector<int>> block_arr;  // row 0 is the far edge, column 0 the left edge
};

// Cell codes of block_arr.
inline constexpr int kCellSpeedPickup = 11;
inline constexpr int kCellBarrel = 12;
inline constexpr int kCellFirstBlock = 15;  // "Ore01"
inline constexpr int kCellLastBlock = 45;   // "Ore31"
inline constexpr int kCellPortal = 47;
inline bool IsBlockCell(int code) { return code >= kCellFirstBlock && code <= kCellLastBlock; }
// 0 is an empty cell; 13 and 14 are pickups; other codes place nothing.
inline bool IsCellCode(int code) {
  return code == 0 || (code >= kCellSpeedPickup && code <= 14) || IsBlockCell(code) || code == kCellPortal;
}

}  // namespace game
