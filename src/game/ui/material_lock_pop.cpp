// The cost panel: showing, the cost list, the payment ticks and their arrivals, the
// purchase, and the panel's look.
//
//   show / hide      onShow, onHide, Init
//   the list         UpdateUi, InitMaterialLayout, InitItem, UpdateNamePosition
//   paying           Update, Tick, getFullMaterialType, Arrive, upGradeClick
//   building         BuildMaterialLockPop, BuildDoorLockPop
#include "game/ui/material_lock_pop.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/camera.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/current_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/tables/ore_table.h"
#include "game/core/tables/table_records.h"
#include "game/player/player_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/ui/main_ui_controller.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

namespace w = widgets;

constexpr int kCountFont = 34;
constexpr int kTotalFont = 26;
constexpr float kDigitWidth = 0.62f;  // of the font size: the UI font's digits are all one width
constexpr float kEntryHeight = 62;
constexpr float kIconSize = 54;

// "ore01", "ORE01" -> "Ore01": lower case, then each word's first letter upper case.
void TitleCase(std::string& id) {
  bool start = true;
  for (char& c : id) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
    start = std::isspace(u) != 0;
  }
}

// The width a count's digits take, in canvas units. Counts are digits only, so a fixed
// advance per digit lays them out the same with or without a font (headless runs).
float CountWidth(std::string_view text, int fontSize) {
  return static_cast<float>(text.size()) * kDigitWidth * static_cast<float>(fontSize);
}

engine::Color HexColor(std::string_view hex, engine::Color fallback) {
  if (hex.size() != 7 || hex[0] != '#') return fallback;
  uint32_t v = 0;
  const auto r = std::from_chars(hex.data() + 1, hex.data() + 7, v, 16);
  return r.ec == std::errc() && r.ptr == hex.data() + 7 ? engine::Color::RGB(v) : fallback;
}

template <class T>
T* Child(engine::GameObject& item, std::string_view name) {
  engine::GameObject* c = item.Find(name);
  return c ? c->GetComponent<T>() : nullptr;
}

bool SameMaterials(const std::vector<ConsumeMaterial>& a, const std::vector<ConsumeMaterial>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
           return x.id == y.id && x.count == y.count;
         });
}

}  // namespace

// --- show / hide ------------------------------------------------------------------------

void MaterialLockPop::Awake() {
  portion_.reserve(kUnitsPerTick);
  pending_.reserve(2);
}

void MaterialLockPop::OnDisable() { ++show_; }

void MaterialLockPop::Init() {
  UpdateCallBack = nullptr;
  now_consumeMaterials.clear();
  hasRemaining_ = false;
}

bool MaterialLockPop::onShow(const Materials* _consumeMaterials, const Materials* _now_consumeMaterials,
                             engine::GameObject* _follow_obj, engine::Camera* _Game_Camera,
                             std::function<void()> _upgradeCallBack, engine::Transform* _fly_target,
                             UpdateAction _UpdateCallBack) {
  if (HasLevel()) {
    engine::Transform& t = transform();
    t.SetLocalScale(engine::Vec3(0.9f * kStationScale, 0.9f * kStationScale, 1));
    world().tweens().Kill(gameObject());
    auto& tw = world().tweens();
    tw.Sequence()
        .Append(tw.Scale(t, engine::Vec3(1.2f * kStationScale, 1.2f * kStationScale, 1), 0.15f))
        .Append(tw.Scale(t, engine::Vec3(0.9f * kStationScale, 0.9f * kStationScale, 1), 0.15f))
        .Append(tw.Scale(t, engine::Vec3(kStationScale, kStationScale, 1), 0.1f));
  }
  if (_consumeMaterials) consumeMaterials = *_consumeMaterials;
  UpdateCallBack = std::move(_UpdateCallBack);
  fly_target = _fly_target ? &_fly_target->gameObject() : nullptr;
  upgradeCallBack = std::move(_upgradeCallBack);
  Game_Camera = _Game_Camera;
  gameObject().SetActive(true);
  ++show_;
  speed_full_count = 0;
  full_del_time = kFirstInterval;
  fly_del_time = kFirstInterval;
  if (_follow_obj) follow_obj = _follow_obj;
  if (elementType == ElementType::Door && _now_consumeMaterials) {
    now_consumeMaterials = *_now_consumeMaterials;
    for (ConsumeMaterial& m : now_consumeMaterials) TitleCase(m.id);
    hasRemaining_ = true;
  }
  UpdateUi(false);
  UpdateNamePosition();
  if (QuixSDKManager* sdk = QuixSDKManager::Instance()) {
    sdk->ShowBigNative();
    sdk->ShowInters();
  }
  return is_enough;
}

