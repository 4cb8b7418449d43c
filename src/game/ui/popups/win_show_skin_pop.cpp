/*
 * Offers one skin as a gift to keep or as a timed trial that a rewarded video turns into a
 * permanent one. OfferSkinPackage opens the window and passes the package to InitView, which picks
 * the layout from the package's time. The take and video buttons both go through Take, which
 * writes the skin's time, switches the player to it, closes the window and saves. In that time -1
 * means owned, 0 not held, and a positive value trial seconds. SkinOfferKeys feeds the same path
 * from the keyboard.
 */
#include "game/ui/popups/win_show_skin_pop.h"

#include <cmath>

#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/progression/skin_controller.h"
#include "game/services/ad_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/ui/art/hud_art.h"
#include "game/ui/art/skin_art.h"
#include "game/ui/popups/window_frame.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

namespace w = widgets;

constexpr engine::Vec2 kAwardPanelSize{620, 760};
constexpr const char* kTrialTitle = "限时体验";
constexpr const char* kGiftTitle = "获得新皮肤";
constexpr const char* kTakeGift = "领取";
constexpr const char* kTakeTrial = "免费试用";
constexpr float kDevTrialSeconds = 30;

std::string AwardSeconds(float t) {
  // Offers are whole seconds; a fraction still shows as a number.
  if (t == std::floor(t)) return std::to_string(static_cast<int>(t));
  // std::to_string writes six decimals, so 2.5 arrives as "2.500000" and is cut back to "2.5".
  std::string s = std::to_string(t);
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

}  // namespace

void WinShowSkinPop::InitView(const PackageData& _packageData) {
  packageData = _packageData;
  art::EnsureSkinArt(world(), DataManager::Instance.Get());
  if (engine::Image* img = skin_icon.Get()) popups::ShowSkinIcon(*img, packageData.skin_id);
  // Both boxes are hidden first because the window is reused: the last offer may have left the
  // other one showing.
  if (engine::GameObject* b = TryBox.Get()) b->SetActive(false);
  if (engine::GameObject* b = getBox.Get()) b->SetActive(false);
  if (packageData.time > 0) {
    if (engine::Text* t = time_txt.Get()) t->SetText("体验" + AwardSeconds(packageData.time) + "秒");
    if (engine::GameObject* b = TryBox.Get()) b->SetActive(true);
    if (engine::Text* t = title.Get()) t->SetText(kTrialTitle);
    if (engine::Text* t = take_txt.Get()) t->SetText(kTakeTrial);
  } else {
    if (engine::Text* t = time_txt.Get()) t->SetText("");
    if (engine::GameObject* b = getBox.Get()) b->SetActive(true);
    if (engine::Text* t = title.Get()) t->SetText(kGiftTitle);
    if (engine::Text* t = take_txt.Get()) t->SetText(kTakeGift);
    // A gift is recorded when it is shown, not when it is taken, and WinResult lists it from here.
    // Calling InitView twice for one gift would list it twice.
    GameData::Instantce().level_skin_list.push_back(packageData.skin_id);
  }
}

// The time is written before the skin change and saved last, so the stored list holds the new
// value. A skin missing from the tables gets no time, but the change is still requested.
void WinShowSkinPop::Take(float time) {
  if (SkinData* skin = SkinController::Find(packageData.skin_id)) skin->time = time;
  SkinController::Instantce().PlayerSkinChange(packageData.skinType, packageData.skin_id);
  onHide();
  if (DataManager* tables = DataManager::Instance.Get()) tables->SaveSkinTimeList();
}

void WinShowSkinPop::getSkinClick() {
  const SkinData* skin = SkinController::Find(packageData.skin_id);
  const bool owned = skin && skin->time == -1;
  // A 30 s trial of a skin not owned gives 30; the same trial of an owned skin gives -1, and so
  // does a gift with time 0.
  Take(packageData.time > 0 && !owned ? packageData.time : -1);
}

void WinShowSkinPop::WatchGetClick() {
  engine::WeakRef<WinShowSkinPop> self(this);
  AdController::Instantce().PlayRewardAd([self](bool rewarded) {
    WinShowSkinPop* p = self.Get();
    if (!rewarded || !p) return;
    // The package's own time is ignored here: -1 makes the skin permanent even though a trial was
    // offered.
    p->Take(-1);
    SkinModel& model = SkinModel::Instantce();
    ++model.watch_ad_get_skin;
    const int level = GameData::Instantce().level;
    // The count goes up before the test and into the event name, so the second skin won by video
    // at level 3 sends "level3_awardSkin_2" if IsCounted accepts it.
    if (SkinController::IsCounted(level, model.watch_ad_get_skin))
      if (QuixSDKManager* sdk = QuixSDKManager::Instance())
        sdk->UmCustomeEvent("level" + std::to_string(level) + "_awardSkin_" + std::to_string(model.watch_ad_get_skin));
  });
}

void WinShowSkinPop::giveUpClick() {
  SkinModel::Instantce().next_get_try_skin_time = 0;
  onHide();
}

