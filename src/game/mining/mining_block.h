// MiningBlock: one ore block of the level grid. It keeps hit points, sinks as it is mined,
// releases a batch of three ore pickups once at least half of its hit points are gone, and
// goes back to the node pool (key "minigBlock") when they reach 0. Everything that damages
// a block calls GetHit.
//
//   statics        OnBlockHit / OnBlockMined events, the ore container
//   looks          SetAsBlock (ore table), SetVisualBasedOnState (sinking, damaged top looks)
//   state          Init, SetState, the text form
//   hits           GetHit, SpitOre, PreloadOre, SetIgnoreHitEffect
//
// Template contract (see mining_templates.h): blockObject, topObject, the renderers and
// `randomTopObjs` (at least two looks) are set by the template builder before the block
// wakes. A pooled block keeps its last values until the next GetMiningBlock/Init.
// Blocks have no per-frame hook: an idle block costs nothing. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "engine/inline_vector.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"
#include "game/mining/game_piece.h"
#include "game/mining/top_object_settings.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

struct OreDefinition;
struct OreTable;
class CollectableOre;
class PieceRenderer;

class MiningBlock : public GamePiece {
 public:
  // Node-pool key of blocks.
  static constexpr std::string_view kPoolKey = "minigBlock";
  // Damage states run from 0 (intact) to this (mined out).
  static constexpr float kMinedState = 4.f;
  // Pickups per release, and how long they take to slide out (seconds).
  static constexpr int kOresPerRelease = 3;
  static constexpr float kReleaseSeconds = 0.25f;
  // Delay before a released or preloaded pickup can be collected (seconds).
  static constexpr float kReleasedCollectDelay = 1.3f;

  MiningBlock();
  ~MiningBlock() override;

  // --- fields, in their authored order ---
  float CurrentState = 0;              // damage state: 0 intact ... 4 mined out
  const OreTable* oreTable = nullptr;  // null: the scene's table (DataManager)
  double startingHP = 3;               // hit points when intact
  int oreWorth = 3;                    // ore units the block is worth (map construction sets 1)
  std::string oreName;                 // ore id, set by SetAsBlock
  std::string hitEffectName;           // object-pool id of the hit effect
  engine::WeakRef<engine::GameObject> blockObject;  // the body; its local y scale is 1 - state/4
  engine::WeakRef<engine::GameObject> topObject;    // the ore piece on top; sinks with the body
  engine::WeakRef<PieceRenderer> topObjMeshFilter;  // the top piece's mesh slot
  engine::WeakRef<PieceRenderer> topObjRenderer;    // and its materials (one component here)
  engine::WeakRef<engine::MeshRenderer> blockRenderer;
  float topObjectHeight = 1.f;         // local height of the top piece on an intact block
  engine::InlineVector<TopObjectSettings, 4> randomTopObjs;  // [0] intact look, [1..] damaged looks
  double currentHP = 0;                // never below 0
  bool initialized = false;            // set by MiningStructure only
  int currentOres = 0;                 // ore units not yet released; may go negative
  std::vector<PieceRef<CollectableOre>> preloadedOres;  // a stack: back() is the top
  bool ignoreHitEffect = false;        // the next hit spawns no effect

  // --- static members ---
  // After every hit that found the block alive (also the destroying one, last).
  static inline engine::Event<MiningBlock&> OnBlockHit;
  // Once, when the hit points reach 0.
  static inline engine::Event<MiningBlock&> OnBlockMined;

  // The parent of every pickup lying on the ground: "OresContainer", a root of the
  // session's world, created on first use (and again after a scene load removed it).
  static engine::GameObject& OresContainer();
  static engine::GameObject& GetContainer() { return OresContainer(); }
  // Children of the container (pickups still there, including those just returned).
  static int OresNotCollected();
  // Deactivates every pickup in the container; each returns to its pool. Map teardown.
  static void ClearContainer();

