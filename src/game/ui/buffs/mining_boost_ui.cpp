/*
 * Keeps the streak gauge in step with two MiningBoost events: fill changes set the bar, and on/off
 * changes set the bar to full or empty together with the glow and the icon. Awake subscribes and
 * sets the idle look; OnDestroy drops the subscriptions.
 */
#include "game/ui/buffs/mining_boost_ui.h"

#include "engine/game_object.h"
#include "engine/ui.h"
#include "game/mining/mining_boost.h"
#include "game/ui/widgets/widgets.h"

namespace game {

void MiningBoostUI::Awake() {
  fill_ = MiningBoost::OnBoostFillChange.Subscribe([this](float f) { OnFill(f); });
  boost_ = MiningBoost::OnBoostChanged.Subscribe([this](bool on, SpecialEffectType p) { OnBoost(on, p); });
  if (engine::Image* icon = boostar_icon.Get()) icon->SetSprite(boostbar_spr_list[0]);
  if (engine::GameObject* glow = boostActiveObj.Get()) glow->SetActive(false);
  OnFill(0);
}

void MiningBoostUI::OnDestroy() {
  // The handlers capture this, so the subscriptions must go before the component does.
  fill_ = {};
  boost_ = {};
}

void MiningBoostUI::OnFill(float fill) {
  if (widgets::ProgressBar* bar = fillBar.Get()) bar->SetValue(fill);
}

void MiningBoostUI::OnBoost(bool active, SpecialEffectType /*powers*/) {
  OnFill(active ? 1.f : 0.f);
  if (engine::GameObject* glow = boostActiveObj.Get()) glow->SetActive(active);
  if (engine::Image* icon = boostar_icon.Get()) icon->SetSprite(boostbar_spr_list[active ? 1 : 0]);
}

}  // namespace game
