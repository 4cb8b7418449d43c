// Miner: the automatic digger on the player character. It turns the model towards the
// block most in front of it (through its MiningSensor), swings the pick at a fixed cadence
// and, at the swing's impact frame (the "Mine" clip event, see miner_animation_events.h),
// damages every block inside a sphere around the pick.
//
//   fields       editor values, links, timers and the upgrade balloon state
//   events       OnStartMining / OnStopMining / OnMinerWalk (OnMine is CharacterMiner's)
//   loop         Update (arrow, gate, targeting, cadence, developer keys), Mine
//   helpers      GetBlockDotDirection / GetBlockDotSide, RoundDamage, the balloon
//   backpack     collection, the two-leg flight, stack slots and size (miner.cpp)
//   buffs        the six timed boosts and their events (miner_buffs.cpp)
//
// One per scene; Instance() finds it. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/task.h"
#include "game/core/enums.h"
#include "game/mining/recent_list.h"
#include "game/player/character_links.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class CollectableOre;
class MiningBlock;
class MiningSensor;
class PlayerCharacterController;
class QLYJ_Collider;

class Miner : public CharacterMiner {
 public:
  // --- fields read by the mining loop, in their authored order ---
  float miningForward = 0.8f;  // cosine below which the model turns towards its target
  engine::WeakRef<engine::GameObject> miningPosition;  // sphere centre; also the height of released ore
  uint32_t miningLayer = 0;           // physics layers holding blocks
  float rotationSpeed = 540.f;        // degrees per second
  float miningCooldown = 0.4f;        // seconds between swings at multiplier 1
  float miningRadius = 0.75f;         // sphere radius at multiplier 1
  float miningDelayAfterAnimation = 0.15f;  // seconds after a swing starts without targeting
  float loadingBlocksDistance = 10.f;       // half-length of the band raised with OnMinerWalk
  engine::WeakRef<engine::GameObject> upgradeBalloon;
  engine::WeakRef<engine::GameObject> visuals;  // the model the miner turns
  engine::WeakRef<PlayerCharacterController> playerCharacterController;  // death / fight flags
  engine::WeakRef<PlayerCharacterController> controller;  // gets the "mine" trigger; own object if unset
  engine::WeakRef<engine::GameObject> Arrow_3d;
  engine::WeakRef<MiningSensor> sensor;  // found among the children at creation if unset
  std::vector<engine::RaycastHit> hitInfo;         // the last sphere query
  engine::WeakRef<QLYJ_Collider> qLYJ_Collider;  // the QLYJ line probe
  std::vector<engine::WeakRef<engine::GameObject>> qlyj_block_list;  // extra blocks for this swing
  float miningTimer = 0;
  float speedMultiplier = 1, strengthMultiplier = 1, reachMultiplier = 1;
  float hitTimer = 0;
  bool upgradeBalloonShown = false;
  double upgradeBalloonShown_damage = 0;
  bool is_play_mining_anim = false;
  engine::Vec3 arrow_target_pos{0};

  // --- the backpack, in their authored order ---
  // Every collected pickup is counted (size()); the ids of the last few are kept.
  RecentList<std::string, 32> blocksCollected;
  RecentList<engine::WeakRef<CollectableOre>, 32> blocksInBackpack;  // counted for the stack shape
  float collectOreTime = 0.5f;        // flight seconds
  float magnetCollectOreTime = 1.f;   // flight seconds while the magnet runs
  engine::WeakRef<engine::GameObject> backpackTopObj, backpackRootObj;
  int blocksForEachBackpackSlot = 1;
  float blockDistance = 0;            // not read
  engine::Vec3 blockDistanceOffset{0.22f, 0.2f, -0.22f};
  int minHeight = 2, backpackWidth = 3, backpackLength = 2;  // H rows, W slots a row, L layers
  engine::WeakRef<engine::GameObject> oreMagnet;
  std::string typeOfMinedOres;        // ids of the kinds collected, joined by ","
  bool stackSizeInitialized = false;
  int currentCapacity = 9999;

  int BlocksCollected() const { return static_cast<int>(blocksCollected.size()); }
  bool IsFullCapacity() const { return BlocksCollected() >= currentCapacity; }

  static inline engine::Event<const std::string&> OnOreCollected;
  static inline engine::Event<const std::string&> OnNewTypeOfOreCollected;
  static inline engine::Event<const engine::Vec3&> OnStackSizeChanged;
  static inline engine::Event<> OnMaxCapacityReached;
  static inline engine::Event<> OnMaxCapacityLiberated;

