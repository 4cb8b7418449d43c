// Index: the choice / the HUD strip.
#include "game/progression/target_controller.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/tables/table_records.h"
#include "game/core/view_lookup.h"
#include "game/map/map_model.h"
#include "game/ui/popups/window_frame.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

namespace w = widgets;

constexpr const char* kCostTemplate = "TargetCostEntry";
constexpr engine::Vec2 kCostCell{104, 44};
// Canvas units from the top edge: under the task box.
constexpr engine::Vec2 kStripSize{440, 52};
// A distance downwards, so Awake negates it and adds half the strip's height: -610 - 52 / 2 =
// -636.
constexpr float kStripTop = 610;

// Rows of an upgrade table, and the row the station charges for the next level.
template <class Row>
const std::vector<ConsumeMaterial>* NextLevelCost(const std::vector<Row>& rows, int lv, int chargedRow) {
  // The top level for the pointer is the record count minus 1.
  if (lv >= static_cast<int>(rows.size()) - 1 || chargedRow < 0 || static_cast<size_t>(chargedRow) >= rows.size())
    return nullptr;
  // Points into the table, so the caller copies what it wants to keep. With 5 rows, levels 0 to 3
  // get this far, while level 4 is the top and has already returned nullptr.
  return &rows[static_cast<size_t>(chargedRow)].material_list;
}

// Gives nullptr for a missing table, a top level or a kind that is no upgrade. getTargetCondition
// treats these alike and tries another kind.
const std::vector<ConsumeMaterial>* UpgradeCost(ElementType type) {
  const DataManager* dm = DataManager::Instance.Get();
  if (!dm) return nullptr;
  const GameData& d = GameData::Instantce();
  switch (type) {
    case ElementType::MiniPick:
      // Pick and weapon charge the row of the present level: at level 2 that is row 2, where the
      // helper case below takes row 3.
      return dm->miningPickUpgrade ? NextLevelCost(dm->miningPickUpgrade->miningPickUpgradeDatas, d.mining_pick_lv,
                                                   d.mining_pick_lv)
                                   : nullptr;
    case ElementType::Weapon:
      return dm->weaponUpgrade ? NextLevelCost(dm->weaponUpgrade->weaponUpgradeDatas, d.weapon_lv, d.weapon_lv)
                               : nullptr;
    case ElementType::Helper:
      // The helper station charges the row of the level it buys.
      return dm->helperUpgrade ? NextLevelCost(dm->helperUpgrade->upgradeDatas, d.helper_lv, d.helper_lv + 1)
                               : nullptr;
    default:
      return nullptr;
  }
}

const char* TargetCaption(ElementType type) {
  switch (type) {
    case ElementType::Door: return "下一目标：开门";
    case ElementType::MiniPick: return "下一目标：升级矿镐";
    case ElementType::Weapon: return "下一目标：升级武器";
    case ElementType::Helper: return "下一目标：雇佣助手";
    default: return "";
  }
}

// UpdateTargetCondition finds the children by the names "Image" and "Text". If one is renamed only
// here, that part keeps its placeholder, the gem or "0".
void BuildCostEntry(engine::GameObject& entry) {
  w::Place icon = w::Place::At({0, 0.5f}, {36, 36}, {20, 0});
  w::MakeIcon(entry, "Image", icon, w::kGemSprite);
  w::Place count = w::Place::Band({0, 0}, {1, 1});
  // The shift is half of the narrowing below, so the label gives up 44 units on the left, where
  // the icon sits, and its right edge stays put.
  count.offset.x = 22;
  count.size.x -= 44;
  w::MakeLabel(entry, "Text", count, "0", w::TextStyle::Light(w::font::kSmall).Align(engine::TextAnchor::MiddleLeft));
}

}  // namespace

TargetController& TargetController::Instantce() { return GameSession::Current().Singleton<TargetController>(); }

void TargetController::onSetUp() {
  view = FindView<TargetView>("game/TargetView");
}

// --- the choice ---------------------------------------------------------------------------

