#include "game/ui/main_ui_controller.h"

#include <charconv>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/tables/ore_table.h"
#include "game/core/view_lookup.h"

namespace game {

MainUiController& MainUiController::Instantce() { return GameSession::Current().Singleton<MainUiController>(); }

void MainUiController::onSetUp() {
  view = FindView<MainUiView>("game/MainUiView");
  if (view) view->Init();
}

// A wallet change only needs the readout redrawn; the id matters once the HUD has a slot
// per ore.
void MainUiController::UpdateCurrentUi(const std::string& /*ore_id*/) {
  if (view) view->RefreshWallet();
}

void MainUiView::Init() {
  if (!wallet_) {
    engine::World& w = world();
    engine::GameObject& canvas = w.CreateObject("HudCanvas", &transform());
    canvas.AddComponent<engine::Canvas>().sortingOrder = 10;
    engine::GameObject& panel = w.CreateObject("WalletPanel", &canvas.transform());
    auto& rect = panel.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0.03f, 0.935f};
    rect.anchorMax = {0.97f, 0.985f};
    rect.sizeDelta = {0, 0};
    panel.AddComponent<engine::Image>().SetColor(engine::Color::RGBA(0x1d2330b0));
    engine::GameObject& label = w.CreateObject("WalletText", &panel.transform());
    label.AddComponent<engine::RectTransform>().StretchToParent(8);
    auto& text = label.AddComponent<engine::Text>();
    text.SetFontSize(30);
    text.SetBold(true);
    text.SetColor(engine::Color::RGB(0xffffff));
    text.raycastTarget = false;
    wallet_ = &text;
  }
  RefreshWallet();
}

void MainUiView::RefreshWallet() {
  engine::Text* text = wallet_.Get();
  if (!text) return;
  const OreTable* ores = DataManager::Instance ? DataManager::Instance->oreTable : nullptr;
  // Rebuilt on every credit: into a kept buffer, without temporaries.
  std::string& line = walletLine_;
  line.clear();
  for (const auto& [id, amount] : GameData::Instantce().current_data) {
    if (amount <= 0) continue;
    const OreDefinition* def = ores ? ores->definitionsDictionary.Find(id) : nullptr;
    if (!line.empty()) line += "   ";
    line += "<color=";
    line += def ? std::string_view(def->oreMaterial) : std::string_view("#FFFFFF");
    line += ">■</color> ";
    line += def ? std::string_view(def->name) : std::string_view(id);
    line += ' ';
    char digits[16];
    line.append(digits, std::to_chars(digits, digits + sizeof digits, amount).ptr);
  }
  text->SetText(line.empty() ? std::string_view("开始挖矿吧！") : std::string_view(line));
}

}  // namespace game
