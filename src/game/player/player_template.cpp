// The "Player" template.
//
//   body      physics body and collider of the root
//   effects   upgrade burst, healing glow
//   camera    the rig and its camera (portrait framing over the blocks ahead)
//   backpack  the ore pile, the full-pack overlay and the buff looks (VisualUpdater)
//   BuildPlayer, RegisterPlayerTemplates
#include "game/player/player_template.h"

#include <string>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/rigidbody.h"
#include "game/player/player_template_bodies.h"
#include "engine/world.h"
#include "game/mining/miner.h"
#include "game/mining/screen_shaker.h"
#include "game/mining/block_art.h"
#include "game/mining/miner_animation_events.h"
#include "game/mining/visual_updater.h"
#include "game/mining/mining_sensor.h"
#include "game/mining/ore_magnet.h"
#include "game/mining/mining_templates.h"
#include "game/player/backpack_stack.h"
#include "game/player/blood.h"
#include "game/player/camera_manager.h"
#include "game/player/change_skin.h"
#include "game/player/glow_sparks.h"
#include "game/player/player_animator.h"
#include "game/player/player_character_controller.h"
#include "game/player/player_model.h"
#include "game/skills/player_skill.h"
#include "game/skills/skill_looks.h"
#include "game/skills/skill_triggers.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Normal play: high behind the character and tilted down, so the character stands in the
// lower part of a portrait screen with the field of blocks ahead of it above. The rig adds
// its own offset on the bridge and at the level start ((0, 5, -3): wider still).
const Vec3 kCameraLocal(0, 11.f, -7.f);
// With the eye 11 up and 7 back, a 50 degree tilt puts the centre of the view on the ground 11 /
// tan(50) = 9.2 ahead of the eye, about 2.2 in front of the character. Changing height, setback or
// pitch alone moves that point and with it the character's place on the screen.
constexpr float kCameraPitch = 50.f;
constexpr float kCameraFov = 52.f;

// The object is made in the parent's own world, and `pos` is relative to the parent, so a whole
// branch can be built before the character is placed anywhere.
GameObject& Child(GameObject& parent, const char* name, const Vec3& pos = Vec3(0)) {
  GameObject& g = parent.world().CreateObject(name, &parent.transform());
  g.transform().SetLocalPosition(pos);
  return g;
}

// One-shot emitter: nothing comes out on a timer (rate 0) or at creation, only the burst once it
// is played. `count` is both the burst size and the particle cap, so a whole burst fits. Speed,
// lifetime, size and shape are left for the caller to set on the returned system.
engine::ParticleSystem& Burst(GameObject& obj, int count, const Color& from, const Color& to) {
  auto& ps = obj.AddComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  ps.looping = false;
  ps.rateOverTime = 0;
  ps.burstCount = count;
  ps.maxParticles = count;
  ps.duration = 1.2f;
  ps.colorStart = from;
  ps.colorEnd = to;
  ps.blend = engine::ParticleBlend::Additive;
  return ps;
}

// Three bursts layered as one effect. The ring and the stars hang under the sparks' object, and
// only the sparks' system is returned, which BuildPlayer stores as the handle to the whole effect.
engine::ParticleSystem& BuildUpgradeEffect(GameObject& root) {
  GameObject& fx = Child(root, "UpgradeEffect", Vec3(0, 0.15f, 0));
  auto& sparks = Burst(fx, 40, Color{1, 0.85f, 0.3f, 1}, Color{1, 0.55f, 0.1f, 0});
  sparks.startSpeedMin = 2.5f, sparks.startSpeedMax = 4.5f;
  sparks.startLifetimeMin = 0.6f, sparks.startLifetimeMax = 1.0f;
  sparks.startSizeMin = 0.1f, sparks.startSizeMax = 0.18f;
  sparks.spreadAngle = 30;
  sparks.shapeRadius = 0.35f;
  sparks.gravity = 3.5f;

  GameObject& ring = Child(fx, "Ring");
  auto& r = Burst(ring, 32, Color{1, 0.97f, 0.7f, 0.9f}, Color{1, 0.8f, 0.3f, 0});
  r.startSpeedMin = 3, r.startSpeedMax = 3.5f;
  r.startLifetimeMin = 0.45f, r.startLifetimeMax = 0.55f;
  r.startSizeMin = 0.14f, r.startSizeMax = 0.18f;
  r.direction = Vec3(0, 1, 0);
  r.spreadAngle = 88;  // nearly flat: a ring running out along the ground
  // Undamped, the fastest particle would run 3.5 * 0.55 = 1.9 units before it dies; the drag makes
  // the ring start fast and settle well short of that.
  r.drag = 3;

  GameObject& stars = Child(fx, "Stars", Vec3(0, 0.6f, 0));
  auto& s = Burst(stars, 14, Color{1, 1, 0.85f, 1}, Color{1, 0.9f, 0.4f, 0});
  s.startSpeedMin = 0.6f, s.startSpeedMax = 1.5f;
  s.startLifetimeMin = 1.0f, s.startLifetimeMax = 1.4f;
  s.startSizeMin = 0.22f, s.startSizeMax = 0.36f;
  s.spreadAngle = 60;
  s.shapeRadius = 0.5f;
  // Opposite in sign to the sparks' gravity, so the stars drift the other way from the sparks
  // while they shrink to `sizeEnd`.
  s.gravity = -0.6f;
  s.sizeEnd = 0.3f;
  return sparks;
}

