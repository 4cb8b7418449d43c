// The main HUD.
//
//   controller     forwards to the view
//   set-up         Init, UpdateUi, settings, the developer strip
//   wallet box     InitCurrentBox, initCurrnetItem, UpdateCurrentUi
//   levels         UpdateInfoBox
//   progress       StarGame, UpdateMineProgressBox, AtOnceLock
//   buttons        sound, skin window, map clearing, developer strip
//   ButtonScale, HidePanel
#include "game/ui/main_ui_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/core/tables/ore_table.h"
#include "game/core/tables/table_records.h"
#include "game/core/util.h"
#include "game/core/view_lookup.h"
#include "game/map/map_controller.h"
#include "game/mining/mining_block.h"
#include "game/player/player_controller.h"
#include "game/progression/skin_controller.h"
#include "game/services/ad_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/services/toast.h"
#include "game/skills/skill_controller.h"
#include "game/ui/art/hud_art.h"
#include "game/ui/hud/hud_layout.h"
#include "game/ui/popup_controller.h"
#include "game/ui/sound_manager.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

// Places along the bar are given for a bar 862 units long and follow the layout's bar; the
// label's offsets beside the icon are in canvas units, as the label's text is.
constexpr float kDesignBar = 862;
constexpr float kPortalXOtherLevels = 181.4f;
// Canvas units from the bar's centre, not scaled. On level 2 the portal icon sits at the centre,
// so the label moves left to clear it.
constexpr float kProgressTxtXLevel2 = -147;
constexpr float kProgressTxtBesidePortal = -150;
// The portal opens above these shares of the level mined.
constexpr float kPortalThresholdLevel2 = 0.5f;
constexpr float kPortalThreshold = 0.7f;
// Sibling positions of the wallet box.
constexpr int kFrontRule = 3;     // entries at 3 or later come to the front when they change
// Index 15 is the sixteenth position, the last one for the ids Ore01 to Ore16.
constexpr int kBehindIndex = 15;  // where empty entries go
constexpr float kMagnetDelay = 1;
constexpr int kClearEventsUpTo = 10;
// First and last id of each developer skin range, both included.
constexpr int kPlayerSkins[] = {1001, 1010};
constexpr int kWeaponSkins[] = {2001, 2005};
constexpr int kPickSkins[] = {3001, 3007};

// Writes `value` into `buf` and returns the digits (no allocation).
std::string_view Digits(char (&buf)[16], int value) {
  // An int takes at most 11 characters with its sign, so 16 are enough. The view is not
  // null-terminated and is valid only while `buf` lives.
  return {buf, size_t(std::to_chars(buf, buf + sizeof buf, value).ptr - buf)};
}

// Sets a label to `prefix` + number + `suffix` through a small stack buffer: a label's
// text keeps its storage, so a steady HUD allocates nothing.
void SetNumberText(engine::Text* t, std::string_view prefix, int value, std::string_view suffix = {}) {
  if (!t) return;
  char buf[64];
  char digits[16];
  const std::string_view d = Digits(digits, value);
  // The prefix is cut at 32 bytes and the digits take at most 11, so at least 21 bytes stay free
  // for the suffix and the subtraction for `m` cannot wrap below zero.
  const size_t n = std::min(prefix.size(), sizeof buf - 32);
  std::copy_n(prefix.data(), n, buf);
  std::copy(d.begin(), d.end(), buf + n);
  const size_t m = std::min(suffix.size(), sizeof buf - n - d.size());
  std::copy_n(suffix.data(), m, buf + n + d.size());
  t->SetText({buf, n + d.size() + m});
}

void SetSprite(engine::Image* img, const std::string& sprite) {
  // Skips the call when the sprite is already shown, so callers can refresh without tracking what
  // changed.
  if (img && img->sprite() != sprite) img->SetSprite(sprite);
}

// Element `index` of the HUD's sprite list `key`, or "" (logged) when the tables lack it.
const std::string& MainListSprite(const char* key, int index) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  const DataManager* tables = DataManager::Instance.Get();
  const ListSprite* list = tables && tables->spriteData ? tables->spriteData->sprite_main_list_datas.Find(key) : nullptr;
  if (!list || index < 0 || index >= int(list->list_sprite.size())) {
    engine::LogWarning(std::string("[MainUiView] sprite list \"") + key + "\" has no element " + std::to_string(index));
    return kNone;
  }
  return list->list_sprite[size_t(index)];
}

