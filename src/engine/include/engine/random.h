// Random: the one seedable generator behind every random draw of the game, so a run with
// the same seed replays the same way. Main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Uniform in [0, 1].
  static float value();
  // Uniform float in [min, max].
  static float Range(float min, float max);
  // Uniform int in [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A fresh seed drawn from the generator, for code that wants its own generator.
  static uint64_t NextSeed();
  static std::mt19937_64& Generator();
};

}  // namespace engine
