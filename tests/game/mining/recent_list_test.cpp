// The bounded list behind the miner's collected pickups: it counts everything added and
// keeps the newest entries in order, across many wraps of its ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/mining/recent_list.h"

namespace game {
namespace {

TEST(RecentListTest, CountsEveryEntryAndKeepsTheNewestInOrder) {
  constexpr size_t kKept = 4;
  struct Case {
    size_t added;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {0, {}},
      {1, {"Ore1"}},
      {3, {"Ore1", "Ore2", "Ore3"}},
      {4, {"Ore1", "Ore2", "Ore3", "Ore4"}},
      {5, {"Ore2", "Ore3", "Ore4", "Ore5"}},
      {11, {"Ore8", "Ore9", "Ore10", "Ore11"}},
  };
  for (const Case& c : cases) {
    RecentList<std::string, kKept> list;
    for (size_t i = 1; i <= c.added; ++i) list.push_back("Ore" + std::to_string(i));
    EXPECT_EQ(list.size(), c.added);
    EXPECT_EQ(list.empty(), c.added == 0);
    EXPECT_EQ(list.recent(), c.kept) << c.added << " added";
    if (c.added > 0) {
      EXPECT_EQ(list.back(), "Ore" + std::to_string(c.added));
    }
  }
  RecentList<std::string, kKept> list;
  for (int i = 0; i < 6; ++i) list.push_back("Ore01");
  list.clear();
  list.emplace_back("Ore09");
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list.recent(), (std::vector<std::string>{"Ore09"}));
}

}  // namespace
}  // namespace game
