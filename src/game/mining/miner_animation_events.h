// Relays of the animator's clip events on an animated model:
//   MinerAnimationEvents   "Mine" (the pick's impact frame) -> Miner::Mine / the helper's Mine
//   AtkAnimationEvents     "Atk"  (the attack's hit frame)  -> AttackCall on the character / enemy
// The links are set by the template that builds the model. Main thread only.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace game {

class Miner;
class PlayerCharacterController;
class HelperController;
class BaseEnemy;

class MinerAnimationEvents : public engine::Component {
 public:
  engine::WeakRef<Miner> miner;
  // A helper miner relays its own swing. Called through the function below so that this
  // relay does not depend on the helpers being built; unset until they are.
  engine::WeakRef<engine::Component> helper;
  void (*helperMine)(engine::Component& helper) = nullptr;

  void Init(Miner* _miner, engine::Component* _helper);
  void Mine();
  void OnAnimationEvent(const std::string& name) override;
};

class AtkAnimationEvents : public engine::Component {
 public:
  engine::WeakRef<PlayerCharacterController> playerCharacterController;
  engine::WeakRef<engine::Component> baseEnemy;  // see helper above
  void (*enemyAttackCall)(engine::Component& enemy) = nullptr;

  void Init(PlayerCharacterController* _pcc, engine::Component* _baseEnemy) {
    playerCharacterController = _pcc;
    baseEnemy = _baseEnemy;
  }
  void Atk();
  void OnAnimationEvent(const std::string& name) override;
};

}  // namespace game
