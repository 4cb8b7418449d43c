/*
 * Builds the task window and fills it from a TaskData. BuildWinTaskInfo lays out the widgets,
 * stores weak references to them in the component and connects the two buttons. InitView then
 * writes the texts, the bar and the reward icons through those references, and skips a widget that
 * is gone, so the window has to be built before it is filled. Ore and skins share one row of
 * icons, where the later fill decides what is on screen.
 */
#include "game/ui/popups/win_task_info.h"

#include <algorithm>
#include <string>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/tables/table_records.h"
#include "game/progression/task_controller.h"
#include "game/ui/popups/window_frame.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

namespace w = widgets;

constexpr const char* kTaskEntryTemplate = "WinTaskInfoEntry";
constexpr engine::Vec2 kTaskCell{110, 110};
constexpr float kTaskCellGap = 16;
constexpr engine::Vec2 kTaskPanelSize{620, 640};

void BuildTaskEntry(engine::GameObject& entry) {
  // The tile is only decoration, so it is kept from catching presses.
  w::MakePanel(entry, "Tile", w::Place::Fill(), w::Tone::Grey).raycastTarget = false;
  w::MakeIcon(entry, "img", w::Place::Fill(12), w::kGemSprite);
}

// Gives null when the entry or its "img" child is missing, so callers test the result. The name
// must match the one BuildTaskEntry gives the icon.
engine::Image* TaskEntryImage(w::TemplateList& list, size_t i) {
  engine::GameObject* e = list.entry(i);
  engine::GameObject* img = e ? e->Find("img") : nullptr;
  return img ? img->GetComponent<engine::Image>() : nullptr;
}

// Centres the shown entries in the panel's width.
void CentreTaskEntries(w::TemplateList& list, size_t n) {
  auto* rt = list.gameObject().GetComponent<engine::RectTransform>();
  if (!rt) return;
  // The row is n cells with n - 1 gaps: 3 entries take 3 * 110 + 2 * 16 = 362. The test for n > 0
  // matters because n is unsigned and 0 - 1 would wrap to a huge number.
  const float width = static_cast<float>(n) * kTaskCell.x + static_cast<float>(n > 0 ? n - 1 : 0) * kTaskCellGap;
  // TemplateList places entries from its left edge, so a rect exactly as wide as the row leaves no
  // lopsided space. It never gets narrower than one cell.
  rt->sizeDelta.x = std::max(kTaskCell.x, width);
}

}  // namespace

void WinTaskInfo::InitView(const TaskData& taskData) {
  const int v = TaskController::ProgressOf(taskData);
  const bool door = taskData.taskType == TaskType::LockPiece;
  // A door task's count is a door code: the window reads done or not, as the box does.
  const int shown = door ? (v >= taskData.count ? 1 : 0) : v;
  const int count = door ? 1 : taskData.count;
  // The casts avoid integer division: 3 of 12 fills 0.25 of the bar. A count of 0 is divided as 1.
  if (w::ProgressBar* bar = slider.Get()) bar->SetValue(static_cast<float>(shown) / static_cast<float>(std::max(1, count)));
  if (engine::Text* t = des_lab.Get()) t->SetText(taskData.des);
  if (engine::Text* t = progress_txt.Get()) t->SetText(std::to_string(shown) + "/" + std::to_string(count));
  // Ore must come before skins, since both calls resize and fill the same list. With 3 ores and 1
  // skin, the second call overwrites the icon of entry 0 and hides entries 1 and 2.
  if (!taskData.material_list.empty()) InitOreList(taskData.material_list);
  if (!taskData.consumeSkins.empty()) InitSinkList(taskData.consumeSkins);
}

void WinTaskInfo::InitOreList(const std::vector<ConsumeMaterial>& materials) {
  w::TemplateList* list = content.Get();
  if (!list) return;
  list->Resize(materials.size());
  for (size_t i = 0; i < materials.size(); ++i) {
    if (engine::Image* img = TaskEntryImage(*list, i)) popups::ShowOreIcon(*img, materials[i].id);
    if (engine::GameObject* e = list->entry(i)) e->transform().SetLocalScale(engine::Vec3(1));
  }
  CentreTaskEntries(*list, materials.size());
}

// The skins take the first places and the ore beyond them is hidden: a reward with a skin
// shows the skin.
void WinTaskInfo::InitSinkList(const std::vector<ConsumeSkin>& skins) {
  w::TemplateList* list = content.Get();
  if (!list) return;
  list->Resize(skins.size());
  for (size_t i = 0; i < skins.size(); ++i)
    if (engine::Image* img = TaskEntryImage(*list, i)) popups::ShowSkinIcon(*img, skins[i].skin_id);
  CentreTaskEntries(*list, skins.size());
}

void WinTaskInfo::TaskGo() {
  onHide();
  TaskController::Instantce().TaskGo();
}

void WinTaskInfo::ClosePop() { onHide(); }

engine::GameObject& BuildWinTaskInfo(engine::GameObject& layer) {
  popups::WindowFrame f = popups::MakeWindowFrame(layer, "WinTaskInfo", kTaskPanelSize, "任务");
  WinTaskInfo& win = f.root.AddComponent<WinTaskInfo>();
  engine::GameObject& s = f.panel;
  win.des_lab = &w::MakeLabel(s, "des_lab", w::Place::Band({0.06f, 0.72f}, {0.94f, 0.86f}), "",
                              w::TextStyle::Dark(w::font::kHeading).Bold());
  win.slider = &w::MakeProgressBar(s, "slider", w::Place::At({0.5f, 0.62f}, {460, 48}), 0, w::Tone::Yellow);
  win.progress_txt = &w::MakeLabel(s, "progress_txt", w::Place::At({0.5f, 0.62f}, {460, 48}), "",
                                   w::TextStyle::Light(w::font::kBody));
  w::MakeLabel(s, "RewardsCaption", w::Place::Band({0, 0.46f}, {1, 0.53f}), "任务奖励",
               w::TextStyle::Dark(w::font::kBody).Bold());
  // One cell wide to begin with; CentreTaskEntries widens it once the number of rewards is known.
  w::Place listPlace = w::Place::At({0.5f, 0.36f}, kTaskCell);
  win.content = &w::MakeList(s, "content", listPlace, w::ListLayout::Row(kTaskCell, kTaskCellGap), kTaskEntryTemplate, &BuildTaskEntry);
  engine::Button& go = w::MakeButton(s, "GoBtn", w::Place::At({0.5f, 0.13f}, {300, 100}), "前往", w::Tone::Green);
  engine::Button& close = w::MakeRoundButton(s, "CloseBtn", w::Place::At({1, 1}, {80, 80}, {-20, -20}), "×");
  // The handlers hold a weak reference, so a press does nothing once the component is gone. Their
  // subscriptions are stored in the component to last as long as it does.
  engine::WeakRef<WinTaskInfo> self(&win);
  win.buttons.push_back(go.onClick.Subscribe([self] {
    if (WinTaskInfo* p = self.Get()) p->TaskGo();
  }));
  win.buttons.push_back(close.onClick.Subscribe([self] {
    if (WinTaskInfo* p = self.Get()) p->ClosePop();
  }));
  return f.root;
}

}  // namespace game
