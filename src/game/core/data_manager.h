// DataManager: the holder of the content tables, published from its creation hook.
#pragma once

#include "engine/component.h"

namespace game {

class DataManager : public engine::Component {
 public:
  static inline DataManager* Instance = nullptr;

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // Restores or initialises the stored state of the skill, task and skin tables.
  void InitData();
};

}  // namespace game
