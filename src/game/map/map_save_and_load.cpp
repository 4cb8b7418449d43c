// Index:
//   helpers (ids, rounding, the bound-id lists)
//   capture: Capture, Save, SaveDoor, SaveWallInfo, SaveSmokeInfo
//   rebuild: Load, LoadDoorObj, LoadDoor, LoadWall, LoadSmoke, Clear
//   the keys: Update
//   the level table file: LevelInfoJson, WriteLevelInfo and the scripts' layout
#include "game/map/map_save_and_load.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/map/smoke.h"
#include "game/map/wall.h"
#include "game/mining/node_pool.h"
#include "game/player/player_controller.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

void Warn(const std::string& what) { engine::LogWarning("[MapSaveAndLoad] " + what); }

// Positions, angles and scales are kept to a ten-thousandth: what the world matrices add
// beyond that is noise, not layout.
float Tidy(float v) { return std::round(v * 1e4f) / 1e4f + 0.f; }
// The added 0.f in the scalar version turns a negative zero into a plain one: -0.00001 rounds to
// -0 and is kept as 0.
Vec3 Tidy(const Vec3& v) { return Vec3(Tidy(v.x), Tidy(v.y), Tidy(v.z)); }

// Empty entries are dropped: "101,,102," gives 101 and 102. The min turns a failed search into the
// end of the text, and the next start then lies beyond it, which ends the loop.
std::vector<std::string> SplitIds(const std::string& text) {
  std::vector<std::string> ids;
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) ids.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return ids;
}

// The counterpart of SplitIds. Nothing is escaped, so an id must not contain a comma or it would
// be read back as two.
void Bind(std::string& list, const std::string& id) {
  if (!list.empty()) list += ',';
  list += id;
}

// Gives the loaded table itself, not a copy: Save writes into it and Load reads from it, so a
// saved layout can be rebuilt without touching the file. Null while there is no DataManager.
LevelTable* Table() {
  DataManager* data = DataManager::Instance.Get();
  return data ? data->levelTable : nullptr;
}

// Rises over the field below the HUD's boxes, in the game's own tip.
constexpr float kTipHeight = -420;

void Tip(const std::string& text) {
  engine::Log("[MapSaveAndLoad] " + text);
  PlayerController::Instantce().ShowTipFly(text, kTipHeight);
}

// Smoke is mentioned only when there is some: 3 doors and 12 walls read "3门 12墙".
std::string Counts(size_t doors, size_t walls, size_t smoke) {
  std::string text = std::to_string(doors) + "门 " + std::to_string(walls) + "墙";
  if (smoke) text += " " + std::to_string(smoke) + "烟";
  return text;
}

}  // namespace

// --- capture ------------------------------------------------------------------------------

LevelInfo MapSaveAndLoad::Capture(int level) {
  // The walk collects into the tool's own lists, which keep the result afterwards; Update reads
  // their sizes for its message.
  doorInfos.clear();
  wallInfos.clear();
  smokeInfos.clear();
  usedDoorIds_.clear();
  // Numbering restarts with each capture, so an unchanged layout gets the same generated ids
  // again.
  door_id_index = wall_id_index = smoke_id_index = 1;
  LevelInfo info;
  info.level = level;
  // Only a door directly under the tool starts a walk. Walls and smoke are reached through the
  // door that holds them, so loose ones at this level are not captured.
  for (Transform* child : transform().children())
    if (child->gameObject().GetComponent<DoorExpend>()) SaveDoor(child->gameObject(), level * 100);
  info.doorInfos = doorInfos;
  info.wallInfos = wallInfos;
  info.smokeInfos = smokeInfos;
  return info;
}

bool MapSaveAndLoad::Save() {
  if (transform().childCount() == 0) return false;
  const int level = GameData::Instantce().level;
  LevelInfo info = Capture(level);
  // Children without a door would store a layout without doors over the level's own.
  if (info.doorInfos.empty()) return false;
  // Replaces the level's whole entry in the loaded table; writing the file is left to Update.
  if (LevelTable* table = Table()) table->levelInfos[level] = std::move(info);
  return true;
}

