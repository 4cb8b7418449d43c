// What the first levels' tutorial needs of a level's layout: the door it sends the player
// to and the barrels it lights up one by one. The step records (guide_steps.cpp) and the
// content check (core/tables/guide_layout_check.h) both read these.
#pragma once

#include <string_view>

namespace game {

// The tutorial's levels are 1 and 2; the layout needs below are all on level 1.
inline constexpr int kGuideLayoutLevel = 1;
// The door the first level's tutorial opens (and the magnet's step asks about).
inline constexpr std::string_view kGuideDoorId = "1001";
// Barrels are named "barel" + their number as the level is built, row by row.
inline constexpr std::string_view kBarrelNamePrefix = "barel";

// The pick step begins when the wallet first holds more than 3 "Ore01" (so at least this
// many, and no other ore for sure): the pick's first paid level (this row) must cost no more.
inline constexpr int kGuidePickRow = 1;
inline constexpr int kGuidePickOre01 = 4;

// Level 2 opens by sending the player to hire a helper, holding only what level 1 gave:
// the helper's first paid level (this row) asks for ores level 1 holds.
inline constexpr int kGuideHelperRow = 1;

struct GuideBarrelStep {
  int step;
  int barel_index;
};
// The steps that light a barrel, and which.
inline constexpr GuideBarrelStep kGuideBarrelSteps[] = {{4, 3}, {46, 1}, {48, 2}};

}  // namespace game
