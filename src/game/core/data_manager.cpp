#include "game/core/data_manager.h"

namespace game {

// The content tables and their stored state arrive with the table loader; until then there
// is no table state to restore.
void DataManager::InitData() {}

}  // namespace game
