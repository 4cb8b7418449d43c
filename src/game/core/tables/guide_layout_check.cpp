/*
 * Compares the level, pick and helper tables with the steps the tutorial fixes in advance, adding
 * a problem to the caller's list for each mismatch. The pick's cost comes first because it needs
 * no grid; the other checks end early when the level has none. One pass over the grid then gathers
 * the barrel count and the ore kinds, which the barrel and helper checks read afterwards.
 */
#include "game/core/tables/guide_layout_check.h"

#include <algorithm>
#include <set>
#include <string>

#include "game/core/tables/content_validation.h"
#include "game/progression/guide_layout.h"

namespace game {

void CheckGuideLayout(const std::vector<BlockDataArr>& levels, const LevelTable& table, const MiningPickUpgrade& pick,
                      const HelperUpgrade& helper, std::vector<ContentProblem>& out) {
  // The pick step starts with more than kGuidePickOre01 - 1 "Ore01" held and nothing else sure.
  const auto& rows = pick.miningPickUpgradeDatas;
  // A table too short to hold this row is passed over, which also keeps the index below in range.
  if (rows.size() > static_cast<size_t>(kGuidePickRow)) {
    const auto& cost = rows[static_cast<size_t>(kGuidePickRow)].material_list;
    // Each cost entry is judged by itself, and a count equal to kGuidePickOre01 still passes.
    for (size_t k = 0; k < cost.size(); ++k)
      if (cost[k].id != "Ore01" || cost[k].count > kGuidePickOre01)
        out.push_back({"tables/MiningPickUpgrade.json",
                       "miningPickUpgradeDatas[" + std::to_string(kGuidePickRow) + "].material_list[" + std::to_string(k) + "]",
                       "the tutorial sends the player to the pick holding only " + std::to_string(kGuidePickOre01) +
                           " Ore01, and the miner does not dig until the pick is bought"});
  }

  // Counted from 1, as the layout keys are, so the vectors below are indexed with level - 1; the
  // size test keeps that index valid.
  const int level = kGuideLayoutLevel;
  if (levels.size() < static_cast<size_t>(level)) return;
  const std::string door(kGuideDoorId);

  // The door, where the build takes doors from: the captured layout when walls are loaded
  // from one, else the level table's doors.
  const LevelInfo* layout = table.is_load_wall ? table.levelInfos.Find(level) : nullptr;
  // Stays false when neither source has the level, so that case is reported as a missing door too.
  bool found = false;
  std::string where;
  // A layout that lacks the door is not made up for by levelDatas: only one source is searched.
  if (layout) {
    found = std::any_of(layout->doorInfos.begin(), layout->doorInfos.end(), [&](const DoorInfo& d) { return d.id == door; });
    where = "levelInfos[key " + std::to_string(level) + "].doorInfos";
  } else if (table.levelDatas.size() >= static_cast<size_t>(level)) {
    const auto& doors = table.levelDatas[static_cast<size_t>(level - 1)].doorDatas;
    found = std::any_of(doors.begin(), doors.end(), [&](const Door& d) { return d.door_id == door; });
    where = "levelDatas[" + std::to_string(level - 1) + "].doorDatas";
  } else {
    where = "levelDatas";
  }
  if (!found)
    out.push_back({"tables/LevelTable.json", where,
                   "no door \"" + door + "\" on level " + std::to_string(level) +
                       ": the tutorial sends the player to open it and waits for it"});

  // The barrels, numbered in grid order as the build names them, and the ore kinds mined.
  int barrels = 0;
  std::set<std::string> ores;
  for (const auto& row : levels[static_cast<size_t>(level - 1)].block_arr)
    for (int code : row) {
      if (code == kCellBarrel) ++barrels;
      // The first block code gives ore 1, the next ore 2.
      if (IsBlockCell(code)) ores.insert(OreKey(code - kCellFirstBlock + 1));
    }
  // The highest number lit is enough to compare, as barrels are numbered without gaps: with 3
  // needed, 2 barrels are reported and 3 pass.
  int needed = 0;
  for (const GuideBarrelStep& s : kGuideBarrelSteps) needed = std::max(needed, s.barel_index);
  if (barrels < needed)
    out.push_back({"Table/LevelMap.json", "[" + std::to_string(level - 1) + "].block_arr",
                   std::to_string(barrels) + " barrels (code " + std::to_string(kCellBarrel) + ") but the tutorial lights \"" +
                       std::string(kBarrelNamePrefix) + std::to_string(needed) + "\""});

  const auto& hired = helper.upgradeDatas;
  if (hired.size() > static_cast<size_t>(kGuideHelperRow)) {
    const auto& cost = hired[static_cast<size_t>(kGuideHelperRow)].material_list;
    // Only the kind of ore is checked, not whether the level yields the amount. Ids are normalised
    // first so that they compare with the keys gathered from the grid.
    for (size_t k = 0; k < cost.size(); ++k)
      if (!ores.count(NormaliseOreId(cost[k].id)))
        out.push_back({"tables/HelperUpgrade.json",
                       "upgradeDatas[" + std::to_string(kGuideHelperRow) + "].material_list[" + std::to_string(k) + "]",
                       "\"" + cost[k].id + "\" is not mined on level " + std::to_string(level) +
                           ", and the tutorial sends the player to hire a helper as level " + std::to_string(level + 1) +
                           " opens"});
  }
}

}  // namespace game
