/*
 * Fills one canvas with sample widgets and fixed sample data, in two layers: a HUD strip with a
 * progress bar, then a backdrop with a result window on it. Both ore lists use the same entry
 * template, made by BuildOreEntry, and FillOreEntry sets each entry's colour and count afterwards.
 * The order of creation matters, because the backdrop has to come after the HUD it covers and
 * before the window. The buttons have no handlers.
 */
#include "game/ui/widgets/gallery.h"

#include <string>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"

namespace game::widgets {
namespace {

// Gem colours of a few ores, as the ore table tints them.
constexpr uint32_t kOreColours[] = {0xc8cdd6, 0xe8a25a, 0x59d0ff, 0xff6fa8, 0x9be35a, 0xffd84a, 0xb07cff};

void BuildOreEntry(engine::GameObject& entry) {
  MakeIconCount(entry, "Item", Place::Fill(), kGemSprite, {1, 1, 1, 1}, "0");
}

void FillOreEntry(engine::GameObject& entry, int i, int count) {
  // The 7 is the length of kOreColours and must change with it. The paths rely on the "Item" node
  // made by BuildOreEntry; the results are used without a null check, so only entries of that
  // template may be passed in.
  entry.Find("Item/Image")->GetComponent<engine::Image>()->SetColor(engine::Color::RGB(kOreColours[i % 7]));
  entry.Find("Item/Text")->GetComponent<engine::Text>()->SetText(std::to_string(count));
}

}  // namespace

void BuildWidgetGallery(engine::World& world) {
  engine::GameObject& root = MakeCanvas(world, "WidgetGallery", layer::kGallery).gameObject();
  // A stand-in for the level behind the HUD.
  MakeNode(root, "Ground", Place::Fill()).gameObject().AddComponent<engine::Image>().SetColor(
      engine::Color::RGB(0x7cc46a));

  // HUD: wallet strip with ore counts, the level's progress bar.
  engine::GameObject& strip = MakePanel(root, "Wallet", Place::Band({0.03f, 0.92f}, {0.97f, 0.985f}), Tone::Dark).gameObject();
  // This call registers "GalleryOreEntry"; the rewards list further down finds the name taken and
  // reuses the template.
  TemplateList& wallet = MakeList(strip, "currentLayout", Place::Fill(12), ListLayout::Row({120, 56}, 6),
                                  "GalleryOreEntry", &BuildOreEntry);
  // Resize has to come before the fill, which dereferences entry(i) directly. The counts come out
  // as 37, 74, 111, 148 and 185.
  wallet.Resize(5);
  for (int i = 0; i < 5; ++i) FillOreEntry(*wallet.entry(i), i, (i + 1) * 37);
  // The bar shows the part already mined, 0.62, and the label over it the part left, 38%.
  MakeProgressBar(root, "progress", Place::At({0.5f, 0.88f}, {560, 40}), 0.62f);
  MakeLabel(root, "progress_txt", Place::At({0.5f, 0.88f}, {560, 40}), "剩余矿：38%", TextStyle::Light(font::kSmall));

  // A window over a modal backdrop: title, progress, reward list, the three kinds of button.
  MakeBackdrop(root, "Backdrop");
  engine::GameObject& win = MakePanel(root, "WinResult", Place::At({0.5f, 0.45f}, {620, 760})).gameObject();
  MakeTitle(win, "关卡完成");
  MakeLabel(win, "lock_lv", Place::Band({0, 0.82f}, {1, 0.9f}), "解锁关卡：3", TextStyle::Dark(font::kHeading).Bold());
  MakeProgressBar(win, "progress_img", Place::At({0.5f, 0.74f}, {480, 44}), 0.8f, Tone::Yellow);
  MakeLabel(win, "progress_txt", Place::At({0.5f, 0.74f}, {480, 44}), "80%", TextStyle::Light(font::kSmall));
  MakeLabel(win, "RewardsCaption", Place::Band({0, 0.6f}, {1, 0.67f}), "本关获得", TextStyle::Dark(font::kSmall));
  TemplateList& rewards = MakeList(win, "content", Place::Band({0.08f, 0.3f}, {0.92f, 0.6f}),
                                   ListLayout::Grid({120, 56}, 4, 12), "GalleryOreEntry", &BuildOreEntry);
  rewards.Resize(7);
  for (int i = 0; i < 7; ++i) FillOreEntry(*rewards.entry(i), i, 10 + i * 5);
  MakeButton(win, "NextLevel", Place::At({0.5f, 0.2f}, {300, 96}), "领取", Tone::Green);
  MakeButton(win, "Video", Place::At({0.5f, 0.07f}, {300, 80}), "▶ 看视频 ×5", Tone::Blue);
  MakeRoundButton(win, "Close", Place::At({1, 1}, {76, 76}, {-18, -18}), "×");
  // Placed on the root after the backdrop, so it is not dimmed and shows the disabled look as it
  // is.
  MakeButton(root, "Disabled", Place::At({0.5f, 0.04f}, {240, 72}), "未解锁", Tone::Grey).interactable = false;
}

}  // namespace game::widgets
