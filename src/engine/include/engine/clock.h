// Clock: real seconds, for rules that count on in real time while the game is paused
// (timeScale 0). The one real-time source game code may read (World::realSeconds());
// everything else reads game time (engine/time.h).
//
//   SteadyClock   the machine's steady clock, from construction (the window)
//   FrameClock    completed frames × a fixed frame time (headless runs and replays), so a
//                 run replays exactly on any machine
#pragma once

#include <cstdint>

#include "engine/time.h"

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Seconds() const = 0;
};

class SteadyClock final : public Clock {
 public:
  SteadyClock();
  double Seconds() const override;

 private:
  int64_t startNanos_;
};

class FrameClock final : public Clock {
 public:
  FrameClock(const Time& time, double frameSeconds) : time_(time), frameSeconds_(frameSeconds) {}
  double Seconds() const override { return double(time_.frameCount) * frameSeconds_; }

 private:
  const Time& time_;
  double frameSeconds_;
};

}  // namespace engine