void MaterialLockPop::onHide() {
  gameObject().SetActive(false);
  if (QuixSDKManager* sdk = QuixSDKManager::Instance()) sdk->ShowBanner("0");
}

// --- the list -----------------------------------------------------------------------------

bool MaterialLockPop::UpdateUi(bool is_scale) {
  if (engine::GameObject* m = MAX.Get()) m->SetActive(false);
  if (w::TemplateList* l = layout.Get()) l->gameObject().SetActive(true);

  const DataManager* data = DataManager::Instance.Get();
  const GameData& gd = GameData::Instantce();
  PlayerController& pc = PlayerController::Instantce();
  int lv = 0, tier = 0;
  const char* spriteList = nullptr;
  // The helper station reads record lv + 1 and tier + 1, the other two record lv and tier:
  // the tables are laid out so (helper level 0 is "not hired").
  auto costOf = [this](const auto* records, size_t row) {
    if (records && row < records->size()) {
      const auto& cost = (*records)[row].material_list;
      if (!SameMaterials(consumeMaterials, cost)) consumeMaterials = cost;
    } else {
      isMax = true;
    }
  };
  switch (elementType) {
    case ElementType::Helper:
      lv = gd.helper_lv;
      spriteList = "helper";
      tier = pc.getHelperIndex(lv) + 1;
      costOf(data && data->helperUpgrade ? &data->helperUpgrade->upgradeDatas : nullptr, static_cast<size_t>(lv) + 1);
      break;
    case ElementType::MiniPick:
      lv = gd.mining_pick_lv;
      spriteList = "minipick";
      tier = pc.getMiniPickIndex(lv);
      costOf(data && data->miningPickUpgrade ? &data->miningPickUpgrade->miningPickUpgradeDatas : nullptr,
             static_cast<size_t>(std::max(lv, 0)));
      break;
    case ElementType::Weapon:
      lv = gd.weapon_lv;
      spriteList = "weapon";
      tier = pc.getWeaponIndex(lv);
      costOf(data && data->weaponUpgrade ? &data->weaponUpgrade->weaponUpgradeDatas : nullptr,
             static_cast<size_t>(std::max(lv, 0)));
      break;
    default:
      break;
  }
  if (spriteList) {
    if (engine::Text* l = lv_lab.Get()) {
      char buf[16] = "Lv.";
      const auto end = std::to_chars(buf + 3, buf + sizeof buf, lv).ptr;
      l->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
    }
    const ListSprite* list = data && data->spriteData ? data->spriteData->sprite_list_datas.Find(spriteList) : nullptr;
    engine::Image* img = image.Get();
    if (img && list && !list->list_sprite.empty()) {
      const size_t i = std::min(static_cast<size_t>(std::max(tier, 0)), list->list_sprite.size() - 1);
      if (img->sprite() != list->list_sprite[i]) img->SetSprite(list->list_sprite[i]);
      img->SetNativeSize();
    }
  }

  if (!consumeMaterials.empty() || hasRemaining_) {
    if (!hasRemaining_) {
      now_consumeMaterials = consumeMaterials;
      for (ConsumeMaterial& m : now_consumeMaterials) TitleCase(m.id);
      hasRemaining_ = true;
    }
    is_enough = InitMaterialLayout(is_scale);
    MainUiController& hud = MainUiController::Instantce();
    for (size_t i = consumeMaterials.size(); i-- > 0;) hud.UpdateCurrentUi(consumeMaterials[i].id);
  }
  if (w::TemplateList* l = layout.Get()) l->gameObject().SetActive(!isMax);
  if (engine::GameObject* m = MAX.Get()) m->SetActive(isMax);
  return is_enough;
}

