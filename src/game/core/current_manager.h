// CurrentManager: the ore wallet's operations and the per-level counters.
#pragma once

namespace game {

class CurrentManager {
 public:
  static CurrentManager& Instantce();
};

}  // namespace game
