// CurrentManager: the one place that changes the ore wallet during play, the per-level
// counters, and the rule that turns steady mining into periodic special pickaxe drops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace game {

class CurrentManager {
 public:
  static CurrentManager& Instantce();

  int minig_count = 0;              // blocks destroyed since the last special drop
  int show_count = 0;               // special drops this level
  int64_t last_show_box_time = 0;   // whole unscaled game seconds of the last special drop

  // Credits (positive) or debits (negative) each id by its value, refreshes the HUD when
  // is_up_ui, runs the first tutorial hook and stores the whole wallet. The lists pair up
  // by index; extra ids without a value are ignored (and logged).
  void ChangeOreCurrent(const std::vector<std::string>& ore_id_list, const std::vector<int>& value_list,
                        bool is_up_ui);
  // ChangeOreCurrent for one id and value (a pickup's credit: no lists to build). Its own
  // name: braced lists would otherwise pick it ({"a", "b"} is also a string).
  void ChangeOneOreCurrent(const std::string& ore_id, int value, bool is_up_ui);
  // Resets the per-level counters; the first step of every level build.
  void StartGame();
  // A block at pos was destroyed: counts towards the next special drop.
  void CheckShowBox(const engine::Vec3& pos);

 private:
  void Credit(const std::string& id, int value, bool is_up_ui);
  void AfterCredit(bool firstPositive);
};

}  // namespace game
