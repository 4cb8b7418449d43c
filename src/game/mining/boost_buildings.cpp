/*
 * Turns a GiveBoost call into a timed change on the world's miner, a coin burst, or a random pick
 * among the boosts on the same object. The miner is looked up anew on each call, and if there is
 * none the timed boosts do nothing. The mystery boost draws from a list gathered in Awake, so
 * Awake has to run before its GiveBoost.
 */
#include "game/mining/boost_buildings.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/mining/miner.h"

namespace game {

namespace {
Miner* SceneMiner(engine::Component& c) { return Miner::Instance(c.world()); }
}  // namespace

void Building_SpeedBoost::GiveBoost() {
  if (Miner* m = SceneMiner(*this)) m->ChangeSpeedForTime(speedMultiplier, buffTime);
}

void Building_StrengthBoost::GiveBoost() {
  if (Miner* m = SceneMiner(*this)) m->ChangeStrengthForTime(strengthMultiplier, buffTime);
}

void Building_DoubleOresBoost::GiveBoost() {
  if (Miner* m = SceneMiner(*this)) m->ChangeDoubleOresForTime(buffTime);
}

void Building_CoinBurst::GiveBoost() {
  if (engine::ParticleSystem* fx = coinBurstFX.Get()) {
    fx->transform().SetParent(nullptr);
    fx->Play();
  }
  OnBurst.Raise();
}

void Building_MysteryBoost::Awake() {
  availableBoosts.clear();
  for (const auto& c : gameObject().components())
    if (auto* b = dynamic_cast<Building_Boost*>(c.get())) availableBoosts.push_back(b);
}

void Building_MysteryBoost::GiveBoost() {
  if (availableBoosts.size() < 2) {
    engine::LogWarning("[MysteryBoostObelisk] There is no available boost");
    return;
  }
  // Starting at this makes the loop draw at least once; the size check above ensures another entry
  // that can end it.
  Building_Boost* pick = this;
  while (pick == this)
    pick = availableBoosts[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(availableBoosts.size())))];
  pick->GiveBoost();
}

}  // namespace game
