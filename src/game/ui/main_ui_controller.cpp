#include "game/ui/main_ui_controller.h"

#include <charconv>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/tables/ore_table.h"
#include "game/core/view_lookup.h"
#include "game/ui/widgets/widgets.h"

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
    namespace w = widgets;
    engine::GameObject& canvas = w::MakeCanvas(world(), "HudCanvas", 10, &transform()).gameObject();
    engine::Image& panel = w::MakePanel(canvas, "WalletPanel", w::Place::Band({0.03f, 0.935f}, {0.97f, 0.985f}),
                                        w::Tone::Dark);
    wallet_ = &w::MakeLabel(panel.gameObject(), "WalletText", w::Place::Fill(8), "", w::TextStyle::Light());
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
