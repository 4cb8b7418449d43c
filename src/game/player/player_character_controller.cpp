// PlayerCharacterController.
//
//   life        Init, unPackInit
//   fixed step  FixedUpdate: portal spin, then (live, alive, game running) input, walking,
//               the fight display and the health bar's visibility
//   fight       Attack, checkEnemy, AttackCall, setWeaponModelActive (sensing: player_character_senses.cpp)
//   hits        beAttack, Die, Respawn, RecoverHp
//   equipment   WeaponUpgrade, MiningPickUpgrade, PlayerSkinChange, setPowerPickaxeActive
//   helpers     outlines, dust, pass-throughs
#include "game/player/player_character_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/agents/base_enemy.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/util.h"
#include "game/map/map_controller.h"
#include "game/player/blood.h"
#include "game/player/camera_manager.h"
#include "game/player/change_skin.h"
#include "game/player/character_links.h"
#include "game/player/joystick_input_manager.h"
#include "game/player/player_animator.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/skills/player_skill.h"
#include "game/skills/skill_controller.h"

namespace game {

namespace {

using engine::Vec3;
namespace anim = player_anim;

// Compared with a squared length, so input shorter than 0.00001 counts as released.
constexpr float kStillSquared = 1e-10f;
constexpr float kHealShare = 0.4f;
constexpr float kHealEffectSeconds = 2.f;
// A death whose black fade was refused (another fade was running) asks again this long after.
constexpr float kRespawnRetrySeconds = 5.f;
const Vec3 kCameraPlay(0, 5, -3);
const Vec3 kCameraPortal(0, -4.6f, 0);

// "2003" -> 2003; false for text that is not a whole number.
bool ParseId(const std::string& text, int* out) {
  // from_chars stops at the first character that does not fit, so "20x" parses 20 but fails the p
  // == end test. Empty text and numbers too large for an int come back as an error. After a
  // failure *out may already have been changed.
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && p == end;
}

// The table row of a level (level n uses row n - 1); a level outside the table is logged and
// clamped to it. Null for an empty table.
template <class Row>
const Row* RowOfLevel(const std::vector<Row>& rows, int level, const char* table, const char* field) {
  if (rows.empty()) {
    engine::LogError(std::string("[PlayerCharacterController] ") + table + " has no rows");
    return nullptr;
  }
  // In a table of 10 rows, level 12 gives row 11, which is clamped to 9 and reported as level 10.
  // Level 0 gives row -1, which becomes row 0, level 1.
  int row = level - 1;
  if (row < 0 || row >= static_cast<int>(rows.size())) {
    int clamped = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
    engine::LogWarning(std::string("[PlayerCharacterController] GameData.") + field + " " + std::to_string(level) +
                       " has no row in " + table + "; using level " + std::to_string(clamped + 1));
    row = clamped;
  }
  return &rows[row];
}

}  // namespace

// --- life in a level -----------------------------------------------------------

void PlayerCharacterController::Init() {
  is_init = true;
  if (CharacterMiner* m = miner.Get()) m->is_init = true;
  is_atk = false;
  is_die = false;
  is_rotate = false;
  if (PlayerSkill* s = playerSkill.Get()) s->Init();

  GameData& data = GameData::Instantce();
  DataManager* tables = DataManager::Instance.Get();
  const MiningPickUpgradeData* pick = nullptr;
  const WeaponUpgradeData* weapon = nullptr;
  // Both tables must be present: if either is missing, neither is read and the stats stay as they
  // were.
  if (tables && tables->miningPickUpgrade && tables->weaponUpgrade) {
    pick = RowOfLevel(tables->miningPickUpgrade->miningPickUpgradeDatas, data.mining_pick_lv, "MiningPickUpgrade",
                      "mining_pick_lv");
    weapon = RowOfLevel(tables->weaponUpgrade->weaponUpgradeDatas, data.weapon_lv, "WeaponUpgrade", "weapon_lv");
  } else {
    engine::LogError("[PlayerCharacterController] no upgrade tables (DataManager missing); the character keeps its stats");
  }
  if (pick) {
    // The power is kept twice, here and on the miner, so each place that changes it has to write
    // both.
    damage = pick->power;
    if (CharacterMiner* m = miner.Get()) m->damage = pick->power;
  }
  if (weapon) {
    max_hp = current_hp = weapon->hp;
    atk = weapon->atk;
  }
  // Starts as if the last fight were 6 s ago, so the first running step puts the pick in hand and
  // hides the health bar.
  last_atk_time = 6.0f;

  // Respawn returns here, so the character must stand at its starting point before Init is called.
  begin_pos = transform().position();
  gameObject().SetActive(true);
  side_enemy_list.clear();

  if (Blood* b = blood.Get()) b->Init(gameCamera.Get());

  PlayerController& pc = PlayerController::Instantce();
  // UpdateSkin returns the object that ShowTool later switches on and off. It may be null, which
  // ShowTool ignores.
  if (ChangeSkin* s = weaponChangeSkin.Get()) now_weapon = s->UpdateSkin(pc.getWeaponIndex(data.weapon_lv));
  if (ChangeSkin* s = miniPickSkin.Get()) now_minipick = s->UpdateSkin(pc.getMiniPickIndex(data.mining_pick_lv));
  // The body skin chosen before this character existed (the start-up wears it first).
  if (ChangeSkin* s = playerSkin.Get()) s->ChangePlayerSkinById(data.player_skin_id);

  // The handler holds only a weak reference, so an event raised after the character is gone does
  // nothing. The subscription lasts until unPackInit or OnDestroy resets it.
  engine::WeakRef<PlayerCharacterController> self(this);
  weaponModelSub_ = pc.WeaponModelActiveAction.Subscribe([self](bool active) {
    if (PlayerCharacterController* c = self.Get()) c->setWeaponModelActive(active);
  });

  // Undoes the turn and the vertical shift that a portal spin leaves on the model.
  if (engine::GameObject* v = visuals.Get()) {
    v->transform().SetLocalPosition(Vec3(0));
    v->transform().SetEulerAngles(Vec3(0));
  }
  if (CameraManager* cam = cameraManager.Get()) cam->SetTargetPos(kCameraPlay);
  setOutLineActive(true);
  if (engine::GameObject* h = add_hp_buff.Get()) h->SetActive(false);
}

void PlayerCharacterController::unPackInit() {
  // With is_init cleared the fixed step no longer steers the body, so the velocity and the walk
  // parameter are settled here once.
  is_init = false;
  if (CharacterMiner* m = miner.Get()) m->is_init = false;
  KeepOnlyVertical();
  SetAnimatorFloat(anim::kMoveSpeed, 0);
  const Vec3 p = transform().position();
  // Back to the middle of the map plane, with the height kept.
  transform().SetPosition(Vec3(0, p.y, 0));
  weaponModelSub_.Reset();
}

// --- fixed step ------------------------------------------------------------------

void PlayerCharacterController::FixedUpdate() {
  const float dt = world().time().deltaTime;

  // Stands before the is_init and is_die checks, so a spin runs to its end even when the character
  // is not set up for play.
  if (is_rotate) {
    // The last step covers only the time left, so the spin comes out at rate x 1.5 s even
    // when the float countdown lands a hair above zero after the 75th step.
    const float step = std::min(dt, std::max(rotate_time, 0.f));
    rotate_time -= dt;
    if (engine::GameObject* v = visuals.Get()) {
      v->transform().Rotate(Vec3(0, rotate_speed * step, 0), engine::Space::World);
      v->transform().Translate(Vec3(0, down_speed * step, 0), engine::Space::World);
    }
    if (rotate_time <= 0) {
      const Vec3 p = transform().position();
      // The character is centred before over_call runs, so the callback finds it at x = z = 0.
      // is_rotate is cleared only after the call returns.
      transform().SetPosition(Vec3(0, p.y, 0));
      if (over_call) over_call();
      is_rotate = false;
    }
  }

  // Counts only until Respawn has run. RequestRespawn zeroes the wait, so a request that goes
  // unanswered is repeated every 5 s.
  if (is_die && !respawnReset_) {
    deathWait_ += dt;
    if (deathWait_ >= kRespawnRetrySeconds) RequestRespawn();
  }
  if (!is_init || is_die) return;

  // Leaving here also freezes the timers below: last_atk_time, the attack countdown and the
  // guide's delay do not advance while the game is not running.
  if (GameData::Instantce().gmaeState != GmaeState::Start) {
    SetAnimatorFloat(anim::kMoveSpeed, 0);
    KeepOnlyVertical();
    return;
  }

  const engine::Vec2 input = JoystickInputManager::GetInput();
  last_atk_time += dt;

  engine::Rigidbody* rb = rigidBody.Get();
  // Read before the new velocity is written, so the values below describe the body as the step
  // found it.
  const Vec3 velocity = rb ? rb->velocity() : Vec3(0);
  if (!canWalk || glm::dot(input, input) < kStillSquared) {
    SetAnimatorFloat(anim::kMoveSpeed, 0);
    setMovePartical(false);
    // The vertical speed is passed through, so standing still does not interrupt a fall.
    if (rb) rb->SetVelocity(Vec3(0, velocity.y, 0));
  } else {
    if (GuideModel::Instantce().guide_step == 1) {
      // Runs down only on steps with walking input, so the next guide step comes after a certain
      // time spent walking, not just waiting.
      time -= dt;
      if (time <= 0) GuideController::Instantce().ShowGuideByStep(2);
    }
    // Stick x and y map to world x and z: input (0, 1) faces +z. The stillness check above keeps a
    // zero direction from reaching LookRotation.
    if (engine::GameObject* v = Visuals.Get()) v->transform().SetRotation(engine::LookRotation(Vec3(input.x, 0, input.y)));
    // This is the squared speed, vertical part included. The animator's threshold of 0.1 therefore
    // means about 0.32 units a second.
    SetAnimatorFloat(anim::kMoveSpeed, glm::dot(velocity, velocity));
    setMovePartical(true);
    const CharacterMiner* m = miner.Get();
    const float speed = moveSpeed * (m ? m->moveSpeedMultiplier : 1.f);
    if (rb) rb->SetVelocity(Vec3(input.x * speed, velocity.y, input.y * speed));
  }

  // While the fight lasts the timer is held at 0, so the weapon's hold time starts only when
  // is_atk falls. Attack may clear is_atk itself, through checkEnemy.
  if (is_atk) {
    ShowCombatModels(true);
    last_atk_time = 0;
    Attack();
  } else if (last_atk_time > kWeaponHoldSeconds) {
    ShowCombatModels(false);
  }

  // A hit taken and a heal also zero last_atk_time, so the bar appears without a fight too.
  if (Blood* b = blood.Get()) b->setAcitve(last_atk_time < kBloodShowSeconds);
}

void PlayerCharacterController::ShowCombatModels(bool weapon) {
  if (weapon) {
    ShowTool(now_minipick.Get(), false);
    ShowTool(special_obj.Get(), false);
    ShowTool(now_weapon.Get(), true);
    return;
  }
  // Out of a fight the plain pick and the boost's pick exclude each other, chosen by
  // is_speciall_buff. The weapon is hidden in both cases.
  ShowTool(now_minipick.Get(), !is_speciall_buff);
  ShowTool(special_obj.Get(), is_speciall_buff);
  ShowTool(now_weapon.Get(), false);
}

void PlayerCharacterController::ShowTool(engine::GameObject* obj, bool on) {
  // The fixed step asks for the same state again and again; only a real change reaches SetActive.
  if (obj && obj->activeSelf() != on) obj->SetActive(on);
}

void PlayerCharacterController::KeepOnlyVertical() {
  if (engine::Rigidbody* rb = rigidBody.Get()) rb->SetVelocity(Vec3(0, rb->velocity().y, 0));
}

void PlayerCharacterController::setMovePartical(bool play) {
  // play_state remembers the last request, so Play and Stop are sent on a change and not on every
  // step.
  if (play == play_state) return;
  play_state = play;
  engine::ParticleSystem* ps = movementParticles.Get();
  if (!ps) return;
  if (play)
    ps->Play();
  else
    ps->Stop();
}

// --- fight -------------------------------------------------------------------------

void PlayerCharacterController::Attack() {
  engine::Animator* a = animator.Get();
  const bool hitReaction = a && a->IsInState(anim::kHitLayer, anim::kHit);
  // The multiplier speeds up the countdown: at 2 the wait between swings is halved. It keeps
  // running during a hit reaction, which only holds back the swing itself.
  next_atk_time -= world().time().deltaTime * SkillModel::Instantce().jskg_multiplier;
  if (next_atk_time > 0 || hitReaction) return;
  // The list is cleaned just before a swing is due. If nobody is left, the countdown stays at or
  // below zero, so the next enemy to arrive is attacked without a wait.
  checkEnemy();
  if (side_enemy_list.empty()) return;
  // Set, not added to, so time spent below zero does not build up extra swings.
  next_atk_time = kAttackInterval;
  if (engine::GameObject* v = visuals.Get(); v && side_enemy_list.front()) {
    // Turn about the vertical only: an enemy standing higher or lower must not tip the model.
    Vec3 target = side_enemy_list.front()->transform().position();
    target.y = v->transform().position().y;
    if (glm::length(target - v->transform().position()) > 1e-4f) v->transform().LookAt(target);
  }
  // No damage is dealt here; AttackCall does that. At rate 2 the one-second clip takes 0.5 s and
  // its hit event falls at 0.25 s.
  if (a) {
    a->Play(anim::kAtk);
    a->SetFloat(anim::kAtkSpeed, 2);
  }
}

void PlayerCharacterController::checkEnemy() {
  // Walks backwards so that an erase does not shift entries still to be checked.
  for (int i = static_cast<int>(side_enemy_list.size()) - 1; i >= 0; --i) {
    engine::GameObject* obj = side_enemy_list[i].Get();
    EnemyTarget* enemy = obj ? obj->GetComponent<EnemyTarget>() : nullptr;
    // OnEnemyExit ignores dead enemies, so this check is what removes them. It also drops objects
    // that are gone, inactive or about to be destroyed.
    if (!obj || obj->destroyPending() || !obj->activeInHierarchy() || !enemy || enemy->is_die)
      side_enemy_list.erase(side_enemy_list.begin() + i);
  }
  is_atk = !side_enemy_list.empty();
}

void PlayerCharacterController::AttackCall() {
  // Raised once for the whole swing, however many enemies it strikes.
  if (!side_enemy_list.empty()) CharacterMiner::OnMine.Raise();
  // A hit may kill an enemy and make it leave the list: walk by index, re-checking the size.
  for (int i = static_cast<int>(side_enemy_list.size()) - 1; i >= 0; --i) {
    // With three enemies, if the hit at index 2 empties the list, indices 1 and 0 are skipped
    // instead of being read past the end.
    if (i >= static_cast<int>(side_enemy_list.size())) continue;
    engine::GameObject* obj = side_enemy_list[i].Get();
    if (EnemyTarget* enemy = obj ? obj->GetComponent<EnemyTarget>() : nullptr) enemy->beAttack(atk);
  }
}

void PlayerCharacterController::setWeaponModelActive(bool active) {
  // A request to put the weapon away is refused while enemies are listed. A request to show it
  // with nobody listed lasts until the next due swing, when checkEnemy clears is_atk again.
  if (!active && !side_enemy_list.empty()) return;
  is_atk = active;
}

// --- hits ------------------------------------------------------------------------------

float PlayerCharacterController::HpFraction() const { return max_hp > 0 ? current_hp / max_hp : 0.f; }

void PlayerCharacterController::beAttack(float hit) {
  // While this time runs the hit is dropped whole: no damage, no flinch and no health bar.
  if (SkillModel::Instantce().wd_del_time > 0) return;
  // Dead until the respawn: a second lethal hit (hit points exactly 0 are not negative)
  // would die again, sending the death event twice and restarting the fall.
  if (current_hp < 0 || is_die) return;
  // May go below zero: 30 points less a hit of 50 leaves -20, and UpdateBlood clamps the fraction
  // to 0. Exactly 0 is lethal too, since only a positive rest survives.
  current_hp -= hit;
  if (Blood* b = blood.Get()) b->UpdateBlood(HpFraction());
  last_atk_time = 0;
  if (current_hp > 0) {
    if (engine::Animator* a = animator.Get()) a->Play(anim::kHit, anim::kHitLayer);
    return;
  }
  Die();
}

void PlayerCharacterController::Die() {
  // Set first, because it blocks further hits and stops the fixed step from steering. Only the
  // second callback of RequestRespawn clears it.
  is_die = true;
  ++CombatStats::Instantce().player_deaths;
  SetAnimatorFloat(anim::kMoveSpeed, 0);
  if (engine::Animator* a = animator.Get()) {
    a->Play(anim::kDead, anim::kBaseLayer);
    // A swing in progress would keep the arms moving on the fallen body.
    a->Play(anim::kEmpty, anim::kActionLayer);
    a->ResetTrigger(anim::kMineTrigger);
  }
  // The fixed step stops driving a dead body: without this it would keep sliding at the
  // speed it walked with, and the dust would keep playing.
  KeepOnlyVertical();
  setMovePartical(false);
  PlayerController::Instantce().SetUpGradeArrowGuideActive(true);
  RequestRespawn();
  const int level = GameData::Instantce().level;
  if (level <= 10) QuixSDKManager::Instance()->UmCustomeEvent("gamer_die_" + std::to_string(level));
}

void PlayerCharacterController::RequestRespawn() {
  // These two lines arm the retry timer in FixedUpdate before the fade is asked for.
  respawnReset_ = false;
  deathWait_ = 0;
  engine::WeakRef<PlayerCharacterController> self(this);
  // The first callback moves and heals the character, the second gives back control. Between them
  // is_die still holds, so the character is at its start with full hit points but cannot walk or
  // be hit.
  MapController::Instantce().ShowBlackMask(
      [self] {
        if (PlayerCharacterController* c = self.Get()) c->Respawn();
      },
      [self] {
        if (PlayerCharacterController* c = self.Get()) c->is_die = false;
      },
      1);
}

void PlayerCharacterController::Respawn() {
  respawnReset_ = true;
  // The dead state has no transition out of it, so Idle has to be played directly.
  if (engine::Animator* a = animator.Get()) a->Play(anim::kIdle, anim::kBaseLayer);
  SetAnimatorFloat(anim::kMoveSpeed, 0);
  transform().SetPosition(begin_pos);
  current_hp = max_hp;
  if (Blood* b = blood.Get()) b->UpdateBlood(1);
}

void PlayerCharacterController::RecoverHp() {
  // Heals 40 percent of the maximum, capped: with a maximum of 200, 50 becomes 130 and 150 becomes
  // 200.
  current_hp = std::min(max_hp, current_hp + kHealShare * max_hp);
  if (Blood* b = blood.Get()) b->UpdateBlood(HpFraction());
  last_atk_time = 0;
  engine::GameObject* h = add_hp_buff.Get();
  if (!h) return;
  h->SetActive(true);
  engine::WeakRef<engine::GameObject> ref(h);
  Util::Instantce().DelayTime(kHealEffectSeconds, [ref] {
    if (engine::GameObject* o = ref.Get()) o->SetActive(false);
  });
}

// --- equipment and looks ---------------------------------------------------------------

void PlayerCharacterController::PlayUpgradeEffect() {
  engine::ParticleSystem* ps = upbuff_effect.Get();
  if (!ps) return;
  ps->Play();
  // Reaches direct children only; particle systems nested deeper are not started here.
  for (engine::Transform* child : ps->transform().children())
    if (auto* c = child->gameObject().GetComponent<engine::ParticleSystem>()) c->Play();
}

void PlayerCharacterController::WeaponUpgrade(const WeaponUpgradeData& data) {
  atk = data.atk;
  // An upgrade also heals fully, which is why the bar is set to 1 without computing a fraction.
  max_hp = current_hp = data.hp;
  if (Blood* b = blood.Get()) b->UpdateBlood(1);
  PlayUpgradeEffect();
}

void PlayerCharacterController::MiningPickUpgrade(const MiningPickUpgradeData& data) {
  damage = data.power;
  if (CharacterMiner* m = miner.Get()) m->MiningPickUpgrade(data);
  PlayUpgradeEffect();
}

void PlayerCharacterController::PlayerSkinChange(SkinType skinType, const std::string& skin_id) {
  GameData& data = GameData::Instantce();
  if (skinType == SkinType::Player) {
    // Body skins are keyed by text, so this id is not parsed as a number. It is stored even when
    // the switcher is gone, and the next Init wears it.
    if (ChangeSkin* s = playerSkin.Get()) s->ChangePlayerSkinById(skin_id);
    data.player_skin_id = skin_id;
    return;
  }
  if (skinType != SkinType::Weapon && skinType != SkinType::MiningPick) return;
  int id = 0;
  if (!ParseId(skin_id, &id)) {
    engine::LogWarning("[PlayerCharacterController] PlayerSkinChange: skin_id \"" + skin_id +
                       "\" is not a number; the skin is not changed");
    return;
  }
  if (skinType == SkinType::Weapon) {
    // Weapon ids start at 2001, so "2003" selects group 2. UpdateSkin clamps an id past the last
    // group, while one below 2001 gives a negative index that hides every group and returns null.
    if (ChangeSkin* s = weaponChangeSkin.Get()) now_weapon = s->UpdateSkin(id - 2001);
    ShowTool(now_minipick.Get(), false);
    ShowTool(now_weapon.Get(), true);
    last_atk_time = -5;  // the new weapon stays in hand 5.5 s, the health bar 8 s
    data.weapon_skin_id = skin_id;
  } else {
    // Pick ids start at 3001 and follow the same rule: "3001" selects group 0.
    if (ChangeSkin* s = miniPickSkin.Get()) now_minipick = s->UpdateSkin(id - 3001);
    ShowTool(now_weapon.Get(), false);
    ShowTool(now_minipick.Get(), true);
    data.minipick_skin_id = skin_id;
  }
}

void PlayerCharacterController::setPowerPickaxeActive(SpecialEffectType type) {
  ChangeSkin* s = miniPickSkin.Get();
  engine::GameObject* found = s ? s->showSpecialEffMiniPick(type) : nullptr;
  special_obj = found;
  // Follows the model found, not the boost asked for, so a boost without a model of its own leaves
  // the plain pick in use.
  is_speciall_buff = found != nullptr;
  ShowTool(now_minipick.Get(), !found);
}

void PlayerCharacterController::setOutLineActive(bool enabled) {
  std::vector<engine::Outline*> outlines;
  gameObject().GetComponentsInChildren<engine::Outline>(outlines, true);
  for (engine::Outline* o : outlines) o->SetEnabled(enabled);
}

// --- movement and pass-throughs ------------------------------------------------------------

void PlayerCharacterController::visualsRotate(const engine::Vec3& center_pos, std::function<void()> call) {
  transform().SetPosition(center_pos);
  // FixedUpdate calls this when the spin time has run out. The portal camera and the hidden
  // outlines set below last until Init restores them.
  over_call = std::move(call);
  is_rotate = true;
  rotate_time = kSpinSeconds;
  if (CameraManager* cam = cameraManager.Get()) cam->SetTargetPos(kCameraPortal);
  setOutLineActive(false);
}

void PlayerCharacterController::SetCanWalk(bool value) {
  canWalk = value;
  // Stop zeroes the vertical speed as well, unlike the standing branch of FixedUpdate, which keeps
  // it.
  if (!value) Stop();
}

void PlayerCharacterController::Stop() {
  if (engine::Rigidbody* rb = rigidBody.Get()) rb->SetVelocity(Vec3(0));
}

void PlayerCharacterController::SetAnimatorFloat(std::string_view parameter, float value) {
  if (engine::Animator* a = animator.Get()) a->SetFloat(parameter, value);
}

void PlayerCharacterController::SetTrigger(std::string_view trigger) {
  if (engine::Animator* a = animator.Get()) a->SetTrigger(trigger);
}

// Covers a character destroyed without unPackInit having been called.
void PlayerCharacterController::OnDestroy() { weaponModelSub_.Reset(); }

// --- the side volume: enemies entering and leaving ----------------------------------------

namespace {
// The live enemy a collider belongs to, or null (wrong tag, no enemy, dead).
EnemyTarget* LiveEnemyOf(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Enemy")) return nullptr;
  // The tag is read on the collider's own object but the enemy is sought up through its parents,
  // so a collider may sit on a child of the enemy.
  EnemyTarget* enemy = other.gameObject().GetComponentInParent<EnemyTarget>();
  return enemy && !enemy->is_die ? enemy : nullptr;
}

bool Listed(const std::vector<engine::WeakRef<engine::GameObject>>& list, const engine::GameObject& obj) {
  return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.Get() == &obj; });
}
}  // namespace

