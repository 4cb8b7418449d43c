// Names and sizes of the map's object templates, apart from their builders so that the
// content check can read them without the engine's objects.
#pragma once

#include <string_view>

namespace game {

inline constexpr std::string_view kMountainTemplate = "mountain";
inline constexpr std::string_view kWallTemplate = "side_wall1";
inline constexpr std::string_view kDoorTemplate = "door_door";
inline constexpr std::string_view kDoorOpeningTemplate = "door_open";
inline constexpr std::string_view kLayoutDoorTemplate = "door_obj";  // the layout tool's doors
inline constexpr std::string_view kBarrelTemplate = "barrel";
inline constexpr std::string_view kSpeedPickupTemplate = "speed_minipick";
inline constexpr std::string_view kGiftTemplate = "grid_gift";
inline constexpr std::string_view kMagnetTemplate = "specialMagnet";
inline constexpr std::string_view kSmokeTemplate = "smoke_obj";

inline constexpr float kMountainLength = 25.f;  // along local z
inline constexpr float kMountainDepth = 8.f;    // from the foot (x = 0) outwards (-x)
inline constexpr float kMountainOverlap = 1.f;  // the solid part's reach past each end
inline constexpr float kWallPieceLength = 2.f;  // along local x; MapView::wall_len
inline constexpr float kWallThickness = 0.6f;
inline constexpr float kDoorWidth = 3.2f;
inline constexpr float kDoorDepth = 0.7f;
inline constexpr float kDoorPayDepth = 2.2f;  // the trigger reaches this far out on each side

}  // namespace game
