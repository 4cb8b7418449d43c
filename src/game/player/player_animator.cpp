// The character's controller and its procedural clips.
//
//   curves     Key / Curve: eased keyframes over normalised clip time
//   bones      the model's bone paths, resolved to ids once
//   clips      Idle, Walk, dead, beattack, Mine, Atk (angles in degrees, Euler z-x-y)
//   controller PlayerAnimatorController: parameters, layers, states, transitions
//
// The model is built with every bone at identity rotation (player_model.cpp), so clips write
// absolute rotations; positions are offsets from the rest pose. A negative pitch swings an
// arm or leg forward (the engine's x rotation tips +z down).
#include "game/player/player_animator.h"

#include <cmath>
#include <iterator>

#include "engine/math.h"
#include "game/player/player_model.h"

namespace game {
namespace {

using engine::AnimCompare;
using engine::AnimStateDef;
using engine::BoneId;
using engine::EulerToQuat;
using engine::PoseContext;
using engine::Vec3;
using namespace player_anim;

constexpr float kTau = 6.2831853f;

// --- curves ------------------------------------------------------------------

enum class Seg : unsigned char { Smooth, In, Out, Linear };

// A value at normalised time t; `seg` shapes the segment that ends at this key.
struct Key {
  float t;
  float v;
  Seg seg = Seg::Smooth;
};

float Shape(Seg s, float u) {
  switch (s) {
    case Seg::In: return u * u * u;          // a strike that speeds up into the impact
    case Seg::Out: return 1 - (1 - u) * (1 - u);
    case Seg::Linear: return u;
    case Seg::Smooth: break;
  }
  return u * u * (3 - 2 * u);
}

template <size_t N>
float Curve(const Key (&keys)[N], float t) {
  if (t <= keys[0].t) return keys[0].v;
  for (size_t i = 1; i < N; ++i) {
    if (t <= keys[i].t) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float u = (t - a.t) / (b.t - a.t);
      return a.v + (b.v - a.v) * Shape(b.seg, u);
    }
  }
  return keys[N - 1].v;
}

// --- bones -------------------------------------------------------------------

struct Bones {
  BoneId body, hips, torso, head, armL, armR, handR, legL, legR;
};

// Rest-pose arm angles shared by the clips: the right hand carries the tool a little forward.
constexpr float kArmRPitch = -22, kArmRRoll = 10;
constexpr float kArmLRoll = -10;
// The wrist is cocked while carrying, so the tool points forward instead of dragging.
constexpr float kWristCarry = -48;

void Rot(PoseContext& p, BoneId b, float pitch, float yaw = 0, float roll = 0) {
  p.SetLocalRotation(b, EulerToQuat(Vec3(pitch, yaw, roll)));
}

// --- clips -------------------------------------------------------------------

void IdlePose(const Bones& b, PoseContext& p) {
  const float s = std::sin(kTau * p.normalizedTime);
  const float c = std::cos(kTau * p.normalizedTime);
  p.SetPositionFromRest(b.body, Vec3(0, 0.012f * s, 0));
  p.SetScaleFromRest(b.torso, Vec3(1 + 0.015f * s, 1 + 0.02f * s, 1 + 0.015f * s));
  Rot(p, b.torso, 1.5f * s);
  Rot(p, b.head, -2 + 3 * c, 4 * std::sin(kTau * p.normalizedTime * 0.5f), 0);
  Rot(p, b.armR, kArmRPitch - 3 * s, 0, kArmRRoll + 2 * s);
  Rot(p, b.armL, -4 - 3 * s, 0, kArmLRoll - 3 * s);
  Rot(p, b.handR, kWristCarry + 3 * s);
  Rot(p, b.legL, 0);
  Rot(p, b.legR, 0);
}

void WalkPose(const Bones& b, PoseContext& p) {
  const float ph = kTau * p.normalizedTime;
  const float s = std::sin(ph);
  // The body is highest when the legs pass each other: twice per cycle.
  const float bob = std::fabs(std::cos(ph));
  p.SetPositionFromRest(b.body, Vec3(0, 0.07f * bob, 0));
  Rot(p, b.hips, 9, 7 * s);
  Rot(p, b.torso, 3, -10 * s, 0);
  Rot(p, b.head, -8, 6 * s);
  Rot(p, b.legL, 42 * s);
  Rot(p, b.legR, -42 * s);
  Rot(p, b.armL, -38 * s, 0, kArmLRoll - 4);
  Rot(p, b.armR, kArmRPitch + 16 * s, 0, kArmRRoll + 4);
  Rot(p, b.handR, kWristCarry - 8 * s);
}

void DeadPose(const Bones& b, PoseContext& p) {
  const float t = p.normalizedTime;
  // Falls on its back with a small bounce, limbs splayed.
  static constexpr Key fall[] = {{0, 0}, {0.12f, 12}, {0.55f, -92, Seg::In}, {0.7f, -80, Seg::Out}, {0.85f, -90}, {1, -90}};
  static constexpr Key lift[] = {{0, 0}, {0.55f, 0.22f}, {1, 0.22f}};
  static constexpr Key splay[] = {{0, 0}, {0.5f, 40}, {0.75f, 75}, {1, 70}};
  static constexpr Key knees[] = {{0, 0}, {0.6f, -25}, {1, -15}};
  p.SetLocalRotation(b.body, EulerToQuat(Vec3(Curve(fall, t), 0, 0)));
  p.SetPositionFromRest(b.body, Vec3(0, Curve(lift, t), 0));
  const float sp = Curve(splay, t);
  Rot(p, b.armR, -20, 0, sp);
  Rot(p, b.armL, -20, 0, -sp);
  Rot(p, b.legL, Curve(knees, t), 0, -12);
  Rot(p, b.legR, Curve(knees, t) * 0.6f, 0, 12);
  Rot(p, b.head, -10, 0, Curve(splay, t) * 0.25f);
  Rot(p, b.torso, 0);
}

// Additive: offsets from the rest pose, added on top of whatever the base layer shows.
void HitPose(const Bones& b, PoseContext& p) {
  const float t = p.normalizedTime;
  static constexpr Key back[] = {{0, 0}, {0.2f, -14, Seg::Out}, {1, 0}};
  static constexpr Key squash[] = {{0, 0}, {0.12f, 1, Seg::Out}, {0.5f, 0}, {1, 0}};
  const float k = Curve(squash, t);
  p.SetRotationFromRest(b.body, EulerToQuat(Vec3(Curve(back, t), 0, 0)));
  p.SetScaleFromRest(b.body, Vec3(1 + 0.08f * k, 1 - 0.1f * k, 1 + 0.08f * k));
  p.SetRotationFromRest(b.head, EulerToQuat(Vec3(Curve(back, t) * 1.2f, 0, 6 * k)));
}

// The pick swing: wind up over the head, strike down in front (the impact raises "Mine"),
// a small recoil, back to carrying.
void MinePose(const Bones& b, PoseContext& p) {
  const float t = p.normalizedTime;
  static constexpr Key arm[] = {{0, kArmRPitch},      {0.40f, -190},          {kMineImpact, -62, Seg::In},
                                {0.66f, -72, Seg::Out}, {1, kArmRPitch}};
  static constexpr Key wrist[] = {{0, kWristCarry}, {0.40f, -35}, {kMineImpact, 20, Seg::In}, {0.7f, 10}, {1, kWristCarry}};
  static constexpr Key lean[] = {{0, 0}, {0.40f, -14}, {kMineImpact, 24, Seg::In}, {0.72f, 18}, {1, 0}};
  static constexpr Key twist[] = {{0, 0}, {0.40f, 12}, {kMineImpact, -4, Seg::In}, {1, 0}};
  static constexpr Key squat[] = {{0, 0}, {0.40f, 0.02f}, {kMineImpact, -0.05f, Seg::In}, {0.75f, -0.03f}, {1, 0}};
  const float a = Curve(arm, t);
  Rot(p, b.armR, a, 0, kArmRRoll - 6);
  // Both hands on the handle: the left arm follows, turned in.
  Rot(p, b.armL, a * 0.92f, 0, 24);
  Rot(p, b.handR, Curve(wrist, t));
  Rot(p, b.torso, Curve(lean, t), Curve(twist, t), 0);
  Rot(p, b.head, -Curve(lean, t) * 0.4f);
  p.SetPositionFromRest(b.hips, Vec3(0, Curve(squat, t), 0));
}

// The weapon attack: a flat slash from the right across to the left (the hit raises "Atk").
void AtkPose(const Bones& b, PoseContext& p) {
  const float t = p.normalizedTime;
  static constexpr Key pitch[] = {{0, kArmRPitch}, {0.35f, -95}, {kAtkHit, -85, Seg::In}, {0.7f, -60}, {1, kArmRPitch}};
  static constexpr Key yaw[] = {{0, 0}, {0.35f, 75}, {kAtkHit, -55, Seg::In}, {0.7f, -70, Seg::Out}, {1, 0}};
  static constexpr Key body[] = {{0, 0}, {0.35f, 35}, {kAtkHit, -30, Seg::In}, {0.7f, -35}, {1, 0}};
  static constexpr Key lunge[] = {{0, 0}, {0.35f, -0.04f}, {kAtkHit, 0.12f, Seg::In}, {0.75f, 0.08f}, {1, 0}};
  Rot(p, b.armR, Curve(pitch, t), Curve(yaw, t), kArmRRoll);
  Rot(p, b.armL, -35, 0, -Curve(body, t) * 0.5f - 20);
  static constexpr Key wristAtk[] = {{0, kWristCarry}, {0.35f, -20}, {kAtkHit, 0, Seg::In}, {1, kWristCarry}};
  Rot(p, b.handR, Curve(wristAtk, t));
  Rot(p, b.torso, 6, Curve(body, t), 0);
  Rot(p, b.head, -4, -Curve(body, t) * 0.5f);
  p.SetPositionFromRest(b.hips, Vec3(0, 0, Curve(lunge, t)));
}

std::shared_ptr<const engine::AnimatorController> Build() {
  auto ctl = std::make_shared<engine::AnimatorController>("PlayerCharacter");
  ctl->AddFloat(kMoveSpeed, 0);
  ctl->AddFloat(kAtkSpeed, 1);
  ctl->AddFloat(kMineSpeed, 1);
  ctl->AddTrigger(kMineTrigger);

  Bones b;
  b.body = ctl->AddBone(player_model::kBody);
  b.hips = ctl->AddBone(player_model::kHips);
  b.torso = ctl->AddBone(player_model::kTorso);
  b.head = ctl->AddBone(player_model::kHead);
  b.armL = ctl->AddBone(player_model::kArmL);
  b.armR = ctl->AddBone(player_model::kArmR);
  b.handR = ctl->AddBone(player_model::kHandR);
  b.legL = ctl->AddBone(player_model::kLegL);
  b.legR = ctl->AddBone(player_model::kLegR);

  const int base = ctl->AddLayer("Base");
  const int hit = ctl->AddLayer("Hit", 1, engine::LayerBlend::Additive);
  const int action = ctl->AddLayer("Action");

  ctl->AddState(base, AnimStateDef(kIdle, 2.0f, true).Pose([b](PoseContext& p) { IdlePose(b, p); }));
  ctl->AddState(base, AnimStateDef(kWalk, 0.42f, true).Pose([b](PoseContext& p) { WalkPose(b, p); }));
  ctl->AddState(base, AnimStateDef(kDead, kDeadLength, false).Pose([b](PoseContext& p) { DeadPose(b, p); }));
  ctl->AddTransition(base, kIdle, kWalk).When(kMoveSpeed, AnimCompare::Greater, 0.1f).Fade(0.12f);
  ctl->AddTransition(base, kWalk, kIdle).When(kMoveSpeed, AnimCompare::Less, 0.1f).Fade(0.18f);

  ctl->AddState(hit, AnimStateDef(kEmpty, 1, true));
  ctl->AddState(hit, AnimStateDef(kHit, kHitLength, false).Pose([b](PoseContext& p) { HitPose(b, p); }));
  ctl->AddTransition(hit, kHit, kEmpty).AtExit(1);

  ctl->AddState(action, AnimStateDef(kEmpty, 1, true));
  ctl->AddState(action, AnimStateDef(kMine, kMineLength, false)
                            .SpeedBy(kMineSpeed)
                            .Event(kMineImpact, kMineEvent)
                            .Pose([b](PoseContext& p) { MinePose(b, p); }));
  ctl->AddState(action, AnimStateDef(kAtk, kAtkLength, false)
                            .SpeedBy(kAtkSpeed)
                            .Event(kAtkHit, kAtkEvent)
                            .Pose([b](PoseContext& p) { AtkPose(b, p); }));
  ctl->AddTransition(action, kEmpty, kMine).When(kMineTrigger).Fade(0.05f);
  // A swing asked for before the last one ended starts once the impact has passed, so no
  // impact is ever skipped.
  ctl->AddTransition(action, kMine, kMine).When(kMineTrigger).AtExit(kMineImpact + 0.05f);
  ctl->AddTransition(action, kMine, kEmpty).AtExit(1).Fade(0.1f);
  ctl->AddTransition(action, kAtk, kEmpty).AtExit(1).Fade(0.1f);
  return ctl;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> PlayerAnimatorController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = Build();
  return controller;
}

}  // namespace game