bool MaterialLockPop::InitMaterialLayout(bool is_scale) {
  w::TemplateList* list = layout.Get();
  // Entries and remaining amounts pair up by index; a remaining list cut short (bad data)
  // counts as paid for the entries it lacks, so the panel cannot read past it.
  const size_t n = consumeMaterials.size();
  if (list && list->entryCount() < n) list->Resize(n);
  bool all = true;
  static const ConsumeMaterial kPaid;
  for (size_t i = 0; i < std::max(n, list ? list->entryCount() : 0); ++i) {
    engine::GameObject* item = list ? list->entry(i) : nullptr;
    if (i >= n) {
      if (item) item->SetActive(false);
      continue;
    }
    const ConsumeMaterial& now = i < now_consumeMaterials.size() ? now_consumeMaterials[i] : kPaid;
    if (item) {
      item->SetActive(true);
      all = InitItem(is_scale, *item, consumeMaterials[i], now) && all;
    } else {
      TitleCase(consumeMaterials[i].id);
      all = now.count <= 0 && all;
    }
  }
  if (list) list->Relayout();
  if (w::ProgressBar* bar = progress.Get()) {
    int total = 0, left = 0;
    for (size_t i = 0; i < n; ++i) {
      total += std::max(consumeMaterials[i].count, 0);
      left += i < now_consumeMaterials.size() ? std::clamp(now_consumeMaterials[i].count, 0, consumeMaterials[i].count) : 0;
    }
    bar->SetValue(total > 0 ? static_cast<float>(total - left) / static_cast<float>(total) : 1.f);
  }
  // The panel's body grows with its list.
  if (engine::GameObject* body = gameObject().Find("Body"))
    if (auto* rt = body->GetComponent<engine::RectTransform>()) {
      const float listTop = HasLevel() ? 0.f : 66.f, below = HasLevel() ? 0.f : 34.f;
      const float rows = static_cast<float>(std::max<size_t>(n, 1));
      const float h = std::max(HasLevel() ? 150.f : 0.f, listTop + rows * kEntryHeight + below + 28.f);
      if (rt->sizeDelta.y != h) rt->sizeDelta.y = h;
    }
  return all;
}

bool MaterialLockPop::InitItem(bool is_scale, engine::GameObject& item, ConsumeMaterial& consumeMaterial,
                               const ConsumeMaterial& now_consumeMaterial) {
  TitleCase(consumeMaterial.id);
  const bool door = elementType == ElementType::Door;
  const int n = door ? consumeMaterial.count - now_consumeMaterial.count : now_consumeMaterial.count;

  char buf[16];
  const std::string_view digits(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
  engine::Text* count = Child<engine::Text>(item, "count_lab");
  if (count) {
    if (is_scale && count->text() != digits && count->transform().localScale().x == 1.f) {
      auto& tw = world().tweens();
      engine::Transform& t = count->transform();
      tw.Sequence()
          .Append(tw.Scale(t, engine::Vec3(1.3f, 1.3f, 1), 0.25f))
          .Append(tw.Scale(t, engine::Vec3(1, 1, 1), 0.15f));
    }
    count->SetText(digits);
  }
  auto* countRt = count ? count->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  const float countX = countRt ? countRt->anchoredPosition.x : 0.f;
  const float countW = CountWidth(digits, kCountFont);
  if (countRt && countRt->sizeDelta.x != countW) countRt->sizeDelta.x = countW;
  const float behind = countX + countW + kLabelGap;

  auto* icon = Child<engine::RectTransform>(item, "Image");
  if (door) {
    if (engine::Text* total = Child<engine::Text>(item, "total_lab")) {
      const std::string_view all(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, consumeMaterial.count).ptr - buf));
      total->SetText(all);
      if (auto* rt = total->gameObject().GetComponent<engine::RectTransform>()) rt->anchoredPosition.x = behind;
    }
    if (auto* slash = Child<engine::RectTransform>(item, "slash_lab")) slash->anchoredPosition.x = behind - kLabelGap * 0.5f;
  } else if (icon) {
    icon->anchoredPosition = n >= kWideCount ? engine::Vec2(behind, 0) : engine::Vec2(kIconX, 0);
  }

  // The ore's own icon once the atlas has it, else the kit's gem in the ore's colour.
  const OreTable* ores = DataManager::Instance ? DataManager::Instance->oreTable : nullptr;
  const OreDefinition* def = ores ? ores->definitionsDictionary.Find(consumeMaterial.id) : nullptr;
  if (engine::Image* img = icon ? icon->gameObject().GetComponent<engine::Image>() : nullptr) {
    const engine::UiSystem* ui = world().GetSystem<engine::UiSystem>();
    const bool own = def && !def->hudSprite.empty() && ui && ui->sprites().Find(def->hudSprite) >= 0;
    const std::string_view sprite = own ? std::string_view(def->hudSprite) : std::string_view(w::kGemSprite);
    if (img->sprite() != sprite) img->SetSprite(std::string(sprite));
    img->SetColor(own ? engine::Color{1, 1, 1, 1} : HexColor(def ? def->oreMaterial : "", engine::Color{1, 1, 1, 1}));
  }

  if (count) {
    const int* held = GameData::Instantce().current_data.Find(consumeMaterial.id);
    count->SetColor(fonts[(held ? *held : 0) < now_consumeMaterial.count ? 0 : 1]);
  }
  return now_consumeMaterial.count <= 0;
}

