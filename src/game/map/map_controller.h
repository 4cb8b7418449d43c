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
  // Plays level `lv` (the developer panel's jump, `--level N`).
  void StartGameByLv(int lv);
  // Leaves the current level for the next one; past the grid file's last level it wraps.
  void NextLevel();
  // How many times NextLevel ran in this session (the run report's "levels_cleared").
  int levels_cleared = 0;

  // Passes to MapView::ShowBlackMask (the character's death uses it).
  void ShowBlackMask(MapView::Action action, MapView::Action overAction, float wait_time);

  // --- mining progress ---
  // A block was destroyed: counts it, opens the portal or wakes the boss at the thresholds.
  void CheckPortalActive();
  // Share of the level's blocks mined, 0..1.
  float getMiningProgress() const;
  // Blocks still to mine for the portal tip.
  int GetUnlockBlockCount() const;
  // Opens the portal now (the tutorial's barrel).
  void AtonceLock();

  // --- drop spawners ---
  void ShowSpecialPickaxe(const engine::Vec3& pos);
  void ShowOrePickaxe(const engine::Vec3& pos, int count, float scale);
  void ShowSpeicalMagent(const engine::Vec3& pos, bool is_offset);
  void ShowSkillPackage(const engine::Vec3& pos, const std::vector<SkillTag>& skillTags, bool is_offset);
  void ShowPackageByType(PackageType packageType, const engine::Vec3& pos, const PackageData& packageData,
                         bool is_offset);
  void ShowHpPackage(const engine::Vec3& pos, bool is_offset);

  // --- ore bursts (credit the wallet 0.75 s after they are shown) ---
  void getMinerOreByCount(const engine::Vec3& pos, int count, int value);
  void getOreByCountAndType(const engine::Vec3& pos, int count, int value, const std::string& type);
  CollectableOre* getMinerOre(const engine::Vec3& pos, int index, float timeBeforeCollect);
  CollectableOre* getMinerOre(const engine::Vec3& pos, const std::string& oreName, float timeBeforeCollect);

  int special_pickaxe_shown = 0;  // interim: counted until the drop lands
  int special_index = 0;  // position in Constants::specialEffectTypes of the next special pickaxe

  engine::WeakRef<MapView> view;  // null once the scene is gone
  engine::GameObject* player() const { return player_.Get(); }

 private:
  engine::WeakRef<engine::GameObject> player_;
};

}  // namespace game