// The id of ore number n (1-based): "Ore01" ... "Ore16".
void OreId(int n, std::string& out) {
  // Assigns before appending, so one string can be reused in a loop: 7 gives "Ore07", 12 gives
  // "Ore12".
  out = n < 10 ? "Ore0" : "Ore";
  char digits[16];
  out += Digits(digits, n);
}

float PortalThreshold() { return GameData::Instantce().level == 2 ? kPortalThresholdLevel2 : kPortalThreshold; }

void MoveX(engine::RectTransform* rt, float x) {
  if (rt) rt->anchoredPosition.x = x;
}

// Null in gives null out, and MoveX ignores null, so the two chain without a check between them.
engine::RectTransform* RectOf(engine::Component* c) {
  return c ? c->GetComponent<engine::RectTransform>() : nullptr;
}

// The next developer skin after `index`, wrapping from the last to the first.
int NextSkin(int index, const int (&range)[2]) { return index >= range[1] ? range[0] : index + 1; }

}  // namespace

// --- controller ---------------------------------------------------------------------------

MainUiController& MainUiController::Instantce() { return GameSession::Current().Singleton<MainUiController>(); }

void MainUiController::onSetUp() {
  view = FindView<MainUiView>("game/MainUiView");
  // If no view is found, `view` stays empty and the forwarding methods below do nothing;
  // AtOnceLock then returns 0.
  if (view) view->Init();
}

void MainUiController::StarGame() {
  if (MainUiView* v = view.Get()) v->StarGame();
  // Each level starts with the map-clearing button hidden, so a call that shows it must come after
  // StarGame.
  setBlockClearBtnActive(false);
}
void MainUiController::UpdateCurrentUi(const std::string& current_id) {
  if (MainUiView* v = view.Get()) v->UpdateCurrentUi(current_id);
}
void MainUiController::UpdateInfoBox(ElementType elementType) {
  if (MainUiView* v = view.Get()) v->UpdateInfoBox(elementType);
}
void MainUiController::UpdateMineProgressBox(float progress) {
  if (MainUiView* v = view.Get()) v->UpdateMineProgressBox(progress);
}
float MainUiController::AtOnceLock() {
  MainUiView* v = view.Get();
  return v ? v->AtOnceLock() : 0.f;
}
void MainUiController::setBlockClearBtnActive(bool active) {
  if (MainUiView* v = view.Get()) v->setBlockClearBtnActive(active);
}

// --- set-up -------------------------------------------------------------------------------

void MainUiView::Init() {
  // BuildHud sets currentLayout, so it marks the nodes as built. A second Init skips this block,
  // which would otherwise subscribe the click handlers twice, and only refreshes the contents.
  if (!currentLayout) {
    art::EnsureHudArt(world(), DataManager::Instance.Get());
    const hud::HudButtons buttons = hud::BuildHud(*this);
    clicks_.push_back(buttons.sound->onClick.Subscribe([this] { soundSettingClick(); }));
    clicks_.push_back(buttons.skin->onClick.Subscribe([this] { OpenWinSkinPop(); }));
    clicks_.push_back(buttons.clear->onClick.Subscribe([this] { ScreenBlockClearClick(); }));
    for (engine::Button* b : buttons.devItems) {
      // ItemClick tells the items apart by object name, so the handler needs the object itself.
      // The weak reference lets it do nothing once that object is gone.
      engine::WeakRef<engine::GameObject> item = &b->gameObject();
      clicks_.push_back(b->onClick.Subscribe([this, item] {
        if (engine::GameObject* obj = item.Get()) ItemClick(*obj);
      }));
    }
    if (engine::GameObject* strip = test_layout.Get()) strip->SetActive(GameSession::Current().developer());
    if (engine::GameObject* clear = block_clear_btn.Get()) clear->SetActive(false);
    // The bar as at a level start, whether the first level has started yet or not.
    StarGame();
    // StarGame leaves the level label and the portal sprite alone; this call sets both. It comes
    // second because the value the bar already shows is a lower limit for the new one.
    UpdateMineProgressBox(0);
  }
  UpdateUi();
  InitCurrentBox();
  InitTestLayout();
  if (LocalStrongth::HasKey(kScreenClearCountKey))
    us_screen_clear_count = LocalStrongth::GetIntItem(kScreenClearCountKey);
}