void MapSaveAndLoad::SaveDoor(GameObject& door, int base) {
  DoorInfo info;
  const DoorExpend* expend = door.GetComponent<DoorExpend>();
  // The fallback id is the base followed by the running number as text: on level 3 the second door
  // gets "300" + "2", which is "3002". A door's own id takes precedence unless an earlier door of
  // this walk already has it.
  info.id = std::to_string(base) + std::to_string(door_id_index);
  if (expend && !expend->door_id.empty()) {
    if (std::find(usedDoorIds_.begin(), usedDoorIds_.end(), expend->door_id) != usedDoorIds_.end())
      Warn("door id \"" + expend->door_id + "\" is already another door's in this layout; the door is \"" + info.id +
           "\" instead");
    else
      info.id = expend->door_id;
  }
  // Recorded before the children are visited, so a nested door that repeats this id is noticed.
  usedDoorIds_.push_back(info.id);
  if (expend) info.consumeMaterials = expend->consumeMaterials;
  info.piece_index = expend && expend->piece_index > 0 ? expend->piece_index : door_id_index;
  info.pos = Tidy(door.transform().position());
  // The door's own turn, so that a rebuild stands it as it stood.
  info.eulerAngles = Tidy(door.transform().eulerAngles());
  // Load starts from the root doors only; the others must be reachable through a bind_door_id.
  info.is_root = door.transform().parent() == &transform();
  // Raised before going into the children, so an outer door is number 1 and the door nested in it
  // number 2, although the nested one's record is stored first.
  ++door_id_index;
  for (Transform* t : door.transform().children()) {
    GameObject& child = t->gameObject();
    if (child.GetComponent<DoorExpend>()) {
      SaveDoor(child, base);
      // A door's record is appended at the very end of its SaveDoor call, after those of
      // everything below it. The last record is therefore the child just saved, not one of its
      // descendants.
      Bind(info.bind_door_id, doorInfos.back().id);
    } else if (child.GetComponent<Wall>()) {
      // A piece without a template adds no record. Comparing the size keeps the previous wall from
      // being bound here in its place.
      const size_t before = wallInfos.size();
      SaveWallInfo(child, base);
      if (wallInfos.size() > before) Bind(info.bind_wall_id, wallInfos.back().wall_id);
    } else if (child.GetComponent<Smoke>()) {
      SaveSmokeInfo(child, base);
      Bind(info.bind_smoke_id, smokeInfos.back().smoke_id);
    }
  }
  doorInfos.push_back(std::move(info));
}

std::string MapSaveAndLoad::WallNameOf(const GameObject& piece) const {
  const std::string& name = piece.name();
  const std::string* best = nullptr;
  // The longest matching prefix wins. With templates "Wall" and "WallCorner", a piece named
  // "WallCorner (2)" matches both and is taken as "WallCorner". No match gives an empty name, on
  // which SaveWallInfo leaves the piece out.
  for (const auto& [key, templ] : wall_list_obj)
    if (name.compare(0, key.size(), key) == 0 && (!best || key.size() > best->size())) best = &key;
  return best ? *best : std::string();
}

void MapSaveAndLoad::SaveWallInfo(GameObject& _wall, int base) {
  WallInfo info;
  info.wall_name = WallNameOf(_wall);
  if (info.wall_name.empty()) {
    Warn("wall piece \"" + _wall.name() + "\" is named after no wall template; it is left out");
    return;
  }
  info.wall_id = std::to_string(base) + std::to_string(wall_id_index);
  // Position and turn are read from the world pose but the scale is the local one, the same three
  // values that LoadWall sets again.
  info.pos = Tidy(_wall.transform().position());
  info.eulerAngles = Tidy(_wall.transform().eulerAngles());
  info.scale = Tidy(_wall.transform().localScale());
  wallInfos.push_back(std::move(info));
  ++wall_id_index;
}

