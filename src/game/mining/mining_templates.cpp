// The mining templates (render side; colliders and bodies come from
// mining_template_bodies.cpp).
//   EffectLifetime     hands a hit burst back to its pool when it is done
//   BuildBlock         "MiningBlock"
//   BuildOre           "BaseOre"
//   BuildHitEffect     "hit_*"
#include "game/mining/mining_templates.h"

#include <string>

#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/mining/block_art.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_template_bodies.h"
#include "game/mining/piece_renderer.h"
#include "game/mining/top_object_settings.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Vec3;

constexpr const char* kHitEffects[] = {"hit_rock", "hit_metal", "hit_gem", "hit_crystal"};
constexpr int kOresPooled = 48;       // a few released batches lying around at once
constexpr int kEffectsPooled = 6;     // per kind: one swing hits a few blocks
constexpr float kEffectSeconds = 0.6f;  // longer than any burst particle lives

// Until SetAsBlock gives it its ore.
const Material kUnsetRock = Material::Lit(engine::Color::RGB(0x8a8580));

// Deactivates its object (so an object-pool effect goes back) a fixed time after each
// activation. Only active effects tick.
class EffectLifetime final : public engine::Component {
 public:
  float seconds = kEffectSeconds;
  void OnEnable() override { left_ = seconds; }
  void Update() override {
    left_ -= world().time().deltaTime;
    if (left_ <= 0) gameObject().SetActive(false);
  }

 private:
  float left_ = 0;
};

void BuildBlock(GameObject& root) {
  engine::World& world = root.world();
  const BlockArt& art = GetBlockArt();
  auto& block = root.AddComponent<MiningBlock>();

  GameObject& body = world.CreateObject("Block", &root.transform());
  auto& bodyRenderer = body.AddComponent<MeshRenderer>(art.body, kUnsetRock);

  GameObject& top = world.CreateObject("Top", &root.transform());
  top.transform().SetLocalPosition(Vec3(0, art.topHeight, 0));
  auto& piece = top.AddComponent<PieceRenderer>();
  piece.slots[0] = &engine::AddPart(top, "Rock", nullptr, kUnsetRock);
  piece.slots[1] = &engine::AddPart(top, "Ore", nullptr, kUnsetRock);
  piece.SetMesh(art.topLooks[0]);

  block.blockObject = body;
  block.topObject = top;
  block.topObjMeshFilter = piece;
  block.topObjRenderer = piece;
  block.blockRenderer = bodyRenderer;
  block.topObjectHeight = art.topHeight;
  block.randomTopObjs.reserve(art.topLooks.size());
  for (const PieceMesh& look : art.topLooks) block.randomTopObjs.push_back(TopObjectSettings{look, kUnsetRock, kUnsetRock});

  template_bodies::AddBlockCollider(root);
}

void BuildOre(GameObject& root) {
  engine::World& world = root.world();
  auto& ore = root.AddComponent<CollectableOre>();
  auto& nugget = engine::AddPart(root, "Ore", GetBlockArt().oreNugget, kUnsetRock);
  nugget.castsShadow = true;
  GameObject& touch = world.CreateObject("Collectable", &root.transform());
  auto& collectable = touch.AddComponent<Collectable>();
  collectable.BaseOre = root;
  template_bodies::AddPickupBody(root, touch);
  touch.SetActive(false);
  ore.backpackRenderer = nugget;
  ore.collectable = collectable;
}

void BuildHitEffect(GameObject& root, std::string_view id) {
  SetUpHitBurst(root.AddComponent<engine::ParticleSystem>(), id);
  root.AddComponent<EffectLifetime>();
}

}  // namespace

void RegisterMiningTemplates(engine::World& world) {
  EnsureBlockLayer();
  world.RegisterTemplate(std::string(kMiningBlockTemplate), BuildBlock);
  world.RegisterTemplate(std::string(CollectableOre::kPoolId), BuildOre);
  for (const char* id : kHitEffects)
    world.RegisterTemplate(id, [id = std::string_view(id)](GameObject& root) { BuildHitEffect(root, id); });
}

std::vector<ObjectPool::ObjectDefinition> MiningPoolObjects() {
  std::vector<ObjectPool::ObjectDefinition> defs;
  defs.push_back({std::string(CollectableOre::kPoolId), std::string(CollectableOre::kPoolId), kOresPooled, 0});
  for (const char* id : kHitEffects) defs.push_back({id, id, kEffectsPooled, 0});
  return defs;
}

}  // namespace game
