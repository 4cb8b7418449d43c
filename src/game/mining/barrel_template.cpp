// The barrel's template.
//   palette and parts
//   the fuse: FuseGlow, the "explode" animation (the animator sleeps until the hit)
//   the blast effects
//   the template
#include "game/mining/barrel_template.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/mesh.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/task.h"
#include "engine/world.h"
#include "game/map/map_templates.h"
#include "game/mining/barrel.h"
#include "game/mining/mining_template_bodies.h"

namespace game {
// A namespace of its own: the unity build puts other files' look helpers beside these.
namespace barrel_art {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Primitives;
using engine::Vec3;

// --- palette and parts -----------------------------------------------------------------

const Color kKegRed = Color::RGB(0xdc4330);
const Color kKegLid = Color::RGB(0xb5362a);
const Color kHoop = Color::RGB(0x4c4d57);
const Color kLabel = Color::RGB(0xf7d038);
const Color kInk = Color::RGB(0x1f1a24);
const Color kFlame = Color::RGB(0xffa020);

constexpr float kKegRadius = 0.2f, kKegHeight = 0.44f;

Material Glowing(const Color& c, float glow) {
  Material m = Material::Lit(c);
  m.emissive = Color{c.r * glow, c.g * glow, c.b * glow, 1};
  return m;
}

engine::MeshRenderer& Part(GameObject& parent, const char* name, std::shared_ptr<const engine::Mesh> mesh,
                           const Material& material, Vec3 position, Vec3 euler = Vec3(0)) {
  return engine::AddPart(parent, name, std::move(mesh), material, engine::PartPose{position, euler, Vec3(1)});
}

// --- the fuse ---------------------------------------------------------------------------

constexpr const char* kIdle = "Idle";
constexpr const char* kExplode = "Explode";
constexpr const char* kFuseEvent = "fuse";
// The clip lasts the default fuse; a barrel with another fuse plays it faster or slower.
constexpr float kClipSeconds = Barrel::kDefaultFuse;

// While the fuse burns: the keg glows hotter and the fuse spits sparks. Started by the
// animation's "fuse" event as a task of its own, so an idle barrel costs nothing per frame.
class FuseGlow final : public engine::Component {
 public:
  engine::WeakRef<engine::MeshRenderer> body;
  engine::WeakRef<engine::ParticleSystem> sparks;

  void OnAnimationEvent(const std::string& name) override {
    if (name != kFuseEvent) return;
    if (engine::ParticleSystem* s = sparks.Get()) {
      s->gameObject().SetActive(true);
      s->Play();
    }
    StartTask(Burn());
  }