// Disc and motes share one parent, so switching that object on or off shows or hides the whole
// glow. It is handed to the controller as add_hp_buff.
GameObject& BuildHealEffect(GameObject& root) {
  GameObject& fx = Child(root, "HealEffect", Vec3(0, 0.05f, 0));
  auto& disc = fx.AddComponent<engine::MeshRenderer>(
      engine::Primitives::Cylinder(0.7f, 0.02f, 24),
      engine::Material{Color{0.45f, 1, 0.55f, 0.35f}, Color::RGB(0x2a9a40), nullptr,
                       engine::kMaterialTransparent | engine::kMaterialUnlit});
  (void)disc;
  GameObject& motes = Child(fx, "Motes", Vec3(0, 0.1f, 0));
  auto& ps = motes.AddComponent<engine::ParticleSystem>();
  ps.rateOverTime = 22;
  // At 22 a second living at most 1.2 s, about 26 motes are alive at once, so the cap of 40 does
  // not cut the flow. Raise it along with the rate or the lifetime.
  ps.maxParticles = 40;
  ps.startLifetimeMin = 0.8f, ps.startLifetimeMax = 1.2f;
  ps.startSpeedMin = 0.7f, ps.startSpeedMax = 1.3f;
  ps.startSizeMin = 0.12f, ps.startSizeMax = 0.22f;
  ps.spreadAngle = 10;
  ps.shapeRadius = 0.5f;
  ps.colorStart = Color{0.5f, 1, 0.6f, 0.95f};
  ps.colorEnd = Color{0.3f, 1, 0.5f, 0};
  ps.blend = engine::ParticleBlend::Additive;
  fx.SetActive(false);
  return fx;
}

// Two levels: the rig object carries the CameraManager and the shaker, while the eye below it
// holds the fixed framing offset and tilt. Moving the rig therefore shifts the view without losing
// the framing. The rig hangs on the root, whose rotation AddCharacterBody freezes, so the view
// does not swing when the model turns.
CameraManager& BuildCameraRig(GameObject& root) {
  GameObject& rig = Child(root, "CameraRig");
  GameObject& eye = Child(rig, "Main Camera", kCameraLocal);
  eye.SetTag("MainCamera");
  eye.transform().SetLocalEulerAngles(Vec3(kCameraPitch, 0, 0));
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.fieldOfView = kCameraFov;
  camera.farClip = 160;
  auto& manager = rig.AddComponent<CameraManager>();
  manager.camera = camera;
  rig.AddComponent<ScreenShaker>().shakingCameras.emplace_back(&camera);
  return manager;
}

// Each call adds another ChangeSkin to the root, and BuildPlayer adds one more for the body. A
// lookup by type cannot tell them apart, so callers must keep the returned reference. Group order
// is preserved: the first group is entry 0 of lv_show_obj_list.
ChangeSkin& VariantSwitcher(GameObject& root, const std::vector<SceneObjectList*>& groups) {
  auto& s = root.AddComponent<ChangeSkin>();
  for (SceneObjectList* g : groups) s.lv_show_obj_list.emplace_back(g);
  return s;
}

// The last argument grows with the rate and is cut to a whole number: a rate of 30 passes 49, 26
// passes 43 and 18 passes 31.
engine::ParticleSystem& Aura(GameObject& obj, float rate, const Color& from, const Color& to) {
  return AddGlowSparks(obj, rate, from, to, static_cast<int>(rate * 1.5f) + 4);
}

