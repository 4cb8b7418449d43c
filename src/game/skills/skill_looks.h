// The skill effects on the character: one object per skill, built hidden, and the components
// that drive them (PlayerSkill on the root, the QLYJ probe under the model, the FWGJ auras and
// the TJSB vortex with their volumes).
//
//   "Player"
//     "SkillWD"           a shimmering shield bubble with a spinning band
//     "SkillSYJB"         gold coins circling over the head, golden glints
//     "SkillFWGJ1/2"      the aura ring on the ground (violet; the second bigger and fiery, with
//                         orbs), each with its FWGJTrigger volume
//     "SkillJSKG"         red slash streaks whirling round the body
//     "SkillTJSB"         the vortex, world-pinned where it started; its "Collector" gathers blocks
//     "Visuals"
//       "SkillQLYJ"       chevrons on the ground ahead; its "QLYJStrike" a burst at the pick
//       "QLYJProbe"       the growing probe with its line flash
//       "SkillLTGM"       the reach ring round the mining sphere (sized by the multiplier)
//       "SkillJS"         cyan streaks round the pick
//       "TJSBAim"         the TJSB aim point, ahead of the model
//
// Every effect is a handful of meshes and at most one or two particle emitters, drawn only
// while its object is shown.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerSkill;
class QLYJ_Collider;

// Spins an effect part about its local up axis and breathes its scale; costs only while shown.
class EffectMotion : public engine::Component {
 public:
  float degreesPerSecond = 0;
  float pulse = 0;            // scale swings by this fraction
  float pulsePeriod = 1.f;    // seconds
  void Awake() override;
  void Update() override;

 private:
  engine::Vec3 baseScale_{1};
  float phase_ = 0;
};

struct SkillLooks {
  PlayerSkill* skill = nullptr;
  QLYJ_Collider* probe = nullptr;
};

inline constexpr float kFwgjRadiusLv1 = 2.0f;  // aura volumes
inline constexpr float kFwgjRadiusLv2 = 2.8f;
inline constexpr float kTjsbRadius = 2.6f;     // blocks smashed round the aim point
inline constexpr float kTjsbAimAhead = 3.f;    // the aim point ahead of the model

// Builds every effect under the character and wires PlayerSkill's references.
// `miningPosition` is the mining sphere's centre (under `visuals`).
SkillLooks BuildSkillLooks(engine::GameObject& root, engine::GameObject& visuals, engine::GameObject& miningPosition);

}  // namespace game
