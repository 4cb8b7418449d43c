/*
 * Turns the user-data record into JSON text and supplies the fixed values the game submits. ToJson
 * writes all sixteen fields, empty or zero ones included, so the set of keys does not depend on
 * the values.
 */
#include "game/services/quix_user_extra_data.h"

#include <nlohmann/json.hpp>

namespace game {

std::string QUIXUserExtraData::ToJson() const {
  // ordered_json keeps keys in the order they are assigned, where plain nlohmann::json would sort
  // them by name; moving a line below therefore changes the text.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["dataType"] = dataType;
  j["roleID"] = roleID;
  j["roleName"] = roleName;
  j["roleLevel"] = roleLevel;
  j["serverID"] = serverID;
  j["serverName"] = serverName;
  j["moneyNum"] = moneyNum;
  j["roleCreateTime"] = roleCreateTime;
  j["roleLevelUpTime"] = roleLevelUpTime;
  j["vip"] = vip;
  j["roleGender"] = roleGender;
  j["professionID"] = professionID;
  j["professionName"] = professionName;
  j["power"] = power;
  j["partyID"] = partyID;
  j["partyName"] = partyName;
  // Replace, not throw, should a field ever hold bytes that are not UTF-8.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

QUIXUserExtraData QUIXUserExtraData::Placeholder() {
  QUIXUserExtraData d;
  d.dataType = 1;
  d.roleID = "1";
  d.roleName = "miner";
  d.roleLevel = "1";
  d.serverID = 1;
  d.serverName = "default";
  d.moneyNum = 0;
  d.roleCreateTime = 0;
  d.roleLevelUpTime = 0;
  d.vip = "0";
  d.roleGender = "0";
  d.professionID = 0;
  d.professionName = "miner";
  d.power = "0";
  d.partyID = 0;
  d.partyName = "none";
  return d;
}

}  // namespace game
