// GameData: the player's lasting state (equipment levels, wallet, level, opened doors,
// settings, skins in use) and a few per-level counters that are not stored.
#pragma once

#include <string>
#include <vector>

#include "game/core/enums.h"
#include "game/core/ordered_map.h"

namespace game {

class GameData {
 public:
  static GameData& Instantce();

  GmaeState gmaeState = GmaeState::Over;
  bool player_is_bridge = false;
  int player_lv = 1;
  int helper_lv = 0;
  int weapon_lv = 1;
  int mining_pick_lv = 1;
  int sound_on = 1;
  int shake_on = 1;
  std::string player_skin_id = "1001";
  std::string weapon_skin_id = "2001";
  std::string minipick_skin_id = "3001";
  OrderedMap<std::string, int> current_data;  // the ore wallet
  std::vector<std::string> current_key_list;  // "Ore01" ... "Ore16"
  std::vector<std::string> lock_ore_list;
  int level = 1;
  int max_level = 20;
  std::vector<std::string> lock_door;  // doors opened in the current level
  int bridgeMine_count = 0;
  int lv_des_enemy_count = 0;
  std::vector<std::string> level_ore_list;
  std::vector<std::string> level_skin_list;

  // Loads everything from the store and writes back the normalised records.
  // Safe to run again (the developer reset does).
  void onSetUp();
  void SavePalyerData();
  void SaveCurrentData();
  void SaveUseSkinId();
  // Appends unless already present.
  void SetLevelOreList(const std::string& ore_type);
 private:
  std::string currentDataText_;  // SaveCurrentData's buffer, kept between writes
};

}  // namespace game
