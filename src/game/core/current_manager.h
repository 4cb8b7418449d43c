// CurrentManager: the one place that changes the ore wallet during play, the per-level
// counters, and the rule that turns steady mining into periodic special pickaxe drops.
//
// The wallet only tells the HUD, the tutorial and the per-level counters of others what
// changed, through its events (the session connects them: session_links.h); within one
// change they are raised in the order below, and the wallet is stored after them. A
// special drop is a direct call into the map: it is an effect, not news.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"

namespace game {

class CurrentManager {
 public:
  static CurrentManager& Instantce();

  int minig_count = 0;              // blocks destroyed since the last special drop
  int show_count = 0;               // special drops this level
  int64_t last_show_box_time = 0;   // whole unscaled game seconds of the last special drop

  // An id's amount changed: (id, is_up_ui); the HUD refreshes when is_up_ui.
  engine::Event<const std::string&, bool> OnOreCurrentChanged;
  // A change is applied, before the wallet is stored: whether its first value was a credit
  // above 0 (the tutorial waits for one).
  engine::Event<bool> OnWalletChanged;
  // A level starts: raised by StartGame once the wallet's and GameData's per-level counters
  // are reset.
  engine::Event<> OnLevelStarted;

  // Credits (positive) or debits (negative) each id by its value, raises
  // OnOreCurrentChanged for each, then OnWalletChanged, and stores the whole wallet. The lists pair up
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
