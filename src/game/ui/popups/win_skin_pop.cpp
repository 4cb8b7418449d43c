/*
 * Builds the skin window and keeps its grid in step with what is worn and held. Opening the window
 * or pressing a tab goes through InitViewBySkinType, which reads the worn id, moves the tab
 * highlight and refills the list tiles from the skin records. A tile reports back through the
 * callback given to InitItem: after a skin is put on or a trial runs out, it runs the same path
 * for the open tab. Tiles are reused between tabs and refills, so InitItem has to set or reset
 * whatever an earlier skin left on them.
 */
#include "game/ui/popups/win_skin_pop.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/core/util.h"
#include "game/progression/skin_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/ui/art/skin_art.h"
#include "game/ui/popups/window_frame.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

namespace w = widgets;

constexpr const char* kItemTemplate = "PopSkinItem";
// Serves both as the event id and as the store key that records the event as sent.
constexpr const char* kFirstWearKey = "level3_Pack_skin";
constexpr engine::Vec2 kSkinPanelSize{660, 780};
constexpr engine::Vec2 kSkinCell{138, 150};
constexpr int kSkinPerRow = 4;
constexpr float kSkinCellGap = 12;
constexpr float kWornIconScale = 1.2f;
const engine::Color kTileNormal = engine::Color::RGB(0xf3e2c0);
const engine::Color kTileWorn = engine::Color::RGB(0xffc53d);

void SendSkinEvent(const std::string& id) {
  if (QuixSDKManager* sdk = QuixSDKManager::Instance()) sdk->UmCustomeEvent(id);
}

// Fills one tile of the list. The icon and the locked badge share the same spot, and InitItem
// shows one of the two. The tick and the time box take no raycasts, so a press on them is left to
// the tile's own button.
void BuildSkinItem(engine::GameObject& root) {
  auto& item = root.AddComponent<PopSkinItem>();
  engine::Image& bg = w::MakePanel(root, "bg", w::Place::Fill(), w::Tone::Cream);
  item.bg = bg;
  item.icon = w::MakeIcon(root, "icon", w::Place::At({0.5f, 0.54f}, {100, 100}), art::kSkinLockedPlayer);
  item.un_lock = w::MakeIcon(root, "un_lock", w::Place::At({0.5f, 0.54f}, {96, 96}), art::kSkinLockedPlayer);
  engine::Image& tick = w::MakeIcon(root, "equip_icon", w::Place::At({1, 1}, {48, 48}, {-18, -18}), art::kSkinWorn);
  tick.raycastTarget = false;
  item.equip_icon = tick.gameObject();
  engine::Image& box = w::MakePanel(root, "timeBox", w::Place::At({0.5f, 0}, {120, 36}, {0, 20}), w::Tone::Dark);
  box.raycastTarget = false;
  item.timeBox = box.gameObject();
  item.time_txt = w::MakeLabel(box.gameObject(), "time_txt", w::Place::Fill(), "", w::TextStyle::Light(w::font::kSmall));
  auto& button = root.AddComponent<engine::Button>();
  engine::WeakRef<PopSkinItem> self(&item);
  item.click = button.onClick.Subscribe([self] {
    if (PopSkinItem* i = self.Get()) i->ItemClick();
  });
}

}  // namespace

// --- PopSkinItem ---------------------------------------------------------------------------------

void PopSkinItem::InitItem(int /*i*/, const SkinData& _skinData, const std::string& use_skin_id,
                           std::function<void()> _changeCall) {
  // Fields are taken before the held check, so a locked tile also carries its own id and kind.
  // Clearing try_time and hiding the time box and tick first keeps a trial or worn mark of the
  // tile's previous skin from showing on this one.
  changeCall = std::move(_changeCall);
  skin_id = _skinData.skin_id;
  skin_type = _skinData.skin_type;
  try_time = 0;
  if (engine::GameObject* t = timeBox.Get()) t->SetActive(false);
  if (engine::GameObject* e = equip_icon.Get()) e->SetActive(false);
  engine::Image* b = bg.Get();
  engine::Image* ic = icon.Get();
  engine::Image* lock = un_lock.Get();
  if (!IsSkinHeld(_skinData)) {
    if (b) b->SetColor(kTileNormal);
    if (ic) ic->gameObject().SetActive(false);
    if (lock) {
      lock->SetSprite(art::LockedSkinSprite(skin_type));
      lock->gameObject().SetActive(true);
    }
    // ItemClick answers only to kCanWear, so a press on a locked tile does nothing.
    click_type = kNotHeld;
    return;
  }
  if (ic) {
    ic->gameObject().SetActive(true);
    ic->SetSprite(_skinData.img);
  }
  if (lock) lock->gameObject().SetActive(false);
  if (_skinData.time > 0) {
    try_time = _skinData.time;
    if (engine::GameObject* t = timeBox.Get()) t->SetActive(true);
    if (engine::Text* txt = time_txt.Get()) txt->SetText(Util::Instantce().formatTime(try_time));
  }
  const bool worn = skin_id == use_skin_id;
  // The scale is set in both cases because a reused tile may still be enlarged. A worn icon grows
  // from 100 to 120 units, which still fits the 138 wide cell.
  if (ic) ic->transform().SetLocalScale(engine::Vec3(worn ? kWornIconScale : 1.f));
  if (b) b->SetColor(worn ? kTileWorn : kTileNormal);
  if (worn)
    if (engine::GameObject* e = equip_icon.Get()) e->SetActive(true);
  click_type = worn ? kWorn : kCanWear;
}