// The pile of ore on the pack (a nugget per stack slot, hidden until filled), the glow over
// a full pack, and one look per buff: sparks at the pick (mining speed), a wind trail at the
// feet (walking speed), a golden shimmer round the pack (double ore).
void BuildBackpackLooks(GameObject& root, Miner& miner) {
  // `miner` must already have backpackRootObj and miningPosition set, since both are dereferenced
  // here; BuildMiner sets them before it calls this.
  GameObject& base = *miner.backpackRootObj.Get();
  GameObject& pile = Child(base, "OrePile");
  // The component sits on the root, but its nuggets hang under the backpack, so the pile follows
  // the pack through the animation.
  auto& stack = root.AddComponent<BackpackStack>();
  stack.miner = miner;
  for (int i = 0; i < BackpackStack::kSlots; ++i) {
    auto& nugget = engine::AddPart(pile, "Slot" + std::to_string(i + 1), GetBlockArt().oreNugget,
                                   engine::Material::Lit(Color::RGB(0x8a8580)));
    nugget.transform().SetLocalScale(Vec3(0.8f));
    // Each slot is turned 37 degrees further than the one before (0, 37, 74, ...), so neighbouring
    // nuggets of the same mesh do not line up.
    nugget.transform().SetLocalEulerAngles(Vec3(0, 37.f * static_cast<float>(i), 0));
    stack.slots.emplace_back(nugget);
  }

  auto& looks = root.AddComponent<VisualUpdater>();
  // The offset may point in a negative direction; its absolute value turns it into a size, which
  // also gives the overlay's height below.
  const Vec3 cell = glm::abs(miner.blockDistanceOffset);
  looks.stackSizes = cell;
  GameObject& overlay = Child(base, "StackFullOverlay", Vec3(0, cell.y, 0));
  engine::AddPart(overlay, "Glow", engine::Primitives::BevelBox(Vec3(1), 0.15f),
                  engine::Material{Color{1, 0.85f, 0.3f, 0.35f}, Color::RGB(0x8a5a00), nullptr,
                                   engine::kMaterialTransparent});
  overlay.SetActive(false);
  looks.stackFullOverlay = overlay;

  // Each look hangs where it has to follow: the speed sparks on the mining position, the trail on
  // the root, the shimmer on the pack.
  GameObject& speed = Child(*miner.miningPosition.Get(), "SpeedBuff");
  Aura(speed, 30, Color{1, 0.75f, 0.25f, 1}, Color{1, 0.3f, 0.05f, 0}).shapeRadius = 0.25f;
  GameObject& walk = Child(root, "MoveSpeedBuff", Vec3(0, 0.1f, -0.2f));
  auto& trail = Aura(walk, 26, Color{0.55f, 0.85f, 1, 0.9f}, Color{0.3f, 0.6f, 1, 0});
  trail.direction = Vec3(0, 0.3f, -1);
  trail.spreadAngle = 20;
  trail.shapeRadius = 0.3f;
  GameObject& gold = Child(base, "DoubleOresBuff", Vec3(0, 0.2f, 0));
  auto& shimmer = Aura(gold, 18, Color{1, 0.95f, 0.45f, 1}, Color{1, 0.8f, 0.2f, 0});
  shimmer.shapeRadius = 0.35f;
  shimmer.gravity = -0.5f;
  // All three start hidden; the list filled below pairs each one with its effect type so that
  // VisualUpdater can find it.
  for (GameObject* o : {&speed, &walk, &gold}) o->SetActive(false);
  looks.buffObjects.push_back({SpecialEffectType::Speed, speed});
  looks.buffObjects.push_back({SpecialEffectType::MoveSpeed, walk});
  looks.buffObjects.push_back({SpecialEffectType::DoubleOres, gold});
}

// The digger: a sensor volume a little wider than the mining sphere's reach, the Miner on
// the root, and the "Mine" and "Atk" clip event relays on the animated model.
void BuildMiner(GameObject& root, GameObject& visuals, GameObject& miningPosition, PlayerCharacterController& pcc) {
  // The sensor sphere has radius 1.6 and its centre 0.4 ahead of the root, so it reaches from z =
  // -1.2 to z = 2.0.
  GameObject& sensorObj = Child(root, "MiningSensor");
  player_bodies::AddSideVolume(sensorObj, 1.6f, Vec3(0, 0.5f, 0.4f));
  auto& sensor = sensorObj.AddComponent<MiningSensor>();
  auto& miner = root.AddComponent<Miner>();
  miner.miningPosition = miningPosition;
  // A layer number becomes a one-bit mask: layer 8, for example, would give 256. Assigning the
  // bare number would select the wrong layers.
  miner.miningLayer = 1u << EnsureBlockLayer();
  miner.visuals = visuals;
  miner.playerCharacterController = pcc;
  miner.controller = pcc;
  miner.sensor = sensor;
  // These paths exist only after BuildPlayerModel has filled "Visuals", and the result of Find is
  // used unchecked. Renaming a bone on the way means changing player_paths too.
  miner.backpackTopObj = root.transform().Find(player_paths::kBackpackTop)->gameObject();
  miner.backpackRootObj = root.transform().Find(player_paths::kBackpackRoot)->gameObject();
  GameObject& magnet = Child(root, "OreMagnet");
  player_bodies::AddSideVolume(magnet, 4.f, Vec3(0, 0.5f, 0));
  magnet.AddComponent<OreMagnet>();
  magnet.SetActive(false);  // on while the magnet buff runs
  miner.oreMagnet = magnet;
  // Controller and miner point at each other, so both components must exist before either link is
  // made.
  pcc.miner = miner;
  // The relays go on the object that carries the Animator, because its clip events are delivered
  // there.
  visuals.AddComponent<MinerAnimationEvents>().miner = miner;
  visuals.AddComponent<AtkAnimationEvents>().playerCharacterController = pcc;  // the attack clip's hit
  // Kept last because it reads the backpack and mining position references assigned above.
  BuildBackpackLooks(root, miner);
}

