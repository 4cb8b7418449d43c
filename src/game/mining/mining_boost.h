// MiningBoost: a quick streak of swings fills a gauge; a full gauge switches the equipped
// skills on for boostTime seconds. A pause longer than maxTimeBetweenHits drains the
// gauge at decaySpeed hits a second.
//
//   FillingUp  every swing (CharacterMiner::OnMine) adds one hit and restarts the gap timer
//   Decaying   the gap ran out: the hits drain to 0
//   Active     the skills run; swings are ignored; the gauge shows the time left
//
// The gauge's listeners get OnBoostFillChange (0..1) and OnBoostChanged (on, powers).
// Instace() is the last one created. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "game/core/enums.h"

namespace game {

enum class BoostState { FillingUp = 0, Active = 1, Decaying = 2 };

class MiningBoost : public engine::Component {
 public:
  int numberOfHitsToActivate = 10;
  int decaySpeed = 20;             // hits drained per second
  float maxTimeBetweenHits = 2.f;  // s
  int boostTime = 10;              // s
  // Passed on with OnBoostChanged: Reach | Speed.
  SpecialEffectType boostPowers = static_cast<SpecialEffectType>(10);
  BoostState state = BoostState::FillingUp;
  float currentHits = 0;
  float hitTimer = 0;
  float boostTimer = 0;

  static inline engine::Event<float> OnBoostFillChange;
  static inline engine::Event<bool, SpecialEffectType> OnBoostChanged;

  static MiningBoost* Instace() { return instance_.Get(); }

  // Fills the gauge and switches the boost on now (the keypad-plus developer key).
  void AtOnceActive();
  // One swing's impact.
  void OnMine();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Activate();
  float Fill() const { return currentHits / static_cast<float>(numberOfHitsToActivate); }

  engine::Subscription mineSubscription_;
  static inline engine::WeakRef<MiningBoost> instance_;
};

}  // namespace game
