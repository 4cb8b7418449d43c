/*
 * Shows running buffs as a stack of icons and grants one from the rewarded box. Miner events reach
 * OnBuffStarted, which adds an entry; Update then runs Tick every frame to count entries down,
 * remove finished ones and close the gaps. The box only changes the miner and adds no entry
 * itself. BuffIconHUD animates its own icon, independently of the countdown.
 */
#include "game/ui/buffs/buff_on_ui.h"

#include <cmath>
#include <cstdio>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "engine/ui_button.h"
#include "engine/world.h"
#include "game/mining/miner.h"
#include "game/services/ad_controller.h"

namespace game {

using engine::RectTransform;
using engine::Vec2;

// --- BuffIconHUD ----------------------------------------------------------------------------

void BuffIconHUD::Setup(const std::string& icon, const Vec2& anchoredPos, RectTransform* centerTransf) {
  if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = anchoredPos;
  if (engine::Image* i = mainIcon.Get()) i->SetSprite(icon);
  if (engine::Image* i = movingImage.Get()) i->SetSprite(icon);
  RectTransform* moving = movingIcon.Get();
  // Without a moving node or a centre the icon gets its sprite and position but no arrival is
  // started.
  if (!moving || !centerTransf) return;
  // Canvas positions let the centre and the slot be compared although they have different parents.
  from_ = centerTransf->CanvasPosition();
  moving->SetCanvasPosition(from_);
  age_ = 0;
}

void BuffIconHUD::Update() {
  if (age_ < 0) return;
  RectTransform* moving = movingIcon.Get();
  RectTransform* home = animationParent.Get();
  if (!moving || !home) {
    age_ = -1;
    return;
  }
  age_ += world().time().deltaTime;
  // t stays 0 during the wait. With the default times, age 0.575 gives t = 0.225 / 0.45 = 0.5,
  // ease 0.75 and scale 1.2.
  const float t = std::clamp((age_ - animationTime) / moveTime, 0.f, 1.f);
  const float ease = 1 - (1 - t) * (1 - t);
  // The slot's position is read again each frame, so the flight follows a slot that moves up
  // meanwhile.
  moving->SetCanvasPosition(from_ + (home->CanvasPosition() - from_) * ease);
  // Big while it waits at the centre, its slot's size once it lands.
  const float scale = 1.f + 0.8f * (1 - ease);
  moving->transform().SetLocalScale(engine::Vec3(scale, scale, 1));
  if (t >= 1) age_ = -1;
}

// --- BuffOnUI ---------------------------------------------------------------------------------

void BuffOnUI::Awake() {
  activeBuffs.reserve(8);
  activeCallouts.reserve(4);
  // Builds one handler per kind, since the events carry only a time and not which buff started.
  auto on = [this](SpecialEffectType type) { return [this, type](int time) { OnBuffStarted(type, time); }; };
  subscriptions_.push_back(Miner::OnSpeedBoostStarted.Subscribe(on(SpecialEffectType::Speed)));
  subscriptions_.push_back(Miner::OnMoveSpeedBoostStarted.Subscribe(on(SpecialEffectType::MoveSpeed)));
  subscriptions_.push_back(Miner::OnStrengthBoostStarted.Subscribe(on(SpecialEffectType::Strength)));
  subscriptions_.push_back(Miner::OnReachBoostStarted.Subscribe(on(SpecialEffectType::Reach)));
  subscriptions_.push_back(Miner::OnDoubleOreBoostStarted.Subscribe(on(SpecialEffectType::DoubleOres)));
  subscriptions_.push_back(Miner::OnMagnetBoostStarted.Subscribe(on(SpecialEffectType::Magnet)));
  for (const auto* node : {&buffsPosition, &calloutsPosition})
    if (RectTransform* rt = node->Get())
      for (engine::Transform* child : rt->transform().children()) world().Destroy(child->gameObject());
}

// The handlers hold a bare this, so none may outlive the component; the box's click handler is in
// the same list.
void BuffOnUI::OnDestroy() { subscriptions_.clear(); }

void BuffOnUI::BindBox(engine::Button& button) {
  subscriptions_.push_back(button.onClick.Subscribe([this] { BuffBoxClick(); }));
}

const std::string& BuffOnUI::IconOf(SpecialEffectType type) const {
  switch (type) {
    case SpecialEffectType::Strength: return strengthIcon;
    case SpecialEffectType::Reach: return reachIcon;
    case SpecialEffectType::DoubleOres: return doubleOresIcon;
    case SpecialEffectType::Magnet: return magnetIcon;
    case SpecialEffectType::Random: return randomIcon;
    // Speed and MoveSpeed both land here and share an icon.
    default: return speedIcon;
  }
}

void BuffOnUI::OnBuffStarted(SpecialEffectType type, int time) {
  for (BuffInfo& b : activeBuffs)
    if (b.buffType == type) {
      // Only marked here; the Tick call at the end removes it and moves the rest up.
      b.ended = true;
      break;
    }
  RectTransform* parent = buffsPosition.Get();
  if (!parent || boostTemplate.empty()) return;
  engine::GameObject& icon = world().Instantiate(boostTemplate, &parent->transform());
  // The size still counts a replaced entry. With spacing 90 and Speed, Reach listed, a new Speed
  // starts at -180; Tick then drops the old one, moving Reach to 0 and the new icon to -90.
  const Vec2 at(0, -buffsDistance * static_cast<float>(activeBuffs.size()));
  BuffIconHUD* hud = icon.GetComponent<BuffIconHUD>();
  if (hud) hud->Setup(IconOf(type), at, centerPosition.Get());
  BuffInfo info;
  info.buffType = type;
  info.startTime = static_cast<float>(world().time().time);
  info.duration = time;
  if (hud) info.timerText = hud->timerText;
  info.rect = icon.GetComponent<RectTransform>();
  activeBuffs.push_back(info);
  Tick(activeBuffs, buffsDistance, info.startTime);  // the label shows the full time at once
}

void BuffOnUI::Tick(std::vector<BuffInfo>& list, float distance, float now) {
  // Runs from the back so that erasing an entry leaves the indices still to be visited unchanged.
  for (size_t i = list.size(); i-- > 0;) {
    BuffInfo& b = list[i];
    RectTransform* rect = b.rect.Get();
    if (!rect) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Whole seconds, rounded up: 3.7 s into a 20 s buff the label reads 17, and 1 stays up for the
    // last second.
    const int remaining = b.duration - static_cast<int>(std::floor(now - b.startTime));
    if (remaining != b.shown)
      if (engine::Text* text = b.timerText.Get()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", remaining > 0 ? remaining : 0);
        text->SetText(buf);
        b.shown = remaining;
      }
    if (remaining <= 0) b.ended = true;
    if (!b.ended) continue;
    // Slots lie at negative y, so adding the distance moves later entries up by one.
    for (size_t j = i + 1; j < list.size(); ++j)
      if (RectTransform* later = list[j].rect.Get()) later->anchoredPosition.y += distance;
    rect->world().Destroy(rect->gameObject());
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void BuffOnUI::Update() {
  const float now = static_cast<float>(world().time().time);
  Tick(activeBuffs, buffsDistance, now);
  Tick(activeCallouts, calloutsDistance, now);
}

void BuffOnUI::BuffBoxClick() {
  // The video may end after this HUD is gone, so the callback holds a weak reference instead of
  // this.
  engine::WeakRef<BuffOnUI> self(this);
  AdController::Instantce().PlayRewardAd([self](bool rewarded) {
    BuffOnUI* ui = self.Get();
    if (!rewarded || !ui) return;
    const int seconds = static_cast<int>(kBuffBoxSeconds);
    if (Miner* m = Miner::Instance(ui->world())) switch (engine::Random::Range(0, 3)) {
        case 0: m->ChangeSpeedForTime(2, seconds); break;
        case 1: m->ChangeDoubleOresForTime(seconds); break;
        default: m->ChangeStrengthForTime(4, seconds); break;
      }
    if (engine::GameObject* box = ui->buffBox.Get()) {
      box->SetActive(false);
      engine::WeakRef<engine::GameObject> boxRef(box);
      // The timer runs on this component because the box itself is inactive; the box is held
      // weakly as it may be destroyed within the wait.
      ui->Invoke("SetBuffBoxActive", kBuffBoxHidden, [boxRef] {
        if (engine::GameObject* b = boxRef.Get()) b->SetActive(true);
      });
    }
  });
}

}  // namespace game
