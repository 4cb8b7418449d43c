/*
 * Builds the buff HUD's node tree in code and links its components. Build first makes sure that
 * the sprites and the icon template exist, then creates a canvas and keeps it inactive while the
 * gauge, the buff box and the buff list are filled in. Activating the canvas comes last, because
 * the components read their links when they wake. BuildBuffIcon runs later, each time BuffOnUI
 * instantiates the template.
 */
#include "game/ui/buffs/buffs_layout.h"

#include <string>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/ui_button.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/mining/mining_boost.h"
#include "game/ui/art/hud_art.h"
#include "game/ui/buffs/buff_art.h"
#include "game/ui/buffs/buff_on_ui.h"
#include "game/ui/buffs/mining_boost_ui.h"
#include "game/ui/main_ui_controller.h"
#include "game/ui/widgets/layers.h"
#include "game/ui/widgets/widgets.h"

namespace game::hud {
// Named, not anonymous: the unity build shares a unit with the main HUD's layout.
namespace buff_nodes {

namespace w = widgets;
using engine::Vec2;

constexpr float kMargin = 16;
constexpr float kColumnTop = 660;  // under the side buttons of the main HUD
constexpr float kBoxSize = 96;
constexpr float kEntryWidth = 156, kEntryHeight = 80, kEntryGap = 10;
constexpr float kGaugeWidth = 270, kGaugeHeight = 70;

// Anchor and pivot share the corner, so the offset is the gap between matching corners: {1, 1}
// with {-28, -660} puts a node's top right corner 28 left of and 660 below its parent's.
w::Place Corner(Vec2 corner, Vec2 size, Vec2 offset) {
  w::Place p = w::Place::At(corner, size, offset);
  p.pivot = corner;
  return p;
}

// Makes a subtree ignore presses so it does not block what lies beneath. Call it after the last
// graphic is added, since later ones are not covered. The buff box is left out because it must
// stay pressable.
void NoPresses(engine::GameObject& root) {
  std::vector<engine::Graphic*> graphics;
  root.GetComponentsInChildren<engine::Graphic>(graphics, true);
  for (engine::Graphic* g : graphics) g->raycastTarget = false;
}

// One running buff: a dark pill with the seconds left, and its icon on the right (the icon
// flies in from the screen's centre).
void BuildBuffIcon(engine::GameObject& root) {
  auto& rt = root.AddComponent<engine::RectTransform>();
  // Top right anchors match the offsets from OnBuffStarted, which run straight down from the top
  // of the list.
  rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(1, 1);
  rt.sizeDelta = Vec2(kEntryWidth, kEntryHeight);
  auto& hud = root.AddComponent<BuffIconHUD>();
  w::Place pill = w::Place::Band({0, 0.2f}, {1, 0.8f});
  // 40 narrower and shifted 20 left: the pill's left edge stays flush with the entry while its
  // right end stops under the middle of the 80 wide icon.
  pill.size = {-kEntryHeight * 0.5f, 0};
  pill.offset = {-kEntryHeight * 0.25f, 0};
  engine::GameObject& bg = w::MakePanel(root, "Bg", pill, w::Tone::Dark).gameObject();
  w::Place label = w::Place::Fill();
  // Narrowed by 48 and shifted 24 left, which keeps the digits clear of the icon.
  label.size = {-kEntryHeight * 0.6f, 0};
  label.offset = {-kEntryHeight * 0.3f, 0};
  hud.timerText = &w::MakeLabel(bg, "timerText", label, "0", w::TextStyle::Light(30));
  engine::RectTransform& slot =
      w::MakeNode(root, "animationParent", Corner({1, 0.5f}, {kEntryHeight, kEntryHeight}, {0, 0}));
  slot.pivot = Vec2(1, 0.5f);
  hud.animationParent = &slot;
  engine::RectTransform& moving =
      w::MakeNode(root, "movingIcon", Corner({1, 0.5f}, {kEntryHeight, kEntryHeight}, {0, 0}));
  // A centre pivot lets the arrival's scaling grow evenly on all sides; x = -40 then centres the
  // node on the slot, which spans -80 to 0.
  moving.pivot = Vec2(0.5f, 0.5f);
  moving.anchoredPosition = Vec2(-kEntryHeight * 0.5f, 0);
  hud.movingIcon = &moving;
  // Made before mainIcon so that it lies behind it, and 8 larger on every side. Both images get
  // their sprite in BuffIconHUD::Setup.
  hud.movingImage = &w::MakeIcon(moving.gameObject(), "Halo", w::Place::Fill(-8), "", engine::Color{1, 1, 1, 0.35f});
  hud.mainIcon = &w::MakeIcon(moving.gameObject(), "mainIcon", w::Place::Fill(), "");
  NoPresses(root);
}

BuffHud Build(engine::World& world, engine::Transform* parent) {
  // Comes first because the nodes below refer to these sprites by name.
  art::EnsureBuffArt(world);
  // The video badge is the HUD's art: drawn here when the buffs are built first.
  if (const DataManager* tables = DataManager::Instance.Get()) art::EnsureHudArt(world, tables);
  // Templates belong to the world, so a second build in the same world reuses the registered one.
  if (!world.HasTemplate(kBuffIconTemplate)) world.RegisterTemplate(std::string(kBuffIconTemplate), BuildBuffIcon);
  BuffHud out;
  engine::Canvas& canvasComp = w::MakeCanvas(world, "BuffCanvas", w::layer::kHud, parent);
  engine::GameObject& canvas = canvasComp.gameObject();
  // The components wake once their links are set.
  canvas.SetActive(false);

  // --- the streak gauge ---
  engine::GameObject& gauge =
      w::MakePanel(canvas, "MiningBoostUI", Corner({0, 1}, {kGaugeWidth, kGaugeHeight}, {kMargin + 8, -kColumnTop - 50}),
                   w::Tone::Dark)
          .gameObject();
  engine::GameObject& glow =
      w::MakePanel(gauge, "boostActiveObj", w::Place::Fill(-6), w::Tone::Yellow).gameObject();
  glow.GetComponent<engine::Image>()->SetColor(engine::Color{1.f, 0.86f, 0.3f, 0.55f});
  // Moved to the front of the child list so that the caption, icon and bar are drawn over the
  // glow.
  glow.transform().SetSiblingIndex(0);
  engine::Image& icon = w::MakeIcon(gauge, "boostar_icon", Corner({0, 0.5f}, {kGaugeHeight + 6, kGaugeHeight + 6}, {-14, 0}),
                                    art::kBoostIdle);
  w::Place cap = w::Place::Band({0, 0.5f}, {1, 1});
  // The caption gives up 80 of the width and moves 35 right, leaving the left end to the bolt
  // icon.
  cap.size = {-kGaugeHeight - 10, 0};
  cap.offset = {kGaugeHeight * 0.5f, -1};
  w::MakeLabel(gauge, "Caption", cap, "连挖爆发", w::TextStyle::Gold(22));
  w::Place barPlace = w::Place::Band({0, 0}, {1, 0.5f});
  barPlace.size = {-kGaugeHeight - 16, -12};
  barPlace.offset = {kGaugeHeight * 0.5f - 4, 6};
  w::ProgressBar& bar = w::MakeProgressBar(gauge, "fillBar", barPlace, 0, w::Tone::Yellow);
  auto& gaugeUi = gauge.AddComponent<MiningBoostUI>();
  gaugeUi.fillBar = &bar;
  gaugeUi.boostActiveObj = &glow;
  gaugeUi.boostar_icon = &icon;
  // Idle first, lit second; the icon above starts on the idle one.
  gaugeUi.boostbar_spr_list = {art::kBoostIdle, art::kBoostOn};
  NoPresses(gauge);
  out.gauge = &gaugeUi;

  // --- the buff box and the running buffs ---
  engine::GameObject& column =
      w::MakeNode(canvas, "BuffOnUI", Corner({1, 1}, {kEntryWidth, 600}, {-kMargin - 12, -kColumnTop})).gameObject();
  engine::GameObject& boxObj = w::MakeNode(column, "buffBox", Corner({1, 1}, {kBoxSize, kBoxSize}, {-4, 0})).gameObject();
  auto& disc = boxObj.AddComponent<engine::Image>();
  disc.SetSprite(w::kDiscSprite);
  disc.SetColor(w::ToneColor(w::Tone::Blue));
  w::MakeIcon(boxObj, "Icon", w::Place::Fill(16), art::kBuffBox);
  w::MakeIcon(boxObj, "Video", Corner({1, 1}, {40, 40}, {8, 6}), art::kVideoBadge);
  // The band reaches 20% past the box on both sides, about 134 wide for a box of 96, to give the
  // text room.
  w::Place boxCap = w::Place::Band({-0.2f, 0}, {1.2f, 0});
  // Hangs from its top edge: it starts 4 above the box's bottom and covers 92 to 124 below the
  // box's top.
  boxCap.pivot = {0.5f, 1};
  boxCap.size = {0, 32};
  boxCap.offset = {0, 4};
  w::MakeLabel(boxObj, "Caption", boxCap, "免费增益", w::TextStyle::Light(24));
  auto& boxButton = boxObj.AddComponent<ButtonScale>();
  engine::RectTransform& list =
      w::MakeNode(column, "buffsPosition", Corner({1, 1}, {kEntryWidth, kEntryHeight}, {0, -kBoxSize - 48}));
  engine::RectTransform& callouts = w::MakeNode(column, "calloutsPosition", Corner({1, 1}, {kEntryWidth, 10}, {0, -560}));
  engine::RectTransform& centre = w::MakeNode(canvas, "centerPosition", w::Place::At({0.5f, 0.6f}, {10, 10}));
  auto& buffs = column.AddComponent<BuffOnUI>();
  buffs.boostTemplate = std::string(kBuffIconTemplate);
  buffs.speedIcon = art::kBuffSpeed;
  buffs.strengthIcon = art::kBuffStrength;
  buffs.reachIcon = art::kBuffReach;
  buffs.doubleOresIcon = art::kBuffDouble;
  buffs.magnetIcon = art::kBuffMagnet;
  buffs.randomIcon = art::kBuffRandom;
  // 80 + 10 = 90 from one entry's top to the next, so entries do not touch; Tick moves them up by
  // the same amount.
  buffs.buffsDistance = kEntryHeight + kEntryGap;
  buffs.calloutsDistance = kEntryHeight + kEntryGap;
  buffs.buffsPosition = &list;
  buffs.calloutsPosition = &callouts;
  buffs.centerPosition = &centre;
  buffs.buffBox = &boxObj;
  // Subscribing before Awake is fine, as Awake only appends to the subscription list.
  buffs.BindBox(boxButton);
  out.buffs = &buffs;

  // A child of the canvas, so it wakes together with the gauge and the buff list.
  out.boost = &world.CreateObject("MiningBoost", &canvas.transform()).AddComponent<MiningBoost>();
  // BuffOnUI::Awake clears the children under buffsPosition and calloutsPosition, so both links
  // must be set by now; a link set later would miss that.
  canvas.SetActive(true);
  return out;
}

}  // namespace buff_nodes

BuffHud BuildBuffHud(engine::World& world, engine::Transform* parent) { return buff_nodes::Build(world, parent); }

}  // namespace game::hud
