#include "game/map/map_controller.h"

#include "game/core/game_session.h"
#include "game/core/run_report.h"
#include "game/core/tables/table_loader.h"
#include "game/core/util.h"
#include "game/core/view_lookup.h"
#include "game/map/level_map.h"

namespace game {

MapController& MapController::Instantce() { return GameSession::Current().Singleton<MapController>(); }
MapModel& MapModel::Instantce() { return GameSession::Current().Singleton<MapModel>(); }

void MapController::onSetUp() {
  view = FindView<MapView>("game/MapView");
  if (!view) return;
  MapModel& model = MapModel::Instantce();
  model.mapView = view;
  view->mapModel = &model;
  view->Init();
  player_ = view->player;
}

void MapController::ShowBlackMask(MapView::Action action, MapView::Action overAction, float wait_time) {
  if (view) view->ShowBlackMask(std::move(action), std::move(overAction), wait_time);
}

void MapController::CheckPortalActive() {
  if (view) view->CheckPortalActive();
}

// Interim bodies until level flow lands: the interface is fixed, the behaviour is not here yet.
void MapController::StartGameByLv(int) {}
void MapController::NextLevel() {}
float MapController::getMiningProgress() const { return 0; }
int MapController::GetUnlockBlockCount() const { return 0; }
void MapController::AtonceLock() {}
void MapController::ShowSpecialPickaxe(const engine::Vec3&) { ++special_pickaxe_shown; }
void MapController::ShowOrePickaxe(const engine::Vec3&, int, float) {}
void MapController::ShowSpeicalMagent(const engine::Vec3&, bool) {}
void MapController::ShowSkillPackage(const engine::Vec3&, const std::vector<SkillTag>&, bool) {}
void MapController::ShowPackageByType(PackageType, const engine::Vec3&, const PackageData&, bool) {}
void MapController::ShowHpPackage(const engine::Vec3&, bool) {}
void MapController::getMinerOreByCount(const engine::Vec3&, int, int) {}
void MapController::getOreByCountAndType(const engine::Vec3&, int, int, const std::string&) {}
CollectableOre* MapController::getMinerOre(const engine::Vec3&, int, float) { return nullptr; }
CollectableOre* MapController::getMinerOre(const engine::Vec3&, const std::string&, float) { return nullptr; }

void MapModel::GetLevelMapDatas(std::function<void(const std::vector<BlockDataArr>&)> callback) {
  if (!levelMapDatas.empty()) {
    if (callback) callback(levelMapDatas);
    return;
  }
  const std::string file(kLevelMapPath);
  MapView* view = mapView.Get();
  if (!view) {
    ReportStartError(file + ": the map view is missing; nothing can fetch it");
    return;
  }
  view->GetFile(Util::Instantce().getUri(file), [this, file, callback](bool ok, std::string text) {
    if (!ok) {
      ReportStartError(file + ": cannot be read from the game's assets");
      return;
    }
    std::vector<ContentProblem> problems;
    std::vector<BlockDataArr> levels = ParseLevelMap(text, problems);
    if (!problems.empty()) {
      ReportStartError(problems.front().Text());
      return;
    }
    if (levels.empty()) {
      ReportStartError(file + ": holds no levels");
      return;
    }
    for (const std::string& fault : {FindMissingHitPoints(levels), FindShortBridgePos(levels)})
      if (!fault.empty()) {
        ReportStartError(file + ": " + fault);
        return;
      }
    levelMapDatas = std::move(levels);
    if (callback) callback(levelMapDatas);
  });
}

}  // namespace game
