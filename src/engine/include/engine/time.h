// Time: the clocks of one world. Game time follows timeScale (0 freezes it); unscaled time
// always follows the real frame time. Read-only for game code except timeScale.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  float deltaTime = 0;          // game seconds of this frame (fixedDeltaTime inside FixedUpdate)
  float unscaledDeltaTime = 0;  // real seconds of this frame, after clamping
  float fixedDeltaTime = 0.02f; // game seconds per fixed step
  float maximumDeltaTime = 0.1f;  // a longer real frame is clamped to this
  double time = 0;              // game seconds since the world started
  double unscaledTime = 0;      // real seconds since the world started
  double fixedTime = 0;         // game time of the last fixed step
  float timeScale = 1;          // 0 freezes game time; real-time waits keep running
  uint64_t frameCount = 0;      // frames completed
  bool inFixedStep = false;
};

}  // namespace engine
