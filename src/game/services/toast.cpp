#include "game/services/toast.h"

#include "engine/log.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {
namespace {

struct ToastRecord {
  std::vector<std::string> shown;
};

}  // namespace

void ShowToast(const std::string& text) {
  GameSession& session = GameSession::Current();
  session.Singleton<ToastRecord>().shown.push_back(text);
  if (auto* ui = session.world().GetSystem<engine::UiSystem>())
    ui->toasts().Show(text);
  else
    engine::Log("[Toast] " + text);
}

const std::vector<std::string>& ShownToasts() { return GameSession::Current().Singleton<ToastRecord>().shown; }

}  // namespace game