// Smoke needs no template name, so a record is added on every call, and SaveDoor may bind the last
// one without comparing sizes as it does for walls.
void MapSaveAndLoad::SaveSmokeInfo(GameObject& _smoke, int base) {
  SmokeInfo info;
  info.smoke_id = std::to_string(base) + std::to_string(smoke_id_index);
  info.pos = Tidy(_smoke.transform().position());
  info.eulerAngles = Tidy(_smoke.transform().eulerAngles());
  info.scale = Tidy(_smoke.transform().localScale());
  smokeInfos.push_back(std::move(info));
  ++smoke_id_index;
}

// --- rebuild ------------------------------------------------------------------------------

bool MapSaveAndLoad::Load() {
  const LevelTable* table = Table();
  const LevelInfo* found = table ? table->levelInfos.Find(GameData::Instantce().level) : nullptr;
  // Decided before Clear, so asking for a level without a layout leaves the standing one in place.
  if (!found) return false;
  Clear();
  const LevelInfo layout = *found;  // the walk holds pointers into its records
  // The other doors follow from the roots through their bound ids; one that is neither a root nor
  // bound by another door is not built.
  for (const DoorInfo& d : layout.doorInfos)
    if (d.is_root) LoadDoorObj(layout, &transform(), d);
  return true;
}

void MapSaveAndLoad::LoadDoorObj(const LevelInfo& levelInfo, Transform* parent, const DoorInfo& doorInfo) {
  if (!parent) parent = &transform();
  GameObject& door = TakeFromPool(world(), kDoorPoolKey, door_obj, parent);
  // The parent is set before the pose, because the stored pose is a world pose and has to be
  // applied under the final parent.
  door.transform().SetParent(parent, false);
  door.SetName(kDoorPoolKey);
  door.transform().SetPositionAndRotation(doorInfo.pos, engine::EulerToQuat(doorInfo.eulerAngles));
  door.transform().SetLocalScale(Vec3(1));
  door.SetActive(true);
  DoorExpend* expend = door.GetComponent<DoorExpend>();
  if (!expend) expend = &door.AddComponent<DoorExpend>();
  // Keeping the stored id and piece_index on the door lets a later capture give it the same ones
  // instead of new numbers.
  expend->door_id = doorInfo.id;
  expend->piece_index = doorInfo.piece_index;
  expend->consumeMaterials = doorInfo.consumeMaterials;

  // The doors being built at this moment, outermost first. The entries are addresses inside Load's
  // copy of the layout, so that copy must stay put until the walk ends. Each door is removed once
  // its children stand, which allows it to appear again in another branch.
  loading_.push_back(&doorInfo);
  for (const std::string& id : SplitIds(doorInfo.bind_door_id)) LoadDoor(id, levelInfo, &door.transform());
  for (const std::string& id : SplitIds(doorInfo.bind_wall_id)) LoadWall(id, levelInfo.wallInfos, &door.transform());
  for (const std::string& id : SplitIds(doorInfo.bind_smoke_id))
    LoadSmoke(id, levelInfo.smokeInfos, &door.transform());
  loading_.pop_back();
}

void MapSaveAndLoad::LoadDoor(const std::string& door_id, const LevelInfo& levelInfo, Transform* parent) {
  for (const DoorInfo& d : levelInfo.doorInfos) {
    if (d.id != door_id) continue;
    // If door A binds B and B binds A, A is still on the stack while B is built, so it is skipped
    // with a warning instead of recursing without end.
    if (std::find(loading_.begin(), loading_.end(), &d) != loading_.end()) {
      Warn("door \"" + door_id + "\" is bound inside itself; it is not rebuilt again within");
      continue;
    }
    LoadDoorObj(levelInfo, parent, d);
  }
}