// The order matters: the body comes first because its Rigidbody is fetched below, the model next
// because its parts feed the skins, the dust and the backpack paths, and the Miner before the
// skill looks, whose probe is stored on it.
void BuildPlayer(GameObject& root) {
  root.SetTag("Player");
  player_bodies::AddCharacterBody(root);
  auto& pcc = root.AddComponent<PlayerCharacterController>();
  pcc.moveSpeed = kPlayerMoveSpeed;
  pcc.canWalk = true;

  GameObject& visuals = Child(root, player_paths::kVisuals);
  auto& animator = visuals.AddComponent<engine::Animator>(PlayerAnimatorController());
  PlayerModel model = BuildPlayerModel(visuals);
  auto& outline = model.model->AddComponent<engine::Outline>();
  outline.color = Color::RGB(0x2b1b12);
  outline.width = 3.f;

  auto& weapon = VariantSwitcher(root, model.weaponGroups);
  auto& pick = VariantSwitcher(root, model.pickGroups);
  // Special picks are stored by type beside the ordinary groups, and only on the pick's switcher.
  for (auto& [type, obj] : model.specialPicks) pick.pickaxeObjects.push_back({type, obj});
  auto& body = root.AddComponent<ChangeSkin>();
  body.player_man = model.body;
  for (engine::MeshRenderer* r : model.skinnedParts) body.skinned_parts.emplace_back(r);
  body.player_default_material = PlayerDefaultMaterial();
  // A function is stored, not a material, so a skin's material is looked up when it is needed
  // instead of being built here for every skin.
  body.resolveMaterial = &PlayerSkinMaterial;
  for (auto& [id, list] : model.bodySkins) body.player_skin_list[id] = list;

  // The trigger has its own child object, apart from the root's solid capsule, so SideTrigger gets
  // the contacts of this sphere. It takes its radius from the shared constant.
  GameObject& side = Child(root, player_paths::kSideTrigger);
  player_bodies::AddSideVolume(side, kSideTriggerRadius, Vec3(0, 0.8f, 0));
  side.AddComponent<SideTrigger>().controller = pcc;

  CameraManager& rig = BuildCameraRig(root);
  Blood& blood = BuildHealthBar(root, Color::RGB(0x5fdc4f), 2.05f);

  pcc.animator = animator;
  // Fetched from the root because AddCharacterBody returns nothing; the dereference relies on that
  // call having been made at the top.
  pcc.rigidBody = *root.GetComponent<engine::Rigidbody>();
  pcc.movementParticles = *model.dust->GetComponent<engine::ParticleSystem>();
  pcc.gameCamera = rig.camera;
  // `Visuals` and `visuals` are two separate fields of the controller, and both must point at the
  // model root.
  pcc.Visuals = visuals;
  pcc.visuals = visuals;
  pcc.weaponChangeSkin = weapon;
  pcc.miniPickSkin = pick;
  pcc.playerSkin = body;
  pcc.blood = blood;
  pcc.upbuff_effect = BuildUpgradeEffect(root);
  pcc.cameraManager = rig;
  pcc.add_hp_buff = BuildHealEffect(root);
  BuildMiner(root, visuals, *model.miningPosition, pcc);
  const SkillLooks skills = BuildSkillLooks(root, visuals, *model.miningPosition);
  pcc.playerSkill = *skills.skill;
  // BuildMiner does not return the Miner, so it is looked up on the root, where that call has just
  // added it.
  root.GetComponent<Miner>()->qLYJ_Collider = *skills.probe;
}

}  // namespace

void RegisterPlayerTemplates(engine::World& world) {
  if (!world.HasTemplate(kPlayerTemplate)) world.RegisterTemplate(std::string(kPlayerTemplate), BuildPlayer);
}

}  // namespace game
