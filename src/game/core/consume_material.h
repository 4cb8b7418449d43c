// ConsumeMaterial: the one cost and reward record — an ore id and a count.
#pragma once

#include <string>

namespace game {

struct ConsumeMaterial {
  std::string id;
  int count = 0;
};

}  // namespace game