void MapSaveAndLoad::LoadWall(const std::string& id, const std::vector<WallInfo>& _wallInfos, Transform* parent) {
  if (!parent) parent = &transform();
  for (const WallInfo& w : _wallInfos) {
    if (w.wall_id != id) continue;
    const std::string* templ = wall_list_obj.Find(w.wall_name);
    if (!templ) {
      Warn("no wall template named \"" + w.wall_name + "\" (wall " + w.wall_id + ")");
      continue;
    }
    // Pieces are pooled per template, so one taken out has the right shape. Clear works out the
    // same key from the piece's name, which is why the name is set below.
    GameObject& piece = TakeFromPool(world(), kWallPoolPrefix + w.wall_name, *templ, parent);
    piece.transform().SetParent(parent, false);
    piece.SetName(w.wall_name);  // how a capture knows its template again
    piece.transform().SetPositionAndRotation(w.pos, engine::EulerToQuat(w.eulerAngles));
    piece.transform().SetLocalScale(w.scale);
    piece.SetActive(true);
    // Init comes after the place, scale and active state, so it finds the piece as it will stand.
    if (Wall* wall = piece.GetComponent<Wall>()) wall->Init();
  }
}

void MapSaveAndLoad::LoadSmoke(const std::string& id, const std::vector<SmokeInfo>& _smokeInfos, Transform* parent) {
  if (!parent) parent = &transform();
  // An id without a record simply builds nothing, and no warning is given.
  for (const SmokeInfo& s : _smokeInfos) {
    if (s.smoke_id != id) continue;
    GameObject& smoke = TakeFromPool(world(), kSmokePoolKey, smoke_obj, parent);
    smoke.transform().SetParent(parent, false);
    smoke.SetName(kSmokePoolKey);
    smoke.transform().SetPositionAndRotation(s.pos, engine::EulerToQuat(s.eulerAngles));
    smoke.transform().SetLocalScale(s.scale);
    smoke.SetActive(true);
  }
}

void MapSaveAndLoad::Clear() {
  // Nested pieces go back on their own: a pooled door must come out of the pool bare.
  struct Returner {
    const MapSaveAndLoad& tool;
    void operator()(GameObject& obj) const {
      if (obj.GetComponent<DoorExpend>()) {
        // Counted down, so that a child leaving the list does not shift those still to be visited.
        // Only doors, walls and smoke are taken out; any other child is left on the door as part
        // of it.
        for (size_t i = obj.transform().childCount(); i-- > 0;) {
          GameObject& child = obj.transform().GetChild(i)->gameObject();
          if (child.GetComponent<DoorExpend>() || child.GetComponent<Wall>() || child.GetComponent<Smoke>())
            (*this)(child);
        }
        GiveToPool(kDoorPoolKey, obj);
      } else if (obj.GetComponent<Wall>()) {
        GiveToPool(kWallPoolPrefix + tool.WallNameOf(obj), obj);
      } else if (obj.GetComponent<Smoke>()) {
        GiveToPool(kSmokePoolKey, obj);
      }
    }
  };
  const Returner give{*this};
  // A top-level object that is no door, wall or smoke is left standing.
  for (size_t i = transform().childCount(); i-- > 0;) give(transform().GetChild(i)->gameObject());
}

// --- the keys -----------------------------------------------------------------------------

void MapSaveAndLoad::Update() {
  if (!GameSession::Current().layoutTool()) return;
  const engine::Input* in = world().GetSystem<engine::Input>();
  if (!in) return;
  const int level = GameData::Instantce().level;
  const std::string lv = "第" + std::to_string(level) + "关";
  if (in->GetKeyDown(engine::Key::S)) {
    if (!Save()) {
      Tip("没有可保存的门（先按 L）");
      return;
    }
    // Save has just run Capture, so the tool's lists describe the layout that was stored.
    const std::string counts = Counts(doorInfos.size(), wallInfos.size(), smokeInfos.size());
    std::string error;
    // Looked up in the table again, because Save has moved its own copy there. Without a tableFile
    // the save ends with the table in memory.
    const LevelInfo* info = Table() ? Table()->levelInfos.Find(level) : nullptr;
    if (!tableFile.empty() && info && !WriteLevelInfo(tableFile, *info, &error)) {
      engine::LogError("[MapSaveAndLoad] " + error);
      Tip(lv + "未能写入文件");
      return;
    }
    Tip(lv + "已保存：" + counts);
  } else if (in->GetKeyDown(engine::Key::L)) {
    if (!Load()) {
      Tip(lv + "没有布局");
      return;
    }
    // Load returned true, which means that the table and this level's entry exist, so neither
    // pointer is tested again.
    const LevelInfo& info = *Table()->levelInfos.Find(level);
    Tip(lv + "已重建：" + Counts(info.doorInfos.size(), info.wallInfos.size(), info.smokeInfos.size()));
  }
}

