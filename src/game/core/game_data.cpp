#include "game/core/game_data.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <tuple>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/core/stored_records.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// A stored record as a JSON object, or nothing (with a warning naming the key, and the text
// kept aside) when the text is not one: the game then treats the key as absent.
std::optional<Json> ReadRecord(const char* key) {
  std::optional<Json> j = ParseStoredObject(LocalStrongth::GetStringItem(key));
  if (!j) {
    engine::LogWarning(std::string("[GameData] stored \"") + key + "\" is not a JSON object; ignored");
    LocalStrongth::KeepUnreadable(key, "not a JSON object");
    return std::nullopt;
  }
  return j;
}

// Logs a member that does not read; the first such member of a record is its reason.
void WarnMember(const char* key, const std::string& member, const char* what, std::string* why) {
  engine::LogWarning(std::string("[GameData] stored \"") + key + "\" member \"" + member + "\" " + what);
  if (why->empty()) *why = "member \"" + member + "\" " + std::string(what).substr(0, std::string(what).find(';'));
}

// A level member: an integer within the int range, or nothing (the field keeps its value).
std::optional<int> IntMember(const Json& obj, const char* key, const std::string& member, std::string* why) {
  auto it = obj.find(member);
  if (it == obj.end()) return std::nullopt;
  if (auto v = StoredWholeNumber(*it); v && *v >= INT_MIN && *v <= INT_MAX) return static_cast<int>(*v);
  WarnMember(key, member, "is not an integer; ignored", why);
  return std::nullopt;
}

// A wallet amount: 0 .. INT_MAX. Larger amounts saturate, as the wallet does; a negative or
// non-numeric one cannot be the game's and reads as 0. `why` is set when the member was not
// stored as the game writes it.
int AmountMember(const Json& obj, const std::string& member, std::string* why) {
  auto it = obj.find(member);
  if (it == obj.end()) return 0;
  const std::optional<long long> v = StoredWholeNumber(*it);
  if (!v) {
    WarnMember("current_data", member, "is not an integer; read as 0", why);
  } else if (*v < 0) {
    WarnMember("current_data", member, "is negative; read as 0", why);
  } else if (*v > INT_MAX) {
    WarnMember("current_data", member, "is above the largest amount; read as the largest", why);
    return INT_MAX;
  } else {
    return static_cast<int>(*v);
  }
  return 0;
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
      std::string why;
      for (auto [name, field] : {std::pair{"player_lv", &player_lv}, std::pair{"helper_lv", &helper_lv},
                                 std::pair{"weapon_lv", &weapon_lv}, std::pair{"mining_pick_lv", &mining_pick_lv}})
        if (auto v = IntMember(*rec, "playerData", name, &why)) *field = *v;
      if (!why.empty()) LocalStrongth::KeepUnreadable("playerData", why);
    }
  SavePalyerData();

  // 4. The wallet: exactly the sixteen keys, in their order.
  std::optional<Json> wallet;
  if (LocalStrongth::HasKey("current_data")) wallet = ReadRecord("current_data");
  std::string walletWhy;
  for (const std::string& key : current_key_list) current_data[key] = wallet ? AmountMember(*wallet, key, &walletWhy) : 0;
  if (!walletWhy.empty()) LocalStrongth::KeepUnreadable("current_data", walletWhy);

  // 5-7. Opened doors, level, settings, ore unlock list.
  if (LocalStrongth::HasKey("lock_door")) lock_door = LocalStrongth::SplitList(LocalStrongth::GetStringItem("lock_door"));
  if (LocalStrongth::HasKey("level")) level = LocalStrongth::GetIntItem("level");
  if (LocalStrongth::HasKey("sound_on")) sound_on = LocalStrongth::GetIntItem("sound_on");
  if (LocalStrongth::HasKey("shake_on")) shake_on = LocalStrongth::GetIntItem("shake_on");
  if (LocalStrongth::HasKey("lock_ore_list"))
    lock_ore_list = LocalStrongth::SplitList(LocalStrongth::GetStringItem("lock_ore_list"));

  // 8. Skins in use: each key on its own, so a start cut short between the three writes
  // does not reset the ones already written.
  bool skinMissing = false;
  for (auto [key, field, initial] : {std::tuple{"player_use_skin_id", &player_skin_id, "1000"},
                                     std::tuple{"weapon_use_skin_id", &weapon_skin_id, "2001"},
                                     std::tuple{"minipick_use_skin_id", &minipick_skin_id, "3001"}}) {
    if (LocalStrongth::HasKey(key)) {
      *field = LocalStrongth::GetStringItem(key);
    } else {
      *field = initial;
      skinMissing = true;
    }
  }
  if (skinMissing) SaveUseSkinId();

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
