// Smoke: a cloud closing off an area (template "smoke_obj"); it drifts off the map when
// the door it is bound to opens. Main thread only.
#pragma once

#include "engine/component.h"

namespace game {

class Smoke : public engine::Component {
 public:
  static constexpr float kDriftSeconds = 1.5f;
  static constexpr const char* kPoolKey = "smoke_obj";

  // Drifts along x to the nearer side edge of the map (half the map's width out, as a whole
  // number), then goes back to the pool.
  void Dissipation();
};

}  // namespace game
