// Index: CombatStats, Init, hits, death and drops, revival, wake, Update
#include "game/agents/base_enemy.h"

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/agents/anim_controller.h"
#include "game/agents/enemy_ai.h"
#include "game/agents/enemy_animator.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/map/map_controller.h"
#include "game/map/portal_controller.h"
#include "game/player/blood.h"
#include "game/player/player_character_controller.h"
#include "game/progression/skin_controller.h"
#include "game/progression/task_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/skills/skill_controller.h"

namespace game {
namespace {

using engine::Vec3;
namespace anim = enemy_anim;

// Null when the data manager, its table or the id is missing, so each caller brings a fallback:
// attack radius 1.5, effect scale 1, or the revive_time already set.
const EnemyData* TableEntry(const std::string& id) {
  DataManager* data = DataManager::Instance.Get();
  return data && data->enemyTable ? data->enemyTable->enemyDatas.Find(id) : nullptr;
}

bool InList(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// A skin the player does not own at all, or null.
const SkinData* UnGetSkin() {
  DataManager* data = DataManager::Instance.Get();
  if (!data || !data->skinTable) return nullptr;
  std::vector<const SkinData*> open;
  // Time 0 marks a skin not owned, while OwnedForGood looks for -1. A skin with another value is
  // neither picked here nor counted as owned for good.
  for (const auto& [key, skin] : data->skinTable->skinDatas)
    if (skin.time == 0) open.push_back(&skin);
  return open.empty() ? nullptr : open[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(open.size())))];
}

// Owned for good. A skin id the table does not know counts as not owned: ore packages
// carry no skin at all.
bool OwnedForGood(const std::string& skin_id) {
  DataManager* data = DataManager::Instance.Get();
  const SkinData* skin = data && data->skinTable ? data->skinTable->skinDatas.Find(skin_id) : nullptr;
  return skin && skin->time == -1;
}

// The upper bound is left out, giving 0 to 99, so `Roll() < 60` holds for 60 of 100 values.
int Roll() { return engine::Random::Range(0, 100); }

}  // namespace

CombatStats& CombatStats::Instantce() { return GameSession::Current().Singleton<CombatStats>(); }

// --- Init ------------------------------------------------------------------------------------

void BaseEnemy::Init(const std::string& _id, float _hp, float _atk, bool _is_boss,
                     const std::vector<PackageData>& _packageDatas, engine::GameObject* _target, engine::Camera* camera) {
  id = _id;
  hp = _hp;
  atk = _atk;
  is_boss = _is_boss;
  packageDatas = _packageDatas;
  game_camera = camera;
  max_hp = current_hp = hp;
  const EnemyData* entry = TableEntry(id);
  revive_time = entry ? entry->revive_time : revive_time;
  target = player = _target;
  is_first_die = true;
  woken_ = false;
  // A pooled enemy may still have a vanish or wake pending from its earlier use; either would act
  // on the state being set here.
  CancelInvoke();
  if (engine::GameObject* m = miss_obj.Get()) m->SetActive(false);
  // Home is wherever the enemy stands now, so it has to be placed before Init. Revival and parking
  // both work from this point.
  begin_pos = transform().position();
  is_die = false;
  if (engine::GameObject* v = virsul.Get()) v->SetActive(true);
  if (Blood* b = blood.Get()) b->Init(camera);
  engine::Animator* a = animator.Get();
  if (a) a->SetBool(anim::kIdleBool, true);
  EnemyAi::AiManager* ai = aiManager.Get();
  // A boss leaves Init asleep, and its AI gets no target or attack values yet: Active() passes
  // them once the wake delay ends.
  if (is_boss) {
    Sleep();
    if (PortalController* portal = PortalController::Instance.Get()) portal->boss_pos = begin_pos;
    return;
  }
  is_sleep = false;
  if (ai) ai->Init(_target, atk, entry ? entry->atk_radius : 1.5f);
  if (a) a->Play(anim::kIdel, anim::kBaseLayer);
  if (engine::GameObject* z = sleep_zzz.Get()) z->SetActive(false);
}

void BaseEnemy::Sleep() {
  // Sleep borrows is_die so that beAttack and Die turn away at their first test. is_sleep tells
  // the two states apart, and Update needs it to keep a sleeper off the revive timer.
  is_die = is_sleep = true;
  if (EnemyAi::AiManager* ai = aiManager.Get()) ai->Sleep();
  if (engine::Animator* a = animator.Get()) {
    a->SetFloat(anim::kMoveSpeed, 0);
    a->Play(anim::kSleep, anim::kBaseLayer);
  }
  if (engine::GameObject* z = sleep_zzz.Get()) z->SetActive(true);
}

// --- hits ------------------------------------------------------------------------------------

void BaseEnemy::beAttack(float _atk) {
  if (is_die) return;
  current_hp -= _atk;
  if (Blood* b = blood.Get()) b->UpdateBlood(hp > 0 ? current_hp / hp : 0.f);
  if (engine::Animator* a = animator.Get()) {
    a->SetFloat(anim::kMoveSpeed, 0);
    a->Play(anim::kBeattack, anim::kBaseLayer);
  }
  // The bar and hit clip are updated first, so on a killing hit Die hides the bar and starts the
  // death clip last, on the same layer.
  if (current_hp <= 0) Die();
}

