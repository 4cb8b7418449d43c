// GameMain: the entry component of the game scene. Its Start runs the start-up sequence
// once per load of the scene.
#pragma once

#include "engine/component.h"

namespace game {

class NodePool;

class GameMain : public engine::Component {
 public:
  NodePool* nodePool = nullptr;  // the scene's node pool, wired by the scene

  void Start() override;

  // Start-up steps completed (15 when the sequence has run); for tests and the report.
  int stepsDone() const { return stepsDone_; }

 private:
  int stepsDone_ = 0;
};

}  // namespace game
