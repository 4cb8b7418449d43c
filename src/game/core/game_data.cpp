#include "game/core/game_data.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/core/stored_records.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// A stored record as a JSON object, or nothing (with a warning naming the key) when the
// text is not one: the game then treats the key as absent.
std::optional<Json> ReadRecord(const char* key) {
  std::optional<Json> j = ParseStoredObject(LocalStrongth::GetStringItem(key));
  if (!j) engine::LogWarning(std::string("[GameData] stored \"") + key + "\" is not a JSON object; ignored");
  return j;
}

// An integer member: a JSON integer, or a text that is exactly one.
std::optional<int> IntMember(const Json& obj, const char* key, const std::string& member) {
  bool present = false;
  std::optional<int> v = StoredIntMember(obj, member, &present);
  if (present && !v)
    engine::LogWarning(std::string("[GameData] stored \"") + key + "\" member \"" + member +
                       "\" is not an integer; ignored");
  return v;
}

}  // namespace

GameData& GameData::Instantce() { return GameSession::Current().Singleton<GameData>(); }

void GameData::onSetUp() {
  // 1. The sixteen wallet keys.
  current_key_list.clear();
  for (int n = 1; n <= 16; ++n) current_key_list.push_back(std::string(n < 10 ? "Ore0" : "Ore") + std::to_string(n));

  // 2-3. Equipment levels.
  if (LocalStrongth::HasKey("playerData"))
    if (auto rec = ReadRecord("playerData")) {
      for (auto [name, field] : {std::pair{"player_lv", &player_lv}, std::pair{"helper_lv", &helper_lv},
                                 std::pair{"weapon_lv", &weapon_lv}, std::pair{"mining_pick_lv", &mining_pick_lv}})
        if (auto v = IntMember(*rec, "playerData", name)) *field = *v;
    }
  SavePalyerData();

  // 4. The wallet: exactly the sixteen keys, in their order.
  std::optional<Json> wallet;
  if (LocalStrongth::HasKey("current_data")) wallet = ReadRecord("current_data");
  for (const std::string& key : current_key_list) {
    int amount = 0;
    if (wallet)
      if (auto v = IntMember(*wallet, "current_data", key)) amount = *v;
    current_data[key] = amount;
  }

  // 5-7. Opened doors, level, settings, ore unlock list.
  if (LocalStrongth::HasKey("lock_door")) lock_door = LocalStrongth::SplitList(LocalStrongth::GetStringItem("lock_door"));
  if (LocalStrongth::HasKey("level")) level = LocalStrongth::GetIntItem("level");
  if (LocalStrongth::HasKey("sound_on")) sound_on = LocalStrongth::GetIntItem("sound_on");
  if (LocalStrongth::HasKey("shake_on")) shake_on = LocalStrongth::GetIntItem("shake_on");
  if (LocalStrongth::HasKey("lock_ore_list"))
    lock_ore_list = LocalStrongth::SplitList(LocalStrongth::GetStringItem("lock_ore_list"));

  // 8. Skins in use.
  if (LocalStrongth::HasKey("use_skin_id")) {
    player_skin_id = LocalStrongth::GetStringItem("player_use_skin_id");
    weapon_skin_id = LocalStrongth::GetStringItem("weapon_use_skin_id");
    minipick_skin_id = LocalStrongth::GetStringItem("minipick_use_skin_id");
  } else {
    player_skin_id = "1000";
    weapon_skin_id = "2001";
    minipick_skin_id = "3001";
    SaveUseSkinId();
  }

  // 9.
  SaveCurrentData();
}

namespace {
// A JSON string literal: quotes, backslashes and control characters escaped as a JSON
// writer does; other bytes (UTF-8 included) as they are.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}
}  // namespace

void GameData::SavePalyerData() {
  Json j = Json::object();
  j["player_lv"] = player_lv;
  j["helper_lv"] = helper_lv;
  j["weapon_lv"] = weapon_lv;
  j["mining_pick_lv"] = mining_pick_lv;
  LocalStrongth::SetItem("playerData", j.dump(2));
}

void GameData::SaveCurrentData() {
  // Written on every credited ore: built by hand into a kept buffer (the same text as a
  // two-space indented JSON dump) so that collecting allocates nothing once warm.
  std::string& out = currentDataText_;
  out.clear();
  if (current_data.empty()) {
    out = "{}";
  } else {
    out += "{\n";
    bool first = true;
    for (const auto& [key, amount] : current_data) {
      if (!first) out += ",\n";
      first = false;
      out += "  ";
      AppendJsonString(out, key);
      out += ": ";
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, amount).ptr;
      out.append(digits, end);
    }
    out += "\n}";
  }
  LocalStrongth::SetItem("current_data", out);
}

void GameData::SaveUseSkinId() {
  LocalStrongth::SetItem("player_use_skin_id", player_skin_id);
  LocalStrongth::SetItem("weapon_use_skin_id", weapon_skin_id);
  LocalStrongth::SetItem("minipick_use_skin_id", minipick_skin_id);
}

void GameData::SetLevelOreList(const std::string& ore_type) {
  if (std::find(level_ore_list.begin(), level_ore_list.end(), ore_type) == level_ore_list.end())
    level_ore_list.push_back(ore_type);
}

}  // namespace game