void BaseEnemy::AttackCall() {
  if (SkillModel::Instantce().wd_del_time > 0)
    if (engine::GameObject* m = miss_obj.Get()) {
      m->SetActive(true);
      // Held weakly because the object may be gone when the delay ends. The AI is told of the hit
      // moment below whether or not this object is shown.
      engine::WeakRef<engine::GameObject> miss(m);
      Invoke("HideMiss", kMissShow, [miss] {
        if (engine::GameObject* o = miss.Get()) o->SetActive(false);
      });
    }
  if (EnemyAi::AiManager* ai = aiManager.Get()) ai->AttackCall();
}

// --- death and drops ---------------------------------------------------------------------------

void BaseEnemy::Analytics(const std::string& id_) const { QuixSDKManager::Instance()->UmCustomeEvent(id_); }

void BaseEnemy::Die() {
  // Die is public, so it repeats the test beAttack makes. Setting the flag at once keeps one death
  // from being counted twice and from scheduling two vanishes.
  if (is_die) return;
  is_die = true;
  // The revive countdown starts at death, not at the vanish: with 60 s the model goes at about 1 s
  // and the enemy returns at about 60 s.
  revive_del_time = revive_time;
  if (Blood* b = blood.Get()) b->setAcitve(false);
  if (EnemyAi::AiManager* ai = aiManager.Get()) ai->Die();
  Invoke("HideVirsul", kHideDelay, [this] { HideVirsul(); });
  if (engine::Animator* a = animator.Get()) {
    a->SetFloat(anim::kMoveSpeed, 0);
    a->SetBool(anim::kIdleBool, false);
    a->Play(anim::kDead, anim::kBaseLayer);
  }
  TaskController::Instantce().SaveTaskCount(TaskType::DesEnemy, 1, SkillTask::All, "");
  ++CombatStats::Instantce().enemies_killed;
  GameData& data = GameData::Instantce();
  const std::string lv = std::to_string(data.level);
  if (is_boss && InList(custom_boos_list, data.level)) Analytics("kill_boss_" + lv);
  // The count goes up on every level because the increment is tested first. Comparing with ==
  // sends the event only on the kill that makes it 21, not on later ones.
  if (++data.lv_des_enemy_count == kKillMonsterCount && data.level >= 2 && data.level <= 6)
    Analytics("kill_monster_" + lv);
}

void BaseEnemy::HideVirsul() {
  // Revived meanwhile (a revive delay under a second): nothing to hide.
  if (!is_die || is_sleep) return;
  if (engine::GameObject* v = virsul.Get()) v->SetActive(false);
  const Vec3 pos = transform().position();
  const EnemyData* entry = TableEntry(id);
  const float scale = entry ? entry->effect_scale : 1.f;
  // The effect's callback can outlive this enemy, so it holds the animator weakly and does not
  // capture `this`. Without a view it runs right here, before the drops.
  engine::WeakRef<engine::Animator> anim(animator.Get());
  AnimController::Instantce().PlayMonsterDeadEffect(pos + Vec3(0, 0.7f, 0), Vec3(scale), 1.f, [anim] {
    if (engine::Animator* a = anim.Get()) a->SetBool(anim::kIdleBool, true);
  });
  // Must come before the next two steps: Drop reads the current position, which parking raises to
  // 100 above home, and is_first_die, which decides whether the level's packages appear.
  Drop();
  transform().SetPosition(begin_pos + Vec3(0, kParkHeight, 0));
  is_first_die = false;
}