void MaterialLockPop::UpdateNamePosition() {
  engine::Camera* cam = Game_Camera.Get();
  engine::GameObject* target = follow_obj.Get();
  engine::RectTransform* rt = rectTrans.Get();
  engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!cam || !target || !rt || !canvas) return;
  const engine::Vec3 p = cam->WorldToScreenPoint(target->transform().position());
  // Camera pixels to the canvas's screen, which may be another size (headless runs).
  const engine::Vec2 screen = canvas->screenSize();
  const engine::Vec2 px(p.x / static_cast<float>(cam->viewportWidth()) * screen.x,
                        p.y / static_cast<float>(cam->viewportHeight()) * screen.y);
  // The offset is in canvas units, which already follow the screen height.
  rt->SetCanvasPosition(canvas->ScreenToCanvas(px) + offset);
}

// --- paying -------------------------------------------------------------------------------

void MaterialLockPop::Update() {
  if (Game_Camera.Get()) UpdateNamePosition();
  fly_del_time -= world().time().deltaTime;
  if (fly_del_time > 0) return;
  if (++speed_full_count > kTicksPerStep) {
    speed_full_count = 0;
    full_del_time = std::max(kShortestInterval, full_del_time - kIntervalStep);
  }
  fly_del_time = full_del_time;
  Tick();
}

void MaterialLockPop::getFullMaterialType(int count) {
  portion_.clear();
  // A station at its top level shows MAX; its last cost list must not keep taking ore.
  if (!hasRemaining_ || isMax) return;
  const auto& wallet = GameData::Instantce().current_data;
  for (size_t i = 0; i < now_consumeMaterials.size() && count > 0; ++i) {
    const ConsumeMaterial& m = now_consumeMaterials[i];
    const int* held = wallet.Find(m.id);
    if (m.count <= 0 || !held || *held <= 0) continue;
    const int amount = std::min({count, m.count, *held});
    portion_.push_back({i, amount});
    count -= amount;
  }
}

void MaterialLockPop::Tick() {
  getFullMaterialType(kUnitsPerTick);
  if (portion_.empty()) {
    // Nothing left to pay and nothing on its way: a panel that opened paid completes here.
    if (is_enough && inFlight_ == 0) upGradeClick();
    return;
  }
  bool left = false;
  for (const Portion& p : portion_) now_consumeMaterials[p.index].count -= p.amount;
  for (const ConsumeMaterial& m : now_consumeMaterials) left = left || m.count > 0;
  // The door keeps what was paid from the tick on, so leaving it mid-flight loses nothing.
  if (UpdateCallBack) UpdateCallBack(now_consumeMaterials);
  const Arrival arrival{show_, !left};
  if (arrival.completes) pending_.push_back({show_, upgradeCallBack});

  CurrentManager& wallet = CurrentManager::Instantce();
  engine::GameObject* targetObj = fly_target.Get();
  engine::Transform* target = targetObj ? &targetObj->transform() : nullptr;
  PlayerController& pc = PlayerController::Instantce();
  const bool flies = pc.OreFlyLockAction.HandlerCount() > 0;
  bool first = true;
  for (const Portion& p : portion_) {
    const std::string& id = now_consumeMaterials[p.index].id;
    wallet.ChangeOneOreCurrent(id, -p.amount, true);
    for (int u = 0; u < p.amount; ++u) {
      if (!std::exchange(first, false) || !flies) {
        if (flies) pc.OreFlyLockAction.Raise(id, target, {});
        continue;
      }
      ++inFlight_;
      engine::WeakRef<MaterialLockPop> self(this);
      pc.OreFlyLockAction.Raise(id, target, [self, arrival] {
        if (MaterialLockPop* pop = self.Get()) pop->Arrive(arrival);
      });
    }
  }
  // No one to show the flight: the units arrive at once.
  if (!flies) {
    ++inFlight_;
    Arrive(arrival);
  }
}

