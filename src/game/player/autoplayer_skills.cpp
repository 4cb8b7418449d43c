#include "game/player/autoplayer_skills.h"

#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/skills/skill_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/popups/win_skill_pop.h"

namespace game {
namespace {

// A player reads the cards (and the pop settles) before pressing.
constexpr float kSkillReadSeconds = 1.f;
// Pressed again when a press changed nothing (the hint's hole still closing).
constexpr float kSkillRetrySeconds = 1.f;
// A touch of its own, apart from the other window buttons' finger.
constexpr int kSkillFinger = 8;

bool Shown(const engine::WeakRef<engine::GameObject>& obj) {
  const engine::GameObject* o = obj.Get();
  return o && o->activeInHierarchy();
}

}  // namespace

engine::GameObject* AutoplayerSkills::Choice(const WinSkillPop& pop) {
  // Replacing is never its plan: a picker left open goes back to the cards.
  if (!pop.getIsItemClick())
    if (engine::GameObject* back = pop.replaceBox.Get() ? pop.replaceBox.Get()->Find("BackBtn") : nullptr) return back;
  const std::vector<SkillTag>& slots = SkillModel::Instantce().Equipment_skill_list();
  auto slotHolds = [&](int slot, SkillTag tag) {
    return slot >= 0 && static_cast<size_t>(slot) < slots.size() && slots[static_cast<size_t>(slot)] == tag;
  };
  const bool hint = Shown(pop.guideBox);
  SkillCardItem* levelUp = nullptr;
  for (size_t i = 0; i < pop.cards.size(); ++i) {
    SkillCardItem* card = pop.cards[i].Get();
    if (!card || !card->gameObject().activeInHierarchy() || !Shown(card->button)) continue;
    if (hint && i != 1) continue;  // the veil covers all but the middle card
    if (hint) return card->button.Get();
    if (card->click_type != SkillCardItem::kTake) continue;
    if (slotHolds(card->equip_index, SkillTag::Enemy)) return card->button.Get();
    if (!levelUp && slotHolds(card->equip_index, card->skillTag)) levelUp = card;
  }
  if (levelUp) return levelUp->button.Get();
  return Shown(pop.cancelBtn) ? pop.cancelBtn.Get() : nullptr;
}

bool AutoplayerSkills::Tick(engine::World& world, float dt) {
  engine::Input* in = world.GetSystem<engine::Input>();
  if (!in) return false;
  if (down_) {
    in->PointerUp(kSkillFinger, at_);
    down_ = false;
  }
  const PopupView* view = GameSession::HasCurrent() && GameSession::Current().HasSingleton<PopupController>()
                              ? PopupController::Instantce().popupView()
                              : nullptr;
  const PopupData* data = view ? view->win_pop_list.Find(PopupTag::WinSkillPop) : nullptr;
  engine::GameObject* window = data ? data->obj.Get() : nullptr;
  WinSkillPop* pop = window && window->activeInHierarchy() ? window->GetComponent<WinSkillPop>() : nullptr;
  if (!pop) {
    window_ = nullptr;
    return false;
  }
  if (window_.Get() != window) window_ = window, looked_ = 0;
  looked_ += dt;
  if (looked_ < kSkillReadSeconds) return true;
  engine::GameObject* button = Choice(*pop);
  const auto* rt = button ? button->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return true;  // a card in flight: nothing to press
  at_ = rt->ScreenRect().center();
  in->PointerDown(kSkillFinger, at_);
  down_ = true;
  ++presses_;
  looked_ = kSkillReadSeconds - kSkillRetrySeconds;
  return true;
}

}  // namespace game