 private:
  // Ends with the barrel's object (the blast deactivates it).
  engine::Task Burn() {
    const Barrel* barrel = gameObject().GetComponent<Barrel>();
    const float fuse = barrel && barrel->explodingTime > 0 ? barrel->explodingTime : kClipSeconds;
    float burnt = 0;
    for (;;) {
      const float t = std::min(burnt / fuse, 1.f);
      // Pulses quicker and brighter as the blast comes.
      const float pulse = 0.5f + 0.5f * std::sin(burnt * (10.f + 30.f * t));
      if (engine::MeshRenderer* r = body.Get()) {
        const float heat = t * (0.5f + 0.5f * pulse);
        r->tint = Color{1.f + 0.6f * heat, 1.f + 0.5f * heat, 1.f + 0.3f * heat, 1};
      }
      co_await engine::NextFrame{};
      burnt += world().time().deltaTime;
    }
  }
};

struct Bones {
  engine::BoneId keg, spark;
};

void ExplodePose(const Bones& b, engine::PoseContext& p) {
  const float t = std::min(p.normalizedTime, 1.f);
  const float s = p.seconds;
  // Swells, taller than wide, faster towards the end.
  const float swell = t * t;
  p.SetScaleFromRest(b.keg, Vec3(1 + 0.22f * swell, 1 + 0.34f * swell, 1 + 0.22f * swell));
  // Shakes harder and quicker as the fuse burns down.
  const float amp = 2.f + 11.f * t;
  const float phase = s * (22.f + 40.f * t);
  p.SetEulerFromRest(b.keg, Vec3(amp * std::sin(phase), 0, amp * std::cos(phase * 1.37f)));
  // The spark flares up.
  const float flare = 1.6f + 3.4f * t + 0.8f * std::sin(s * 53.f);
  p.SetScaleFromRest(b.spark, Vec3(flare));
}

std::shared_ptr<const engine::AnimatorController> BuildController() {
  auto ctl = std::make_shared<engine::AnimatorController>("Barrel");
  ctl->AddTrigger(Barrel::kExplodeTrigger);
  ctl->AddFloat(Barrel::kFuseRate, 1);
  const Bones b{ctl->AddBone("Barrel"), ctl->AddBone("Barrel/Spark")};
  const int base = ctl->AddLayer("Base");
  ctl->AddState(base, engine::AnimStateDef(kIdle, 1.f, true));  // at rest
  ctl->AddState(base, engine::AnimStateDef(kExplode, kClipSeconds, false)
                          .SpeedBy(Barrel::kFuseRate)
                          .Event(0, kFuseEvent)
                          .Pose([b](engine::PoseContext& p) { ExplodePose(b, p); }));
  ctl->SetDefaultState(base, kIdle);
  ctl->AddTransition(base, kIdle, kExplode).When(Barrel::kExplodeTrigger);
  return ctl;
}

std::shared_ptr<const engine::AnimatorController> BarrelController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = BuildController();
  return controller;
}

// --- the blast effects ------------------------------------------------------------------

// A one-shot burst: every particle born at once, nothing more until the next Play.
engine::ParticleSystem& Burst(GameObject& obj, int count, float lifeMin, float lifeMax) {
  auto& ps = obj.AddComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  ps.looping = false;
  ps.duration = 0.1f;
  ps.rateOverTime = 0;
  ps.burstCount = count;
  ps.maxParticles = count;
  ps.startLifetimeMin = lifeMin;
  ps.startLifetimeMax = lifeMax;
  ps.spreadAngle = 180;
  return ps;
}

GameObject& Child(GameObject& parent, const char* name, Vec3 at = Vec3(0)) {
  GameObject& c = parent.world().CreateObject(name, &parent.transform());
  c.transform().SetLocalPosition(at);
  return c;
}

// The effects' objects start inactive: a particle system draws its seed from the game's
// random sequence when it wakes, and a level's idle barrels should not shift that sequence
// (nor cost anything). The barrel wakes them when it goes off.
GameObject& Asleep(GameObject& parent, const char* name, Vec3 at) {
  GameObject& c = Child(parent, name, at);
  c.SetActive(false);
  return c;
}

engine::ParticleSystem& BuildBlast(GameObject& root) {
  // Sizes and speeds are world units: the effect is born after the barrel's scale.
  GameObject& fx = Asleep(root, "explodingFX", Vec3(0, 0.25f, 0));
  // Blended, not added: on the light sand an added orange burns out to white.
  auto& fire = Burst(fx, 40, 0.35f, 0.65f);
  fire.startSpeedMin = 2.f;
  fire.startSpeedMax = 6.f;
  fire.startSizeMin = 0.7f;
  fire.startSizeMax = 1.3f;
  fire.shapeRadius = 0.3f;
  fire.drag = 4.f;
  fire.sizeStart = 0.8f;
  fire.sizeEnd = 2.2f;
  fire.colorStart = Color{1.f, 0.66f, 0.14f, 1};
  fire.colorEnd = Color{0.6f, 0.16f, 0.06f, 0};

  // A hot core and a short flash over it.
  auto& core = Burst(Child(fx, "Core"), 12, 0.15f, 0.3f);
  core.blend = engine::ParticleBlend::Additive;
  core.startSpeedMin = 1.f;
  core.startSpeedMax = 3.f;
  core.startSizeMin = 0.8f;
  core.startSizeMax = 1.2f;
  core.drag = 5.f;
  core.sizeEnd = 1.6f;
  core.colorStart = Color{1.f, 0.85f, 0.35f, 1};
  core.colorEnd = Color{1.f, 0.4f, 0.05f, 0};

  auto& flash = Burst(Child(fx, "Flash"), 2, 0.08f, 0.12f);
  flash.blend = engine::ParticleBlend::Additive;
  flash.startSpeedMin = flash.startSpeedMax = 0;
  flash.startSizeMin = 4.f;
  flash.startSizeMax = 4.8f;
  flash.sizeStart = 0.6f;
  flash.sizeEnd = 1.4f;
  flash.colorStart = Color{1.f, 0.9f, 0.6f, 0.9f};
  flash.colorEnd = Color{1.f, 0.6f, 0.2f, 0};

  auto& sparks = Burst(Child(fx, "Sparks"), 30, 0.35f, 0.7f);
  sparks.blend = engine::ParticleBlend::Additive;
  sparks.startSpeedMin = 6.f;
  sparks.startSpeedMax = 11.f;
  sparks.startSizeMin = 0.07f;
  sparks.startSizeMax = 0.13f;
  sparks.direction = Vec3(0, 1, 0);
  sparks.spreadAngle = 80;
  sparks.gravity = 9.f;
  sparks.drag = 1.f;
  sparks.colorStart = Color{1.f, 0.95f, 0.6f, 1};
  sparks.colorEnd = Color{1.f, 0.45f, 0.1f, 0};

  // Bits of the keg and earth, thrown up and falling back.
  auto& debris = Burst(Child(fx, "Debris"), 28, 0.8f, 1.2f);
  debris.startSpeedMin = 5.f;
  debris.startSpeedMax = 9.f;
  debris.startSizeMin = 0.14f;
  debris.startSizeMax = 0.26f;
  debris.direction = Vec3(0, 1, 0);
  debris.spreadAngle = 65;
  debris.shapeRadius = 0.25f;
  debris.gravity = 16.f;
  debris.sizeEnd = 0.7f;
  debris.colorStart = Color{0.45f, 0.2f, 0.14f, 1};
  debris.colorEnd = Color{0.35f, 0.27f, 0.2f, 0};

  auto& smoke = Burst(Child(fx, "Smoke", Vec3(0, 0.3f, 0)), 16, 1.f, 1.6f);
  smoke.startSpeedMin = 0.8f;
  smoke.startSpeedMax = 2.2f;
  smoke.startSizeMin = 0.9f;
  smoke.startSizeMax = 1.4f;
  smoke.direction = Vec3(0, 1, 0);
  smoke.spreadAngle = 75;
  smoke.shapeRadius = 0.4f;
  smoke.drag = 1.5f;
  smoke.sizeStart = 0.7f;
  smoke.sizeEnd = 2.4f;
  smoke.colorStart = Color{0.42f, 0.38f, 0.36f, 0.75f};
  smoke.colorEnd = Color{0.7f, 0.68f, 0.66f, 0};
  return fire;
}

engine::ParticleSystem& BuildFuseSparks(GameObject& keg) {
  GameObject& at = Asleep(keg, "FuseSparks", Vec3(0.075f, 0.54f, 0));
  auto& ps = at.AddComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  ps.looping = true;
  ps.rateOverTime = 45;
  ps.maxParticles = 40;
  ps.startLifetimeMin = 0.2f;
  ps.startLifetimeMax = 0.4f;
  ps.startSpeedMin = 1.2f;
  ps.startSpeedMax = 2.6f;
  ps.startSizeMin = 0.05f;
  ps.startSizeMax = 0.09f;
  ps.direction = Vec3(0, 1, 0);
  ps.spreadAngle = 70;
  ps.gravity = 5.f;
  ps.sizeEnd = 0.3f;
  ps.blend = engine::ParticleBlend::Additive;
  ps.colorStart = Color{1.f, 0.95f, 0.55f, 1};
  ps.colorEnd = Color{1.f, 0.4f, 0.1f, 0};
  return ps;
}

// --- the template -----------------------------------------------------------------------

void Build(GameObject& root) {
  auto& barrel = root.AddComponent<Barrel>();
  // One swing sets it off; it releases no ore of its own.
  barrel.startingHP = 1;
  barrel.oreWorth = 0;

  GameObject& keg = Child(root, "Barrel");
  auto& body = Part(keg, "Body", Primitives::Cylinder(kKegRadius, kKegHeight, 14), Material::Lit(kKegRed),
                    Vec3(0, kKegHeight * 0.5f, 0));
  body.castsShadow = true;
  for (float y : {0.07f, 0.37f}) Part(keg, "Band", Primitives::Cylinder(0.208f, 0.04f, 14), Material::Lit(kHoop), Vec3(0, y, 0));
  Part(keg, "Lid", Primitives::Cylinder(0.17f, 0.02f, 14), Material::Lit(kKegLid), Vec3(0, 0.445f, 0));
  Part(keg, "Label", Primitives::BevelBox(Vec3(0.16f, 0.13f, 0.03f), 0.01f), Material::Lit(kLabel),
       Vec3(0, 0.22f, -0.195f));
  Part(keg, "Mark", Primitives::BevelBox(Vec3(0.05f, 0.09f, 0.01f), 0.005f), Material::Lit(kInk),
       Vec3(0, 0.22f, -0.212f));
  Part(keg, "Fuse", Primitives::Cylinder(0.012f, 0.09f, 6), Material::Lit(kInk), Vec3(0.06f, 0.49f, 0), Vec3(0, 0, -20));
  Part(keg, "Spark", Primitives::Sphere(0.025f, 8, 6), Glowing(kFlame, 1.0f), Vec3(0.075f, 0.535f, 0));

  auto& glow = root.AddComponent<FuseGlow>();
  glow.body = body;
  glow.sparks = BuildFuseSparks(keg);
  auto& animator = root.AddComponent<engine::Animator>();
  animator.SetController(BarrelController());
  animator.SetEnabled(false);  // a barrel at rest needs no stepping: the hit wakes it
  barrel.animator = animator;
  barrel.explodingFX = BuildBlast(root);

  const Vec3 centre(0, kKegHeight * 0.5f, 0), size(kKegRadius * 2.2f, kKegHeight, kKegRadius * 2.2f);
  template_bodies::AddBarrelCollider(root, centre, size);
  auto& foot = root.AddComponent<NavFootprint>();
  foot.center = centre;
  foot.halfExtents = size * 0.5f;
}

}  // namespace
}  // namespace barrel_art

void BuildBarrelTemplate(engine::GameObject& root) { barrel_art::Build(root); }

}  // namespace game