void MainUiView::UpdateUi() {
  SetNumberText(piece_lv.Get(), "区域", GameData::Instantce().level);
  UpdateSettingUi();
  // Empty here means all three equipment icons, not a missing element.
  UpdateInfoBox(ElementType::Empty);
}

void MainUiView::UpdateSettingUi() {
  const GameData& data = GameData::Instantce();
  // Index 0 is the "off" sprite and 1 the "on" sprite, the order in which BuildHud fills both
  // lists.
  SetSprite(sound_btn.Get(), sound_icon_list[data.sound_on ? 1 : 0]);
  SetSprite(shake_btn.Get(), shake_icon_list[data.shake_on ? 1 : 0]);
}

void MainUiView::soundSettingClick() {
  GameData& data = GameData::Instantce();
  // The flag is flipped first because UpdateSettingUi reads it back from GameData to choose the
  // icon.
  data.sound_on = data.sound_on ? 0 : 1;
  LocalStrongth::SetItem(kSoundOnKey, data.sound_on);
  UpdateSettingUi();
  if (SoundManager* sound = SoundManager::Instantce()) {
    if (data.sound_on)
      sound->PlayBgm();
    else
      sound->StopBgm();
  }
}

void MainUiView::LateUpdate() {
  // The wallet grid follows the canvas width (a narrower window fits four chips a row).
  const auto* ui = world().GetSystem<engine::UiSystem>();
  // Without a positive scale the division below has no usable result, so the grid waits for a
  // later frame.
  if (!ui || ui->canvasScale() <= 0) return;
  // Screen size over scale gives canvas units: 1080 at a scale of 1.44 is 750.
  const float width = ui->screenSize().x / ui->canvasScale();
  // Exact comparison works here: FitWallet stores the result of the same expression, so the grid
  // is laid out again only when the size or scale changes.
  if (width != walletWidth_) FitWallet();
}

// Needs a UiSystem with a positive scale; LateUpdate checks both before calling.
void MainUiView::FitWallet() {
  const auto* ui = world().GetSystem<engine::UiSystem>();
  walletWidth_ = ui->screenSize().x / ui->canvasScale();
  // At 750 units a cell would get (718 - 24) / 4 = 173.5 and is held to 168; at 600 units it gets
  // 136.
  hud::FitWalletGrid(*this, walletWidth_);
}

// --- wallet box ---------------------------------------------------------------------------

void MainUiView::InitCurrentBox() {
  widgets::TemplateList* list = currentLayout.Get();
  if (!list) return;
  const auto& wallet = GameData::Instantce().current_data;
  const size_t c = wallet.size(), k = list->entryCount();
  std::string id;
  // Runs over the longer of the wallet and the entry list: shared positions are refilled, surplus
  // entries hidden and lacking ones created. With five ores and one entry, position 0 is reused
  // and 1 to 4 are instantiated.
  for (size_t i = 0; i < std::max(c, k); ++i) {
    engine::GameObject* entry = nullptr;
    if (i < k) {
      entry = list->entry(i);
      if (i >= c) {
        entry->SetActive(false);
        continue;
      }
      entry->SetActive(true);
    } else {
      entry = &world().Instantiate(hud::kOreEntryTemplate, &list->transform());
      entry->transform().SetLocalScale({1, 1, 1});
    }
    // The id comes from the position, not from the wallet's own order. An id the wallet lacks
    // counts as 0, which hides its entry.
    OreId(int(i) + 1, id);
    const int* amount = wallet.Find(id);
    initCurrnetItem(*entry, id, amount ? *amount : 0);
  }
  // A separate pass, because the loop above may still be renaming entries while this one looks
  // them up by id. Ores with nothing in stock are sent behind the others.
  for (size_t j = 1; j <= c; ++j) {
    OreId(int(j), id);
    const int* amount = wallet.Find(id);
    if (amount && *amount > 0) continue;
    if (engine::GameObject* e = list->FindEntry(id)) e->transform().SetSiblingIndex(kBehindIndex);
  }
  list->Relayout();
}

