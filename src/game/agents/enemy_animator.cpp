// The enemies' clips: Idel, Walk, Atk, beattack, Monste_1_dead, sleep, active, xi.
// The model is built with every bone at identity rotation, so clips write absolute
// rotations; positions are offsets from the rest pose.
#include "game/agents/enemy_animator.h"

#include <cmath>

#include "engine/math.h"

namespace game {
namespace {

using engine::AnimCompare;
using engine::AnimStateDef;
using engine::BoneId;
using engine::EulerToQuat;
using engine::PoseContext;
using engine::Vec3;
using namespace enemy_anim;

constexpr float kTau = 6.2831853f;

struct Key {
  float t, v;
};

// Reads a keyed curve at t. Keys must be in ascending time; before the first and after the last
// the end value holds. Between two keys the smoothstep u * u * (3 - 2u) eases in and out, so
// motion comes to rest at each key. With {0, -10} and {0.4, -160}, t = 0.1 gives u = 0.25, weight
// 0.156 and a value of about -33.
template <size_t N>
float Curve(const Key (&keys)[N], float t) {
  if (t <= keys[0].t) return keys[0].v;
  for (size_t i = 1; i < N; ++i)
    if (t <= keys[i].t) {
      const float u = (t - keys[i - 1].t) / (keys[i].t - keys[i - 1].t);
      return keys[i - 1].v + (keys[i].v - keys[i - 1].v) * u * u * (3 - 2 * u);
    }
  return keys[N - 1].v;
}

struct Bones {
  BoneId body, head, armL, armR, footL, footR;
};

// Angles are in degrees. The whole rotation is replaced, so a second call for the same bone in one
// pose would discard the first.
void Rot(PoseContext& p, BoneId b, float pitch, float yaw = 0, float roll = 0) {
  p.SetLocalRotation(b, EulerToQuat(Vec3(pitch, yaw, roll)));
}

void IdlePose(const Bones& b, PoseContext& p) {
  const float s = std::sin(kTau * p.normalizedTime);
  p.SetPositionFromRest(b.body, Vec3(0, 0.025f * s, 0));
  p.SetScaleFromRest(b.body, Vec3(1 + 0.03f * s, 1 - 0.03f * s, 1 + 0.03f * s));
  // The yaw runs at half the rate: over one clip it goes from 0 to 6 degrees and back to 0, so the
  // loop closes without a jump.
  Rot(p, b.head, 3 * s, 6 * std::sin(kTau * p.normalizedTime * 0.5f));
  Rot(p, b.armL, -10 + 6 * s, 0, -25);
  Rot(p, b.armR, -10 - 6 * s, 0, 25);
}

void WalkPose(const Bones& b, PoseContext& p) {
  const float ph = kTau * p.normalizedTime;
  const float s = std::sin(ph);
  // The absolute cosine peaks twice per cycle, giving one bounce per step; the body is lowest when
  // the feet are farthest apart, at s = 1 and s = -1.
  p.SetPositionFromRest(b.body, Vec3(0, 0.09f * std::fabs(std::cos(ph)), 0));
  Rot(p, b.body, 10, 0, 6 * s);
  Rot(p, b.head, -6, 8 * s);
  Rot(p, b.armL, -40 * s, 0, -30);
  Rot(p, b.armR, 40 * s, 0, 30);
  // Each foot lifts only in its own half of the cycle; fmax holds it at rest height in the other
  // half instead of pushing it into the ground.
  p.SetPositionFromRest(b.footL, Vec3(0, 0.08f * std::fmax(0.f, s), 0.14f * s));
  p.SetPositionFromRest(b.footR, Vec3(0, 0.08f * std::fmax(0.f, -s), -0.14f * s));
}

// Both claws rise behind the head, then slam down in front (the hit raises "Atk").
void AtkPose(const Bones& b, PoseContext& p) {
  const float t = p.normalizedTime;
  // All three curves have a key at kAtkHit, the time at which the state raises its event, so the
  // pose of the blow and the damage stay together when that constant changes. The arms swing from
  // -160 to -30 between 0.4 and 0.55 of the clip.
  static constexpr Key arm[] = {{0, -10}, {0.4f, -160}, {kAtkHit, -30}, {0.75f, -40}, {1, -10}};
  static constexpr Key lean[] = {{0, 0}, {0.4f, -16}, {kAtkHit, 28}, {0.75f, 20}, {1, 0}};
  static constexpr Key lunge[] = {{0, 0}, {0.4f, -0.08f}, {kAtkHit, 0.25f}, {0.8f, 0.15f}, {1, 0}};
  const float a = Curve(arm, t);
  Rot(p, b.armL, a, 0, -15);
  Rot(p, b.armR, a, 0, 15);
  Rot(p, b.body, Curve(lean, t));
  Rot(p, b.head, -Curve(lean, t) * 0.5f);
  p.SetPositionFromRest(b.body, Vec3(0, 0, Curve(lunge, t)));
}

void HitPose(const Bones& b, PoseContext& p) {
  const float t = p.normalizedTime;
  static constexpr Key back[] = {{0, 0}, {0.25f, -22}, {1, 0}};
  static constexpr Key squash[] = {{0, 0}, {0.2f, 1}, {0.6f, 0}, {1, 0}};
  // k is the strength of the squash, 0 to 1. At its peak the body is 1.15 wide and 0.82 high, and
  // by 0.6 of the clip it has its rest size again.
  const float k = Curve(squash, t);
  Rot(p, b.body, Curve(back, t), 0, 8 * k);
  p.SetScaleFromRest(b.body, Vec3(1 + 0.15f * k, 1 - 0.18f * k, 1 + 0.15f * k));
  Rot(p, b.armL, -60 * k, 0, -50);
  Rot(p, b.armR, -60 * k, 0, 50);
}

void DeadPose(const Bones& b, PoseContext& p) {
  const float t = p.normalizedTime;
  // A short tip forward to 15, the fall to -88, a bounce up to -75, then flat at -90. The clip
  // does not loop, so the last keys are the pose the body lies in.
  static constexpr Key fall[] = {{0, 0}, {0.15f, 15}, {0.6f, -88}, {0.75f, -75}, {1, -90}};
  static constexpr Key flat[] = {{0, 1}, {0.6f, 1}, {0.75f, 0.7f}, {1, 0.8f}};
  Rot(p, b.body, Curve(fall, t));
  const float f = Curve(flat, t);
  p.SetScaleFromRest(b.body, Vec3(1.1f - 0.1f * f, f, 1.1f - 0.1f * f));
  Rot(p, b.armL, -20, 0, -90 * t);
  Rot(p, b.armR, -20, 0, 90 * t);
}

void SleepPose(const Bones& b, PoseContext& p) {
  const float s = std::sin(kTau * p.normalizedTime);
  p.SetPositionFromRest(b.body, Vec3(0, -0.08f, 0));
  p.SetScaleFromRest(b.body, Vec3(1.06f + 0.04f * s, 0.88f + 0.05f * s, 1.06f + 0.04f * s));
  Rot(p, b.head, 28, 0, 12);
  Rot(p, b.armL, 20, 0, -10);
  Rot(p, b.armR, 20, 0, 10);
}

// Wakes: a yawn and stretch with the claws high, then a shake.
void ActivePose(const Bones& b, PoseContext& p) {
  const float t = p.normalizedTime;
  // The curves start at the body height, head pitch and arm pitch of SleepPose (-0.08, 28 and 20),
  // so waking picks up from the curled pose.
  static constexpr Key rise[] = {{0, -0.08f}, {0.3f, 0.15f}, {0.6f, 0.1f}, {1, 0}};
  static constexpr Key arms[] = {{0, 20}, {0.3f, -170}, {0.6f, -150}, {1, -10}};
  static constexpr Key head[] = {{0, 28}, {0.3f, -30}, {0.6f, -20}, {1, 0}};
  p.SetPositionFromRest(b.body, Vec3(0, Curve(rise, t), 0));
  // The factor (1 - t) lets the shake die out: at most 4 degrees at 0.6 and 0 at the end, where
  // the state passes to Idel.
  const float shake = t > 0.6f ? 10 * std::sin(kTau * t * 8) * (1 - t) : 0;
  Rot(p, b.body, 0, 0, shake);
  Rot(p, b.head, Curve(head, t));
  Rot(p, b.armL, Curve(arms, t), 0, -30);
  Rot(p, b.armR, Curve(arms, t), 0, 30);
}

// Pulled by the vortex: the body spins round and tumbles forward, claws thrown up and flailing,
// feet kicking below.
void XiPose(const Bones& b, PoseContext& p) {
  const float t = p.normalizedTime;
  const float s = std::sin(kTau * t * 2);
  // The yaw makes one full turn per clip, and 360 degrees meets 0, so the loop has no visible
  // seam.
  Rot(p, b.body, 25 + 8 * s, 360 * t, 10 * s);
  p.SetScaleFromRest(b.body, Vec3(0.95f, 1.08f, 0.95f));
  Rot(p, b.head, -20, 0, 15 * s);
  Rot(p, b.armL, -165 + 25 * s, 0, -35);
  Rot(p, b.armR, -165 - 25 * s, 0, 35);
  p.SetPositionFromRest(b.footL, Vec3(0, -0.06f, 0.1f * s));
  p.SetPositionFromRest(b.footR, Vec3(0, -0.06f, -0.1f * s));
}

std::shared_ptr<const engine::AnimatorController> Build() {
  auto ctl = std::make_shared<engine::AnimatorController>("Enemy");
  ctl->AddFloat(kMoveSpeed, 0);
  ctl->AddFloat(kAtkSpeed, 1);
  ctl->AddBool(kIdleBool, true);
  Bones b;
  b.body = ctl->AddBone(kBody);
  b.head = ctl->AddBone(kHead);
  b.armL = ctl->AddBone(kArmL);
  b.armR = ctl->AddBone(kArmR);
  b.footL = ctl->AddBone(kFootL);
  b.footR = ctl->AddBone(kFootR);

  // This must stay the first layer added: callers play states on it by the fixed index kBaseLayer,
  // 0.
  const int base = ctl->AddLayer("Base");
  // Each pose function captures the bone ids by value, because b is a local that ends with Build
  // while the controller lives on.
  ctl->AddState(base, AnimStateDef(kIdel, 1.6f, true).Pose([b](PoseContext& p) { IdlePose(b, p); }));
  ctl->AddState(base, AnimStateDef(kWalk, 0.5f, true).Pose([b](PoseContext& p) { WalkPose(b, p); }));
  ctl->AddState(base, AnimStateDef(kAtk, kAtkLength, false)
                          .SpeedBy(kAtkSpeed)
                          .Event(kAtkHit, kAtkEvent)
                          .Pose([b](PoseContext& p) { AtkPose(b, p); }));
  ctl->AddState(base, AnimStateDef(kBeattack, kHitLength, false).Pose([b](PoseContext& p) { HitPose(b, p); }));
  ctl->AddState(base, AnimStateDef(kDead, kDeadLength, false).Pose([b](PoseContext& p) { DeadPose(b, p); }));
  // Sleep and xi loop and have no transition out, so they last until other code plays another
  // state.
  ctl->AddState(base, AnimStateDef(kSleep, 3.0f, true).Pose([b](PoseContext& p) { SleepPose(b, p); }));
  ctl->AddState(base, AnimStateDef(kActive, kActiveLength, false).Pose([b](PoseContext& p) { ActivePose(b, p); }));
  ctl->AddState(base, AnimStateDef(kXi, 0.5f, true).Pose([b](PoseContext& p) { XiPose(b, p); }));
  ctl->SetDefaultState(base, kIdel);
  // The two conditions share the threshold 0.1 and exclude each other, so the states cannot flip
  // back and forth on one value. The AI sends either 0 or the walking speed, far from the
  // threshold.
  ctl->AddTransition(base, kIdel, kWalk).When(kMoveSpeed, AnimCompare::Greater, 0.1f).Fade(0.1f);
  ctl->AddTransition(base, kWalk, kIdel).When(kMoveSpeed, AnimCompare::Less, 0.1f).Fade(0.15f);
  ctl->AddTransition(base, kAtk, kIdel).AtExit(1).Fade(0.1f);
  ctl->AddTransition(base, kBeattack, kIdel).AtExit(1).Fade(0.08f);
  ctl->AddTransition(base, kActive, kIdel).AtExit(1).Fade(0.15f);
  // The bool starts as true, so it has to be false while the death clip plays; otherwise this
  // transition would lift the body back to Idel.
  ctl->AddTransition(base, kDead, kIdel).When(kIdleBool);
  return ctl;
}

}  // namespace

// The function-local static is built on the first call. Sharing works because the controller is
// const and the poses write through the PoseContext they are given.
std::shared_ptr<const engine::AnimatorController> EnemyAnimatorController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = Build();
  return controller;
}

}  // namespace game
