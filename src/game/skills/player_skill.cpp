// Index: Init and the per-frame setters, FWGJ's look, TJSB (start, pulls, smash), checkPosIsOut
#include "game/skills/player_skill.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/agents/base_enemy.h"
#include "game/agents/enemy_ai.h"
#include "game/agents/enemy_animator.h"
#include "game/core/util.h"
#include "game/map/map_model.h"
#include "game/mining/mining_block.h"
#include "game/skills/skill_controller.h"
#include "game/skills/skill_triggers.h"

namespace game {
namespace {

using engine::Vec3;

constexpr size_t kPullsReserved = 64;  // more awake enemies than any level holds
// A gathered block farther than this from the aim point was pooled and reused elsewhere.
constexpr float kSmashReach = 6.f;

// Direction of v in the ground plane, y dropped: (3, 5, 4) has flat length 5 and gives (0.6, 0,
// 0.8). At a length of 1e-6 or less the result is the zero vector, which avoids dividing by zero.
Vec3 FlatUnit(const Vec3& v) {
  const float len = std::hypot(v.x, v.z);
  return len > 1e-6f ? Vec3(v.x / len, 0, v.z / len) : Vec3(0);
}

}  // namespace

void PlayerSkill::Init() {
  for (const Ref<engine::GameObject>* e : {&invincibility_Effect, &qlyj_effect, &syjb_effect, &fwgj_effect_lv1,
                                           &fwgj_effect_lv2, &ltgm_effect, &jskg_effect, &js_effect, &tjsb_effect})
    Show(*e, false);
  // Both FWGJ looks were just hidden, so the remembered level must go too, or setFWGJActive would
  // see no change and show nothing.
  last_lv = -1;
  if (pulls_.capacity() < kPullsReserved) pulls_.reserve(kPullsReserved);
  pulls_.clear();
  smashIn_ = -1;
}

void PlayerSkill::Show(const Ref<engine::GameObject>& effect, bool active) {
  engine::GameObject* g = effect.Get();
  if (g && g->activeSelf() != active) g->SetActive(active);
}

void PlayerSkill::Update() {
  const SkillModel& m = SkillModel::Instantce();
  setInvincibilityAcitve(m.wd_del_time > 0);
  setQLYJActive(m.qlyj_del_time > 0);
  setSYJBActive(m.syjb_del_time > 0);
  setFWGJActive(m.fwgj_del_time > 0);
  setLTGMActive(m.ltgm_del_time > 0);
  setJSActive(m.js_del_time > 0);
  setJSKGActive(m.jskg_del_time > 0);
  // Runs before AdvancePulls and the smash countdown, so a TJSB that starts now already gets this
  // frame's dt in both.
  setTJSBActive(m.tjsb_del_time > 0);

  const float dt = world().time().deltaTime;
  AdvancePulls(dt);
  // Counts down only while a smash is pending. With steps of 0.25 s the 0.7 s go to 0.45, 0.2 and
  // -0.05, and the third step smashes.
  if (smashIn_ >= 0 && (smashIn_ -= dt) < 0) Smash();
}

void PlayerSkill::LateUpdate() {
  if (engine::GameObject* v = tjsb_effect.Get(); v && v->activeSelf()) v->transform().SetPosition(aim_);
}

void PlayerSkill::setInvincibilityAcitve(bool active) { Show(invincibility_Effect, active); }
void PlayerSkill::setQLYJActive(bool active) { Show(qlyj_effect, active); }
void PlayerSkill::setSYJBActive(bool active) { Show(syjb_effect, active); }
void PlayerSkill::setJSActive(bool active) { Show(js_effect, active); }
void PlayerSkill::setJSKGActive(bool active) { Show(jskg_effect, active); }

void PlayerSkill::setLTGMActive(bool active) {
  // The ring shows the sphere's reach: its size follows the multiplier of the running level.
  if (engine::GameObject* g = ltgm_effect.Get(); g && active && !g->activeSelf())
    g->transform().SetLocalScale(Vec3(SkillModel::Instantce().ltgm_multiplier));
  // Has to follow the resize, which tests for a hidden ring. A multiplier that changes while the
  // ring is shown is therefore picked up the next time it appears.
  Show(ltgm_effect, active);
}

void PlayerSkill::setFWGJActive(bool active) {
  if (!active) {
    last_lv = -1;
    Show(fwgj_effect_lv1, false);
    Show(fwgj_effect_lv2, false);
    return;
  }
  const int lv = SkillModel::Instantce().LevelOf(SkillTag::FWGJ);
  if (lv == last_lv) return;
  last_lv = lv;
  // A table with more levels than the two looks keeps the stronger look: a running aura with
  // no look would carry no volume either, and kill nothing.
  const bool second = lv >= 2;
  Show(fwgj_effect_lv1, !second);
  Show(fwgj_effect_lv2, second);
}

void PlayerSkill::setTJSBActive(bool active) {
  engine::GameObject* effect = tjsb_effect.Get();
  // The vortex object's active flag is what remembers that TJSB is running, so refilling the
  // skill's time while it is shown starts no second pull. Without the object nothing starts at
  // all.
  if (!effect || effect->activeSelf() == active) return;
  if (active) StartTJSB();
  effect->SetActive(active);
}

void PlayerSkill::StartTJSB() {
  engine::GameObject* aimObj = tjsb_trans.Get();
  aim_ = checkPosIsOut(aimObj ? aimObj->transform().position() : transform().position());
  if (engine::GameObject* effect = tjsb_effect.Get()) effect->transform().SetPosition(aim_);

  if (engine::GameObject* box = MapModel::Instantce().enemyBox.Get()) {
    const auto& children = box->transform().children();
    // Counting down keeps the index valid should a child leave the box during the loop; only
    // entries already visited would shift.
    for (size_t i = children.size(); i-- > 0;) {
      BaseEnemy* e = children[i]->gameObject().GetComponent<BaseEnemy>();
      if (!e || e->is_die || e->is_sleep) continue;
      if (EnemyAi::AiManager* ai = e->aiManager.Get()) ai->Sleep();
      if (engine::Animator* a = e->animator.Get()) a->Play(enemy_anim::kXi, enemy_anim::kBaseLayer);
      const Vec3 from = e->transform().position();
      const Vec3 to = aim_ + Vec3(engine::Random::Range(-kLandSpread, kLandSpread), 0,
                                  engine::Random::Range(-kLandSpread, kLandSpread));
      // The control point lies halfway in x and z at height 10. A quadratic curve reaches half of
      // that in its middle, so between two ends at height 0 the enemy rises to 5.
      const Vec3 control((from.x + to.x) * 0.5f, kPullHeight, (from.z + to.z) * 0.5f);
      pulls_.push_back(Pull{e, from, control, to, 0});
    }
  }
  smashIn_ = kSmashDelay;
}

// The flight is the quadratic curve itself, sampled every frame (no path tween to build).
void PlayerSkill::AdvancePulls(float dt) {
  if (pulls_.empty()) return;
  const Util& util = Util::Instantce();
  for (size_t i = 0; i < pulls_.size();) {
    Pull& p = pulls_[i];
    BaseEnemy* e = p.enemy.Get();
    if (!e || !e->gameObject().activeInHierarchy()) {
      // The last pull fills the gap and i stays, so the moved one is handled next. An enemy that
      // vanished or was deactivated in flight is dropped without Die.
      pulls_[i] = pulls_.back();
      pulls_.pop_back();
      continue;
    }
    p.t += dt;
    const float u = std::min(p.t / kPullSeconds, 1.f);
    e->transform().SetPosition(util.Bezier2(p.from, p.control, p.to, u));
    if (u < 1) {
      ++i;
      continue;
    }
    // This overwrites what p refers to, hence the enemy pointer taken earlier. The pull is gone
    // before Die runs, so nothing Die sets off can meet it in the list.
    pulls_[i] = pulls_.back();
    pulls_.pop_back();
    e->Die();
  }
}

void PlayerSkill::Smash() {
  smashIn_ = -1;
  MiniBlockTrigger* trigger = miniBlockTrigger.Get();
  if (!trigger) return;
  engine::GameObject* aimObj = tjsb_trans.Get();
  // The reach is measured from aim_, fixed at the start, but the hit direction points to where the
  // aim object is now, since the character may have walked on.
  const Vec3 toward = aimObj ? aimObj->transform().position() : aim_;
  for (const auto& ref : trigger->side_block_list) {
    engine::GameObject* g = ref.Get();
    if (!g || !g->activeInHierarchy()) continue;
    const Vec3 b = g->transform().position();
    if (std::hypot(b.x - aim_.x, b.z - aim_.z) > kSmashReach) continue;
    MiningBlock* block = g->GetComponent<MiningBlock>();
    if (!block) continue;
    const Vec3 n = FlatUnit(toward - b);
    block->GetHit(kSmashDamage, Vec3(b.x + n.x, kSmashHitY, b.z + n.z), n);
  }
  trigger->side_block_list.clear();
}

Vec3 PlayerSkill::checkPosIsOut(const Vec3& pos) {
  const MapModel& map = MapModel::Instantce();
  Vec3 p = pos;
  // A value past the limit lands inside it by kEdgeInset, not on it: with side_max_x 20, x 25
  // becomes 18, while 19.5 is left as it is.
  if (p.x > map.side_max_x) p.x = map.side_max_x - kEdgeInset;
  if (p.x < map.side_min_x) p.x = map.side_min_x + kEdgeInset;
  if (p.z > map.side_max_z) p.z = map.side_max_z - kEdgeInset;
  if (p.z < map.side_min_z) p.z = map.side_min_z + kEdgeInset;
  return p;
}

void PlayerSkill::playQLYJXF() {
  const engine::GameObject* look = qlyj_effect.Get();
  if (engine::ParticleSystem* fx = qlyj_xf_effect.Get(); fx && look && look->activeSelf()) fx->Play();
}

}  // namespace game
