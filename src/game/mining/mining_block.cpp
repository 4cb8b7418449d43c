// MiningBlock.
//   statics and the ore container
//   pool and set-up        GetMiningBlock, ResolveLook, Init, Awake
//   looks                  SetAsBlock, SetVisualBasedOnState
//   state and text form    SetState, ToString
//   hits                   GetHit, SpitOre, PreloadOre
#include "game/mining/mining_block.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/core/current_manager.h"
#include "game/core/game_session.h"
#include "game/map/map_controller.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/mining_model.h"
#include "game/mining/node_pool.h"
#include "game/mining/object_pool.h"
#include "game/mining/ore_looks.h"
#include "game/mining/piece_renderer.h"
#include "game/mining/top_object_settings.h"

namespace game {
namespace {

engine::WeakRef<engine::GameObject> oresContainer;

float StateFraction(float state) { return std::clamp(state / MiningBlock::kMinedState, 0.f, 1.f); }

engine::Quat RandomYaw() {
  return engine::EulerToQuat(engine::Vec3(0, static_cast<float>(engine::Random::Range(0, 360)), 0));
}

// General format with the usual significant digits of each type (7 for float, 15 for
// double), so a state of 4 - 0.6f * 4 reads "1.6" rather than its last float digit.
void AppendNumber(std::string& out, float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  out.append(buf, r.ptr);
}
void AppendNumber(std::string& out, double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  out.append(buf, r.ptr);
}
void AppendNumber(std::string& out, int v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendFixed1(std::string& out, float v) {
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  out.append(buf, r.ptr);
}

// OreMaterial with good colours kept by their text (a small direct-mapped table): a level
// sets up ten thousand blocks from a handful of colours. A bad colour is never kept, so its
// warning is still logged on every use.
engine::Material LookMaterial(std::string_view colour, std::string_view ore, std::string_view field) {
  struct Kept {
    char text[8] = {};
    engine::Material material;
  };
  static Kept kept[16];
  constexpr size_t kLen = 7;  // "#RRGGBB"
  if (colour.size() != kLen) return OreMaterial(colour, ore, field);
  // Direct-mapped by the last two hex digits, which differ between most palette colours.
  Kept& slot = kept[(static_cast<unsigned char>(colour[5]) * 31u + static_cast<unsigned char>(colour[6])) %
                    std::size(kept)];
  if (slot.text[0] == '#' && std::memcmp(slot.text, colour.data(), kLen) == 0) return slot.material;
  engine::Color c;
  if (!ParseOreColour(colour, &c)) return OreMaterial(colour, ore, field);
  std::memcpy(slot.text, colour.data(), kLen);
  slot.material = engine::Material::Lit(c);
  return slot.material;
}

// PieceRenderer::SetMesh copies the look's shared meshes (reference counts) even when the
// piece shows that look already, which is the usual case when a pooled block is set up.
void ShowLook(PieceRenderer& filter, const PieceMesh& look) {
  bool shown = filter.mesh() == look;
  for (int i = 0; shown && i < PieceRenderer::kMaxMaterials; ++i)
    if (const engine::MeshRenderer* r = filter.slots[i].Get()) shown = r->mesh() == look.parts[i];
  if (!shown) filter.SetMesh(look);
}

}  // namespace

double RoundHalfEven(double v) { return std::nearbyint(v); }

MiningBlock::MiningBlock() = default;
MiningBlock::~MiningBlock() = default;

// --- statics ----------------------------------------------------------------------

engine::GameObject& MiningBlock::OresContainer() {
  engine::GameObject* box = oresContainer.Get();
  if (!box || box->destroyPending()) {
    box = &GameSession::Current().world().CreateObject("OresContainer");
    oresContainer = box;
  }
  return *box;
}

int MiningBlock::OresNotCollected() { return static_cast<int>(OresContainer().transform().childCount()); }

void MiningBlock::ClearContainer() {
  engine::GameObject* box = oresContainer.Get();
  if (!box) return;
  // A copy: a pickup's deactivation may hand it back to its pool, which re-parents it later.
  std::vector<engine::WeakRef<engine::GameObject>> pickups;
  pickups.reserve(box->transform().childCount());
  for (engine::Transform* child : box->transform().children()) pickups.emplace_back(child->gameObject());
  for (auto& ref : pickups)
    if (engine::GameObject* go = ref.Get()) go->SetActive(false);
}

MiningBlock* MiningBlock::GetMiningBlock(std::string_view name, const engine::Vec3& /*position*/, int _oreWorth,
                                         std::string_view blockObj, engine::Transform* blockBox, float state,
                                         const OreLook* look) {
  NodePool* pool = NodePool::instance.Get();
  if (!pool) {
    engine::LogError("[MiningBlock] GetMiningBlock(\"" + std::string(name) + "\") without a node pool");
    return nullptr;
  }
  engine::GameObject& go = pool->getObj(kPoolKey, blockObj, blockBox);
  auto* block = go.GetComponent<MiningBlock>();
  if (!block) {
    engine::LogError("[MiningBlock] the template \"" + std::string(blockObj) + "\" has no MiningBlock");
    return nullptr;
  }
  block->oreWorth = _oreWorth;
  if (look)
    block->SetAsBlock(name, *look);
  else
    block->SetAsBlock(name);
  block->SetStateWith(state, look);
  return block;
}

bool MiningBlock::ResolveLook(const OreTable* table, std::string_view name, OreLook& out) {
  const OreDefinition* def = table ? table->definitionsDictionary.Find(name) : nullptr;
  if (!def) return false;
  // Only good colours: a bad one keeps its warning for every block that uses it.
  engine::Color unused;
  for (const std::string* colour : {&def->blockMaterial, &def->rockInsideMaterial, &def->oreMaterial})
    if (!ParseOreColour(*colour, &unused)) return false;
  out.table = table;
  out.def = def;
  out.name = name;
  out.block = LookMaterial(def->blockMaterial, name, "blockMaterial");
  out.inside = LookMaterial(def->rockInsideMaterial, name, "rockInsideMaterial");
  out.ore = LookMaterial(def->oreMaterial, name, "oreMaterial");
  return true;
}

const MiningBlock::OreLook* MiningBlock::Fitting(const OreLook* look) const {
  return look && look->table == Table() && look->name == oreName ? look : nullptr;
}

void MiningBlock::SetStateWith(float state, const OreLook* look) {
  lookHint_ = look;
  SetState(state);
  lookHint_ = nullptr;
}

// --- set-up -----------------------------------------------------------------------

void MiningBlock::Awake() {
  if (initialized) return;
  currentHP = startingHP;
  currentOres = oreWorth;
}

void MiningBlock::Init(double hp, const OreLook* look) {
  startingHP = currentHP = hp;
  currentOres = oreWorth;
  SetStateWith(0, look);
}

const OreTable* MiningBlock::Table() const { return oreTable ? oreTable : ActiveOreTable(); }

PieceRenderer* MiningBlock::TopObjRenderer() const { return topObjRenderer.Get(); }
engine::MeshRenderer* MiningBlock::BlockRenderer() const { return blockRenderer.Get(); }

// --- looks ------------------------------------------------------------------------

void MiningBlock::SetAsBlock(std::string_view name) {
  const OreTable* table = Table();
  const OreDefinition* def = table ? table->definitionsDictionary.Find(name) : nullptr;
  if (!def) {
    engine::LogWarning("[MiningBlock] There is not a definition for block with name: " +
                       (name.empty() ? std::string("<blank>") : std::string(name)));
    return;
  }
  const engine::Material block = LookMaterial(def->blockMaterial, name, "blockMaterial");
  const engine::Material inside = LookMaterial(def->rockInsideMaterial, name, "rockInsideMaterial");
  const engine::Material ore = LookMaterial(def->oreMaterial, name, "oreMaterial");
  ShowOre(name, *def, block, inside, ore);
}

void MiningBlock::SetAsBlock(std::string_view name, const OreLook& look) {
  if (look.table != Table() || look.name != name) {
    SetAsBlock(name);
    return;
  }
  ShowOre(name, *look.def, look.block, look.inside, look.ore);
}

void MiningBlock::ShowOre(std::string_view name, const OreDefinition& def, const engine::Material& block,
                          const engine::Material& inside, const engine::Material& ore) {
  // Pooled blocks mostly come back as the ore they were: compare before copying.
  if (id != name) id = name;
  PieceRenderer* top = topObjRenderer.Get();
  if (PieceRenderer* filter = topObjMeshFilter.Get(); filter && !randomTopObjs.empty())
    ShowLook(*filter, randomTopObjs[0].mesh);
  // The chunks on top are drawn in the pickup's colour in every look, so a block shows
  // its ore at a glance, intact or damaged.
  if (engine::MeshRenderer* body = blockRenderer.Get()) body->SetMaterial(block);
  if (top) {
    top->SetMaterial(0, block);
    top->SetMaterial(1, ore);
  }
  for (size_t i = 1; i < randomTopObjs.size(); ++i) {
    randomTopObjs[i].material0 = inside;
    randomTopObjs[i].material1 = ore;
  }
  if (oreName != name) oreName = name;
  if (hitEffectName != def.hitEffectName) hitEffectName = def.hitEffectName;
}

void MiningBlock::SetVisualBasedOnState(float state) {
  const float t = StateFraction(state);
  // A pooled block is set to the state it shows already (twice while a level is built):
  // an unchanged pose is not set again, which would only invalidate the pieces' matrices.
  if (engine::GameObject* body = blockObject.Get()) {
    engine::Transform& bt = body->transform();
    const engine::Vec3 s = bt.localScale();
    if (s.y != 1 - t) bt.SetLocalScale(engine::Vec3(s.x, 1 - t, s.z));
    if (engine::GameObject* top = topObject.Get()) {
      engine::Transform& tt = top->transform();
      const engine::Vec3 p = tt.localPosition();
      if (p.y != (1 - t) * topObjectHeight) tt.SetLocalPosition(engine::Vec3(p.x, (1 - t) * topObjectHeight, p.z));
    }
  }
  PieceRenderer* filter = topObjMeshFilter.Get();
  PieceRenderer* top = topObjRenderer.Get();
  if (state > 0) {
    // Fewer than two looks means there is no damaged look to show.
    if (randomTopObjs.size() < 2) return;
    const int a = engine::Random::Range(1, static_cast<int>(randomTopObjs.size()));
    const TopObjectSettings& look = randomTopObjs[static_cast<size_t>(a)];
    if (filter) ShowLook(*filter, look.mesh);
    if (top) {
      top->SetMaterial(0, look.material0);
      if (top->materialCount() > 1) top->SetMaterial(1, look.material1);
    }
    return;
  }
  if (filter && !randomTopObjs.empty()) ShowLook(*filter, randomTopObjs[0].mesh);
  if (top) {
    // The build hands over the ore's resolved look: no table lookup per block.
    if (const OreLook* look = Fitting(lookHint_)) {
      top->SetMaterial(0, look->block);
      return;
    }
    const OreTable* table = Table();
    if (const OreDefinition* def = table ? table->definitionsDictionary.Find(oreName) : nullptr)
      top->SetMaterial(0, LookMaterial(def->blockMaterial, oreName, "blockMaterial"));
  }
}

// --- state ------------------------------------------------------------------------

void MiningBlock::SetState(float state) {
  SetVisualBasedOnState(state);
  CurrentState = state;
  const double left = 1.0 - StateFraction(state);
  currentHP = RoundHalfEven(startingHP * left);
  currentOres = static_cast<int>(RoundHalfEven(left * oreWorth));
}

std::string MiningBlock::ToString() const {
  const engine::Vec3 p = transform().localPosition();
  std::string s;
  s.reserve(64);
  s += '(';
  AppendFixed1(s, p.x);
  s += ", ";
  AppendFixed1(s, p.y);
  s += ", ";
  AppendFixed1(s, p.z);
  s += ");";
  AppendNumber(s, CurrentState);
  s += ';';
  AppendNumber(s, currentHP);
  s += ';';
  AppendNumber(s, currentOres);
  return s;
}

// --- hits -------------------------------------------------------------------------

void MiningBlock::GetHit(double damage, const engine::Vec3& point, const engine::Vec3& normal) {
  if (currentHP <= 0) return;

  if (ignoreHitEffect) {
    ignoreHitEffect = false;
  } else {
    engine::GameObject* top = topObject.Get();
    const engine::Vec3 at = top ? top->transform().position() : transform().position();
    ObjectPool::GetObject(hitEffectName, at, engine::LookRotation(normal), true);
  }

  currentHP = std::max(currentHP - damage, 0.0);

  const int due = currentOres - static_cast<int>(RoundHalfEven(currentHP / startingHP * oreWorth));
  if (due >= 1) {
    // Always one batch of three, whatever is due: only the first credits the wallet.
    for (int i = 0; i < kOresPerRelease; ++i) {
      const int c = engine::Random::Range(0, 3);
      const int d = engine::Random::Range(0, 3);
      CollectableOre* ore = SpitOre(point);
      if (!ore) continue;
      ore->value = i == 0 ? 1 : 0;
      ore->transform().SetParent(&OresContainer().transform());
      const engine::Vec3 to(point.x + normal.x * static_cast<float>(c), point.y,
                            point.z + normal.z * static_cast<float>(d));
      world().tweens().Move(ore->transform(), to, kReleaseSeconds);
    }
  }

  CurrentState = kMinedState - static_cast<float>(currentHP / startingHP) * kMinedState;
  SetVisualBasedOnState(CurrentState);

  if (currentHP <= 0) {
    currentHP = 0;
    OnBlockMined.Raise(*this);
    while (!preloadedOres.empty()) {
      PieceRef<CollectableOre> ref = preloadedOres.back();
      preloadedOres.pop_back();
      if (CollectableOre* ore = ref.Get()) ore->gameObject().SetActive(false);
    }
    const engine::Vec3 at = transform().position();
    if (NodePool* pool = NodePool::instance.Get()) {
      pool->putObj(kPoolKey, gameObject());
    } else {
      engine::LogError("[MiningBlock] no node pool: '" + gameObject().name() + "' is only deactivated");
      gameObject().SetActive(false);
    }
    MapController::Instantce().CheckPortalActive();
    CurrentManager::Instantce().CheckShowBox(at);
  }

  OnBlockHit.Raise(*this);
}

CollectableOre* MiningBlock::SpitOre(const engine::Vec3& position) {
  --currentOres;
  if (MiningModel::Instantce().DoubleOres) CollectableOre::GetOre(oreName, position, RandomYaw(), false, kReleasedCollectDelay);
  if (preloadedOres.empty()) return CollectableOre::GetOre(oreName, position, RandomYaw(), false, kReleasedCollectDelay);
  CollectableOre* ore = preloadedOres.back().Get();
  preloadedOres.pop_back();
  if (!ore) return nullptr;  // taken back while it waited
  ore->transform().SetPosition(position);
  ore->SetAsGround();
  return ore;
}

void MiningBlock::PreloadOre() {
  if (oreName.empty() || !gameObject().activeInHierarchy() || IsFullOfOres()) return;
  const engine::Vec3 above = transform().position() + engine::Vec3(0, 1, 0);
  if (CollectableOre* ore = CollectableOre::GetOre(oreName, above, RandomYaw(), true, kReleasedCollectDelay))
    preloadedOres.emplace_back(*ore);
}

}  // namespace game
