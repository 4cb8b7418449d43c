/*
 * Turns mining swings into a timed skill boost through a small state machine. OnMine, fed by the
 * subscription taken in Awake, adds hits and calls Activate once the gauge is full. Update then
 * counts down the gap timer, the gauge or the boost time, whichever the state calls for. Listeners
 * follow the gauge and the switch through the two static events.
 */
#include "game/mining/mining_boost.h"

#include <algorithm>

#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/mining/mining_model.h"
#include "game/player/character_links.h"
#include "game/skills/skill_controller.h"

namespace game {

void MiningBoost::Awake() {
  instance_ = engine::WeakRef<MiningBoost>(this);
  mineSubscription_ = CharacterMiner::OnMine.Subscribe([this] { OnMine(); });
}

void MiningBoost::OnDestroy() { mineSubscription_ = {}; }

void MiningBoost::OnMine() {
  if (state == BoostState::Active) return;
  state = BoostState::FillingUp;
  // Draining leaves fractions, so the sum is capped: with the default 10, 9.5 hits plus 1 gives 10
  // and the gauge stays at 1.
  currentHits = std::min(currentHits + 1, static_cast<float>(numberOfHitsToActivate));
  hitTimer = maxTimeBetweenHits;
  OnBoostFillChange.Raise(Fill());
  if (currentHits >= static_cast<float>(numberOfHitsToActivate)) Activate();
}

// Has no Active check, unlike OnMine, so a call during a boost restarts boostTimer at the full
// boostTime.
void MiningBoost::AtOnceActive() {
  hitTimer = maxTimeBetweenHits;
  currentHits = static_cast<float>(numberOfHitsToActivate);
  OnBoostFillChange.Raise(1);
  Activate();
}

void MiningBoost::Activate() {
  state = BoostState::Active;
  boostTimer = static_cast<float>(boostTime);
  ++MiningModel::Instantce().boosts_fired;
  OnBoostChanged.Raise(true, boostPowers);
  SkillController::Instantce().ResetEquipSillTime();
}

void MiningBoost::Update() {
  // A window pauses play: the streak and the boost wait for the player, as the buffs do.
  if (GameData::Instantce().gmaeState == GmaeState::Pause) return;
  const float dt = world().time().deltaTime;
  switch (state) {
    case BoostState::FillingUp:
      if (hitTimer > 0) {
        hitTimer = std::max(0.f, hitTimer - dt);
        if (hitTimer <= 0) state = BoostState::Decaying;
      }
      break;
    case BoostState::Decaying:
      if (currentHits > 0) {
        // At the default 20 hits a second, 7 hits drain in 0.35 s. The state stays Decaying at 0
        // until the next swing.
        currentHits = std::clamp(currentHits - dt * static_cast<float>(decaySpeed), 0.f,
                                 static_cast<float>(numberOfHitsToActivate));
        OnBoostFillChange.Raise(Fill());
      }
      break;
    case BoostState::Active:
      boostTimer = std::max(0.f, boostTimer - dt);
      OnBoostFillChange.Raise(boostTimer / static_cast<float>(boostTime));
      if (boostTimer <= 0) {
        state = BoostState::FillingUp;
        currentHits = 0;
        OnBoostChanged.Raise(false, boostPowers);
        SkillModel::Instantce().skill_is_cool = true;
        SkillController::Instantce().StopEquipSkill();
      }
      break;
  }
}

}  // namespace game