void MainUiView::initCurrnetItem(engine::GameObject& item, const std::string& key, int value) {
  // The object's name is the key by which UpdateCurrentUi later finds the entry, so it has to be
  // the ore id.
  item.SetName(key);
  if (engine::GameObject* image = item.Find("Image")) {
    const DataManager* tables = DataManager::Instance.Get();
    const OreDefinition* def =
        tables && tables->oreTable ? tables->oreTable->definitionsDictionary.Find(key) : nullptr;
    // An ore without a definition keeps the sprite it had; its count is still updated.
    if (def) SetSprite(image->GetComponent<engine::Image>(), def->hudSprite);
  }
  if (engine::GameObject* text = item.Find("Text")) SetNumberText(text->GetComponent<engine::Text>(), {}, value);
  // An ore with a count of 0 is hidden rather than shown as "0", and returns once its count
  // differs from 0.
  const bool active = value != 0;
  if (item.activeSelf() != active) item.SetActive(active);
}

void MainUiView::UpdateCurrentUi(const std::string& current_id) {
  widgets::TemplateList* list = currentLayout.Get();
  if (!list) return;
  // An empty id asks for the whole box to be refreshed instead of one ore.
  if (current_id.empty()) {
    InitCurrentBox();
    return;
  }
  engine::GameObject* entry = list->FindEntry(current_id);
  if (!entry) {
    engine::LogWarning("[MainUiView] the wallet box has no entry \"" + current_id + "\"");
    return;
  }
  // Entries at 0 to 2 keep their place, so ores mined in turn do not keep swapping at the front.
  // One at 5 moves to 0 and pushes those at 0 to 4 back by one.
  if (entry->transform().GetSiblingIndex() >= kFrontRule) entry->transform().SetSiblingIndex(0);
  const int* amount = GameData::Instantce().current_data.Find(current_id);
  initCurrnetItem(*entry, current_id, amount ? *amount : 0);
  // Needed even when the order did not change, since the new count may have shown or hidden the
  // entry.
  list->Relayout();
}

// --- levels -------------------------------------------------------------------------------

void MainUiView::UpdateInfoBox(ElementType elementType) {
  // The three level numbers are rewritten on every call, while an icon is looked up only for its
  // own element type or for Empty. Any other type refreshes the numbers alone.
  const GameData& data = GameData::Instantce();
  SetNumberText(picker_lv_txt.Get(), {}, data.mining_pick_lv);
  SetNumberText(weapon_lv_txt.Get(), {}, data.weapon_lv);
  SetNumberText(helper_lv_txt.Get(), {}, data.helper_lv);
  const PlayerController& player = PlayerController::Instantce();
  const bool all = elementType == ElementType::Empty;
  if (all || elementType == ElementType::MiniPick)
    SetSprite(picker_lv_img.Get(), MainListSprite("minipick", player.getMiniPickIndex(data.mining_pick_lv)));
  if (all || elementType == ElementType::Weapon)
    SetSprite(weapon_lv_img.Get(), MainListSprite("weapon", player.getWeaponIndex(data.weapon_lv)));
  if (all || elementType == ElementType::Helper)
    SetSprite(helper_lv_img.Get(), MainListSprite("helper", player.getHelperIndex(data.helper_lv)));
}

// --- progress -----------------------------------------------------------------------------

void MainUiView::StarGame() {
  // Converts design units to the real bar: 500 / 862 is about 0.58, so 181.4 becomes about 105.
  const float s = barLength / kDesignBar;
  const bool level2 = GameData::Instantce().level == 2;
  // Positions count from the bar's centre. Level 2 puts the portal at the middle, matching its 0.5
  // threshold; on other levels it stands about 71% along, close to 0.7.
  MoveX(progress_portal_img.Get(), level2 ? 0.f : kPortalXOtherLevels * s);
  MoveX(RectOf(progress_txt.Get()), level2 ? kProgressTxtXLevel2 : 0.f);
  // The reset has to happen here: UpdateMineProgressBox never goes below the shown value, so the
  // new level would otherwise keep the old level's progress.
  if (widgets::ProgressBar* bar = progress.Get()) bar->SetValue(0);
  SetNumberText(progress_txt.Get(), "剩余矿：", 100, "%");
  // The area follows the level that starts, not only the one the game started on.
  SetNumberText(piece_lv.Get(), "区域", GameData::Instantce().level);
}

