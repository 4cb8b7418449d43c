#include "game/skills/skill_controller.h"

#include "game/core/game_session.h"
#include "game/core/view_lookup.h"

namespace game {

SkillController& SkillController::Instantce() { return GameSession::Current().Singleton<SkillController>(); }
SkillModel& SkillModel::Instantce() { return GameSession::Current().Singleton<SkillModel>(); }

void SkillController::onSetUp() {
  view = FindView<SkillView>("game/SkillView");
  if (view) view->Init();
  SkillModel::Instantce().Init(view.Get());
}

}  // namespace game
