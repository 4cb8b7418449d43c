/*
 * All draws share one generator with a fixed starting seed, so the same calls in the same order
 * repeat the same values.
 */
#include "engine/random.h"

namespace engine {

std::mt19937_64& Random::Generator() {
  static std::mt19937_64 gen(0x5eed0a11ULL);
  return gen;
}

void Random::InitState(uint64_t seed) { Generator().seed(seed); }

float Random::value() { return std::uniform_real_distribution<float>(0.f, 1.f)(Generator()); }

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return min + (max - min) * value();
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range returns minInclusive without advancing the generator; Range(0, 3) gives 0, 1 or
  // 2.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

uint64_t Random::NextSeed() { return Generator()(); }

}  // namespace engine
