/*
 * Measures seconds since a SteadyClock was constructed, using a monotonic source so that changes
 * to the system time cannot move it.
 */
#include "engine/clock.h"

#include <chrono>

namespace engine {
namespace {
int64_t NowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

SteadyClock::SteadyClock() : startNanos_(NowNanos()) {}

double SteadyClock::Seconds() const { return double(NowNanos() - startNanos_) * 1e-9; }

}  // namespace engine
