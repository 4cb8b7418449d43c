#include "game/map/map_controller.h"

#include "game/core/data_manager.h"
#include "game/core/game_session.h"
#include "game/core/tables/table_loader.h"
#include "game/core/run_report.h"
#include "game/core/util.h"
#include "game/map/level_map.h"
#include "game/core/view_lookup.h"
#include "game/player/player_controller.h"

namespace game {

MapController& MapController::Instantce() { return GameSession::Current().Singleton<MapController>(); }
MapModel& MapModel::Instantce() { return GameSession::Current().Singleton<MapModel>(); }

void MapController::onSetUp() {
  view = FindView<MapView>("game/MapView");
  if (!view) return;
  MapModel& model = MapModel::Instantce();
  model.view = view;
  view->model = &model;
  view->Init();
  player_ = view->player;
}

// The character is handed over first so that PlayerController has it before its own
// set-up; the level grid is requested now (the building of the level follows it).
void MapView::Init() {
  PlayerController::Instantce().BindObject(player.Get());
  if (model) model->GetLevelMapDatas([](const std::vector<BlockDataArr>&) {});
}

void MapView::GetFile(const std::string& url, std::function<void(bool, std::string)> callback) {
  StartTask(Util::Instantce().GetFileIenum(url, std::move(callback)));
}

void MapModel::GetLevelMapDatas(std::function<void(const std::vector<BlockDataArr>&)> callback) {
  if (!levelMapDatas.empty()) {
    if (callback) callback(levelMapDatas);
    return;
  }
  const std::string file(kLevelMapPath);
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
    if (std::string missing = FindMissingHitPoints(levels); !missing.empty()) {
      ReportStartError(file + ": " + missing);
      return;
    }
    levelMapDatas = std::move(levels);
    if (callback) callback(levelMapDatas);
  });
}

}  // namespace game
