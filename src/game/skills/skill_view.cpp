// SkillView and SkillIconItem.
//
//   strip          the slot strip built under the boost gauge, one icon per slot
//   SkillIconItem  Init and the running/greyed switch
//   SkillView      Init, the BoostBar rule, the fly target, the per-frame count-down
#include "game/skills/skill_view.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/tables/table_records.h"
#include "game/skills/skill_controller.h"
#include "game/ui/art/skill_art.h"
#include "game/ui/widgets/widgets.h"

namespace game {
// Named, not anonymous: the unity build shares a unit with other views.
namespace skill_strip {

namespace w = widgets;
using engine::Vec2;

constexpr float kGap = 14;       // between the gauge and the strip, and between icons
constexpr float kMaxIcon = 84;   // an icon's side when the slots leave room for it
constexpr float kStripWidth = 270;  // the gauge's width: the two read as one block

// Under `bar` (the gauge), as wide as it: one "itemN" per slot of the skill table.
engine::GameObject& Build(engine::World& world, engine::GameObject& bar, int slots) {
  art::EnsureSkillArt(world, DataManager::Instance.Get());
  const int n = std::max(slots, 1);
  const float side = std::min(kMaxIcon, (kStripWidth - kGap * float(n - 1)) / float(n));
  w::Place place = w::Place::At({0, 0}, {kStripWidth, side}, {0, -kGap});
  place.pivot = {0, 1};
  engine::GameObject& strip = w::MakeNode(bar, "skillUiBox", place).gameObject();
  for (int i = 0; i < slots; ++i) {
    w::Place cell = w::Place::At({0, 0.5f}, {side, side}, {float(i) * (side + kGap), 0});
    cell.pivot = {0, 0.5f};
    engine::GameObject& item = w::MakeNode(strip, "item" + std::to_string(i + 1), cell).gameObject();
    auto& socket = item.AddComponent<engine::Image>();
    socket.SetSprite(art::kSkillSlotEmpty);
    socket.raycastTarget = false;
    auto& icon = item.AddComponent<SkillIconItem>();
    engine::Image& img = w::MakeIcon(item, "icon", w::Place::Fill(), "");
    img.raycastTarget = false;
    engine::Image& mask = w::MakeIcon(img.gameObject(), "time_mask", w::Place::Fill(), "");
    mask.type = engine::Image::Type::Filled;
    mask.fillMethod = engine::Image::FillMethod::Radial360;
    mask.fillOrigin = 2;  // from the top, clockwise
    mask.SetFillAmount(0);
    mask.raycastTarget = false;
    icon.time_mask = &mask;
    // The level on a dark disc over the icon's lower right corner.
    const float disc = side * 0.42f;
    engine::Image& bg = w::MakeIcon(item, "lv_bg", w::Place::At({1, 0}, {disc, disc}, {-disc * 0.2f, disc * 0.2f}),
                                    w::kDiscSprite, engine::Color::RGBA(0x1a1428f0));
    bg.raycastTarget = false;
    engine::Text& txt = w::MakeLabel(bg.gameObject(), "lv_txt", w::Place::Fill(), "", w::TextStyle::Light(int(disc * 0.78f)));
    txt.raycastTarget = false;
    icon.icon = &img;
    icon.lv_txt = &txt;
    icon.lv_bg = &bg.gameObject();
  }
  return strip;
}

}  // namespace skill_strip

// --- SkillIconItem ----------------------------------------------------------------------------

void SkillIconItem::Init(SkillTag tag, int lv) {
  skillTag = tag;
  engine::Image* img = icon.Get();
  engine::Text* txt = lv_txt.Get();
  const ListSkill* skill = tag == SkillTag::Enemy ? nullptr : SkillController::Skill(tag);
  if (!skill) {
    // An empty slot (or a kind the table lacks): the socket alone.
    is_active = false;
    if (img) img->gameObject().SetActive(false);
    if (engine::GameObject* bg = lv_bg.Get()) bg->SetActive(false);
    return;
  }
  icon_spr = skill->icon;
  icon_gary_spr = skill->icon_gary;
  if (img) img->gameObject().SetActive(true);
  // A kind with one level has nothing to tell.
  if (engine::GameObject* bg = lv_bg.Get()) bg->SetActive(skill->skillInfos.size() > 1);
  if (txt) txt->SetText(std::to_string(lv));
  Show(true);
}

void SkillIconItem::Show(bool running) {
  is_active = running;
  full_time_ = last_time_ = 0;
  if (engine::Image* img = icon.Get()) img->SetSprite(running ? icon_spr : icon_gary_spr);
  if (engine::Image* mask = time_mask.Get()) {
    if (mask->sprite() != icon_gary_spr) mask->SetSprite(icon_gary_spr);
    mask->SetFillAmount(0);
  }
  if (engine::Text* txt = lv_txt.Get()) txt->SetColor(engine::Color::RGB(running ? kRunningColour : kRestingColour));
}

void SkillIconItem::Update() {
  if (skillTag == SkillTag::Enemy) return;
  const float left = SkillModel::Instantce().DelTime(skillTag);
  const bool running = left > 0;
  if (running != is_active) Show(running);
  if (!running) return;
  // A run that starts again while running (a skill taken mid-boost) begins a new sweep.
  if (left > last_time_) full_time_ = left;
  last_time_ = left;
  if (engine::Image* mask = time_mask.Get()) mask->SetFillAmount(1 - left / full_time_);
}

// --- SkillView --------------------------------------------------------------------------------

void SkillView::Init() {
  if (!skillUiBox) {
    const int slots = static_cast<int>(SkillModel::Instantce().Equipment_skill_list().size());
    engine::GameObject* bar = BoostBar.Get();
    skillUiBox = &skill_strip::Build(world(), bar ? *bar : gameObject(), slots);
  }
  InitSillUiBox();
  ShowBoostBarByRule();
}

void SkillView::InitSillUiBox() {
  engine::GameObject* box = skillUiBox.Get();
  if (!box) return;
  SkillModel& model = SkillModel::Instantce();
  const std::vector<SkillTag>& tags = model.Equipment_skill_list();
  const std::vector<int>& lvs = model.Equipment_skill_lv();
  const size_t children = box->transform().childCount();
  for (size_t s = 0; s < children; ++s) {
    engine::GameObject* child = box->Find("item" + std::to_string(s + 1));
    SkillIconItem* item = child ? child->GetComponent<SkillIconItem>() : nullptr;
    if (!item) continue;
    if (s < tags.size() && s < lvs.size()) item->Init(tags[s], lvs[s]);
    else item->Init(SkillTag::Enemy, 0);
  }
}

void SkillView::ShowBoostBarByRule() {
  engine::GameObject* bar = BoostBar.Get();
  if (!bar) return;
  const std::vector<SkillTag>& tags = SkillModel::Instantce().Equipment_skill_list();
  bar->SetActive(GameData::Instantce().level > 2 || (!tags.empty() && tags[0] != SkillTag::Enemy));
}

engine::Vec3 SkillView::getFlySillPos(int index) const {
  engine::GameObject* box = skillUiBox.Get();
  if (!box) return {};
  engine::GameObject* child = index >= 0 ? box->Find("item" + std::to_string(index + 1)) : nullptr;
  auto* rt = (child ? child : box)->GetComponent<engine::RectTransform>();
  if (!rt) return {};
  // The pivot of an item is its left edge; the card lands on the centre.
  engine::Vec2 corners[4];
  rt->GetWorldCorners(corners);
  const engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
  return {centre.x, centre.y, 0};
}

void SkillView::Update() {
  if (GameData::Instantce().gmaeState == GmaeState::Pause) return;
  SkillModel& m = SkillModel::Instantce();
  const float t = world().time().deltaTime;
  for (float* f : {&m.wd_del_time, &m.qlyj_del_time, &m.syjb_del_time, &m.fwgj_del_time, &m.tjsb_del_time})
    if (*f > 0) *f -= t;
  struct Timed {
    float* time;
    float* multiplier;
  };
  for (Timed k : {Timed{&m.ltgm_del_time, &m.ltgm_multiplier}, Timed{&m.js_del_time, &m.js_multiplier},
                  Timed{&m.jskg_del_time, &m.jskg_multiplier}}) {
    if (*k.time > 0) *k.time -= t;
    if (*k.time <= 0) *k.multiplier = 1;
  }
}

}  // namespace game
