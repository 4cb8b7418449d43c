/*
 * Passes named animator clip events on to the objects they concern, through weak links, so an
 * event whose target is unset or gone does nothing.
 */
#include "game/mining/miner_animation_events.h"

#include "engine/log.h"
#include "game/mining/miner.h"
#include "game/player/player_character_controller.h"

namespace game {

void MinerAnimationEvents::Init(Miner* _miner, engine::Component* _helper) {
  miner = _miner;
  helper = _helper;
}

void MinerAnimationEvents::Mine() {
  if (Miner* m = miner.Get()) m->Mine();
  // The helper's swing needs both a live link and the function pointer; the miner's own swing
  // above runs regardless.
  if (engine::Component* h = helper.Get(); h && helperMine) helperMine(*h);
}

void MinerAnimationEvents::OnAnimationEvent(const std::string& name) {
  if (name == "Mine") Mine();
}

void AtkAnimationEvents::Atk() {
  engine::Log("atk....");
  if (PlayerCharacterController* p = playerCharacterController.Get()) p->AttackCall();
  if (engine::Component* e = baseEnemy.Get(); e && enemyAttackCall) enemyAttackCall(*e);
}

void AtkAnimationEvents::OnAnimationEvent(const std::string& name) {
  if (name == "Atk") Atk();
}

}  // namespace game
