/*
 * Keeps the effect list as per-session state: the accessor returns a reference into the session's
 * singleton, so a caller's reordering is what later callers see.
 */
#include "game/core/constants.h"

#include "game/core/game_session.h"

namespace game {
namespace {
struct ConstantsState {
  std::vector<SpecialEffectType> specialEffectTypes{SpecialEffectType::Strength, SpecialEffectType::Speed,
                                                    SpecialEffectType::Magnet};
};
}  // namespace

std::vector<SpecialEffectType>& Constants::specialEffectTypes() {
  return GameSession::Current().Singleton<ConstantsState>().specialEffectTypes;
}

}  // namespace game