  // What SetAsBlock takes from the ore table for one ore, resolved once for many blocks of
  // that ore set up in one go (the map build). `name` and `def` point into the caller's and
  // the table's storage: valid only while both stay as they are. A block whose table is
  // not `table` ignores the look and reads its own table.
  struct OreLook {
    const OreTable* table = nullptr;
    const OreDefinition* def = nullptr;
    std::string_view name;
    engine::Material block, inside, ore;
  };
  // Fills `out` for ore `name` of `table` (nothing logged). False when the table lacks the
  // ore or one of its colours does not parse: a block of it takes the SetAsBlock(name) way,
  // which logs what is wrong for every block, as it always has.
  static bool ResolveLook(const OreTable* table, std::string_view name, OreLook& out);

  // A block from the node pool under "minigBlock" (a new instance of template `blockObj`
  // under `blockBox` when none is parked), worth `_oreWorth`, looking like ore `name`, in
  // damage `state`. `position` is not applied: the caller places the block. Null (logged)
  // without a node pool or when the template has no MiningBlock. `look`, when given, is
  // ResolveLook's result for `name`: the same outcome, without the table lookups.
  static MiningBlock* GetMiningBlock(std::string_view name, const engine::Vec3& position, int _oreWorth,
                                     std::string_view blockObj, engine::Transform* blockBox, float state,
                                     const OreLook* look = nullptr);

  // --- read-only properties ---
  int OreWorth() const { return oreWorth; }
  const std::string& OreName() const { return oreName; }
  PieceRenderer* TopObjRenderer() const;
  engine::MeshRenderer* BlockRenderer() const;
  double CurrentHP() const { return currentHP; }

  // --- operations ---
  // The text form: local position "(x.x, y.y, z.z)", CurrentState, currentHP and
  // currentOres, joined by ";".
  virtual std::string ToString() const;
  // `damage` in hit points; `point` is where released pickups appear; `normal` points from
  // the block towards the striker, in the ground plane. Hits on a block at 0 HP are ignored.
  // May return the block to the node pool (it is inactive afterwards).
  virtual void GetHit(double damage, const engine::Vec3& point, const engine::Vec3& normal);
  // Damage state 0..4: the look, CurrentState, and hit points and remaining ore scaled to
  // it. A state of 4 leaves 0 HP but the block stays where it is.
  virtual void SetState(float state);

  // startingHP = currentHP = hp, currentOres = oreWorth, then SetState(0). `look` as for
  // GetMiningBlock (used only while the block still shows that ore).
  void Init(double hp, const OreLook* look = nullptr);
  // Takes ore `name`'s looks and hit effect from the ore table. An ore the table lacks logs
  // "[MiningBlock] There is not a definition for block with name: <name>" ("<blank>" for an
  // empty name) and the block keeps its previous ore and looks.
  void SetAsBlock(std::string_view name);
  // The same from a resolved look of `name` (see ResolveLook).
  void SetAsBlock(std::string_view name, const OreLook& look);
  // Sinks body and top piece to `state` (0..4); a state above 0 draws a damaged top look at
  // random, every call.
  void SetVisualBasedOnState(float state);
  // Releases one pickup at `position`: the top preloaded one, else a new ground pickup.
  // With MiningModel::DoubleOres an extra ground pickup is made too (not returned). currentOres drops by 1.
  CollectableOre* SpitOre(const engine::Vec3& position);
  // Prepares one backpack-mode pickup above the block (explosions use them); nothing when
  // the block has no ore, is inactive or IsFullOfOres.
  void PreloadOre();
  bool IsFullOfOres() const { return static_cast<int>(preloadedOres.size()) >= currentOres; }
  void SetIgnoreHitEffect() { ignoreHitEffect = true; }

  void Awake() override;

 protected:
  // The scene's table unless one is set on the block.
  const OreTable* Table() const;

 private:
  void ShowOre(std::string_view name, const OreDefinition& def, const engine::Material& block,
               const engine::Material& inside, const engine::Material& ore);
  // Runs the (virtual) SetState with `look` at hand for the intact look.
  void SetStateWith(float state, const OreLook* look);
  // A look that still fits this block: its table, and the ore the block shows.
  const OreLook* Fitting(const OreLook* look) const;

  const OreLook* lookHint_ = nullptr;  // set only inside SetStateWith
};

// Rounds to the nearest whole number, halves to even (the game's rule for every whole
// number derived from hit points).
double RoundHalfEven(double v);

}  // namespace game