void MaterialLockPop::Arrive(const Arrival& a) {
  --inFlight_;
  std::function<void()> upgrade;
  bool owed = false;
  if (a.completes)
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
      if (it->show == a.show) {
        upgrade = std::move(it->upgrade);
        pending_.erase(it);
        owed = true;
        break;
      }
  if (a.show == show_ && gameObject().activeSelf()) {
    is_enough = InitMaterialLayout(true);
    if (is_enough) upGradeClick();
    return;
  }
  // The panel has moved on (another door, or hidden): what this tick finished paying is
  // still bought, for the object it was paid to.
  if (!owed) return;
  if (upgrade) upgrade();
  if (HasLevel()) {
    now_consumeMaterials.clear();
    hasRemaining_ = false;
    if (gameObject().activeSelf()) UpdateUi(false);
  }
}

void MaterialLockPop::upGradeClick() {
  if (isMax || !is_enough) return;
  // This show's purchase happens now; a later arrival must not buy it again.
  std::erase_if(pending_, [this](const Pending& p) { return p.show == show_; });
  if (upgradeCallBack) upgradeCallBack();
  if (elementType == ElementType::Door) {
    onHide();
    return;
  }
  now_consumeMaterials.clear();
  hasRemaining_ = false;
  engine::GameObject* target = fly_target.Get();
  onShow(nullptr, nullptr, nullptr, Game_Camera.Get(), upgradeCallBack, target ? &target->transform() : nullptr,
         nullptr);
}

// --- building -----------------------------------------------------------------------------

namespace {

constexpr const char* kDoorEntry = "materail_item";
constexpr const char* kStationEntry = "materail_item_station";

engine::Text& CountLabel(engine::GameObject& root, std::string name, float x, int size) {
  w::Place at = w::Place::At({0, 0.5f}, {60, kEntryHeight}, {x, 0});
  at.pivot = {0, 0.5f};
  engine::Text& label = w::MakeLabel(root, std::move(name), at, "0",
                                     w::TextStyle::Light(size).Align(engine::TextAnchor::MiddleLeft));
  label.SetWrap(false);  // its width follows the digits; a tight guess must not break them
  return label;
}

// A light disc behind the ore icon, so dark ores read on the dark panel.
void IconBack(engine::GameObject& root, engine::Vec2 at) {
  w::MakeIcon(root, "IconBack", w::Place::At({0, 0.5f}, {kIconSize + 6, kIconSize + 6}, at), w::kDiscSprite,
              engine::Color{1, 0.96f, 0.86f, 0.9f});
}

void BuildDoorEntry(engine::GameObject& root) {
  IconBack(root, {kIconSize * 0.5f + 6, 0});
  w::MakeIcon(root, "Image", w::Place::At({0, 0.5f}, {kIconSize, kIconSize}, {kIconSize * 0.5f + 6, 0}), w::kGemSprite);
  CountLabel(root, "count_lab", kIconSize + 22, kCountFont);
  w::Place slash = w::Place::At({0, 0.5f}, {30, kEntryHeight}, {0, 0});
  w::MakeLabel(root, "slash_lab", slash, "/", w::TextStyle::Light(kTotalFont).Color(0xd8d2e8));
  CountLabel(root, "total_lab", 0, kTotalFont).SetColor(engine::Color::RGB(0xd8d2e8));
}

void BuildStationEntry(engine::GameObject& root) {
  CountLabel(root, "count_lab", 0, kCountFont);
  w::MakeIcon(root, "Image", w::Place::At({0, 0.5f}, {kIconSize, kIconSize}, {MaterialLockPop::kIconX, 0}),
              w::kGemSprite);
}

const char* StationTitle(ElementType t) {
  switch (t) {
    case ElementType::Helper: return "矿工";
    case ElementType::Weapon: return "武器";
    case ElementType::MiniPick: return "矿镐";
    default: return "";
  }
}

}  // namespace

