// QUIXUserExtraData: the user-data record submitted to the native side after a login
// (request 39), as a JSON object whose keys are the field names.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct QUIXUserExtraData {
  int dataType = 0;
  std::string roleID;
  std::string roleName;
  std::string roleLevel;
  int serverID = 0;
  std::string serverName;
  int moneyNum = 0;
  int64_t roleCreateTime = 0;   // Unix seconds
  int64_t roleLevelUpTime = 0;  // Unix seconds
  std::string vip;
  std::string roleGender;
  int professionID = 0;
  std::string professionName;
  std::string power;
  int partyID = 0;
  std::string partyName;

  // The JSON object text, keys in field order.
  std::string ToJson() const;
  // The fixed placeholder record the game submits (it has no accounts of its own).
  static QUIXUserExtraData Placeholder();
};

}  // namespace game