bool OfferSkinPackage(const PackageData& packageData) {
  PopupController& popups = PopupController::Instantce();
  if (popups.GetWinPopActiveByTag(PopupTag::WinShowSkinPop)) return false;
  // The package is captured by copy, so the opening callback does not depend on the caller's
  // object.
  return popups.ShowWinPopByPopTag(PopupTag::WinShowSkinPop, [packageData](engine::GameObject& win) {
    if (auto* pop = win.GetComponent<WinShowSkinPop>()) pop->InitView(packageData);
  }) != nullptr;
}

void SkinOfferKeys::Update() {
  if (!GameSession::Current().developer()) return;
  const engine::Input* in = world().GetSystem<engine::Input>();
  if (!in) return;
  PackageData offer;
  offer.awardType = AwardType::Skin;
  // F4 is tested first and wins if both keys go down in the same frame.
  if (in->GetKeyDown(engine::Key::F4)) {
    const SkinData* skin = SkinController::Instantce().getUnGetSkin();
    if (!skin) return;
    offer.skin_id = skin->skin_id;
    offer.skinType = skin->skin_type;
    offer.time = kDevTrialSeconds;
  } else if (in->GetKeyDown(engine::Key::F9)) {
    const DataManager* tables = DataManager::Instance.Get();
    if (!tables || !tables->skinTable) return;
    // A time of 0 leaves out owned skins (-1) and those with trial seconds left. The first match
    // in the table's own order is offered, and an empty id afterwards means there was none.
    for (const auto& [id, skin] : tables->skinTable->skinDatas)
      if (skin.skin_type == SkinType::Weapon && skin.time == 0) {
        offer.skin_id = id;
        offer.skinType = skin.skin_type;
        break;
      }
    if (offer.skin_id.empty()) return;
  } else {
    return;
  }
  OfferSkinPackage(offer);
}

engine::GameObject& BuildWinShowSkinPop(engine::GameObject& layer) {
  art::EnsureSkinArt(layer.world(), DataManager::Instance.Get());
  // The keys have to be read while the window is closed, so the component sits on the layer and
  // not on the window.
  layer.AddComponent<SkinOfferKeys>();
  popups::WindowFrame f = popups::MakeWindowFrame(layer, "WinShowSkinPop", kAwardPanelSize, kGiftTitle);
  WinShowSkinPop& win = f.root.AddComponent<WinShowSkinPop>();
  engine::GameObject& s = f.panel;
  if (engine::Transform* t = s.transform().Find("Title/Label")) win.title = t->gameObject().GetComponent<engine::Text>();
  engine::WeakRef<WinShowSkinPop> self(&win);
  auto bind = [&](engine::Button& b, void (WinShowSkinPop::*click)()) {
    win.buttons.push_back(b.onClick.Subscribe([self, click] {
      if (WinShowSkinPop* p = self.Get()) (p->*click)();
    }));
  };

  // A sunburst disc behind the prize.
  engine::Image& glow = w::MakeIcon(s, "Glow", w::Place::At({0.5f, 0.62f}, {330, 330}), art::kSkinGlow);
  glow.raycastTarget = false;
  win.skin_icon = w::MakeIcon(s, "skin_icon", w::Place::At({0.5f, 0.62f}, {220, 220}), art::kSkinLockedPlayer);
  win.time_txt = w::MakeLabel(s, "time_txt", w::Place::Band({0, 0.34f}, {1, 0.41f}), "",
                              w::TextStyle::Dark(w::font::kHeading).Bold());

  // One take button for both offers, so the press lands in the same place.
  engine::Button& take = w::MakeButton(s, "TakeBtn", w::Place::At({0.5f, 0.25f}, {400, 96}), kTakeGift, w::Tone::Green);
  // Depends on MakeButton naming its text child "Label"; a rename there has to be followed here.
  win.take_txt = take.gameObject().Find("Label")->GetComponent<engine::Text>();
  bind(take, &WinShowSkinPop::getSkinClick);

  // Holds what a trial alone needs, the video button and the give-up cross. InitView hides the
  // whole box for a gift, which leaves the take button as its one control.
  engine::GameObject& tryBox = w::MakeNode(s, "TryBox", w::Place::Fill()).gameObject();
  win.TryBox = tryBox;
  engine::Button& watch = w::MakeButton(tryBox, "WatchBtn", w::Place::At({0.5f, 0.11f}, {400, 96}), "   永久获得",
                                        w::Tone::Blue);
  w::MakeIcon(watch.gameObject(), "Video", w::Place::At({0, 0.5f}, {60, 60}, {56, 0}), art::kVideoBadge).raycastTarget =
      false;
  bind(watch, &WinShowSkinPop::WatchGetClick);
  bind(w::MakeRoundButton(tryBox, "GiveUpBtn", w::Place::At({1, 1}, {80, 80}, {-20, -20}), "×"),
       &WinShowSkinPop::giveUpClick);

  engine::GameObject& getBox = w::MakeNode(s, "getBox", w::Place::Fill()).gameObject();
  win.getBox = getBox;
  w::MakeLabel(getBox, "Forever", w::Place::Band({0, 0.1f}, {1, 0.16f}), "永久拥有", w::TextStyle::Dark(w::font::kBody));
  return f.root;
}

}  // namespace game
