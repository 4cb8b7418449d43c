// PlayerSkill: the running skills on the character. Every frame it shows the effect object of
// each running skill and hides the others (SkillModel's times), and it carries out the one
// skill that acts on the world by itself: TJSB, which pulls every awake enemy of the level to
// one point in front of the character, kills them where they land and, 0.7 s after it starts,
// smashes the blocks its MiniBlockTrigger gathered there.
//
//   effects   one object per skill, shown only while it runs (FWGJ: one of two looks by level)
//   TJSB      aim point inside the play area (checkPosIsOut), the pulls, the smash
//
// The other skills' numbers are read where they act (miner, ore pickups, character, enemies);
// the QLYJ probe and the FWGJ aura are skill_triggers.h. Scene wiring: skill_looks.h builds
// every object on the character and sets every reference below. Main thread only.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class BaseEnemy;
class MiniBlockTrigger;

class PlayerSkill : public engine::Component {
 public:
  template <class T>
  using Ref = engine::WeakRef<T>;

  static constexpr float kPullSeconds = 0.8f;   // an enemy's flight to the aim point
  static constexpr float kPullHeight = 10.f;    // height of the flight's control point
  static constexpr float kLandSpread = 2.f;     // landing up to this far from the aim point in x and z
  static constexpr float kSmashDelay = 0.7f;    // start to the block smash
  static constexpr double kSmashDamage = 9999;  // every gathered block breaks
  static constexpr float kSmashHitY = 1.f;      // height of the smash's hit point
  static constexpr float kEdgeInset = 2.f;      // an aim point outside the play area comes this far inside
  static constexpr float kFwgjDamage = 99999;   // the aura's hit (FWGJTrigger)

  // --- fields, in the design's order ---
  Ref<engine::GameObject> tjsb_trans;  // the TJSB aim point, in front of the character
  Ref<engine::GameObject> invincibility_Effect, qlyj_effect, syjb_effect, fwgj_effect_lv1, fwgj_effect_lv2,
      ltgm_effect, jskg_effect, js_effect, tjsb_effect;
  Ref<MiniBlockTrigger> miniBlockTrigger;  // inside tjsb_effect
  Ref<engine::ParticleSystem> qlyj_xf_effect;
  int last_lv = -1;  // the FWGJ level whose look is shown; -1 none

  // Hides every effect and drops pulls in flight (the character's Init).
  void Init();
  // The setters in the order WD, QLYJ, SYJB, FWGJ, LTGM, JS, JSKG, TJSB; then the pulls and the smash.
  void Update() override;
  // Keeps the TJSB vortex where it started while the character walks on.
  void LateUpdate() override;

  void setInvincibilityAcitve(bool active);
  void setQLYJActive(bool active);
  void setSYJBActive(bool active);
  // Level 1 shows the first look, 2 and above the second (both carry the aura's volume);
  // unchanged while the level stays the same.
  void setFWGJActive(bool active);
  void setLTGMActive(bool active);
  void setJSActive(bool active);
  void setJSKGActive(bool active);
  // Acts once when it turns on (the vortex shown is the state); hides the vortex when it turns off.
  void setTJSBActive(bool active);

  // `pos` with x and z outside MapModel's play-area bounds moved kEdgeInset back inside; y kept.
  static engine::Vec3 checkPosIsOut(const engine::Vec3& pos);
  // Plays the QLYJ strike while the QLYJ look is shown (for the character's clip events).
  void playQLYJXF();

  // Enemies in flight toward the aim point (tests, benchmarks).
  size_t pullsInFlight() const { return pulls_.size(); }

 private:
  struct Pull {
    Ref<BaseEnemy> enemy;
    engine::Vec3 from, control, to;
    float t = 0;
  };
  static void Show(const Ref<engine::GameObject>& effect, bool active);
  void StartTJSB();
  void AdvancePulls(float dt);
  void Smash();

  std::vector<Pull> pulls_;
  engine::Vec3 aim_{0};
  float smashIn_ = -1;  // seconds to the smash; < 0 none pending
};

}  // namespace game