void PlayerCharacterController::OnEnemyEnter(engine::Collider& other) {
  EnemyTarget* enemy = LiveEnemyOf(other);
  if (!enemy) return;
  // Only raises the flag; the next running fixed step draws the weapon and calls Attack.
  is_atk = true;
  // The list holds the enemy's object, not the collider, so an enemy that enters with several
  // colliders is listed, and struck, once.
  if (!Listed(side_enemy_list, enemy->gameObject())) side_enemy_list.emplace_back(enemy->gameObject());
}

void PlayerCharacterController::OnEnemyExit(engine::Collider& other) {
  EnemyTarget* enemy = LiveEnemyOf(other);
  if (!enemy) return;
  engine::GameObject* obj = &enemy->gameObject();
  std::erase_if(side_enemy_list, [obj](const auto& r) { return r.Get() == obj; });
  // The fight goes on while another enemy is still listed.
  is_atk = !side_enemy_list.empty();
}

// --- SideTrigger -------------------------------------------------------------------------------

void SideTrigger::OnTriggerEnter(engine::Collider& other) {
  // Passes the volume's contacts on to the character, and does nothing once the character is gone.
  if (PlayerCharacterController* c = controller.Get()) c->OnEnemyEnter(other);
}

void SideTrigger::OnTriggerExit(engine::Collider& other) {
  if (PlayerCharacterController* c = controller.Get()) c->OnEnemyExit(other);
}

}  // namespace game
