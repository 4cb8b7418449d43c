/*
 * Presents one special-pickaxe boost and hands it over, with a multiplier of 1 for a plain collect
 * or 5 after a rewarded video. BuildWinPickaxeScreen lays out the nodes and stores references to
 * them on the window. InitView has to run for each offer: it fills those nodes and keeps the boost
 * type and the reward callback. Both buttons then end in Grant, which closes the window before it
 * applies the boost and runs the callback.
 */
#include "game/ui/win_pickaxe_screen.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/local_strongth.h"
#include "game/player/player_controller.h"
#include "game/services/ad_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/ui/popups/window_frame.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

namespace w = widgets;

// Mirrors the video button's x of 170: two buttons 280 wide with centres 340 apart leave a gap of
// 60.
constexpr float kGetBesideVideoX = -170;  // the collect button's x beside the video button
constexpr int kVideoMultiplier = 5;
constexpr const char* kFirstVideoEvent = "EnemyAward_2";  // sent once per installation

QuixSDKManager& PickaxeSdk() { return *QuixSDKManager::Instance(); }

}  // namespace

void WinPickaxeScreen::onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) {
  BasePop::onShow(popupTag, std::move(callBack), std::move(close_call));
  PickaxeSdk().ShowBigNative();
}

// For Money the collect button moves aside for the video button; for other boosts the video button
// is hidden and collect stands in the centre. The collect button is left untouched when it or one
// of its two looks is missing.
void WinPickaxeScreen::InitView(SpecialEffectType _specialEffectType, int count_, std::function<void(int)> action) {
  count = count_;
  PickaxeSdk().ShowInters();
  getAction = std::move(action);
  specialEffectType = _specialEffectType;
  if (engine::Image* icon = icon_image.Get()) popups::ShowBoostIcon(*icon, specialEffectType);
  if (engine::Text* name = name_txt.Get()) name->SetText(popups::BoostName(specialEffectType));
  const bool money = specialEffectType == SpecialEffectType::Money;
  if (engine::Text* hint = hint_txt.Get()) hint->SetText(money ? "打开宝箱，矿石到手" : "30秒增益，立即生效");
  if (engine::GameObject* video = doubBtn.Get()) video->SetActive(money);
  engine::GameObject* get = getBtn.Get();
  if (!get || getbtn_sprite_list.size() < 2) return;
  if (auto* rt = get->GetComponent<engine::RectTransform>()) rt->anchoredPosition.x = money ? kGetBesideVideoX : 0;
  // Index 0 is the look beside the video button, index 1 that of a lone collect button, in the
  // order BuildWinPickaxeScreen fills the list.
  const ButtonLook& look = getbtn_sprite_list[money ? 0 : 1];
  if (auto* face = get->GetComponent<engine::Image>()) face->SetColor(w::ToneColor(look.tone));
  if (engine::GameObject* label = get->Find("Label"))
    if (auto* text = label->GetComponent<engine::Text>()) text->SetText(look.text);
}

// The multiplier reaches the callback alone; the boost is received once whether it is 1 or 5.
void WinPickaxeScreen::Grant(int multiplier) {
  // Kept before the hide: the window's fields may be replaced by the next opening.
  const SpecialEffectType type = specialEffectType;
  std::function<void(int)> action = getAction;
  BasePop::onHide();
  PlayerController::Instantce().ReceiveSpecialPickaxe(type);
  if (action) action(multiplier);
  PickaxeSdk().ShowBanner("0");
}

void WinPickaxeScreen::GetClick() { Grant(1); }

// The video ends later, so its callback holds a weak reference and does nothing if the window is
// gone by then. Without a reward nothing is granted and the window is not closed here.
void WinPickaxeScreen::DoubGetClick() {
  engine::WeakRef<WinPickaxeScreen> self(this);
  AdController::Instantce().PlayRewardAd([self](bool rewarded) {
    WinPickaxeScreen* screen = self.Get();
    if (!rewarded || !screen) return;
    screen->Grant(kVideoMultiplier);
    // One string serves as event name and storage key; storing it after the send makes later
    // videos skip the event.
    if (!LocalStrongth::HasKey(kFirstVideoEvent)) {
      PickaxeSdk().UmCustomeEvent(kFirstVideoEvent);
      LocalStrongth::SetItem(kFirstVideoEvent, "1");
    }
  });
}

engine::GameObject& BuildWinPickaxeScreen(engine::GameObject& layer) {
  popups::WindowFrame f = popups::MakeWindowFrame(layer, "WinPickaxeScreen", {680, 720}, "神奇矿镐");
  WinPickaxeScreen& win = f.root.AddComponent<WinPickaxeScreen>();
  engine::GameObject& s = f.panel;

  // The boost's icon on a glowing disc.
  engine::GameObject& halo = w::MakeNode(s, "Halo", w::Place::At({0.5f, 0.6f}, {280, 280})).gameObject();
  auto& glow = halo.AddComponent<engine::Image>();
  glow.SetSprite(w::kDiscSprite);
  glow.SetColor(engine::Color{1.f, 0.86f, 0.42f, 0.55f});
  glow.preserveAspect = true;
  glow.raycastTarget = false;
  win.icon_image = &w::MakeIcon(halo, "icon_image", w::Place::Fill(40), w::kGemSprite);
  win.name_txt = &w::MakeLabel(s, "name_txt", w::Place::Band({0, 0.3f}, {1, 0.38f}), "",
                               w::TextStyle::Dark(w::font::kHeading).Bold());
  win.hint_txt = &w::MakeLabel(s, "hint_txt", w::Place::Band({0, 0.24f}, {1, 0.3f}), "",
                               w::TextStyle::Dark(w::font::kSmall));

  engine::Button& get = w::MakeButton(s, "getBtn", w::Place::At({0.5f, 0.11f}, {280, 100}), "领取", w::Tone::Green);
  engine::Button& video = w::MakeButton(s, "doubBtn", w::Place::At({0.5f, 0.11f}, {280, 100}, {170, 0}), "▶ 5倍领取",
                                        w::Tone::Blue);
  win.getBtn = &get.gameObject();
  win.doubBtn = &video.gameObject();
  win.getbtn_sprite_list = {{w::Tone::Yellow, "普通领取"}, {w::Tone::Green, "领取"}};

  engine::WeakRef<WinPickaxeScreen> self(&win);
  win.buttons.push_back(get.onClick.Subscribe([self] {
    if (WinPickaxeScreen* p = self.Get()) p->GetClick();
  }));
  win.buttons.push_back(video.onClick.Subscribe([self] {
    if (WinPickaxeScreen* p = self.Get()) p->DoubGetClick();
  }));
  return f.root;
}

}  // namespace game
