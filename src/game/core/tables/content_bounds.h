// Limits on content files, far above what the shipped content uses, so that a damaged or
// hostile file is a clear problem instead of a hang, an abort or gigabytes of memory.
// The largest shipped file is the level grid (about 0.6 MB); the largest level is 96 x 124.
#pragma once

#include <cstddef>

namespace game {

// A content file is read whole; anything larger is refused unread.
inline constexpr size_t kMaxContentFileBytes = 16u << 20;
// Arrays and objects inside one another; the shipped tables nest 9 deep.
inline constexpr size_t kMaxContentDepth = 64;
// Grid width and height, each. A 256 x 256 level builds in a few hundred MB; the level
// build does arithmetic on sizes that must stay far from int overflow.
inline constexpr int kMaxGridSide = 256;
// Levels of the game (GameData.max_level; level flow's ore kinds stop at 20).
inline constexpr int kMaxLevels = 20;
// Cells a wall may reach past the grid's side edges (shipped walls reach 5.25).
inline constexpr float kWallMargin = 16.0f;
// Any vector component (positions, angles, scales); the shipped ones stay within 102. A float
// near its limit overflows the build's maths.
inline constexpr float kMaxCoordinate = 1.0e5f;

}  // namespace game
