#include "game/map/map_controller.h"

#include "game/core/game_session.h"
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

// The level build arrives with the map construction; the character hand-over is already
// in its place so that PlayerController sees it before its own set-up.
void MapView::Init() { PlayerController::Instantce().BindObject(player.Get()); }

}  // namespace game
