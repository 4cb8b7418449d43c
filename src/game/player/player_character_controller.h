// PlayerCharacterController: the player character's movement, hit points, fight, model
// switching and the portal spin; SideTrigger, the volume around the character that senses
// enemies.
//
// The character walks in the fixed step from the joystick, facing the way it walks, while the
// game state is Start. It never attacks on command: while a live enemy is inside the side
// volume it is in fight mode, shows its weapon instead of its pick, turns to the first enemy
// and swings every 0.8 s (faster under the attack-speed skill); the damage lands when the
// attack clip reaches its "Atk" event (relayed to AttackCall). At zero hit points it dies,
// the screen goes black (MapController::ShowBlackMask) and it comes back at its level start
// with full hit points.
//
// Scene wiring: the character template (player_template.h) sets every reference. `Visuals`
// and `visuals` name the same object there, the model root: walking sets its rotation, the
// fight and the miner turn it, the portal spin spins and lowers it.
//
// Main thread only. Calls are allowed from any hook and from trigger and animation callbacks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/rigidbody.h"
#include "game/core/enums.h"
#include "game/core/tables/table_records.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine

namespace game {

class Blood;
class CameraManager;
class ChangeSkin;
class CharacterMiner;
class PlayerSkill;

class PlayerCharacterController : public engine::Component {
 public:
  template <class T>
  using Ref = engine::WeakRef<T>;

  // --- fields, in the design's order ---
  float moveSpeed = -2.0f;  // units per second at full deflection, before the miner's buff (the template sets it)
  bool canWalk = false;     // walking allowed (the template sets it)
  Ref<engine::Animator> animator;
  Ref<engine::Rigidbody> rigidBody;                // moved by setting its velocity
  Ref<engine::ParticleSystem> movementParticles;   // dust while walking
  Ref<engine::Camera> gameCamera;                  // given to the health bar
  Ref<engine::GameObject> Visuals;                 // its rotation is the walking direction
  Ref<CharacterMiner> miner;
  Ref<engine::GameObject> visuals;                 // model root: turned to the enemy, spun by the portal
  Ref<ChangeSkin> weaponChangeSkin;
  Ref<ChangeSkin> miniPickSkin;                    // also holds the special picks
  Ref<ChangeSkin> playerSkin;
  Ref<Blood> blood;
  Ref<engine::ParticleSystem> upbuff_effect;       // played with its direct child effects on an upgrade
  Ref<CameraManager> cameraManager;
  Ref<PlayerSkill> playerSkill;                    // the running skills' effects
  Ref<engine::GameObject> add_hp_buff;             // healing effect, shown for 2 s
  float max_hp = 0, current_hp = 0;
  float atk = 0;     // damage per hit to each enemy
  float damage = 0;  // mining power (copy of the miner's)
  Ref<engine::GameObject> now_weapon, now_minipick;
  bool is_init = false;    // live in a level
  engine::Vec3 begin_pos{0, 0, 0};  // respawn position, taken at Init
  float last_atk_time = 6.0f;       // seconds since the last combat event
  float time = 1.0f;                // walking left before guide step 2
  bool play_state = false;          // the walking dust is playing
  bool is_atk = false;              // fight mode
  std::vector<Ref<engine::GameObject>> side_enemy_list;  // enemies inside the side volume
  float next_atk_time = 0;          // attack cooldown left
  bool is_die = false;              // dead, waiting for the respawn
  bool is_speciall_buff = false;    // a special pick replaces the normal one
  Ref<engine::GameObject> special_obj;
  float rotate_time = 0;            // portal spin left
  bool is_rotate = false;
  std::function<void()> over_call;  // runs when the portal spin ends
  float rotate_speed = -720.0f;     // portal spin, degrees per second about the world vertical
  float down_speed = -2.0f;         // portal spin, units per second of `visuals` along the vertical

  static constexpr float kAttackInterval = 0.8f;
  static constexpr float kWeaponHoldSeconds = 0.5f;  // weapon stays in hand after a fight
  static constexpr float kBloodShowSeconds = 3.0f;   // health bar stays after a fight
  static constexpr float kSpinSeconds = 1.5f;

  // --- life in a level ---
  // Makes the character live for a new level; call after placing it at the level entry.
  // Reads the weapon and pick rows of GameData's levels (a level outside the table is logged
  // and clamped to it).
  void Init();
  // Takes the character out of play before a level is torn down.
  void unPackInit();

  // --- fight ---
  // From the side volume: enemies (tag "Enemy", a live EnemyTarget) entering and leaving.
  void OnEnemyEnter(engine::Collider& other);
  void OnEnemyExit(engine::Collider& other);
  // The hit moment of the attack clip: every listed enemy takes `atk`.
  void AttackCall();
  // Takes a hit (ignored while invincible or already dead with negative hit points).
  void beAttack(float atk);
  // Heals 40 % of max_hp, up to max_hp, and shows the healing effect for 2 s.
  void RecoverHp();
  // Weapon in hand (true) or not; a request to put it away is ignored while enemies are near.
  // Subscribed to PlayerController::WeaponModelActiveAction while live.
  void setWeaponModelActive(bool active);

  // --- equipment and looks ---
  void WeaponUpgrade(const WeaponUpgradeData& data);
  void MiningPickUpgrade(const MiningPickUpgradeData& data);
  // Wears a skin id of a kind (Player, Weapon, MiningPick; others are ignored) in memory;
  // saving is the caller's.
  void PlayerSkinChange(SkinType skinType, const std::string& skin_id);
  // The special pick of a boost, or the normal pick for None (or a boost without a model).
  void setPowerPickaxeActive(SpecialEffectType type);
  // Every outline below the character on or off.
  void setOutLineActive(bool enabled);

  // --- movement ---
  // The portal spin: moves the character to center_pos, spins and sinks the model for 1.5 s,
  // then puts the character at (0, its height, 0) and runs over_call.
  void visualsRotate(const engine::Vec3& center_pos, std::function<void()> over_call);
  // false also stops the body.
  void SetCanWalk(bool value);
  // Velocity zero.
  void Stop();

  // --- animation pass-throughs (the miner uses "mineSpeed" and "mine") ---
  void SetAnimatorFloat(std::string_view parameter, float value);
  void SetTrigger(std::string_view trigger);

  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Attack();
  void checkEnemy();
  void setMovePartical(bool play);
  void KeepOnlyVertical();
  void ShowTool(engine::GameObject* obj, bool on);
  void ShowCombatModels(bool weapon);
  void PlayUpgradeEffect();
  void Die();
  // Asks the map for the black fade whose middle respawns the character and whose end
  // revives it. The map ignores the request while another fade runs; the fixed step then
  // asks again kRespawnRetrySeconds later, so a death never leaves the character dead.
  void RequestRespawn();
  void Respawn();
  float HpFraction() const;

  engine::Subscription weaponModelSub_;
  bool respawnReset_ = false;  // the fade of this death reached its middle
  float deathWait_ = 0;        // seconds since the respawn was last asked for
};

// The character's side volume: a trigger around it that forwards enemies entering and
// leaving to its controller. Named "SideTrigger" (pickups ignore it).
class SideTrigger : public engine::Component {
 public:
  engine::WeakRef<PlayerCharacterController> controller;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