void TargetController::UpdateTargetCondition(ElementType type) {
  // A map build replaces any target: a door of the level left behind is no target.
  if (type != ElementType::Empty && type != elementType) return;
  // After a failed choice both fields still hold the previous target, so the view is given nullptr
  // instead of the old cost list.
  const bool found = getTargetCondition();
  if (TargetView* v = view.Get()) v->UpdateTargetCondition(elementType, found ? &consumeMaterials : nullptr);
}

// A locked door goes before any upgrade. With no door left, the three upgrade kinds are drawn in
// random order until one has a cost.
bool TargetController::getTargetCondition() {
  const auto& doors = MapModel::Instantce().unlockDoorList;
  if (!doors.empty()) {
    elementType = ElementType::Door;
    // Takes the first door in the list's own order, and copies its costs so that the target holds
    // its own list.
    consumeMaterials = doors.begin()->value;
    return true;
  }
  ElementType order[] = {ElementType::MiniPick, ElementType::Weapon, ElementType::Helper};
  // Each draw uniform among the kinds not yet tried.
  for (int left = 3; left > 0; --left) {
    const int pick = engine::Random::Range(0, left);
    const ElementType type = order[pick];
    // Moves the tried kind out of the range of the next draw. If the first pick is 0, the order
    // becomes Helper, Weapon, MiniPick and the next draw covers only the first two. The type has
    // to be read before this swap.
    std::swap(order[pick], order[left - 1]);
    if (const std::vector<ConsumeMaterial>* cost = UpgradeCost(type)) {
      elementType = type;
      consumeMaterials = *cost;
      return true;
    }
  }
  return false;
}

// --- the HUD strip ------------------------------------------------------------------------

void TargetView::Awake() {
  engine::GameObject& canvas = w::MakeCanvas(world(), "TargetCanvas", w::layer::kHud, &transform()).gameObject();
  // A line under the task box.
  engine::Image& panel = w::MakePanel(canvas, "TargetBox",
                                      w::Place::At({0.5f, 1}, kStripSize, {0, -kStripTop - kStripSize.y / 2}), w::Tone::Dark);
  // The strip is only for reading, so it must not catch touches meant for what lies beneath it.
  panel.raycastTarget = false;
  engine::GameObject& strip = panel.gameObject();
  box = strip;
  title = &w::MakeLabel(strip, "title", w::Place::Band({0, 0}, {0.5f, 1}, 4), "",
                        w::TextStyle::Gold(w::font::kSmall));
  costs = &w::MakeList(strip, "costs", w::Place::Band({0.5f, 0}, {1, 1}, 4), w::ListLayout::Row(kCostCell, 4),
                       kCostTemplate, &BuildCostEntry);
  // Stays hidden until UpdateTargetCondition brings the first cost list.
  strip.SetActive(false);
}

// Sets shownType and shown before touching the widgets, and tests each weak reference, so the
// record is right even when the strip is gone.
void TargetView::UpdateTargetCondition(ElementType type, const std::vector<ConsumeMaterial>* consumeMaterials) {
  engine::GameObject* strip = box.Get();
  if (!consumeMaterials) {
    engine::Log("[TargetView] no target");
    shownType = ElementType::Empty;
    shown.clear();
    if (strip) strip->SetActive(false);
    return;
  }
  shownType = type;
  // A copy, because the caller's list is overwritten by the next choice. The loop below reads the
  // copy too.
  shown = *consumeMaterials;
  if (strip) strip->SetActive(true);
  if (engine::Text* t = title.Get()) t->SetText(TargetCaption(type));
  w::TemplateList* list = costs.Get();
  if (!list) return;
  // Has to come before the loop, which asks for one entry per ore. Going from three ores to one,
  // the list must shrink or old costs would stand beside the new one.
  list->Resize(shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    engine::GameObject* e = list->entry(i);
    if (!e) continue;
    if (engine::GameObject* img = e->Find("Image"))
      if (auto* image = img->GetComponent<engine::Image>()) popups::ShowOreIcon(*image, shown[i].id);
    if (engine::GameObject* txt = e->Find("Text"))
      if (auto* text = txt->GetComponent<engine::Text>()) text->SetText(std::to_string(shown[i].count));
  }
}

}  // namespace game
