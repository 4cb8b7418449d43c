#include "game/mining/barrel.h"

#include "game/core/game_data.h"

namespace game {

void Barrel::Init() { is_hit = GameData::Instantce().level > 1; }

}  // namespace game
