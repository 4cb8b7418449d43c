// The analytics pairs "<level>_<piece>" of the doors of the first levels: what the door
// reports when it opens, and what the content check holds each level's layout to.
#pragma once

#include <array>
#include <string_view>

namespace game {

inline constexpr std::array<std::string_view, 28> kDoorAnalyticsPairs = {
    "1_1", "2_1", "2_2", "3_1", "3_2", "3_3", "4_1", "4_2", "4_3", "5_1", "5_2",  "5_3",  "6_1",  "6_2",
    "6_3", "7_1", "7_2", "7_3", "8_1", "8_2", "8_3", "9_1", "9_2", "9_3", "10_1", "10_2", "10_3", "10_4"};

}  // namespace game
