/*
 * Turns the wallet, the cost tables and the stations' state into one walking direction per call.
 * Tick keeps its station until that is gone, its level changes or a timer runs out, and then
 * Choose looks for the next one and resets the walk. CanPay serves both: it admits a station in
 * Choose and, inside the circle, tells Tick that the wallet has run short. Nothing here spends
 * material; a changed level, read through LevelOf, is the one sign that a purchase went through.
 */
#include "game/player/autoplayer_upgrade.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/player/upgrade_ctrl.h"
#include "game/ui/material_lock_pop.h"

namespace game {

namespace {

// The index into this list is also the index into retry_, so its length must match that array's
// three entries and the loop bound in Choose.
constexpr ElementType kShoppingOrder[] = {ElementType::MiniPick, ElementType::Weapon, ElementType::Helper};
constexpr float kShopWaypointReached = 0.3f;

float ShopFlat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The cost of the next level, as the station's panel charges it; null at the top.
const std::vector<ConsumeMaterial>* NextCost(ElementType type) {
  const DataManager* dm = DataManager::Instance.Get();
  if (!dm) return nullptr;
  const GameData& d = GameData::Instantce();
  auto row = [](const auto* table, const auto& rows, int index) -> const std::vector<ConsumeMaterial>* {
    if (!table || index < 0 || static_cast<size_t>(index) >= rows.size()) return nullptr;
    return &rows[static_cast<size_t>(index)].material_list;
  };
  switch (type) {
    case ElementType::MiniPick:
      return dm->miningPickUpgrade ? row(dm->miningPickUpgrade, dm->miningPickUpgrade->miningPickUpgradeDatas, d.mining_pick_lv)
                                   : nullptr;
    case ElementType::Weapon:
      return dm->weaponUpgrade ? row(dm->weaponUpgrade, dm->weaponUpgrade->weaponUpgradeDatas, d.weapon_lv) : nullptr;
    case ElementType::Helper:
      // Helpers read one row further than the other two: weapon_lv 2 is charged row 2, helper_lv 2
      // is charged row 3. Past the end of the table, row returns null.
      return dm->helperUpgrade ? row(dm->helperUpgrade, dm->helperUpgrade->upgradeDatas, d.helper_lv + 1) : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

int UpgradeShopper::LevelOf(ElementType type) {
  const GameData& d = GameData::Instantce();
  switch (type) {
    case ElementType::MiniPick: return d.mining_pick_lv;
    case ElementType::Weapon: return d.weapon_lv;
    case ElementType::Helper: return d.helper_lv;
    default: return 0;
  }
}

bool UpgradeShopper::CanPay(const UpgradeCtrl& station) {
  const std::vector<ConsumeMaterial>* cost = NextCost(station.elementType);
  if (!cost || cost->empty()) return false;
  const MaterialLockPop* panel = station.materialLockPop.Get();
  // Once the panel has a count of what is left, it replaces the table price: with 100 asked and 70
  // paid in, holding 30 is enough. The table is still checked first, so a station with no next
  // level is refused whatever its panel shows.
  if (const auto* left = panel ? panel->remaining() : nullptr) cost = left;
  const auto& wallet = GameData::Instantce().current_data;
  return std::all_of(cost->begin(), cost->end(), [&wallet](const ConsumeMaterial& m) {
    const int* held = wallet.Find(m.id);
    return m.count <= 0 || (held && *held >= m.count);
  });
}

bool UpgradeShopper::Choose(engine::World&) {
  station_ = nullptr;
  const MapView* view = MapModel::Instantce().mapView.Get();
  if (!view) return false;
  for (int i = 0; i < 3; ++i) {
    // The timer belongs to the kind, not to one station: giving up on one weapon station sets
    // aside every weapon station until it runs out.
    if (retry_[i] > 0) continue;
    for (const auto& ref : view->upgrade_obj_list) {
      engine::GameObject* s = ref.Get();
      const UpgradeCtrl* ctrl = s ? s->GetComponent<UpgradeCtrl>() : nullptr;
      if (!ctrl || ctrl->elementType != kShoppingOrder[i] || !s->activeInHierarchy() || !CanPay(*ctrl)) continue;
      if (const engine::GameObject* lock = ctrl->lockObj.Get(); lock && lock->activeSelf()) continue;
      station_ = s;
      type_ = kShoppingOrder[i];
      order_ = i;
      startLevel_ = LevelOf(type_);
      standing_ = 0;
      walking_ = 0;
      path_.waypoints.clear();
      waypoint_ = 0;
      return true;
    }
  }
  return false;
}

bool UpgradeShopper::Tick(engine::World& world, const engine::Vec3& pos, float dt, engine::Pathfinder* pathfinder,
                          engine::Vec2& dir) {
  for (float& r : retry_) r = std::max(0.f, r - dt);
  engine::GameObject* station = station_.Get();
  if (station && LevelOf(type_) != startLevel_) station = nullptr, station_ = nullptr;  // paid
  if (!station && !Choose(world)) return false;
  station = station_.Get();
  const engine::Vec3 at = station->transform().position();

  if (ShopFlat(pos, at) <= kInCircle) {
    dir = engine::Vec2(0);
    // Short of what is left (another station on the way took some): the counts stop going
    // down, so there is nothing to wait for.
    const UpgradeCtrl* ctrl = station->GetComponent<UpgradeCtrl>();
    const bool stalled = standing_ > kShortSeconds && ctrl && !CanPay(*ctrl);
    if ((standing_ += dt) > kPaySeconds || stalled) {
      retry_[order_] = kRetrySeconds;
      station_ = nullptr;
      return false;
    }
    return true;
  }
  if ((walking_ += dt) > kWalkSeconds) {
    retry_[order_] = kRetrySeconds;
    station_ = nullptr;
    return false;
  }
  // A found path is kept until Choose empties it for the next station. When none is found the list
  // stays empty, so the bot heads straight for the centre and the search runs again on the next
  // call.
  if (path_.waypoints.empty() && pathfinder) {
    if (pathfinder->FindPath(pos, at, path_) == engine::PathStatus::None) path_.waypoints.clear();
    waypoint_ = 1;
  }
  engine::Vec3 to = at;
  while (waypoint_ < path_.waypoints.size()) {
    if (waypoint_ + 1 == path_.waypoints.size() || ShopFlat(pos, path_.waypoints[waypoint_]) > kShopWaypointReached) {
      to = path_.waypoints[waypoint_];
      break;
    }
    ++waypoint_;
  }
  engine::Vec2 d(to.x - pos.x, to.z - pos.z);
  dir = d / std::max(1e-4f, glm::length(d));
  return true;
}

}  // namespace game