void PopSkinItem::Update() {
  if (try_time <= 0) return;
  if (engine::Text* txt = time_txt.Get()) txt->SetText(Util::Instantce().formatTime(try_time));
  // Counts down the tile's own copy. With 0.01 s left and a frame of 0.016 s it drops to -0.006
  // and the steps below run; the check at the top then keeps later frames from repeating them.
  try_time -= world().time().unscaledDeltaTime;
  if (try_time >= 0) return;
  // Cleared before the callback, because the refill looks the record up again and shows a time box
  // for any held skin whose time is above 0.
  if (SkinData* record = SkinController::Find(skin_id)) record->time = 0;
  const std::string* worn = WornSkinOf(skin_type);
  if (worn && *worn == skin_id) SkinController::Instantce().PlayerSkinChange(skin_type, skin_id);
  // The rebuild may reuse this tile for another skin: nothing of it is read after.
  if (std::function<void()> call = changeCall) call();
}

void PopSkinItem::ItemClick() {
  if (click_type != kCanWear) return;
  // The change comes before the callback, since the refill asks WornSkinOf which tile to mark.
  SkinController::Instantce().PlayerSkinChange(skin_type, skin_id);
  // Called through a copy: the refill reaches InitItem, which assigns changeCall while the
  // function is still running.
  if (std::function<void()> call = changeCall) call();
  // The stored key limits this event to the first skin put on from a tile; later ones find the key
  // and skip it.
  if (!LocalStrongth::HasKey(kFirstWearKey)) {
    SendSkinEvent(kFirstWearKey);
    LocalStrongth::SetItem(kFirstWearKey, "1");
  }
}

// --- WinSkinPop ----------------------------------------------------------------------------------

void WinSkinPop::onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) {
  BasePop::onShow(popupTag, std::move(callBack), std::move(close_call));
  art::EnsureSkinArt(world(), DataManager::Instance.Get());
  // The id lists are filled once. is_first is cleared only when the skin table was there, so an
  // opening without it leaves the lists empty and the next one tries again.
  if (is_first) {
    const DataManager* tables = DataManager::Instance.Get();
    if (tables && tables->skinTable) {
      for (const auto& [id, skin] : tables->skinTable->skinDatas) {
        if (skin.skin_type == SkinType::Player) playerSkinDatas.push_back(id);
        else if (skin.skin_type == SkinType::MiningPick) miniPickDatas.push_back(id);
        else if (skin.skin_type == SkinType::Weapon) weaponSkinDatas.push_back(id);
      }
      is_first = false;
    }
  }
  InitViewBySkinType(SkinType::Weapon);
  if (GameData::Instantce().level == 2) SendSkinEvent("level2_Pack_Open");
}

const std::vector<std::string>& WinSkinPop::skinDatas() const {
  switch (skinType) {
    case SkinType::Player: return playerSkinDatas;
    case SkinType::MiningPick: return miniPickDatas;
    default: return weaponSkinDatas;
  }
}

void WinSkinPop::InitViewBySkinType(SkinType _skinType) {
  skinType = _skinType;
  const std::string* worn = WornSkinOf(skinType);
  us_skin_id = worn ? *worn : std::string();
  ShowBoxBySkinType(skinType);
  InitSkinView();
}

void WinSkinPop::ShowBoxBySkinType(SkinType type) {
  if (engine::GameObject* b = playerBox.Get()) b->SetActive(type == SkinType::Player);
  if (engine::GameObject* b = minipickBox.Get()) b->SetActive(type == SkinType::MiningPick);
  if (engine::GameObject* b = weaponBox.Get()) b->SetActive(type == SkinType::Weapon);
}