engine::GameObject& BuildMaterialLockPop(engine::GameObject& parent, ElementType elementType) {
  const bool door = elementType == ElementType::Door;
  engine::RectTransform& root = w::MakeNode(parent, "MaterialLockPop", w::Place::At({0.5f, 0.5f}, {340, 10}));
  engine::GameObject& panel = root.gameObject();
  MaterialLockPop& pop = panel.AddComponent<MaterialLockPop>();
  pop.elementType = elementType;
  pop.rectTrans = &root;
  pop.fonts = {engine::Color::RGB(0xff6b5e), engine::Color::RGB(0xffffff)};

  // The body hangs from the root's point, which sits over the followed object.
  w::Place bodyAt = w::Place::At({0.5f, 0}, {door ? 320.f : 330.f, 150});
  bodyAt.pivot = {0.5f, 0};
  engine::Image& bodyImage = w::MakePanel(panel, "Body", bodyAt, w::Tone::Dark);
  bodyImage.SetAlpha(0.95f);  // the level's blocks must not show through the numbers
  engine::GameObject& body = bodyImage.gameObject();
  if (door) {
    w::MakeLabel(body, "Title", w::Place::At({0.5f, 1}, {300, 40}, {0, -36}), "解锁区域",
                 w::TextStyle::Gold(w::font::kSmall + 4));
    w::Place listAt = w::Place::Band({0, 1}, {1, 1});
    listAt.pivot = {0.5f, 1};
    listAt.offset = {0, -62};
    listAt.size = {-40, 3 * kEntryHeight};
    pop.layout = &w::MakeList(body, "layout", listAt, w::ListLayout::Column({280, kEntryHeight}, 0), kDoorEntry,
                              BuildDoorEntry);
    w::Place barAt = w::Place::Bottom(22);
    barAt.offset = {0, 22};
    barAt.size = {-48, 22};
    pop.progress = &w::MakeProgressBar(body, "Progress", barAt, 0, w::Tone::Yellow);
    pop.offset = {0, 150};
  } else {
    w::MakeLabel(body, "Title", w::Place::At({0.5f, 1}, {300, 40}, {0, -30}), StationTitle(elementType),
                 w::TextStyle::Gold(w::font::kSmall + 2));
    pop.image = &w::MakeIcon(body, "image", w::Place::At({0, 0.5f}, {84, 84}, {62, -8}), w::kGemSprite);
    pop.lv_lab = &w::MakeLabel(body, "lv_lab", w::Place::At({0, 0}, {110, 34}, {62, 24}), "Lv.0",
                               w::TextStyle::Light(w::font::kSmall));
    w::Place listAt = w::Place::Band({0, 1}, {1, 1});
    listAt.pivot = {0, 1};
    listAt.offset = {130, -56};
    listAt.size = {-150, 3 * kEntryHeight};
    listAt.anchorMin = listAt.anchorMax = {0, 1};
    listAt.size = {190, 3 * kEntryHeight};
    pop.layout = &w::MakeList(body, "layout", listAt, w::ListLayout::Column({190, kEntryHeight}, 0), kStationEntry,
                              BuildStationEntry);
    pop.MAX = &w::MakeLabel(body, "MAX", w::Place::At({0.5f, 0.5f}, {160, 60}, {60, -10}), "MAX",
                            w::TextStyle::Gold(w::font::kHeading))
                   .gameObject();
    pop.MAX->SetActive(false);
    pop.offset = {0, 120};
    root.transform().SetLocalScale(engine::Vec3(MaterialLockPop::kStationScale, MaterialLockPop::kStationScale, 1));
  }
  panel.SetActive(false);
  return panel;
}

engine::GameObject& BuildDoorLockPop(engine::GameObject& layer) {
  return BuildMaterialLockPop(layer, ElementType::Door);
}

}  // namespace game