// --- the level table file -----------------------------------------------------------------

namespace {

using OrderedJson = nlohmann::ordered_json;

// A float as the scripts write it: whole values without a fraction, others as the shortest
// decimal that reads back as the same float.
OrderedJson Number(float f) {
  // 2.0 is written as 2. The size limit keeps the value well within the range of int64_t, outside
  // which the cast would be undefined.
  if (std::isfinite(f) && f == std::trunc(f) && std::fabs(f) < 1e15f) return OrderedJson(static_cast<int64_t>(f));
  char buf[32];
  // to_chars gives the shortest text for the float, and reading that as a double keeps it short in
  // the output: 0.1f becomes 0.1, where a direct cast would print 0.10000000149011612. The last
  // byte of the buffer is held back for the terminator.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
  *end = '\0';
  return OrderedJson(ec == std::errc() ? std::strtod(buf, nullptr) : static_cast<double>(f));
}

OrderedJson Vector(const Vec3& v) { return OrderedJson{{"x", Number(v.x)}, {"y", Number(v.y)}, {"z", Number(v.z)}}; }

OrderedJson Materials(const std::vector<ConsumeMaterial>& list) {
  OrderedJson out = OrderedJson::array();
  for (const ConsumeMaterial& m : list) out.push_back(OrderedJson{{"id", m.id}, {"count", m.count}});
  return out;
}

// No turn and a scale of 1 are left out, so a reader has to take a missing key as exactly those
// values.
void Placement(OrderedJson& j, const Vec3& angles, const Vec3& scale) {
  if (angles != Vec3(0)) j["eulerAngles"] = Vector(angles);
  if (scale != Vec3(1)) j["scale"] = Vector(scale);
}

// Ordered JSON keeps keys as they are inserted, so the order of the statements here is the order
// in the file. Moving a line changes how every saved entry looks.
OrderedJson InfoJson(const LevelInfo& info) {
  OrderedJson doors = OrderedJson::array(), walls = OrderedJson::array(), smoke = OrderedJson::array();
  for (const DoorInfo& d : info.doorInfos) {
    OrderedJson j{{"id", d.id}, {"piece_index", d.piece_index}, {"pos", Vector(d.pos)}};
    // Doors have no scale to write, since LoadDoorObj sets it to 1; that is why Placement is not
    // used here.
    if (d.eulerAngles != Vec3(0)) j["eulerAngles"] = Vector(d.eulerAngles);
    j["is_root"] = d.is_root;
    if (!d.bind_door_id.empty()) j["bind_door_id"] = d.bind_door_id;
    if (!d.bind_wall_id.empty()) j["bind_wall_id"] = d.bind_wall_id;
    if (!d.bind_smoke_id.empty()) j["bind_smoke_id"] = d.bind_smoke_id;
    j["consumeMaterials"] = Materials(d.consumeMaterials);
    doors.push_back(std::move(j));
  }
  for (const WallInfo& w : info.wallInfos) {
    OrderedJson j{{"wall_id", w.wall_id}, {"wall_name", w.wall_name}, {"pos", Vector(w.pos)}};
    Placement(j, w.eulerAngles, w.scale);
    walls.push_back(std::move(j));
  }
  for (const SmokeInfo& s : info.smokeInfos) {
    OrderedJson j{{"smoke_id", s.smoke_id}, {"pos", Vector(s.pos)}};
    Placement(j, s.eulerAngles, s.scale);
    smoke.push_back(std::move(j));
  }
  OrderedJson out{{"level", info.level}, {"doorInfos", std::move(doors)}, {"wallInfos", std::move(walls)}};
  if (!smoke.empty()) out["smokeInfos"] = std::move(smoke);
  return out;
}

// The content scripts' layout: a value goes on one line (", " and ": " between items) when
// that line, indented, fits in 120 columns; otherwise its items go one a line, two spaces
// further in. Columns count characters, not bytes.
constexpr size_t kWidth = 120;

std::string Scalar(const OrderedJson& v) { return v.dump(-1, ' ', false); }

void Compact(const OrderedJson& v, std::string& out) {
  if (v.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      // Keys go through Scalar as well, which adds the quotes and escapes.
      out += Scalar(OrderedJson(it.key()));
      out += ": ";
      Compact(it.value(), out);
    }
    out += '}';
  } else if (v.is_array()) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      Compact(v[i], out);
    }
    out += ']';
  } else {
    out += Scalar(v);
  }
}