void WinSkinPop::InitSkinView() {
  w::TemplateList* list = content.Get();
  if (!list) return;
  const std::vector<std::string>& ids = skinDatas();
  // Sized before the loop so that there is an entry for each id of the tab.
  list->Resize(ids.size());
  // The tiles keep this callback, so it holds the window weakly and does nothing once the window
  // is gone. It reads skinType when it runs, and so refills the tab open at that moment.
  engine::WeakRef<WinSkinPop> self(this);
  auto rebuild = [self] {
    if (WinSkinPop* p = self.Get()) p->InitViewBySkinType(p->skinType);
  };
  for (size_t i = 0; i < ids.size(); ++i) {
    engine::GameObject* entry = list->entry(i);
    PopSkinItem* item = entry ? entry->GetComponent<PopSkinItem>() : nullptr;
    const SkinData* skin = SkinController::Find(ids[i]);
    if (item && skin) item->InitItem(static_cast<int>(i), *skin, us_skin_id, rebuild);
  }
}

engine::GameObject& BuildWinSkinPop(engine::GameObject& layer) {
  art::EnsureSkinArt(layer.world(), DataManager::Instance.Get());
  popups::WindowFrame f = popups::MakeWindowFrame(layer, "WinSkinPop", kSkinPanelSize, "皮肤");
  WinSkinPop& win = f.root.AddComponent<WinSkinPop>();
  engine::GameObject& s = f.panel;
  engine::WeakRef<WinSkinPop> self(&win);
  // Ties a button to a window method. The subscriptions are kept in the window's buttons list, and
  // the weak reference covers a click that comes after the window is gone.
  auto bind = [&](engine::Button& b, void (WinSkinPop::*click)()) {
    win.buttons.push_back(b.onClick.Subscribe([self, click] {
      if (WinSkinPop* p = self.Get()) (p->*click)();
    }));
  };

  // The member pointers let one loop store each tab's highlight in its own field and bind its own
  // click method.
  struct Tab {
    const char* name;
    const char* text;
    float x;
    engine::WeakRef<engine::GameObject> WinSkinPop::*box;
    void (WinSkinPop::*click)();
  };
  const Tab tabs[] = {
      {"PlayerTab", "角色", 0.2f, &WinSkinPop::playerBox, &WinSkinPop::PlayerClick},
      {"MiniPickTab", "矿镐", 0.5f, &WinSkinPop::minipickBox, &WinSkinPop::MiniPickClick},
      {"WeaponTab", "武器", 0.8f, &WinSkinPop::weaponBox, &WinSkinPop::WeaponClick},
  };
  for (const Tab& t : tabs) {
    engine::Button& b = w::MakeButton(s, t.name, w::Place::At({t.x, 0.87f}, {180, 84}), t.text, w::Tone::Grey);
    // The open tab's highlight lies over the grey button, under its label.
    engine::Image& box = w::MakePanel(b.gameObject(), "Box", w::Place::Fill(), w::Tone::Orange);
    box.raycastTarget = false;
    // The highlight goes behind its siblings and the label is then moved to the end, so the text
    // is drawn over the orange.
    box.transform().SetSiblingIndex(0);
    if (engine::Transform* label = b.transform().Find("Label")) label->SetAsLastSibling();
    // Starts hidden; ShowBoxBySkinType lights the open tab's box when the window is shown.
    box.gameObject().SetActive(false);
    win.*(t.box) = box.gameObject();
    bind(b, t.click);
  }

  engine::Image& well = w::MakePanel(s, "SkinWell", w::Place::Band({0.05f, 0.07f}, {0.95f, 0.78f}), w::Tone::Grey);
  well.SetAlpha(0.3f);
  well.raycastTarget = false;
  // Four cells and the three gaps between them: 4 * 138 + 3 * 12 = 588, just inside the well,
  // which takes 0.9 of the 660 wide panel, or 594.
  const float width = kSkinPerRow * kSkinCell.x + (kSkinPerRow - 1) * kSkinCellGap;
  w::Place listPlace = w::Place::At({0.5f, 0.78f}, {width, kSkinCell.y}, {0, -14});
  // With the pivot on the top edge the list hangs from 14 units below the well's top, and added
  // rows extend it downwards.
  listPlace.pivot = {0.5f, 1};
  win.content = &w::MakeList(s, "content", listPlace, w::ListLayout::Grid(kSkinCell, kSkinPerRow, kSkinCellGap), kItemTemplate,
                             &BuildSkinItem);
  bind(w::MakeRoundButton(s, "CloseBtn", w::Place::At({1, 1}, {80, 80}, {-20, -20}), "×"), &WinSkinPop::CloseClick);
  return f.root;
}

}  // namespace game
