// Boost buildings placed in a scene: touching one (its wiring calls GiveBoost) grants a
// timed buff on the miner for the building's buffTime.
//
//   Building_Boost            the base; GiveBoost does nothing
//   Building_SpeedBoost       mining speed
//   Building_StrengthBoost    strength
//   Building_DoubleOresBoost  double ore
//   Building_CoinBurst        plays its burst effect (set free of its parent) and raises OnBurst
//   Building_MysteryBoost     a random other boost building on its own object
//
// Main thread only.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class Building_Boost : public engine::Component {
 public:
  virtual void GiveBoost() {}
};

class Building_SpeedBoost : public Building_Boost {
 public:
  float speedMultiplier = 2;
  int buffTime = 20;
  void GiveBoost() override;
};

class Building_StrengthBoost : public Building_Boost {
 public:
  float strengthMultiplier = 4;
  int buffTime = 20;
  void GiveBoost() override;
};

class Building_DoubleOresBoost : public Building_Boost {
 public:
  int buffTime = 20;
  void GiveBoost() override;
};

class Building_CoinBurst : public Building_Boost {
 public:
  double coinReward = 0;  // not read
  engine::WeakRef<engine::ParticleSystem> coinBurstFX;
  static inline engine::Event<> OnBurst;
  void GiveBoost() override;
};

class Building_MysteryBoost : public Building_Boost {
 public:
  // Every boost building on this object, this one included (filled at creation).
  std::vector<Building_Boost*> availableBoosts;
  // Picks until it draws one that is not itself; with fewer than two entries it warns and
  // grants nothing.
  void GiveBoost() override;
  void Awake() override;
};

}  // namespace game