  // OnBlockCollected's handler: flies the pickup in over the flight time of the moment.
  void CollectBlock(CollectableOre& newBlock);
  // Records ore `ore` (newBlock's id when given) and, with a pickup, flies it into the
  // backpack over `time` seconds and returns it to its pool.
  void CollectBlock(CollectableOre* newBlock, float time, std::string ore);
  // Collects ore `oreName` without a pickup on the ground: a pickup is made at the miner
  // when the stack needs one more to show it. time <= 0: the flight time of the moment.
  void CollectBlock(const std::string& oreName, float time);
  // One ore unit shown flying from above the character to `target` (a lock being paid) in
  // 0.5 s; `callBack` runs on arrival. The wallet is not touched.
  void _OreFlyLockAction(const std::string& oreName, engine::Transform* target, std::function<void()> callBack);
  // The stack's shape (layers, rows, slots) from blocksInBackpack; raises OnStackSizeChanged.
  engine::Vec3 UpdateStackSize();
  // Offset of stack slot n from the backpack's base.
  engine::Vec3 GetOreBackpackPosition(int numberOfVisualBlocks) const;

  // --- events ---
  static inline engine::Event<> OnStartMining;  // a targeting frame with a target
  static inline engine::Event<> OnStopMining;   // a targeting frame without one
  static inline engine::Event<float, float> OnMinerWalk;  // (z + band, z - band)

  // --- timed buffs (durations in whole seconds of game time; a grant while the same buff
  // runs restarts it; the multiplier arguments are taken and not used: each buff has its
  // own fixed strength) ---
  static inline engine::Event<int> OnSpeedBoostStarted, OnMoveSpeedBoostStarted, OnStrengthBoostStarted,
      OnReachBoostStarted, OnDoubleOreBoostStarted, OnMagnetBoostStarted;
  static inline engine::Event<SpecialEffectType, bool> OnBuffMustChangeState;  // the buff objects listen
  static inline engine::Event<SpecialEffectType> OnBuffEnded;

  void ChangeSpeedForTime(float speedMultiplier, int time);         // mining speed x2, "mineSpeed" 2
  void MoveSpeedForTime(float move_speed_multiplier, int time);     // walking x3
  void ChangeStrengthForTime(float strengthMultiplier, int time);   // damage x4, strength pick
  void ChangeReachForTime(float reachMultiplier, int time);         // sphere x3, reach pick
  void ChangeDoubleOresForTime(int time);                            // every spat ore twice
  void ApplyMagnetBuffForTime(int time);                             // pickups collect themselves
  bool IsMagnetActive() const { return magnetTimer_ != 0; }
  bool HasNoPickaxeBuff() const { return strengthTimer_ == 0 && reachTimer_ == 0; }

  // The scene's miner (cached; searched again when the cached one is gone). May be null.
  static Miner* Instance(engine::World& world);

  // One swing's damage to everything in hitInfo (and qlyj_block_list). The "Mine" event.
  void Mine();
  // Dot of the unit vector visuals -> block (height included) with visuals' forward / right.
  float GetBlockDotDirection(const MiningBlock& block) const;
  float GetBlockDotSide(const MiningBlock& block) const;
  void ActivateUpgradeBalloon();
  void MiningPickUpgrade(const MiningPickUpgradeData& data) override;
  void SetArrowAcitve(bool active, const engine::Vec3& target_pos);

  // damage x multiplier rounded to the nearest whole number, halves to even (2.5 -> 2).
  static double RoundDamage(double damage, float multiplier);

  void Awake() override;
  // Restores the collected record from the scene-scoped keys "TypesOfOresMined" and
  // "OresMined" (pairs "id;count" or "id,count"), then, 0.1 s later, the stack shape.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool Targeting(float dt);  // false: the update ends here
  bool Cadence(float dt);  // false: the update ends here (the guide's balloon step)
  void DeveloperKeys();
  void QueryHits(const engine::Vec3& centre, float radius);
  void HitBlock(MiningBlock& block);
  void FlyIntoBackpack(CollectableOre& ore, float time);
  engine::Task Flight(engine::WeakRef<engine::GameObject> pickup, float time);
  // A paid unit's flight along a quadratic curve; its arrival runs also if the miner stops
  // the task early (deactivated), so paid ore always arrives.
  engine::Task LockFlight(engine::WeakRef<engine::GameObject> pickup, engine::Vec3 from, engine::Vec3 control,
                          engine::Vec3 to, std::function<void()> done);
  float FlightTime() const { return IsMagnetActive() ? magnetCollectOreTime : collectOreTime; }
  // Stops a running buff timer without ending the buff, then starts `time` s to `ended`.
  void Restart(engine::TaskId& timer, int time, void (Miner::*ended)());
  void SpeedBoostEnded();
  void MoveSpeedEnded();
  void StrengthBoostEnded();
  void ReachBoostEnded();
  void DoubleOresBoostEnded();
  void MagnetBuffEnded();
  void ShowPowerPickaxe(SpecialEffectType type);

  engine::TaskId speedTimer_ = 0, moveSpeedTimer_ = 0, strengthTimer_ = 0, reachTimer_ = 0, doubleOresTimer_ = 0,
                 magnetTimer_ = 0;

  bool walked_ = false;
  engine::Subscription collectedSubscription_;
  engine::Subscription flyLockSubscription_;
  engine::Vec3 lastPosition_{0};
  static inline engine::WeakRef<Miner> instance_;
};

}  // namespace game
