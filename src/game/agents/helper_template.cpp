// Index: tier looks / the model / the behaviour and its volumes / BuildHelperMiner
#include "game/agents/helper_template.h"

#include <algorithm>
#include <array>

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/rigidbody.h"
#include "engine/world.h"
#include "game/agents/helper_controller.h"
#include "game/core/scene_object_list.h"
#include "game/mining/miner_animation_events.h"
#include "game/mining/mining_sensor.h"
#include "game/mining/mining_templates.h"
#include "game/player/change_skin.h"
#include "game/player/player_animator.h"
#include "game/player/player_character_controller.h"
#include "game/player/player_model.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Yellow, green, blue, red, purple, gold: the helmet says how strong a helper is.
constexpr std::array<uint32_t, kHelperTiers> kTierHelmets{0xffc629, 0x4cc35a, 0x3d8fe6, 0xe2483d, 0x9b5de5, 0xffd84a};
// The same for every tier; the helmet and the pick are what tell the tiers apart.
constexpr uint32_t kHelperShirt = 0xf08a24;

// The node is created in the parent's own world, and the position is relative to the parent.
GameObject& HelperNode(GameObject& parent, const char* name, const Vec3& pos = Vec3(0)) {
  GameObject& g = parent.world().CreateObject(name, &parent.transform());
  g.transform().SetLocalPosition(pos);
  return g;
}

// A helmet shell over the model's own, in the tier's colour (the top tier's glows).
GameObject& TierHelmet(GameObject& head, int tier) {
  GameObject& shell = HelperNode(head, "TierHelmet");
  engine::Material m = engine::Material::Lit(HelperTierColor(tier));
  if (tier == kHelperTiers - 1) m.emissive = Color{0.35f, 0.27f, 0.05f, 1};
  engine::AddPart(shell, "Shell", engine::Primitives::Sphere(0.3f, 16, 10), m,
                  {Vec3(0, 0.35f, -0.005f), Vec3(0), Vec3(1.02f, 0.66f, 1.05f)});
  if (tier >= 3)  // a stripe from the third tier on
    engine::AddPart(shell, "Stripe", engine::Primitives::BevelBox(Vec3(0.09f, 0.06f, 0.52f), 0.02f),
                    engine::Material::Lit(Color::RGB(0xffffff)), {Vec3(0, 0.53f, -0.02f)});
  // The shells of all tiers sit at the same place on the head, so each starts hidden; the tier's
  // object list carries it to the skin component.
  shell.SetActive(false);
  return shell;
}

// Under the model root: the model with its tier groups; returns the mining sphere anchor.
GameObject& BuildHelperModel(GameObject& visuals, ChangeSkin& skin) {
  PlayerModel model = BuildPlayerModel(visuals);
  const engine::Material shirt = engine::Material::Lit(Color::RGB(kHelperShirt));
  // Replaces the material of the skinned parts only; the tier helmets are separate parts with
  // their own.
  for (engine::MeshRenderer* r : model.skinnedParts) r->SetMaterial(shirt);
  auto& outline = model.model->AddComponent<engine::Outline>();
  outline.color = Color::RGB(0x2b1b12);
  outline.width = 2.5f;
  // Tier groups are bookkeeping on a holder of their own, never shown themselves.
  GameObject& tiers = HelperNode(visuals, "Tiers");
  // Entries are appended in tier order, so the index in lv_show_obj_list is the tier. Each holds
  // its own helmet plus the objects of one pick group.
  for (int t = 0; t < kHelperTiers; ++t) {
    GameObject& entry = HelperNode(tiers, "Tier");
    auto& list = entry.AddComponent<SceneObjectList>();
    list.obj_list.emplace_back(TierHelmet(*model.head, t));
    // Tiers beyond the last pick group share it. With 4 groups, tiers 0 to 5 would use groups 0,
    // 1, 2, 3, 3 and 3.
    const size_t pick = std::min(static_cast<size_t>(t), model.pickGroups.size() - 1);
    if (SceneObjectList* group = model.pickGroups[pick])
      for (const auto& obj : group->obj_list) list.obj_list.push_back(obj);
    skin.lv_show_obj_list.emplace_back(list);
  }
  return *model.miningPosition;
}

