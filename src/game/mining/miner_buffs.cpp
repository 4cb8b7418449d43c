// The miner's timed buffs. Each kind has one timer on the miner; a new grant stops the
// running timer (without ending the buff) and starts a fresh one, so the same kind never
// stacks. The timers run in play time (game time while the game is not paused by a
// window) and die with the miner.
#include <functional>

#include "engine/game_object.h"
#include "engine/task.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/generic_tasks.h"
#include "game/mining/miner.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_model.h"
#include "game/player/player_animator.h"
#include "game/player/player_character_controller.h"

namespace game {

namespace {
// Each value is assigned to its multiplier, not multiplied in, so two strength grants in a row
// still give 4, not 16.
constexpr float kSpeedBuff = 2, kMoveSpeedBuff = 3, kStrengthBuff = 4, kReachBuff = 3;

// A boost bought in play is not spent while the player reads a window.
engine::Task AfterPlaySeconds(float seconds, std::function<void()> ended) {
  // The wait comes before each subtraction, so the buff ends on the first unpaused frame that
  // brings this to zero or below: 1 second with frames of 0.4 ends on the third.
  double left = seconds;
  while (left > 0) {
    co_await engine::NextFrame{};
    if (GameData::Instantce().gmaeState != GmaeState::Pause)
      left -= GameSession::Current().world().time().deltaTime;
  }
  ended();
}
}  // namespace

// Works on whichever timer field the caller passes, with the matching end method as a member
// pointer. The old task must be stopped first: left running, it would cut the new grant short, so
// 10 s granted 8 s into an earlier 10 s would end after 2.
void Miner::Restart(engine::TaskId& timer, int time, void (Miner::*ended)()) {
  ++MiningModel::Instantce().buffs_granted;
  if (timer != 0) StopTask(timer);
  // IsMagnetActive and HasNoPickaxeBuff read zero as not running, so the stopped id must not stay
  // behind when the return below starts no new task.
  timer = 0;
  if (gameObject().destroyPending()) return;
  engine::WeakRef<Miner> self(this);
  timer = StartTask(AfterPlaySeconds(static_cast<float>(time), [self, ended] {
    if (Miner* m = self.Get()) (m->*ended)();
  }));
}

void Miner::ShowPowerPickaxe(SpecialEffectType type) {
  if (PlayerCharacterController* c = controller.Get()) c->setPowerPickaxeActive(type);
}

// The parameter's name is commented out so that speedMultiplier below means the field; a named
// parameter would hide it and take the assignment instead.
void Miner::ChangeSpeedForTime(float /*speedMultiplier*/, int time) {
  speedMultiplier = kSpeedBuff;
  if (PlayerCharacterController* c = controller.Get()) c->SetAnimatorFloat(player_anim::kMineSpeed, kSpeedBuff);
  Restart(speedTimer_, time, &Miner::SpeedBoostEnded);
  OnSpeedBoostStarted.Raise(time);
  OnBuffMustChangeState.Raise(SpecialEffectType::Speed, true);
}

void Miner::MoveSpeedForTime(float /*move_speed_multiplier*/, int time) {
  moveSpeedMultiplier = kMoveSpeedBuff;
  Restart(moveSpeedTimer_, time, &Miner::MoveSpeedEnded);
  OnMoveSpeedBoostStarted.Raise(time);
  OnBuffMustChangeState.Raise(SpecialEffectType::MoveSpeed, true);
}

void Miner::ChangeStrengthForTime(float /*strengthMultiplier*/, int time) {
  strengthMultiplier = kStrengthBuff;
  Restart(strengthTimer_, time, &Miner::StrengthBoostEnded);
  OnStrengthBoostStarted.Raise(time);
  ShowPowerPickaxe(SpecialEffectType::Strength);
}

void Miner::ChangeReachForTime(float /*reachMultiplier*/, int time) {
  reachMultiplier = kReachBuff;
  Restart(reachTimer_, time, &Miner::ReachBoostEnded);
  OnReachBoostStarted.Raise(time);
  ShowPowerPickaxe(SpecialEffectType::Reach);
}

void Miner::ChangeDoubleOresForTime(int time) {
  // A flag shared through MiningModel: MiningBlock::SpitOre reads it at each release and, while it
  // is set, asks for one extra pickup per ore.
  MiningModel::Instantce().DoubleOres = true;
  Restart(doubleOresTimer_, time, &Miner::DoubleOresBoostEnded);
  OnDoubleOreBoostStarted.Raise(time);
  OnBuffMustChangeState.Raise(SpecialEffectType::DoubleOres, true);
}

void Miner::ApplyMagnetBuffForTime(int time) {
  MiningModel::Instantce().AutoCollect = true;
  if (engine::GameObject* m = oreMagnet.Get()) m->SetActive(true);
  Restart(magnetTimer_, time, &Miner::MagnetBuffEnded);
  OnMaxCapacityLiberated.Raise();
}

void Miner::SpeedBoostEnded() {
  speedTimer_ = 0;
  speedMultiplier = 1;
  if (PlayerCharacterController* c = controller.Get()) c->SetAnimatorFloat(player_anim::kMineSpeed, 1);
  OnBuffMustChangeState.Raise(SpecialEffectType::Speed, false);
  OnBuffEnded.Raise(SpecialEffectType::Speed);
}

void Miner::MoveSpeedEnded() {
  moveSpeedTimer_ = 0;
  moveSpeedMultiplier = 1;
  OnBuffMustChangeState.Raise(SpecialEffectType::MoveSpeed, false);
  OnBuffEnded.Raise(SpecialEffectType::MoveSpeed);
}

void Miner::StrengthBoostEnded() {
  strengthTimer_ = 0;
  strengthMultiplier = 1;
  // The timer is cleared above so that this test sees only the other pickaxe buff. With strength
  // for 10 s and reach for 20 s granted together, nothing changes here at 10 s and ReachBoostEnded
  // restores the plain pick at 20 s.
  if (HasNoPickaxeBuff()) ShowPowerPickaxe(SpecialEffectType::None);
  OnBuffEnded.Raise(SpecialEffectType::Strength);
}

void Miner::ReachBoostEnded() {
  reachTimer_ = 0;
  reachMultiplier = 1;
  if (HasNoPickaxeBuff()) ShowPowerPickaxe(SpecialEffectType::None);
  OnBuffEnded.Raise(SpecialEffectType::Reach);
}

void Miner::DoubleOresBoostEnded() {
  doubleOresTimer_ = 0;
  MiningModel::Instantce().DoubleOres = false;
  OnBuffMustChangeState.Raise(SpecialEffectType::DoubleOres, false);
  OnBuffEnded.Raise(SpecialEffectType::DoubleOres);
}

void Miner::MagnetBuffEnded() {
  magnetTimer_ = 0;
  MiningModel::Instantce().AutoCollect = false;
  if (engine::GameObject* m = oreMagnet.Get()) m->SetActive(false);
  OnBuffEnded.Raise(SpecialEffectType::Magnet);
  // The grant announced free capacity whatever the count, so a backpack that is full by now has to
  // be announced again.
  if (IsFullCapacity()) OnMaxCapacityReached.Raise();
}

}  // namespace game