void MainUiView::UpdateMineProgressBox(float value) {
  widgets::ProgressBar* bar = progress.Get();
  const float shown = bar ? bar->value() : 0.f;
  // Progress only moves forward within a level: with 0.6 shown, 0.4 stays at 0.6 and 1.2 becomes
  // 1. NaN is turned into 0 first, because comparisons with it are false and the result would
  // depend on argument order.
  const float p = std::min(std::max(std::isnan(value) ? 0.f : value, shown), 1.f);
  // Index 0 is the open portal, 1 the closed one. The comparison is strict, so exactly 0.5 on
  // level 2 still shows it closed.
  SetSprite(progress_portal_image.Get(), portal_img_list[p > PortalThreshold() ? 0 : 1]);
  SetNumberText(level_txt.Get(), "关卡", GameData::Instantce().level);
  if (bar) bar->SetValue(p);
  // The share left is rounded down: 0.25 mined shows 75%, and 0.995 already shows 0%.
  SetNumberText(progress_txt.Get(), "剩余矿：", int(std::floor(100 - p * 100)), "%");
}

// Moves the portal icon to the end of the filled part, puts the label beside it and returns the
// fill. The next StarGame moves both back.
float MainUiView::AtOnceLock() {
  const widgets::ProgressBar* bar = progress.Get();
  const float f = bar ? bar->value() : 0.f;
  // The fill runs from 0 to 1 but x counts from the centre: 0.9 on a 500 unit bar gives 200, and
  // the label lands at 50.
  const float x = (f - 0.5f) * barLength;
  MoveX(progress_portal_img.Get(), x);
  MoveX(RectOf(progress_txt.Get()), x + kProgressTxtBesidePortal);
  return f;
}

void MainUiView::setBlockClearBtnActive(bool active) {
  engine::GameObject* btn = block_clear_btn.Get();
  if (btn && btn->activeSelf() != active) btn->SetActive(active);
}

// --- buttons ------------------------------------------------------------------------------

void MainUiView::OpenWinSkinPop() {
  // The press has already popped the button in OnPointerDown; the click starts the pop again from
  // normal size.
  if (engine::GameObject* btn = skinPackageBtn.Get()) ButtonScale::Pop(*btn);
  PopupController::Instantce().ShowWinPopByPopTag(PopupTag::WinSkinPop);
}

void MainUiView::ScreenBlockClearClick() {
  // The callback may run after the view is gone, so it holds a weak reference instead of `this`.
  engine::WeakRef<MainUiView> self = this;
  AdController::Instantce().PlayRewardAd([self](bool rewarded) {
    if (!rewarded) {
      // The map and the count stay as they were; the player learns why nothing happened.
      ShowToast("视频未看完，未能清屏");
      return;
    }
    // Without the view neither the clearing nor the count takes place.
    if (MainUiView* v = self.Get()) v->OnScreenCleared();
  });
}

void MainUiView::OnScreenCleared() {
  MapController::Instantce().HitEveryBlock(MapController::kClearHit);
  // The lambda captures nothing and looks the player up when it runs, so it does not depend on
  // this view still existing.
  Util::Instantce().DelayTime(kMagnetDelay,
                              [] { PlayerController::Instantce().ReceiveSpecialPickaxe(SpecialEffectType::Magnet); });
  // Raised and saved before the event is sent, so the first clearing reports "fullClearAd_1" and
  // the last one reported is "fullClearAd_10". Later clearings are still counted.
  ++us_screen_clear_count;
  LocalStrongth::SetItem(kScreenClearCountKey, us_screen_clear_count);
  if (us_screen_clear_count <= kClearEventsUpTo)
    if (QuixSDKManager* sdk = QuixSDKManager::Instance())
      sdk->UmCustomeEvent("fullClearAd_" + std::to_string(us_screen_clear_count));
}

