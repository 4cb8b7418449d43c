// The HUD's layout. From the top of the screen down:
//   top row       the three equipment chips (left), sound and vibration (right)
//   progress      "区域" and "关卡", the bar with the portal icon and "剩余矿："
//   wallet        a grid of ore chips, four a row, the last changed first
//   side buttons  the skin window (left), the map clearing with its video badge (right)
//   developer     a grid of small buttons beside the skin button (developer flag only)
#include "game/ui/hud/hud_layout.h"

#include <algorithm>
#include <string>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/ui/art/hud_art.h"
#include "game/ui/main_ui_controller.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"

namespace game::hud {
namespace {

namespace w = widgets;
using engine::Vec2;

constexpr float kMargin = 16;
constexpr float kChip = 64;           // height of the equipment and wallet chips
constexpr float kWalletCellHeight = 54;
constexpr float kWalletSpacing = 8;
constexpr float kBarWidth = 500;
constexpr float kBarHeight = 34;
constexpr float kPortalIcon = 70;
constexpr float kSideButton = 104;

// A placed node pinned by its `pivot` corner to the same corner of the parent.
w::Place Corner(Vec2 corner, Vec2 size, Vec2 offset) {
  w::Place p = w::Place::At(corner, size, offset);
  p.pivot = corner;
  return p;
}

// One wallet entry: a dark chip, the ore icon on the left, the count on the right.
void BuildOreEntry(engine::GameObject& entry) {
  w::MakePanel(entry, "Bg", w::Place::Fill(), w::Tone::Dark).raycastTarget = false;
  w::Place icon = w::Place::Band({0, 0}, {0, 1}, 0);
  icon.pivot = {0, 0.5f};
  icon.size = {kWalletCellHeight - 6, -6};
  icon.offset = {5, 0};
  w::MakeIcon(entry, "Image", icon, "");
  w::Place count = w::Place::Fill();
  count.anchorMin.x = 0;
  count.size = {-(kWalletCellHeight + 8), 0};
  count.offset = {(kWalletCellHeight + 2) * 0.5f, 0};
  w::MakeLabel(entry, "Text", count, "0", w::TextStyle::Light(28).Align(engine::TextAnchor::MiddleLeft));
}

// An equipment chip: tier icon and level.
void BuildEquipmentChip(engine::GameObject& row, const char* name, int index, engine::WeakRef<engine::Image>& img,
                        engine::WeakRef<engine::Text>& txt) {
  constexpr float kWidth = 116;
  engine::GameObject& chip =
      w::MakePanel(row, name, Corner({0, 1}, {kWidth, kChip + 8}, {index * (kWidth + 8), 0}), w::Tone::Dark)
          .gameObject();
  w::Place icon = w::Place::At({0, 0.5f}, {kChip, kChip}, {kChip * 0.5f + 2, 2});
  img = &w::MakeIcon(chip, "Image", icon, "");
  w::Place label = w::Place::Band({0, 0}, {1, 1});
  label.size = {-(kChip + 4), 0};
  label.offset = {(kChip + 4) * 0.5f, 2};
  txt = &w::MakeLabel(chip, "Text", label, "1", w::TextStyle::Gold(34).Align(engine::TextAnchor::MiddleCenter));
}

// A round button with an icon on it and a caption under it; it pops when pressed.
engine::Button& SideButton(engine::GameObject& parent, const char* name, const w::Place& place, w::Tone tone,
                           const char* icon, const char* caption) {
  engine::GameObject& obj = w::MakeNode(parent, name, place).gameObject();
  auto& disc = obj.AddComponent<engine::Image>();
  disc.SetSprite(w::kDiscSprite);
  disc.SetColor(w::ToneColor(tone));
  disc.preserveAspect = true;
  w::MakeIcon(obj, "Icon", w::Place::Fill(place.size.y * 0.16f), icon);
  w::Place cap = w::Place::Band({-0.1f, 0}, {1.1f, 0});
  cap.pivot = {0.5f, 1};
  cap.size = {0, 34};
  cap.offset = {0, 4};
  w::MakeLabel(obj, "Caption", cap, caption, w::TextStyle::Light(26));
  return obj.AddComponent<ButtonScale>();
}

// Developer strip buttons: skins, the eight skills, the pick skin.
constexpr const char* kDevCaptions[] = {"人物", "武器", "QLYJ", "LTGM", "JS",  "WD",
                                        "SYJB", "JSKG", "FWGJ", "TJSB", "矿镐"};

}  // namespace

HudButtons BuildHud(MainUiView& view) {
  engine::World& world = view.world();
  HudButtons out;
  engine::GameObject& canvas = w::MakeCanvas(world, "HudCanvas", 10, &view.transform()).gameObject();

  view.sound_icon_list = {art::kSoundOff, art::kSoundOn};
  view.shake_icon_list = {art::kShakeOff, art::kShakeOn};
  view.portal_img_list = {art::kPortalOpen, art::kPortalClosed};

  // --- top row ---
  engine::GameObject& equipment =
      w::MakeNode(canvas, "Equipment", Corner({0, 1}, {3 * 124, kChip + 8}, {kMargin, -kMargin})).gameObject();
  BuildEquipmentChip(equipment, "picker", 0, view.picker_lv_img, view.picker_lv_txt);
  BuildEquipmentChip(equipment, "weapon", 1, view.weapon_lv_img, view.weapon_lv_txt);
  BuildEquipmentChip(equipment, "helper", 2, view.helper_lv_img, view.helper_lv_txt);

  constexpr float kSetting = 76;
  engine::GameObject& settings =
      w::MakeNode(canvas, "Settings", Corner({1, 1}, {2 * kSetting + 10, kSetting}, {-kMargin, -kMargin}))
          .gameObject();
  engine::Button& sound = w::MakeRoundButton(settings, "sound_btn", Corner({0, 1}, {kSetting, kSetting}, {0, 0}), "",
                                             w::Tone::Blue);
  view.sound_btn = &w::MakeIcon(sound.gameObject(), "Icon", w::Place::Fill(13), art::kSoundOn);
  out.sound = &sound;
  // Vibration is shown, not switched: a plain disc, no button.
  engine::Image& shakeDisc =
      w::MakeIcon(settings, "shake_btn", Corner({1, 1}, {kSetting, kSetting}, {0, 0}), w::kDiscSprite,
                  w::ToneColor(w::Tone::Blue));
  view.shake_btn = &w::MakeIcon(shakeDisc.gameObject(), "Icon", w::Place::Fill(13), art::kShakeOn);

  // --- progress ---
  constexpr float kProgressTop = kMargin + kChip + 8 + 14;
  engine::GameObject& box =
      w::MakePanel(canvas, "ProgressBox", w::Place::At({0.5f, 1}, {kBarWidth + 60, 128}, {0, -kProgressTop - 64}),
                   w::Tone::Dark)
          .gameObject();
  w::Place area = w::Place::Band({0, 1}, {1, 1});
  area.pivot = {0.5f, 1};
  area.size = {-40, 48};
  area.offset = {0, -8};
  view.piece_lv = &w::MakeLabel(box, "piece_lv", area, "区域1",
                                w::TextStyle::Light(24).Color(w::palette::kGrey).Align(engine::TextAnchor::MiddleLeft));
  view.level_txt = &w::MakeLabel(box, "level_txt", area, "关卡1", w::TextStyle::Gold(36));
  w::ProgressBar& bar =
      w::MakeProgressBar(box, "progress", w::Place::At({0.5f, 0}, {kBarWidth, kBarHeight}, {0, 38}), 0);
  // A recessed track: darker than the strip it sits in.
  bar.GetComponent<engine::Image>()->SetColor(engine::Color::RGBA(0x120d1ee6));
  view.progress = &bar;
  view.barLength = kBarWidth;
  view.progress_txt =
      &w::MakeLabel(bar.gameObject(), "progress_txt", w::Place::At({0.5f, 0.5f}, {170, kBarHeight}), "剩余矿：100%",
                    w::TextStyle::Light(21));
  engine::Image& portal =
      w::MakeIcon(bar.gameObject(), "progress_portal_img", w::Place::At({0.5f, 0.5f}, {kPortalIcon, kPortalIcon}),
                  art::kPortalClosed);
  view.progress_portal_img = portal.gameObject().GetComponent<engine::RectTransform>();
  view.progress_portal_image = &portal;

  // --- wallet ---
  constexpr float kWalletTop = kProgressTop + 128 + 14;
  constexpr float kWalletWidth = kWalletPerRow * kWalletCellMax + (kWalletPerRow - 1) * kWalletSpacing;
  w::Place walletPlace = Corner({0.5f, 1}, {kWalletWidth, 4 * (kWalletCellHeight + kWalletSpacing)}, {0, -kWalletTop});
  w::TemplateList& wallet =
      w::MakeList(canvas, "currentLayout", walletPlace,
                  w::ListLayout::Grid({kWalletCellMax, kWalletCellHeight}, kWalletPerRow, kWalletSpacing),
                  kOreEntryTemplate, &BuildOreEntry);
  wallet.Resize(1);  // the template entry
  view.currentLayout = &wallet;

  // --- side buttons ---
  constexpr float kSideTop = kWalletTop + 4 * (kWalletCellHeight + kWalletSpacing) + 8;
  engine::Button& skin = SideButton(canvas, "skinPackageBtn",
                                    Corner({0, 1}, {kSideButton, kSideButton}, {kMargin + 8, -kSideTop}),
                                    w::Tone::Yellow, art::kSkinButton, "皮肤");
  view.skinPackageBtn = &skin.gameObject();
  out.skin = &skin;
  engine::Button& clear = SideButton(canvas, "block_clear_btn",
                                     Corner({1, 1}, {kSideButton, kSideButton}, {-kMargin - 8, -kSideTop}),
                                     w::Tone::Blue, art::kClearButton, "清屏");
  w::MakeIcon(clear.gameObject(), "Video", Corner({1, 1}, {44, 44}, {10, 8}), art::kVideoBadge);
  view.block_clear_btn = &clear.gameObject();
  out.clear = &clear;

  // --- developer strip: beside the skin button, three a row ---
  constexpr float kDevCell = 76, kDevHeight = 42, kDevGap = 6;
  constexpr int kDevPerRow = 3;
  engine::GameObject& strip =
      w::MakeNode(canvas, "test_layout",
                  Corner({0, 1}, {kDevPerRow * (kDevCell + kDevGap), 4 * (kDevHeight + kDevGap)},
                         {kMargin + 8 + kSideButton + 16, -kSideTop}))
          .gameObject();
  for (int i = 0; i < 11; ++i) {
    const std::string name = "item" + std::to_string(i + 1);
    const w::Place p = Corner({0, 1}, {kDevCell, kDevHeight},
                              {(i % kDevPerRow) * (kDevCell + kDevGap), -(i / kDevPerRow) * (kDevHeight + kDevGap)});
    engine::Button& b = w::MakeButton(strip, name, p, kDevCaptions[i], w::Tone::Grey);
    b.gameObject().Find("Label")->GetComponent<engine::Text>()->SetFontSize(19);
    out.devItems.push_back(&b);
  }
  view.test_layout = &strip;
  return out;
}

void FitWalletGrid(MainUiView& view, float width) {
  w::TemplateList* list = view.currentLayout.Get();
  if (!list) return;
  w::ListLayout layout = list->layout();
  const float room = width - 2 * kMargin;
  layout.cell.x = std::clamp((room - (kWalletPerRow - 1) * kWalletSpacing) / kWalletPerRow, 100.f, kWalletCellMax);
  list->Init(kOreEntryTemplate, layout);
  if (auto* rt = list->GetComponent<engine::RectTransform>())
    rt->sizeDelta.x = kWalletPerRow * layout.cell.x + (kWalletPerRow - 1) * kWalletSpacing;
  list->Relayout();
}

}  // namespace game::hud
