/*
 * Builds the common shell of the popup windows and picks the icons they show. MakeWindowFrame
 * nests a panel in a full-size "Screen" node and hands back the inactive root and the panel for
 * the caller to fill. FitWidth then watches the canvas width and scales the panel down when
 * needed. The icon functions look up a sprite name through DataManager and pass it to Show, which
 * falls back to a tinted stock sprite when the name is empty or not in the atlas.
 */
#include "game/ui/popups/window_frame.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/tables/ore_table.h"
#include "game/core/tables/table_records.h"
#include "game/ui/widgets/widgets.h"

namespace game::popups {
namespace {

namespace w = widgets;

constexpr float kCanvasHeight = 1334;  // the canvas is this tall whatever the screen
constexpr float kSideMargin = 12;      // left free beside a panel fitted to a narrow screen

bool InAtlas(const engine::Image& img, std::string_view sprite) {
  if (sprite.empty()) return false;
  const auto* ui = img.gameObject().world().GetSystem<engine::UiSystem>();
  // Headless worlds draw nothing: take the named sprite as it is.
  return !ui || ui->sprites().Find(sprite) >= 0;
}

// "#RRGGBB" as authored in the ore table; white when it does not read.
engine::Color HexColour(std::string_view text) {
  // Starts as white, which stays when the length or the '#' is wrong or no digit can be read.
  // "#ff8800" gives 0xff8800 from the six characters after the '#'.
  uint32_t rgb = 0xffffff;
  if (text.size() == 7 && text[0] == '#') std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
  return engine::Color::RGB(rgb);
}

// Colours of the boost gems when the sprite table has no icon.
uint32_t BoostColour(SpecialEffectType type) {
  switch (type) {
    case SpecialEffectType::Strength: return 0xff6b4a;
    case SpecialEffectType::Reach: return 0x59d0ff;
    case SpecialEffectType::DoubleOres: return 0xb07cff;
    case SpecialEffectType::Speed: return 0x9be35a;
    case SpecialEffectType::Magnet: return 0xff6fa8;
    case SpecialEffectType::Money: return 0xffd84a;
    case SpecialEffectType::MoveSpeed: return 0x5ce0c6;
    default: return 0xc8cdd6;
  }
}

// Own art is tinted white to keep its colours, and only the fallback takes `tint`. Sprite and
// colour are both set on each call, so an image that is reused keeps nothing from its last icon.
void Show(engine::Image& img, std::string_view sprite, std::string_view fallback, const engine::Color& tint) {
  const bool own = InAtlas(img, sprite);
  img.SetSprite(std::string(own ? sprite : fallback));
  img.SetColor(own ? engine::Color{1, 1, 1, 1} : tint);
  img.preserveAspect = true;
}

}  // namespace

WindowFrame MakeWindowFrame(engine::GameObject& layer, std::string_view name, engine::Vec2 size,
                            std::string_view title, float bottom) {
  engine::GameObject& root = w::MakeNode(layer, std::string(name), w::Place::Fill()).gameObject();
  w::MakeBackdrop(root);
  const float centreY = bottom + size.y * 0.5f;
  engine::RectTransform& screen = w::MakeNode(root, "Screen", w::Place::Fill());
  // Puts the pivot of the full-height node on the panel's centre, so scaling "Screen" grows the
  // window from its middle. A panel 640 tall standing on 400 has its centre at 720, which gives a
  // pivot of 720 / 1334, about 0.54.
  screen.pivot = {0.5f, centreY / kCanvasHeight};
  engine::GameObject& panel = w::MakePanel(screen.gameObject(), "Panel", w::Place::At({0.5f, 0}, size, {0, centreY}))
                                  .gameObject();
  // The fit scales the panel and the pop scales "Screen", so neither overwrites the other's scale.
  panel.AddComponent<FitWidth>().width = size.x;
  w::MakeTitle(panel, title);
  root.SetActive(false);
  return {root, panel};
}

void FitWidth::Update() {
  const auto* rt = GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
  // Without a canvas there is nothing to fit to, and a width of 0 would be a division by zero
  // below.
  if (!canvas || width <= 0) return;
  const float canvasWidth = canvas->size().x;
  // The scale is set again only when the canvas width changes. fittedTo_ starts at -1, which no
  // real width equals, so the first update with a canvas goes through.
  if (canvasWidth == fittedTo_) return;
  fittedTo_ = canvasWidth;
  // For a panel 620 wide, a canvas of 600 gives (600 - 24) / 620, about 0.93, while one of 750
  // gives more than 1 and is held at 1.
  const float s = std::min(1.f, (canvasWidth - 2 * kSideMargin) / width);
  transform().SetLocalScale(engine::Vec3(s, s, 1));
}

// A missing DataManager, table or ore ends in an empty sprite name and an empty colour, which
// shows as a white gem.
void ShowOreIcon(engine::Image& img, std::string_view oreId) {
  const OreTable* ores = DataManager::Instance ? DataManager::Instance->oreTable : nullptr;
  const OreDefinition* def = ores ? ores->definitionsDictionary.Find(oreId) : nullptr;
  Show(img, def ? std::string_view(def->hudSprite) : std::string_view(), w::kGemSprite,
       HexColour(def ? std::string_view(def->oreMaterial) : std::string_view()));
}

void ShowSkinIcon(engine::Image& img, std::string_view skinId) {
  const SkinTable* skins = DataManager::Instance ? DataManager::Instance->skinTable : nullptr;
  const SkinData* skin = skins ? skins->skinDatas.Find(skinId) : nullptr;
  Show(img, skin ? std::string_view(skin->img) : std::string_view(), w::kDiscSprite, w::ToneColor(w::Tone::Orange));
}

void ShowBoostIcon(engine::Image& img, SpecialEffectType type) {
  const SpriteData* sprites = DataManager::Instance ? DataManager::Instance->spriteData : nullptr;
  const std::string* sprite = sprites ? sprites->special_sprite_list.Find(type) : nullptr;
  Show(img, sprite ? std::string_view(*sprite) : std::string_view(), w::kGemSprite,
       engine::Color::RGB(BoostColour(type)));
}

std::string_view BoostName(SpecialEffectType type) {
  switch (type) {
    case SpecialEffectType::Strength: return "力量矿镐";
    case SpecialEffectType::Reach: return "范围矿镐";
    case SpecialEffectType::DoubleOres: return "双倍矿石";
    case SpecialEffectType::Speed: return "极速挖矿";
    case SpecialEffectType::Magnet: return "磁铁";
    case SpecialEffectType::Money: return "矿石宝箱";
    case SpecialEffectType::MoveSpeed: return "疾跑";
    default: return "神秘矿镐";
  }
}

}  // namespace game::popups