void MainUiView::InitTestLayout() {
  // Init can run more than once, so the map is emptied before it is filled. Items 1, 2 and 11 are
  // left out because ItemClick handles them by name; the other keys must match the names BuildHud
  // gives the buttons.
  skilltag_name.Clear();
  skilltag_name.Add("item3", SkillTag::QLYJ);
  skilltag_name.Add("item4", SkillTag::LTGM);
  skilltag_name.Add("item5", SkillTag::JS);
  skilltag_name.Add("item6", SkillTag::WD);
  skilltag_name.Add("item7", SkillTag::SYJB);
  skilltag_name.Add("item8", SkillTag::JSKG);
  skilltag_name.Add("item9", SkillTag::FWGJ);
  skilltag_name.Add("item10", SkillTag::TJSB);
}

void MainUiView::ItemClick(engine::GameObject& item) {
  const std::string& name = item.name();
  SkinController& skins = SkinController::Instantce();
  if (name == "item1") {
    skins.PlayerSkinChange(SkinType::Player, std::to_string(player_skin_index));
    // The skin is applied before the index advances, so the member holds the skin for the next
    // click. After 1010 it returns to 1001.
    player_skin_index = NextSkin(player_skin_index, kPlayerSkins);
    return;
  }
  if (name == "item2") {
    skins.PlayerSkinChange(SkinType::Weapon, std::to_string(weapon_skin_index));
    weapon_skin_index = NextSkin(weapon_skin_index, kWeaponSkins);
    return;
  }
  if (name == "item11") {
    skins.PlayerSkinChange(SkinType::MiningPick, std::to_string(minipick_skin_index));
    minipick_skin_index = NextSkin(minipick_skin_index, kPickSkins);
    return;
  }
  const SkillTag* tag = skilltag_name.Find(name);
  if (!tag) {
    engine::LogWarning("[MainUiView] the developer strip has no item \"" + name + "\"");
    return;
  }
  SkillController& skills = SkillController::Instantce();
  SkillModel& model = SkillModel::Instantce();
  // Two negative results are special. For -2 nothing is equipped: the cooling flag is cleared and
  // ResetEquipSillTime is called. For -1 UnbindSill runs first and slot 0 is used. Any other value
  // is taken as the slot.
  int slot = skills.getEquipmentEmptyIndex(*tag);
  if (slot == -2) {
    model.skill_is_cool = false;
    skills.ResetEquipSillTime();
    return;
  }
  if (slot == -1) {
    skills.UnbindSill();
    slot = 0;
  }
  model.skill_is_cool = false;
  skills.EquipmentSkill(*tag, slot);
}

// --- ButtonScale, HidePanel -----------------------------------------------------------------

void ButtonScale::OnPointerDown(const engine::PointerEvent&) {
  if (!interactable) return;
  // Remembers an accepted press, so that OnPointerUp raises onRelease only after onPress. A press
  // while not interactable raises neither.
  held_ = true;
  Pop(gameObject());
  onPress.Raise();
}

void ButtonScale::OnPointerUp(const engine::PointerEvent&) {
  // `interactable` is not tested again here: a button switched off while held still raises its
  // release.
  if (!held_) return;
  held_ = false;
  onRelease.Raise();
}

void ButtonScale::OnDisable() {
  // Hidden mid-pop, it must not come back enlarged.
  world().tweens().Kill(gameObject());
  transform().SetLocalScale({1, 1, 1});
  // A press cut short by hiding the button never raises onRelease, so listeners cannot count on
  // getting one for each onPress.
  held_ = false;
}

void ButtonScale::Pop(engine::GameObject& obj) {
  engine::TweenManager& tweens = obj.world().tweens();
  // Ends a pop still running and returns to normal size, so quick clicks do not stack or start
  // from an enlarged button. The scale always ends at 1, so this suits only objects whose resting
  // scale is 1.
  tweens.Kill(obj);
  obj.transform().SetLocalScale({1, 1, 1});
  // Unscaled time: a click that starts a video stops game time, and the pop must still end.
  tweens.Sequence()
      .Append(tweens.Scale(obj.transform(), {1.1f, 1.1f, 1.1f}, 0.15f))
      .Append(tweens.Scale(obj.transform(), {1, 1, 1}, 0.1f))
      .SetUpdate(true);
}

void HidePanel::DeActive() { gameObject().SetActive(false); }

}  // namespace game