void BaseEnemy::Drop() {
  MapController& map = MapController::Instantce();
  GameData& data = GameData::Instantce();
  // On the field even when killed in the air (the vortex pull ends at the character's
  // height): a reward left floating could never be touched.
  Vec3 pos = transform().position();
  // Only lowers: a height of 2.5 becomes 0, while -0.3 stays as it is.
  pos.y = std::min(pos.y, kFieldY);
  const Vec3 near = pos + Vec3(-kDropOffset, 0, -kDropOffset);
  if (is_first_die) {
    int dropped = 0;
    for (const PackageData& pkg : packageDatas) {
      if (pkg.packageType == PackageType::Skill) {
        map.ShowSkillPackage(near, SkillController::Instantce().getSkillTagListByCount(SkillController::kPackageOffer),
                             true);
        OnDrop.Raise({DropKind::SkillPackage, near});
      } else if (!OwnedForGood(pkg.skin_id)) {
        map.ShowPackageByType(pkg.packageType, near, pkg, true);
        OnDrop.Raise({DropKind::LevelPackage, near});
      } else {
        continue;
      }
      ++dropped;
    }
    if (dropped == 2 && data.level >= 2 && data.level <= 6) Analytics("killBoss_skin_" + std::to_string(data.level));
  }
  if (is_boss) {
    SkillModel& skills = SkillModel::Instantce();
    map.ShowSkillPackage(pos + Vec3(kDropOffset, 0, kDropOffset),
                         SkillController::Instantce().getSkillTagListByCount(SkillController::kPackageOffer), true);
    OnDrop.Raise({DropKind::SkillPackage, pos + Vec3(kDropOffset, 0, kDropOffset)});
    // Counts the boss's own package, not the skill packages from packageDatas above. The increment
    // runs on every level, and the event goes out only when the count reaches exactly 6.
    if (++skills.lv_get_skill_box_count == 6 && data.level <= 4)
      Analytics("award_skillBox_" + std::to_string(data.level));
    return;
  }
  if (Roll() < 60) {
    map.ShowOrePickaxe(pos, engine::Random::Range(10, 15), 1.3f);
    OnDrop.Raise({DropKind::OrePickaxe, pos});
    // The stored key makes this event go out for the first pickaxe only, for as long as the key is
    // kept.
    if (!LocalStrongth::HasKey("EnemyAward_1")) {
      Analytics("EnemyAward_1");
      LocalStrongth::SetItem("EnemyAward_1", "1");
    }
  }
  if (enemyType == EnemyType::ZHONG && Roll() < 60) {
    map.ShowHpPackage(pos, false);
    OnDrop.Raise({DropKind::HpPackage, pos});
  }
  SkinModel& skins = SkinModel::Instantce();
  // The pause is tested first, so no roll is made while it runs. A winning roll restarts the 300 s
  // pause even when UnGetSkin finds nothing to offer.
  if (skins.next_get_try_skin_time <= 0 && Roll() < 30) {
    skins.next_get_try_skin_time = kSkinTrialPause;
    if (const SkinData* skin = UnGetSkin()) {
      PackageData trial;
      trial.packageType = PackageType::Experience;
      trial.awardType = AwardType::Skin;
      trial.skinType = skin->skin_type;
      trial.skin_id = skin->skin_id;
      trial.time = kSkinTrialSeconds;
      map.ShowPackageByType(PackageType::Experience, near, trial, true);
      OnDrop.Raise({DropKind::SkinTrial, near});
    }
  }
}

// --- revival -----------------------------------------------------------------------------------

void BaseEnemy::Revive() {
  current_hp = max_hp;
  if (engine::GameObject* v = virsul.Get()) v->SetActive(true);
  if (engine::Animator* a = animator.Get()) {
    a->SetBool(anim::kIdleBool, true);
    a->Play(anim::kIdel, anim::kBaseLayer);
  }
  is_die = false;
  if (Blood* b = blood.Get()) b->Init(game_camera.Get());
  // The enemy is brought down from its parked height and given its target before the AI revives,
  // so the AI does not start from 100 units up. is_sleep is left alone, so a boss that was woken
  // and killed comes back awake.
  transform().SetPosition(begin_pos);
  target = player.Get();
  if (EnemyAi::AiManager* ai = aiManager.Get()) ai->Revive();
}

void BaseEnemy::UpdateReviveTime() {
  // Replaces only the delay that Die will copy; a countdown already running keeps its length. The
  // next Init loads the table's normal revive_time again.
  if (const EnemyData* entry = TableEntry(id)) revive_time = entry->revive_last_time;
}

// --- wake ------------------------------------------------------------------------------------

void BaseEnemy::Active() {
  // is_sleep stays true through the 2 s wake delay, so woken_ is what stops a second call from
  // starting another wake. Hits are still ignored during that time.
  if (!is_sleep || woken_) return;
  woken_ = true;
  if (engine::Animator* a = animator.Get()) a->Play(anim::kActive, anim::kBaseLayer);
  if (engine::GameObject* z = sleep_zzz.Get()) z->SetActive(false);
  Invoke("Wake", kWakeDelay, [this] {
    woken_ = false;
    is_die = is_sleep = false;
    const EnemyData* entry = TableEntry(id);
    if (EnemyAi::AiManager* ai = aiManager.Get()) ai->Init(player.Get(), atk, entry ? entry->atk_radius : 1.5f);
  });
  const int level = GameData::Instantce().level;
  if (InList(custom_boos_list, level)) Analytics("unlock_boss_" + std::to_string(level));
}

void BaseEnemy::OnDisable() {
  CancelInvoke();
  // The cancelled wake would have cleared this flag. Left true, it would make Active() return at
  // once for a boss still asleep.
  woken_ = false;
}

// --- Update ----------------------------------------------------------------------------------

void BaseEnemy::Update() {
  if (GameSession::Current().developer())
    if (engine::Input* in = world().GetSystem<engine::Input>(); in && in->GetKeyDown(engine::Key::F6)) {
      if (is_sleep)
        Active();
      else if (!is_die)
        Sleep();
    }
  // A sleeper has is_die set too; without the is_sleep test the timer would run down and Revive
  // would rouse a boss nobody woke.
  if (!is_die || is_sleep) return;
  revive_del_time -= world().time().deltaTime;
  if (revive_del_time <= 0) Revive();
}

}  // namespace game
