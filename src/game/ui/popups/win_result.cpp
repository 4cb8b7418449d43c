#include "game/ui/popups/win_result.h"

#include <algorithm>
#include <cmath>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/map/map_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/ui/popups/window_frame.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

namespace w = widgets;

// Button analytics are kept for the first levels only.
constexpr int kLastCountedLevel = 6;
constexpr const char* kEntryTemplate = "WinResultEntry";
constexpr engine::Vec2 kCell{100, 100};
constexpr float kCellGap = 14;
constexpr int kPerRow = 4;
constexpr engine::Vec2 kPanelSize{640, 800};
constexpr float kWellBottom = 0.2f, kWellTop = 0.645f;  // the reward well, fractions of the panel

void BuildEntry(engine::GameObject& entry) {
  w::MakePanel(entry, "Tile", w::Place::Fill(), w::Tone::Grey).raycastTarget = false;
  w::MakeIcon(entry, "img", w::Place::Fill(14), w::kGemSprite);
}

QuixSDKManager& ResultSdk() { return *QuixSDKManager::Instance(); }

}  // namespace

std::string WinResult::ProgressText(float progress) {
  if (progress == 1.f) return "100%";
  // 7 of 100 blocks is 0.07f, a hair above 0.07: without the slack it would read "8%".
  constexpr double kSlack = 1e-4;
  return std::to_string(static_cast<int>(std::ceil(static_cast<double>(progress) * 100 - kSlack))) + "%";
}

void WinResult::onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) {
  BasePop::onShow(popupTag, std::move(callBack), std::move(close_call));
  ResultSdk().ShowInters();
  ResultSdk().ShowBigNative();
  InitView();
  GameData& data = GameData::Instantce();
  data.lock_ore_list.insert(data.lock_ore_list.end(), data.level_ore_list.begin(), data.level_ore_list.end());
  LocalStrongth::SetListItem("lock_ore_list", data.lock_ore_list);
}

void WinResult::InitView() {
  const GameData& data = GameData::Instantce();
  const float progress = MapController::Instantce().getMiningProgress();
  if (engine::Text* t = progress_txt.Get()) t->SetText(ProgressText(progress));
  if (w::ProgressBar* bar = progress_img.Get()) bar->SetValue(progress);
  if (engine::Text* t = lock_lv.Get()) t->SetText("解锁关卡：" + std::to_string(data.level + 1));

  w::TemplateList* list = content.Get();
  if (!list) return;
  const auto& ores = data.level_ore_list;
  const auto& skins = data.level_skin_list;
  const size_t n = ores.size() + skins.size();
  // Entries beyond n are kept (hidden) for a later, richer level.
  list->Resize(n);
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject* entry = list->entry(i);
    if (!entry) continue;
    if (i < ores.size())
      InitItem(*entry, ores[i], AwardType::Ore);
    else
      InitItem(*entry, skins[i - ores.size()], AwardType::Skin);
  }
  // The rewards stay centred in their well: the list is as wide as its widest row and as
  // tall as its rows.
  if (auto* rt = list->gameObject().GetComponent<engine::RectTransform>()) {
    const float cols = static_cast<float>(std::clamp<size_t>(n, 1, kPerRow));
    const float rows = static_cast<float>(std::max<size_t>(1, (n + kPerRow - 1) / kPerRow));
    const float height = rows * kCell.y + (rows - 1) * kCellGap;
    rt->sizeDelta = {cols * kCell.x + (cols - 1) * kCellGap, height};
    rt->anchoredPosition.y = (kWellBottom + kWellTop) * 0.5f * kPanelSize.y + height * 0.5f;
  }
}

// Icons fit the entry's tile, whatever their art's own size, so skins and ores take the
// same room.
void WinResult::InitItem(engine::GameObject& item, const std::string& type, AwardType awardType) {
  engine::GameObject* imgObj = item.Find("img");
  engine::Image* img = imgObj ? imgObj->GetComponent<engine::Image>() : nullptr;
  if (!img) return;
  if (awardType == AwardType::Skin)
    popups::ShowSkinIcon(*img, type);
  else
    popups::ShowOreIcon(*img, type);
}

void WinResult::NextLevelClick() {
  const int level = GameData::Instantce().level;
  if (level <= kLastCountedLevel) ResultSdk().UmCustomeEvent("settle_next_button_" + std::to_string(level));
  PopupAction callBack = _callBack;  // the base hide may reopen or replace the actions
  BasePop::onHide();
  if (callBack) callBack();
  ResultSdk().ShowBanner("0");
  ResultSdk().UmCustomeEvent("level_Button");
}

void WinResult::onHide() {
  BasePop::onHide();
  const int level = GameData::Instantce().level;
  if (level <= kLastCountedLevel) ResultSdk().UmCustomeEvent("settle_return_button_" + std::to_string(level));
  ResultSdk().ShowBanner("0");
}

engine::GameObject& BuildWinResult(engine::GameObject& layer) {
  popups::WindowFrame f = popups::MakeWindowFrame(layer, "WinResult", kPanelSize, "关卡完成");
  WinResult& win = f.root.AddComponent<WinResult>();
  engine::GameObject& s = f.panel;

  win.lock_lv = &w::MakeLabel(s, "lock_lv", w::Place::Band({0, 0.86f}, {1, 0.93f}), "",
                              w::TextStyle::Dark(w::font::kHeading).Bold());
  w::MakeLabel(s, "ProgressCaption", w::Place::Band({0, 0.8f}, {1, 0.85f}), "挖矿进度",
               w::TextStyle::Dark(w::font::kSmall));
  win.progress_img = &w::MakeProgressBar(s, "progress_img", w::Place::At({0.5f, 0.755f}, {500, 48}), 0, w::Tone::Yellow);
  win.progress_txt = &w::MakeLabel(s, "progress_txt", w::Place::At({0.5f, 0.755f}, {500, 48}), "",
                                   w::TextStyle::Light(w::font::kBody));
  w::MakeLabel(s, "RewardsCaption", w::Place::Band({0, 0.655f}, {1, 0.705f}), "本关获得",
               w::TextStyle::Dark(w::font::kBody).Bold());
  // A sunken well behind the rewards, so that a short list still sits in a frame.
  engine::Image& well = w::MakePanel(s, "RewardWell", w::Place::Band({0.07f, kWellBottom}, {0.93f, kWellTop}), w::Tone::Grey);
  well.SetAlpha(0.35f);
  well.raycastTarget = false;
  // Placed from the panel's bottom edge; InitView sizes and centres it in the well.
  w::Place listPlace = w::Place::At({0.5f, 0}, {kCell.x, kCell.y});
  listPlace.pivot = {0.5f, 1};
  win.content = &w::MakeList(s, "content", listPlace, w::ListLayout::Grid(kCell, kPerRow, kCellGap), kEntryTemplate,
                             &BuildEntry);

  engine::Button& next = w::MakeButton(s, "NextLevelBtn", w::Place::At({0.5f, 0.1f}, {340, 104}), "下一关",
                                       w::Tone::Green);
  engine::Button& close = w::MakeRoundButton(s, "CloseBtn", w::Place::At({1, 1}, {80, 80}, {-20, -20}), "×");
  engine::WeakRef<WinResult> self(&win);
  win.buttons.push_back(next.onClick.Subscribe([self] {
    if (WinResult* r = self.Get()) r->NextLevelClick();
  }));
  win.buttons.push_back(close.onClick.Subscribe([self] {
    if (WinResult* r = self.Get()) r->onHide();
  }));
  return f.root;
}

}  // namespace game
