// BaseEnemy: an enemy on the level map (Enemy1 is the one kind the templates use). It takes
// hits from the character and weapon volumes, dies with a puff and drops rewards through
// MapController's spawners, and comes back at its start after a revive delay. A boss sleeps
// (its AI stopped, hits ignored) until the portal wakes it with Active().
//
// Life: asleep (boss only) -> awake -> dead (revive_time s) -> revived at begin_pos -> ...
// A dead enemy is parked 100 units above its home once its death effect has played.
//
// Drops (1 s after death, when the model vanishes):
//   first death since Init   each of packageDatas (skill packages offer three skills;
//                            others unless their skin is owned for good)
//   a boss, every death      a skill package
//   others, every death      rolls of 0..99: below 60 a money pickaxe of 10..14 ore;
//                            ZHONG only, below 60 a health pack; while the skin-trial
//                            pause is over, below 30 a 30 s trial of a skin not yet owned
//
// Scene wiring (enemy_templates.cpp): every reference below is set by the template.
// CombatStats counts kills and the character's deaths for the run report.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/core/enums.h"
#include "game/core/tables/level_records.h"
#include "game/player/character_links.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class Blood;
namespace EnemyAi {
class AiManager;
}

// What the run report says of the fighting (a session singleton).
struct CombatStats {
  static CombatStats& Instantce();
  int enemies_killed = 0;
  int player_deaths = 0;
};

// One reward a defeated enemy dropped (raised after the spawner call).
enum class DropKind { LevelPackage, SkillPackage, OrePickaxe, HpPackage, SkinTrial };
struct EnemyDrop {
  DropKind kind;
  engine::Vec3 pos;
};

class BaseEnemy : public EnemyTarget {
 public:
  static inline engine::Event<const EnemyDrop&> OnDrop;

  template <class T>
  using Ref = engine::WeakRef<T>;

  static constexpr float kParkHeight = 100.f;
  static constexpr float kHideDelay = 1.f;    // death to vanishing and drops
  static constexpr float kWakeDelay = 2.f;    // "active" to the AI running
  static constexpr float kMissShow = 0.5f;
  static constexpr float kDropOffset = 1.f;   // packages at (-1, 0, -1), the boss's skill at (1, 0, 1)
  static constexpr float kFieldY = 0.f;       // the field's surface, where drops land
  static constexpr int kKillMonsterCount = 21;
  static constexpr float kSkinTrialPause = 300.f;
  static constexpr float kSkinTrialSeconds = 30.f;

  // --- fields, in the design's order ---
  std::string id;
  float hp = 0;
  float current_hp = 0;
  float atk = 0;
  Ref<engine::GameObject> target;
  Ref<engine::Animator> animator;
  Ref<Blood> blood;
  Ref<engine::GameObject> virsul;
  Ref<EnemyAi::AiManager> aiManager;
  Ref<engine::GameObject> sleep_zzz;
  Ref<engine::GameObject> miss_obj;
  EnemyType enemyType = EnemyType::XIAO;
  Ref<engine::Camera> game_camera;
  Ref<engine::GameObject> player;
  float revive_del_time = 60;
  float revive_time = 60;
  // is_die (EnemyTarget): dead, or asleep
  bool is_sleep = false;
  bool is_first_die = true;
  std::vector<PackageData> packageDatas;
  bool is_boss = false;
  engine::Vec3 begin_pos{0};
  float max_hp = 0;
  std::vector<int> custom_boos_list{2, 3, 4, 5, 6};

  virtual void Init(const std::string& _id, float _hp, float _atk, bool _is_boss, const std::vector<PackageData>& _packageDatas,
                    engine::GameObject* _target, engine::Camera* camera);
  void beAttack(float _atk) override;
  // The hit moment of the attack clip.
  void AttackCall();
  // Wakes a sleeping boss: "active" now, the AI 2 s later.
  void Active();
  // From the next death on, the late revive delay of the table.
  void UpdateReviveTime();
  void Die();
  void Revive();
  void HideVirsul();

  void Update() override;
  // Given back to the pool: its pending vanish and wake belong to the level it left.
  void OnDisable() override;

 private:
  void Drop();
  void Analytics(const std::string& prefix) const;
  void Sleep();
  bool woken_ = false;  // the wake delay is running
};

class Enemy1 final : public BaseEnemy {
 public:
  void Init(const std::string& _id, float _hp, float _atk, bool _is_boss, const std::vector<PackageData>& _packageDatas,
            engine::GameObject* _target, engine::Camera* camera) override {
    BaseEnemy::Init(_id, _hp, _atk, _is_boss, _packageDatas, _target, camera);
  }
};

}  // namespace game