size_t Columns(const std::string& s) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "门", three bytes long,
  // is one column.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Layout(const OrderedJson& v, size_t indent) {
  std::string line;
  Compact(v, line);
  // At indent 4 a value has 116 columns left. Scalars and empty containers have nothing to break,
  // so they stay on one line however long they are.
  if (Columns(line) + indent <= kWidth || !v.is_structured() || v.empty()) return line;
  const std::string pad(indent + 2, ' ');
  std::string out = v.is_array() ? "[\n" : "{\n";
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    // Only an object's iterator has a key; asking for one on an array would throw.
    if (v.is_object()) out += Scalar(OrderedJson(it.key())) + ": ";
    out += Layout(*it, indent + 2);
  }
  out += '\n' + std::string(indent, ' ') + (v.is_array() ? "]" : "}");
  return out;
}

}  // namespace

// Laid out from column 0. Inside the table file the same entry stands further in, so its lines may
// break earlier there.
std::string LevelInfoJson(const LevelInfo& info) { return Layout(InfoJson(info), 0); }

// Reads the whole table, replaces or inserts the one entry and writes everything back, so the
// other entries keep their values but are laid out anew. error is written on each failure without
// a test and must not be null.
bool WriteLevelInfo(const std::string& file, const LevelInfo& info, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = file + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  // With exceptions turned off, malformed text yields a discarded value. That is no object either,
  // so the one check below covers both cases.
  OrderedJson table = OrderedJson::parse(text.str(), nullptr, false);
  if (!table.is_object()) {
    *error = file + ": is not a JSON object";
    return false;
  }
  // Indexing creates the key with a null value when the table has none, and the next line turns
  // that into an empty list.
  OrderedJson& entries = table["levelInfos"];
  if (entries.is_null()) entries = OrderedJson::array();
  if (!entries.is_array()) {
    *error = file + ": levelInfos is not a list";
    return false;
  }
  OrderedJson entry{{"key", info.level}, {"value", InfoJson(info)}};
  auto at = entries.begin();
  // Stops at the first entry whose key is not below the level, which relies on the list being
  // sorted by key. With keys 1, 2 and 5, level 2 stops at its own entry and replaces it, level 3
  // is inserted before 5, and level 7 goes to the end. Entries without an integer key are passed
  // over.
  for (; at != entries.end(); ++at)
    if ((*at).is_object() && (*at).contains("key") && (*at)["key"].is_number_integer() &&
        (*at)["key"].get<int64_t>() >= info.level)
      break;
  if (at != entries.end() && (*at)["key"].get<int64_t>() == info.level)
    *at = std::move(entry);
  else
    entries.insert(at, std::move(entry));

  // Written beside the file and moved over it, so a failed write leaves the old table.
  const std::string temp = file + ".capture-tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << Layout(table, 0) << '\n';
    // Closed before the test, because buffered output may fail only when it is flushed.
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      *error = temp + ": cannot be written";
      return false;
    }
  }
  if (std::rename(temp.c_str(), file.c_str()) != 0) {
    // The temporary file is removed on this path too, so a failed replacement leaves only the old
    // table.
    std::remove(temp.c_str());
    *error = file + ": cannot be replaced";
    return false;
  }
  return true;
}

}  // namespace game
