// MapSaveAndLoad: the level layout capture tool. Doors, walls and smoke arranged under the
// tool's own object (doors its children, each door's walls, smoke and further doors the
// door's children) are captured into a LevelInfo, stored in the level table's levelInfos
// under the current level, and written into the level table file; a captured layout can be
// rebuilt under the tool for further editing.
//
//   DoorExpend          the id, piece and cost a door of the tool carries
//   MapSaveAndLoad      capture (Save ...), rebuild (Load ...), the S and L keys
//   LevelInfoJson,      the captured layout in the level table file's own form: the layout
//   WriteLevelInfo      as a JSON entry, and the file rewritten with it in place
//
// What is what: a child carrying DoorExpend is a door, one carrying Wall a wall piece, one
// carrying Smoke smoke; anything else under a door (the gate's own parts) is its look. A wall
// piece's template is the longest key of wall_list_obj its name starts with, so a rebuilt
// piece (named after its key) and a copy of it ("side_wall1 (2)") both read back.
//
// Ids on level n (base B = n x 100 in decimal): a door without its own id is B followed by
// the running door number ("3001", "3002", ...), a door with its own keeps it; wall pieces
// and smoke are B followed by their own running numbers. The three numbers restart at 1 for
// each capture and run independently; the running door number advances for every door. A
// door whose own id another door of the same capture already has (an ancestor, say) gets
// the generated id instead, with a warning: two doors under one id cannot both be opened.
// A door's piece is its DoorExpend.piece_index, or its running number when that is 0.
//
// The keys answer only while the session's layout tool is on (`--layout-tool`); nothing in
// the game's own flow calls the tool, and it writes nothing to the key-value store.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "game/core/consume_material.h"
#include "game/core/ordered_map.h"
#include "game/core/tables/level_records.h"

namespace game {

// On a door of the capture tool: what the capture records for it (and what a rebuild
// writes back).
class DoorExpend : public engine::Component {
 public:
  std::string door_id;  // "": the capture gives the door a generated id
  int piece_index = 0;  // the area it opens; 0: its running number in the capture
  std::vector<ConsumeMaterial> consumeMaterials;
};

class MapSaveAndLoad : public engine::Component {
 public:
  static constexpr const char* kDoorPoolKey = "door_obj";
  static constexpr const char* kSmokePoolKey = "smoke_obj";
  static constexpr const char* kWallPoolPrefix = "wall_";  // + wall_name

  std::string smoke_obj;                               // smoke template for rebuilding
  std::string door_obj;                                // door template (carries DoorExpend)
  OrderedMap<std::string, std::string> wall_list_obj;  // wall templates by wall_name
  int door_id_index = 1, wall_id_index = 1, smoke_id_index = 1;  // running numbers of a capture
  std::vector<DoorInfo> doorInfos;  // the records of the capture in progress
  std::vector<WallInfo> wallInfos;
  std::vector<SmokeInfo> smokeInfos;
  // Where a capture in the window writes the level table; "" keeps it in memory only.
  std::string tableFile;

  // --- capture ---
  // The layout under this object as level `level` records (nothing stored). Empty when the
  // object has no children.
  LevelInfo Capture(int level);
  // Captures GameData.level and stores it in the level table's levelInfos, replacing an
  // entry for that level; false (and nothing stored) when the object has no children.
  bool Save();
  // Records `door` (its nested doors first) with base id `base` (level x 100).
  void SaveDoor(engine::GameObject& door, int base);
  void SaveWallInfo(engine::GameObject& _wall, int base);
  void SaveSmokeInfo(engine::GameObject& _smoke, int base);

  // --- rebuild ---
  // Gives back every object under this object, then rebuilds the level table's layout of
  // GameData.level under it; false when the table has no layout for that level.
  bool Load();
  // A door of `levelInfo` under `parent` (this object when null), then its bound doors,
  // walls and smoke under it. A bound door is never rebuilt inside itself, so ids that
  // bind back to an ancestor end the walk instead of nesting without end.
  void LoadDoorObj(const LevelInfo& levelInfo, engine::Transform* parent, const DoorInfo& doorInfo);
  // Every door record with `door_id` under `parent` (this object when null).
  void LoadDoor(const std::string& door_id, const LevelInfo& levelInfo, engine::Transform* parent);
  void LoadWall(const std::string& id, const std::vector<WallInfo>& _wallInfos, engine::Transform* parent);
  void LoadSmoke(const std::string& id, const std::vector<SmokeInfo>& _smokeInfos, engine::Transform* parent);
  // Returns every object under this object to its pool.
  void Clear();

  // S captures (and writes tableFile), L rebuilds; each shows a tip saying what happened.
  void Update() override;

 private:
  std::string WallNameOf(const engine::GameObject& piece) const;
  std::vector<const DoorInfo*> loading_;  // the door records being rebuilt, outermost first
  std::vector<std::string> usedDoorIds_;  // door ids given out by the capture in progress
};

// The captured layout as an entry of the level table file, in the content scripts' form:
// fields in record order, optional fields left out at their defaults (no angles, unit
// scale, empty bound ids, no smoke), whole numbers without a fraction.
std::string LevelInfoJson(const LevelInfo& info);
// Rewrites the level table file `file` with `info` as its levelInfos entry for info.level
// (replacing one, or inserted in key order), laid out as the content scripts lay it out.
// False with `error` set when the file cannot be read, parsed or written; the file is
// replaced whole or not at all.
bool WriteLevelInfo(const std::string& file, const LevelInfo& info, std::string* error);

}  // namespace game
