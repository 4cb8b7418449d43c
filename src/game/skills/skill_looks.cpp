// Index: EffectMotion, meshes and helpers, one builder per skill, BuildSkillLooks
#include "game/skills/skill_looks.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/mesh.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/player/glow_sparks.h"
#include "game/skills/player_skill.h"
#include "game/skills/skill_triggers.h"

namespace game {

// --- EffectMotion ----------------------------------------------------------------------------

void EffectMotion::Awake() { baseScale_ = transform().localScale(); }

// Spin and pulse are independent, and a zero in either field skips that half, so a part with no
// pulse never has its scale written here. The spin is scaled by the frame time and so runs at the
// same speed at any frame rate.
void EffectMotion::Update() {
  const float dt = world().time().deltaTime;
  if (degreesPerSecond != 0) transform().Rotate(engine::Vec3(0, degreesPerSecond * dt, 0));
  if (pulse != 0) {
    // One full sine turn takes `pulsePeriod` seconds: with a period of 1.1 and a frame of 0.022 s,
    // the phase moves 0.02 of a turn, about 0.126 rad. The wrap keeps the phase below one turn, so
    // float precision does not fade over a long run. The period must not be 0, since it divides.
    phase_ = std::fmod(phase_ + dt * 6.2831853f / pulsePeriod, 6.2831853f);
    // Scaled from the size stored in Awake, not from the current one, so the swing cannot build up
    // from frame to frame. It overwrites any scale set later on this object; code that sizes a
    // pulsing effect has to do so on a parent.
    transform().SetLocalScale(baseScale_ * (1 + pulse * std::sin(phase_)));
  }
}

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Primitives;
using engine::Vec3;

constexpr float kTau = 6.2831853f;

// `pos` is local to the parent. The new object is left active, so whether it shows depends on its
// parents.
GameObject& Child(GameObject& parent, const char* name, const Vec3& pos = Vec3(0)) {
  GameObject& g = parent.world().CreateObject(name, &parent.transform());
  g.transform().SetLocalPosition(pos);
  return g;
}

// An effect's own object, hidden before anything is built on it: its components wake on the
// first showing, so a character that never runs a skill draws nothing from the game's random
// stream for the particles' seeds.
GameObject& EffectRoot(GameObject& parent, const char* name, const Vec3& pos = Vec3(0)) {
  GameObject& g = Child(parent, name, pos);
  g.SetActive(false);
  return g;
}

// Unlit, see-through, drawn from both sides: glows that the sun does not shade.
Material Glow(const Color& c, float alpha) {
  // Only the red, green and blue of `c` are used; `alpha` replaces its own alpha.
  Material m = Material::Unlit(Color{c.r, c.g, c.b, alpha});
  m.flags |= engine::kMaterialTransparent | engine::kMaterialDoubleSided | engine::kMaterialNoFog;
  return m;
}

// Lit with a strong glow of its own colour: solid parts that read as shining.
Material Shining(const Color& c, float glow) {
  Material m = Material::Lit(c);
  m.emissive = Color{c.r * glow, c.g * glow, c.b * glow, 1};
  return m;
}

// `euler` is in degrees, while the builders below compute their angles in radians; hence the
// divisions by kDeg2Rad at the calls.
engine::MeshRenderer& Part(GameObject& parent, const char* name, std::shared_ptr<const engine::Mesh> mesh,
                           const Material& m, const Vec3& pos = Vec3(0), const Vec3& euler = Vec3(0),
                           const Vec3& scale = Vec3(1)) {
  return engine::AddPart(parent, name, std::move(mesh), m, engine::PartPose{pos, euler, scale});
}

// A flat ring in the ground plane, facing up, between radii `inner` and `outer`.
std::shared_ptr<const engine::Mesh> Ring(float inner, float outer, int segments) {
  engine::MeshData d;
  // One more pair of vertices than segments: the last pair lies on the first again but carries u =
  // 1 instead of 0, so the texture coordinate runs once round without jumping back in the last
  // quad. With 40 segments this gives 82 vertices.
  for (int i = 0; i <= segments; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float c = std::cos(a), s = std::sin(a);
    d.positions.push_back(Vec3(inner * c, 0, inner * s));
    d.positions.push_back(Vec3(outer * c, 0, outer * s));
    d.normals.push_back(Vec3(0, 1, 0));
    d.normals.push_back(Vec3(0, 1, 0));
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    d.uvs.push_back(engine::Vec2(u, 0));
    d.uvs.push_back(engine::Vec2(u, 1));
  }
  // Even indices are inner vertices and odd ones outer, so segment i uses 2i to 2i + 3 as two
  // triangles. The closing pair of vertices makes a wrap of the index unnecessary.
  for (int i = 0; i < segments; ++i) {
    const uint32_t a = static_cast<uint32_t>(2 * i);
    // Counter-clockwise seen from above (the engine is left-handed: +y up, +z forward).
    d.indices.insert(d.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  return engine::Mesh::Create("SkillRing" + std::to_string(inner) + "_" + std::to_string(outer), std::move(d));
}

// The count passed on grows with the rate: 16 per second gives 25 + 6 = 31. A rate of 0 still
// gives 6.
engine::ParticleSystem& Emitter(GameObject& obj, float rate, const Color& from, const Color& to) {
  return AddGlowSparks(obj, rate, from, to, static_cast<int>(rate * 1.6f) + 6);
}

EffectMotion& Motion(GameObject& obj, float spin, float pulse = 0, float period = 1.f) {
  auto& m = obj.AddComponent<EffectMotion>();
  m.degreesPerSecond = spin;
  m.pulse = pulse;
  m.pulsePeriod = period;
  return m;
}

// --- WD: a shield bubble that breathes, a band of light running round it ---------------------

GameObject& BuildShield(GameObject& root) {
  GameObject& fx = EffectRoot(root, "SkillWD", Vec3(0, 0.85f, 0));
  const Color blue = Color::RGB(0x7cc8ff);
  GameObject& bubble = Child(fx, "Bubble");
  // Set on the same object that pulses, which works because EffectMotion reads its base scale on
  // waking, and the hidden root delays that until the first showing. The height then swings
  // between about 1.075 and 1.165.
  bubble.transform().SetLocalScale(Vec3(1, 1.12f, 1));
  Part(bubble, "Shell", Primitives::Sphere(1.0f, 20, 14), Glow(blue, 0.2f));
  Part(bubble, "Inner", Primitives::Sphere(0.93f, 16, 12), Glow(Color::RGB(0xd8f0ff), 0.1f));
  // The motion sits on the parent of both spheres, so shell and inner sphere breathe as one and
  // keep their gap.
  Motion(bubble, 0, 0.04f, 1.1f);
  GameObject& band = Child(fx, "Band");
  // The spin turns about the band's own up axis, so this tilt stays while the light runs round.
  band.transform().SetLocalEulerAngles(Vec3(18, 0, 8));
  Part(band, "Ring", Ring(0.98f, 1.1f, 40), Glow(Color::RGB(0xbfe6ff), 0.75f));
  Motion(band, 160);
  GameObject& sparks = Child(fx, "Sparks");
  auto& s = Emitter(sparks, 16, Color{0.75f, 0.9f, 1, 1}, Color{0.4f, 0.7f, 1, 0});
  s.shapeRadius = 0.95f;
  s.spreadAngle = 180;
  s.startSpeedMin = 0.05f, s.startSpeedMax = 0.2f;
  s.startSizeMin = 0.1f, s.startSizeMax = 0.18f;
  return fx;
}

// --- QLYJ: chevrons pointing the way, the probe's line flash, the strike at the pick ----------

GameObject& BuildLine(GameObject& visuals) {
  GameObject& fx = EffectRoot(visuals, "SkillQLYJ", Vec3(0, 0.04f, 0));
  const Color cyan = Color::RGB(0x66f0ff);
  for (int i = 0; i < 3; ++i) {
    // The chevrons stand at 1.7, 2.55 and 3.4 ahead, each fainter than the one before: alpha 0.8,
    // 0.65, 0.5.
    GameObject& chevron = Child(fx, "Chevron", Vec3(0, 0.01f * i, 1.7f + 0.85f * i));
    // The sign mirrors both the offset and the yaw, so the inner ends of the two bars meet near
    // the chevron's origin and the outer ends trail back, forming an arrowhead that points
    // forward.
    for (float side : {-1.f, 1.f})
      Part(chevron, "Arm", Primitives::Box(Vec3(0.62f, 0.02f, 0.15f)), Glow(cyan, 0.8f - 0.15f * i),
           Vec3(0.23f * side, 0, -0.18f), Vec3(0, side * 40.f, 0));
    Motion(chevron, 0, 0.12f, 0.6f);
  }
  return fx;
}

// Built hidden; QLYJ_Collider::CheckUpSetBlock shows it, and End hides it again. The collider box
// and both bars span 0 to 1 along local z, so scaling z stretches them forward only, with the near
// end fixed at the probe's origin.
QLYJ_Collider& BuildProbe(GameObject& visuals) {
  GameObject& probe = EffectRoot(visuals, "QLYJProbe", Vec3(0, 0, 0.25f));
  skill_bodies::AddProbeVolume(probe);
  // A unit plane scaled with the probe: the flash runs out along the line as it grows.
  Part(probe, "Flash", Primitives::Box(Vec3(0.55f, 0.04f, 1)), Glow(Color::RGB(0xe6fdff), 0.85f), Vec3(0, 0.08f, 0.5f));
  Part(probe, "Glow", Primitives::Box(Vec3(1, 0.02f, 1)), Glow(Color::RGB(0x4fe3ff), 0.35f), Vec3(0, 0.06f, 0.5f));
  auto& collider = probe.AddComponent<QLYJ_Collider>();
  // Must match the rest scale in skill_triggers.cpp: full width, no length. From here Update grows
  // z to twice the requested length, so a length of 5 ends at a z scale of 10.
  probe.transform().SetLocalScale(Vec3(QLYJ_Collider::kWidth, 1, 0));
  return collider;
}

engine::ParticleSystem& BuildStrike(GameObject& look, const GameObject& miningPosition) {
  // A plain Child is enough, since `look` is itself a hidden root and keeps this one from waking
  // early. The mining sphere's local position is reused under `look`, which adds its own small
  // height of 0.04.
  GameObject& fx = Child(look, "QLYJStrike", miningPosition.transform().localPosition());
  auto& ps = Emitter(fx, 0, Color{0.85f, 1, 1, 1}, Color{0.3f, 0.85f, 1, 0});
  // With no start on waking, no loop and a rate of 0, the burst has to be played explicitly for
  // each strike; showing the line effect alone does not fire it.
  ps.playOnAwake = false;
  ps.looping = false;
  ps.burstCount = 24;
  // Raised to the burst's size, because the rate of 0 makes Emitter ask for a count of only 6.
  ps.maxParticles = 24;
  ps.duration = 0.5f;
  // Together with the lifetimes below, a spark flies at most 5 * 0.4 = 2 units, and less once drag
  // slows it.
  ps.startSpeedMin = 3, ps.startSpeedMax = 5;
  ps.startLifetimeMin = 0.25f, ps.startLifetimeMax = 0.4f;
  ps.direction = Vec3(0, 0.2f, 1);
  ps.spreadAngle = 25;
  ps.drag = 2;
  return ps;
}

// --- SYJB: gold coins circling over the head, glints falling from them -----------------------

GameObject& BuildGold(GameObject& root) {
  GameObject& fx = EffectRoot(root, "SkillSYJB", Vec3(0, 2.2f, 0));
  const Color gold = Color::RGB(0xffc93a);
  GameObject& orbit = Child(fx, "Orbit");
  for (int i = 0; i < 3; ++i) {
    const float a = kTau * static_cast<float>(i) / 3;
    // Coins sit 120 degrees apart, each 0.06 higher than the last: the second is at about (-0.33,
    // 0.06, 0.56).
    GameObject& coin = Child(orbit, "Coin", Vec3(0.65f * std::cos(a), 0.06f * static_cast<float>(i), 0.65f * std::sin(a)));
    // Tilted back toward the high camera, so each reads as a coin and not a sliver.
    coin.transform().SetLocalEulerAngles(Vec3(45, -a / engine::kDeg2Rad + 90, 0));
    Part(coin, "Face", Primitives::Cylinder(0.22f, 0.06f, 16), Shining(Color::RGB(0xffb000), 0.5f));
    // Narrower but 0.01 thicker than the face, so the mark stands out on both sides instead of
    // sharing a surface with it, which would flicker.
    Part(coin, "Mark", Primitives::Cylinder(0.12f, 0.07f, 12), Shining(Color::RGB(0xfff1a8), 0.8f));
  }
  // Only the orbit turns; the halo and the glints hang on `fx` and stay still.
  Motion(orbit, 150);
  Part(fx, "Halo", Ring(0.58f, 0.7f, 32), Glow(gold, 0.5f), Vec3(0, -0.04f, 0));
  GameObject& glints = Child(fx, "Glints");
  auto& g = Emitter(glints, 20, Color{1, 0.95f, 0.5f, 1}, Color{1, 0.75f, 0.15f, 0});
  g.shapeRadius = 0.6f;
  g.spreadAngle = 180;
  g.startSpeedMin = 0.1f, g.startSpeedMax = 0.4f;
  g.gravity = 1.2f;
  g.startSizeMin = 0.08f, g.startSizeMax = 0.18f;
  return fx;
}

// --- FWGJ: the aura ring; the second level wider, fiery, with orbs ---------------------------

GameObject& BuildAura(GameObject& root, int lv) {
  // Any level from 2 up gets the second look, anything lower the first.
  const bool two = lv >= 2;
  const float r = two ? kFwgjRadiusLv2 : kFwgjRadiusLv1;
  const Color main = two ? Color::RGB(0xff7a2a) : Color::RGB(0xb26bff);
  const Color pale = two ? Color::RGB(0xffd36b) : Color::RGB(0xe2c8ff);
  GameObject& fx = EffectRoot(root, two ? "SkillFWGJ2" : "SkillFWGJ1", Vec3(0, 0.05f, 0));
  // The volume and the trigger component share this object, so the collider's enter events reach
  // FWGJTrigger. The radius is the same `r` as the outer ring's edge; change both together, or the
  // drawn aura no longer shows where enemies are hit.
  skill_bodies::AddAuraVolume(fx, r);
  fx.AddComponent<FWGJTrigger>();
  Part(fx, "Floor", Primitives::Cylinder(r, 0.01f, 40), Glow(main, 0.12f));
  GameObject& rings = Child(fx, "Rings");
  Part(rings, "Outer", Ring(r - 0.16f, r, 48), Glow(main, 0.85f));
  Part(rings, "Inner", Ring(r * 0.62f, r * 0.62f + 0.08f, 40), Glow(pale, 0.6f));
  // Runes on the ring: short bars that turn with it.
  for (int i = 0; i < (two ? 10 : 6); ++i) {
    // Even spacing: 36 degrees for ten runes, 60 for six. At 0.8 r they lie between the inner and
    // outer rings, and the yaw of minus the angle points each bar along its radius.
    const float a = kTau * static_cast<float>(i) / (two ? 10.f : 6.f);
    Part(rings, "Rune", Primitives::Box(Vec3(0.32f, 0.02f, 0.08f)), Glow(pale, 0.9f),
         Vec3(r * 0.8f * std::cos(a), 0.01f, r * 0.8f * std::sin(a)), Vec3(0, -a / engine::kDeg2Rad, 0));
  }
  // Spins the rings' own object, leaving the root with the trigger volume unturned.
  Motion(rings, two ? 90.f : 60.f);
  if (two) {
    GameObject& orbs = Child(fx, "Orbs", Vec3(0, 0.9f, 0));
    for (int i = 0; i < 4; ++i) {
      const float a = kTau * static_cast<float>(i) / 4;
      Part(orbs, "Orb", Primitives::Sphere(0.16f, 10, 8), Shining(Color::RGB(0xffb347), 0.9f),
           Vec3(r * 0.85f * std::cos(a), 0, r * 0.85f * std::sin(a)));
    }
    Motion(orbs, -140);
  }
  GameObject& flames = Child(fx, "Flames");
  auto& f = Emitter(flames, two ? 46.f : 26.f, Color{pale.r, pale.g, pale.b, 1}, Color{main.r, main.g, main.b, 0});
  f.shapeRadius = r * 0.95f;
  f.direction = Vec3(0, 1, 0);
  f.spreadAngle = 8;
  f.startSpeedMin = 0.8f, f.startSpeedMax = two ? 2.2f : 1.4f;
  f.startSizeMin = 0.12f, f.startSizeMax = two ? 0.3f : 0.2f;
  f.sizeEnd = 0.3f;
  return fx;
}

// --- LTGM: the mining sphere's reach as a ring on the ground round it ------------------------

GameObject& BuildReach(GameObject& visuals, const GameObject& miningPosition) {
  const Vec3 at = miningPosition.transform().localPosition();
  // Takes the sphere's x and z but not its height, so the ring lies just above the ground.
  GameObject& fx = EffectRoot(visuals, "SkillLTGM", Vec3(at.x, 0.05f, at.z));
  const Color green = Color::RGB(0x8dff6a);
  GameObject& ring = Child(fx, "Ring");
  // The outer edge is at exactly 1, so the scale given to the effect's root is the radius drawn,
  // in the parent's units.
  Part(ring, "Edge", Ring(0.86f, 1.0f, 36), Glow(green, 0.8f));
  Part(ring, "Fill", Primitives::Cylinder(0.86f, 0.01f, 32), Glow(green, 0.14f));
  for (int i = 0; i < 4; ++i) {
    const float a = kTau * static_cast<float>(i) / 4;
    // The pitch of 90 lays the cones flat, and the yaw follows the angle, so all four keep the
    // same bearing to the centre.
    Part(ring, "Tick", Primitives::Cone(0.09f, 0.22f, 4), Glow(Color::RGB(0xe9ffd8), 0.9f),
         Vec3(1.1f * std::cos(a), 0.02f, 1.1f * std::sin(a)), Vec3(90, -a / engine::kDeg2Rad - 90, 0));
  }
  // The pulse works on the child, which leaves the root's scale free for sizing the reach.
  Motion(ring, 45, 0.05f, 0.8f);
  return fx;
}

// --- JS / JSKG: speed streaks whirling round the pick, slash streaks round the body ----------

GameObject& BuildStreaks(GameObject& parent, const char* name, const Vec3& at, int count, float radius, float length,
                         const Color& c, float spin, float tilt) {
  GameObject& fx = EffectRoot(parent, name, at);
  GameObject& whirl = Child(fx, "Whirl");
  // The tilt sits on the outer object and the spin on the inner one, so the streaks circle in a
  // fixed, slanted plane.
  whirl.transform().SetLocalEulerAngles(Vec3(tilt, 0, 0));
  GameObject& spinner = Child(whirl, "Spin");
  for (int i = 0; i < count; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(count);
    // Heights repeat as -0.12, 0, 0.12, so six streaks put two on each level.
    const float y = 0.12f * static_cast<float>(i % 3) - 0.12f;
    // Each streak lies along its circle: tangent to it, so the spin draws arcs of light.
    Part(spinner, "Streak", Primitives::Box(Vec3(0.04f, 0.04f, length)), Glow(c, 0.85f),
         Vec3(radius * std::cos(a), y, radius * std::sin(a)), Vec3(0, -a / engine::kDeg2Rad, 0));
  }
  Motion(spinner, spin);
  // Hung on `fx` rather than the spinner, so the emitter neither tilts nor turns with the streaks.
  GameObject& motes = Child(fx, "Motes");
  auto& m = Emitter(motes, 22, Color{c.r, c.g, c.b, 1}, Color{c.r, c.g, c.b, 0});
  m.shapeRadius = radius;
  m.spreadAngle = 180;
  m.startSpeedMin = 1.2f, m.startSpeedMax = 2.4f;
  m.startLifetimeMin = 0.2f, m.startLifetimeMax = 0.35f;
  m.startSizeMin = 0.06f, m.startSizeMax = 0.12f;
  return fx;
}

// --- TJSB: the vortex at the aim point ---------------------------------------------------------

GameObject& BuildVortex(GameObject& root, MiniBlockTrigger*& collector) {
  GameObject& fx = EffectRoot(root, "SkillTJSB");
  const Color violet = Color::RGB(0x8a4dff);
  const Color pale = Color::RGB(0xd9c2ff);
  // Pit, rim and arms lie at heights 0.06, 0.07 and 0.08, which keeps these flat layers from
  // sharing a plane.
  Part(fx, "Pit", Primitives::Cylinder(kTjsbRadius, 0.01f, 40), Glow(Color::RGB(0x2a0f55), 0.55f), Vec3(0, 0.06f, 0));
  GameObject& arms = Child(fx, "Arms", Vec3(0, 0.08f, 0));
  // Spiral arms: bars laid at growing radius and turning angle, wound round the centre.
  for (int arm = 0; arm < 3; ++arm)
    for (int k = 0; k < 6; ++k) {
      // Runs from 0 at the innermost bar to 1 at the sixth. Over that range the angle advances 2.4
      // rad, about 138 degrees, and the bar's centre moves out from 0.35 to 2.4, just inside the
      // rim at 2.6.
      const float t = static_cast<float>(k) / 5.f;
      const float a = kTau * static_cast<float>(arm) / 3 + t * 2.4f;
      const float r = 0.35f + t * (kTjsbRadius - 0.55f);
      Part(arms, "Arm", Primitives::Box(Vec3(0.5f + 0.3f * t, 0.02f, 0.12f)), Glow(k % 2 ? pale : violet, 0.8f),
           Vec3(r * std::cos(a), 0.005f * static_cast<float>(k), r * std::sin(a)), Vec3(0, -a / engine::kDeg2Rad - 70, 0));
    }
  Motion(arms, -320);
  Part(fx, "Rim", Ring(kTjsbRadius - 0.14f, kTjsbRadius, 48), Glow(violet, 0.9f), Vec3(0, 0.07f, 0));
  GameObject& core = Child(fx, "Core", Vec3(0, 0.5f, 0));
  Part(core, "Eye", Primitives::Sphere(0.35f, 14, 10), Shining(Color::RGB(0xc9a6ff), 1.0f));
  Motion(core, 0, 0.2f, 0.35f);
  GameObject& funnel = Child(fx, "Funnel");
  auto& f = Emitter(funnel, 60, Color{0.85f, 0.75f, 1, 1}, Color{0.5f, 0.25f, 1, 0});
  f.shapeRadius = kTjsbRadius;
  f.direction = Vec3(0, 1, 0);
  f.spreadAngle = 10;
  f.startSpeedMin = 1.5f, f.startSpeedMax = 3.5f;
  f.startSizeMin = 0.12f, f.startSizeMax = 0.26f;
  f.drag = 0.5f;
  GameObject& collect = Child(fx, "Collector");
  // Same radius as the drawn rim, so the blocks gathered are those the vortex appears to cover.
  // MiniBlockTrigger empties its list whenever it is enabled, so each showing of the effect
  // gathers afresh.
  skill_bodies::AddVortexVolume(collect, kTjsbRadius);
  // Handed back through the reference parameter, because the return value is already the effect's
  // root.
  collector = &collect.AddComponent<MiniBlockTrigger>();
  return fx;
}

}  // namespace

SkillLooks BuildSkillLooks(GameObject& root, GameObject& visuals, GameObject& miningPosition) {
  auto& skill = root.AddComponent<PlayerSkill>();
  skill.tjsb_trans = Child(visuals, "TJSBAim", Vec3(0, 0, kTjsbAimAhead));
  skill.invincibility_Effect = BuildShield(root);
  skill.qlyj_effect = BuildLine(visuals);
  QLYJ_Collider& probe = BuildProbe(visuals);
  // Needs `qlyj_effect` assigned first: the strike is built under that object, reached through the
  // reference stored above.
  skill.qlyj_xf_effect = BuildStrike(*skill.qlyj_effect.Get(), miningPosition);
  skill.syjb_effect = BuildGold(root);
  // Both aura levels are built up front as separate hidden objects, each with its own volume, so a
  // change of level needs no rebuilding.
  skill.fwgj_effect_lv1 = BuildAura(root, 1);
  skill.fwgj_effect_lv2 = BuildAura(root, 2);
  skill.ltgm_effect = BuildReach(visuals, miningPosition);
  skill.js_effect = BuildStreaks(miningPosition, "SkillJS", Vec3(0), 6, 0.55f, 0.5f, Color::RGB(0x7ff6ff), 720, 20);
  skill.jskg_effect = BuildStreaks(root, "SkillJSKG", Vec3(0, 0.9f, 0), 6, 0.85f, 0.55f, Color::RGB(0xff5a3a), -600, 12);
  MiniBlockTrigger* collector = nullptr;
  skill.tjsb_effect = BuildVortex(root, collector);
  skill.miniBlockTrigger = collector;
  // Kept last, once every effect, the aim point and the collector are assigned, so Init runs with
  // all references in place.
  skill.Init();
  // Both pointers are borrowed: the components belong to their objects and are gone when those are
  // destroyed.
  return SkillLooks{&skill, &probe};
}

}  // namespace game
