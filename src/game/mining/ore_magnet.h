// OreMagnet: a trigger volume on the character, active only while the magnet buff runs.
// Every collectable pickup that enters it is collected. Main thread only.
#pragma once

#include "engine/component.h"

namespace game {

class OreMagnet : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