// The centre is in the object's local space. As a trigger the sphere only reports overlaps and
// blocks nothing.
void AddTriggerSphere(GameObject& obj, float radius, const Vec3& center) {
  auto& sphere = obj.AddComponent<engine::SphereCollider>();
  sphere.SetTrigger(true);
  sphere.SetRadius(radius);
  sphere.SetCenter(center);
}

}  // namespace

// Tiers outside the table take the nearest end: -1 gives the yellow of tier 0, and a number past
// the last tier gives the last colour.
Color HelperTierColor(int tier) {
  return Color::RGB(kTierHelmets[static_cast<size_t>(std::clamp(tier, 0, kHelperTiers - 1))]);
}

// Builds the parts and wires them together, but leaves the character, the path service and the
// level data to HelperController::Init, which has to be called before the helper does anything.
GameObject& BuildHelperMiner(engine::World& world, const std::string& name) {
  GameObject& root = world.CreateObject(name);
  // Hidden from the start; HelperController shows the helper once it may work.
  root.SetActive(false);
  auto& rb = root.AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity, because MoveState places the root directly and physics must not
  // push or drop it.
  rb.SetKinematic(true);
  rb.SetUseGravity(false);

  GameObject& visuals = HelperNode(root, "Visuals");
  // Only the model is scaled. The sensor and surroundings volumes hang from the root, so their
  // radii keep the given size.
  visuals.transform().SetLocalScale(Vec3(kHelperScale));
  auto& animator = visuals.AddComponent<engine::Animator>(PlayerAnimatorController());
  auto& skin = root.AddComponent<ChangeSkin>();
  // The anchor belongs to the model, so it follows the model's turns, which the root does not
  // make. The AI centres its sweep on it, and the controller takes the hit height from it.
  GameObject& miningPosition = BuildHelperModel(visuals, skin);

  GameObject& sensorObj = HelperNode(root, "MiningSensor");
  AddTriggerSphere(sensorObj, kHelperSensorRadius, Vec3(0, 0.5f, 0.4f));
  auto& sensor = sensorObj.AddComponent<MiningSensor>();

  auto& ai = root.AddComponent<HelperAi::AiManager>();
  ai.parameter.self_trans = root;
  ai.parameter.rigidbody = rb;
  ai.parameter.anim_controller = animator;
  ai.parameter.virsul = visuals;
  ai.miningPosition = miningPosition;
  ai.miningLayer = 1u << EnsureBlockLayer();
  ai.sensor = sensor;

  // This volume feeds the AI's list of blocks to walk to, while the sensor above picks the block
  // to swing at once there.
  GameObject& round = HelperNode(root, "CheckRound");
  AddTriggerSphere(round, kHelperRoundRadius, Vec3(0, 0.5f, 0));
  round.AddComponent<CheckRoundObj>().aiManager = ai;

  auto& helper = root.AddComponent<HelperController>();
  helper.virsul = visuals;
  helper.miningPosition = miningPosition;
  helper.changeSkin = skin;
  helper.aiManager = ai;
  // With the sensor and the body set here, Init skips its own search for them.
  helper.sensor = sensor;
  helper.rigidBody = rb;

  // Closes the loop of a swing: the AI triggers the animation on this object, and the clip's event
  // comes back through helperMine to the controller's Mine.
  auto& events = visuals.AddComponent<MinerAnimationEvents>();
  events.helper = helper;
  // The cast is unchecked, so events.helper must be a HelperController whenever this function is
  // set.
  events.helperMine = [](engine::Component& c) { static_cast<HelperController&>(c).Mine(); };
  return root;
}

}  // namespace game
