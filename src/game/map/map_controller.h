// MapController: the singleton through which the rest of the game drives the level — it
// starts a level, advances to the next, measures the mining progress against the portal and
// boss thresholds, and spawns everything that drops into the level during play (special
// pickaxes and magnets, ore boxes, packages, health packs) and the ore bursts that fly from
// rewards into the backpack. The map itself is MapView (map_view.h, the scene side) over
// MapModel (map_model.h, the bookkeeping); both are included here for the controller's users.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"
#include "game/core/enums.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"

namespace game {

class CollectableOre;
struct PackageData;

class MapController {
 public:
  static MapController& Instantce();
  // Finds the view, links model and view, starts the map build, remembers the character.
  void onSetUp();

  // --- level flow ---
  // Plays level `lv` (the developer panel's jump): NextLevel from lv - 1.
  void StartGameByLv(int lv);
  // Leaves the current level for the next one: "StageData_<level left>" for levels up to
  // 10, the level task, "level" stored, no door open, the map rebuilt behind the fade. After
  // the grid file's last level it plays level 1 and stores 1.
  void NextLevel();
  // How many times NextLevel ran in this session (the run report's "levels_cleared").
  int levels_cleared = 0;
  // One line per level left in this session, for the run report's "level_log": when it was
  // left (game seconds since the run began) and what the player had then.
  struct LevelLeft {
    int level = 0;
    double seconds = 0;
    int doors_opened = 0, player_deaths = 0;
    long long wallet_total = 0;
    int weapon_lv = 0, mining_pick_lv = 0, helper_lv = 0;
  };
  std::vector<LevelLeft> level_log;
  // The run starts on level `lv` (`--level N`): stores it as the level and forgets the
  // opened doors, as a jump does, for the start-up build to read. Call before the game
  // scene is set up; lv is checked against the grid file by the caller.
  static void SetStartLevel(int lv);

  // Passes to MapView::ShowBlackMask (the character's death uses it).
  void ShowBlackMask(MapView::Action action, MapView::Action overAction, float wait_time);

  // --- mining progress ---
  // A block was destroyed: counts it, opens the portal or wakes the boss at the thresholds.
  void CheckPortalActive();
  // Share of the level's blocks mined, 0..1.
  float getMiningProgress() const;
  // Blocks still to mine for the portal tip: ceil(85 % of the blocks - destroyed), never below 0.
  int GetUnlockBlockCount() const;
  // Opens the portal now (the tutorial's barrel).
  void AtonceLock();
  // Hits every block of the level once with `damage`, last child of the block box first, at
  // the block's place 1.1 high, facing forward (the map-clearing button and the developer
  // panel).
  void HitEveryBlock(double damage);

  // --- drop spawners (drops.h; positions in world units) ---
  // The next boost crate of the rotation, 3 to 5 units from `pos` toward the origin; a magnet
  // instead while more than kMagnetAbovePickups pickups lie under OreBox.
  void ShowSpecialPickaxe(const engine::Vec3& pos);
  // A money chest of `count` ore per kind, at `pos`, scaled.
  void ShowOrePickaxe(const engine::Vec3& pos, int count, float scale);
  // A magnet pickup, 3 to 5 units toward the origin with `is_offset`, else at `pos`.
  void ShowSpeicalMagent(const engine::Vec3& pos, bool is_offset);
  // The packages land at `pos`, or up to 2 units off in x and z with `is_offset`. A skin
  // award for a skin owned for good places nothing.
  void ShowSkillPackage(const engine::Vec3& pos, const std::vector<SkillTag>& skillTags, bool is_offset);
  void ShowPackageByType(PackageType packageType, const engine::Vec3& pos, const PackageData& packageData,
                         bool is_offset);
  void ShowHpPackage(const engine::Vec3& pos, bool is_offset);

  // --- ore bursts (credit the wallet 0.75 s after they are shown) ---
  // `count` pickups of every ore kind of the level fly from `pos` to the character; the
  // wallet gets value x count of each kind.
  void getMinerOreByCount(const engine::Vec3& pos, int count, int value);
  // `count` pickups of `type`; the wallet gets `value` of it (not value x count).
  void getOreByCountAndType(const engine::Vec3& pos, int count, int value, const std::string& type);
  // One pickup worth nothing (for show), beside `pos`, under OreBox; null when the pool
  // has none.
  CollectableOre* getMinerOre(const engine::Vec3& pos, int index, float timeBeforeCollect);
  CollectableOre* getMinerOre(const engine::Vec3& pos, const std::string& oreName, float timeBeforeCollect);
  // A burst's delayed credit: `amount` of each kind 1 ... kinds, or of `type` when kinds is 0.
  void CreditBurst(int kinds, const std::string& type, int amount);

  int special_index = 0;  // position in Constants::specialEffectTypes of the next special pickaxe

  // Per level, how many ore kinds an ore burst holds ("Ore01" up to "Ore" + the entry).
  static constexpr int kOreTypeList[] = {2, 3, 4, 5, 5, 6, 7, 7, 8, 9, 10, 10, 11, 12, 13, 13, 14, 15, 16, 16};
  // The entry of `level`, clamped to the list (a grid file may hold more levels).
  static int OreKindsOfLevel(int level);
  // "Ore" + index, two digits.
  static std::string OreId(int index);
  // More loose ore than this under OreBox turns a special pickaxe drop into a magnet.
  static constexpr size_t kMagnetAbovePickups = 100;
  static constexpr double kClearHit = 9999;             // the clearing hit: breaks any block
  static constexpr float kHitEveryBlockHeight = 1.1f;  // where HitEveryBlock strikes
  static constexpr float kBurstCollectDelay = 3.f;   // s; a burst's pickups are collected in flight
  static constexpr float kBurstCreditDelay = 0.75f;  // s until a burst credits the wallet

  engine::WeakRef<MapView> view;  // null once the scene is gone
  engine::GameObject* player() const { return player_.Get(); }

 private:
  // Shows the portal and opens it with `progress`.
  void UnlockPortal(float progress);
  // A burst pickup's two legs: out, then to the character, where it is collected.
  void FlyToCharacter(CollectableOre& ore);

  engine::WeakRef<engine::GameObject> player_;
  std::vector<std::string> creditIds_;  // CreditBurst's lists, kept between bursts
  std::vector<int> creditAmounts_;
};

}  // namespace game
