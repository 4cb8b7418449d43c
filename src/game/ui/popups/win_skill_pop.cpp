// The skill choice window.
//
//   SkillCardItem   a card's state from the slots, its highlight, its button
//   WinSkillPop     the offer, the replacement and its slot picker, the card's flight, the
//                   give-up, the first-time hint
//   OfferSkillPackage, BuildWinSkillPop
#include "game/ui/popups/win_skill_pop.h"

#include <algorithm>
#include <string>

#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/core/tables/table_records.h"
#include "game/core/util.h"
#include "game/map/map_controller.h"
#include "game/player/player_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/skills/skill_controller.h"
#include "game/ui/art/skill_card_art.h"
#include "game/ui/popups/window_frame.h"
#include "game/ui/widgets/widgets.h"

namespace game {
// Named, not anonymous: the unity build puts this file beside other windows' helpers.
namespace skill_pop {

namespace w = widgets;
using engine::Vec3;

constexpr const char* kChooseTitle = "选择技能";
constexpr const char* kReplaceTitle = "替换技能";
constexpr const char* kSkillChooseHint = "连续挖矿装满能量时，技能自动释放";
constexpr const char* kSkillReplaceHint = "选择要替换的技能槽";
constexpr const char* kTakeLabel = "获取";
constexpr const char* kReplaceLabel = "替换";
constexpr const char* kLevelUpLabel = "升级";
constexpr const char* kTopLevelLabel = "领取矿石";
// The 50 is plain text; the amount paid comes from WinSkillPop::kRewardPickups and kRewardValue,
// so the wording has to follow them.
constexpr const char* kTopLevelTip = "技能已拥有,奖励矿石x50";
constexpr float kSkillTipHeight = 300;

// The cards stand at these local x in the card box, whose scale fits three on the panel.
constexpr float kCardX[] = {-400, 0, 400};
constexpr engine::Vec2 kCardSize{360, 620};
// Three cards 360 wide, 400 apart, span 1160 units in the box; at 0.56 that is about 650, inside
// the panel's 720.
constexpr float kCardBoxScale = 0.56f;
constexpr engine::Vec2 kSkillPanelSize{720, 760};
constexpr float kCardBoxY = 0.55f;  // the cards' centre, fraction of the panel's height

constexpr float kChosenScale = 1.3f;
constexpr float kChooseSeconds = 0.35f;
// Both are scales inside the card box, so its 0.56 applies as well: a 360-wide card grows to about
// 403 and lands at about 50.
constexpr float kGrowScale = 2.f, kFlyScale = 0.25f;
constexpr float kGrowSeconds = 0.35f, kFlySeconds = 0.35f;
// Counted from the landing. With the two flight steps of 0.35 s before it, the skill box stays in
// state 1 for about 2.2 s.
constexpr float kSkillBoxStateSeconds = 1.5f;
// The least number of slot buttons built, for when the tables have no slots loaded yet.
constexpr size_t kSkillSlotButtons = 3;

constexpr float kGuideDelay = 0.35f;
constexpr float kGuideMaskStart = 10.f;
constexpr float kGuideCloseSeconds = 0.75f;
constexpr float kGuideBobSeconds = 0.4f;
// Twelve loops of 0.4 s keep the finger moving for 4.8 s.
constexpr int kGuideBobs = 12;  // up and down, while the player looks
constexpr float kGuideVeil = 8000;  // covers any screen, however far the hole has opened

// A reference that is empty or whose object is gone is skipped, so callers can switch nodes
// without checking them first.
void ShowNode(const engine::WeakRef<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* o = obj.Get()) o->SetActive(on);
}

void SetLabel(const engine::WeakRef<engine::Text>& t, std::string_view s) {
  if (engine::Text* text = t.Get()) text->SetText(s);
}

// The line of the level the card would bring (the top line for a top-level card).
std::string NextLevelLine(const ListSkill& skill, int level) {
  // A skill without level rows gives an empty line; this also keeps the clamp below from getting
  // an upper bound of 0.
  if (skill.skillInfos.empty()) return {};
  // Levels count from 1 and rows from 0. With five rows, level 3 reads row 2, level 6 is held at
  // row 4 and level 0 at row 0.
  const size_t row = static_cast<size_t>(std::clamp(level, 1, static_cast<int>(skill.skillInfos.size())) - 1);
  return skill.skillInfos[row].des;
}

// Gives 0 for a slot outside the list. The sign is tested before the cast, since a negative slot
// would turn into a huge index.
int SlotLevel(int slot) {
  const std::vector<int>& lvs = SkillModel::Instantce().Equipment_skill_lv();
  return slot >= 0 && static_cast<size_t>(slot) < lvs.size() ? lvs[static_cast<size_t>(slot)] : 0;
}

}  // namespace skill_pop

using namespace skill_pop;

// --- SkillCardItem --------------------------------------------------------------------------

void SkillCardItem::Init(int _index, SkillTag _skillTag, std::function<void(int)> _chooseCall,
                         std::function<void(int, SkillTag, int)> _overCall, WinSkillPop* _winSkillPop) {
  // The card's place in the offer. It goes back through both callbacks, and ChoseCall compares it
  // to find the chosen card.
  index = _index;
  skillTag = _skillTag;
  chooseCall = std::move(_chooseCall);
  overCall = std::move(_overCall);
  winSkillPop = _winSkillPop;
  // Rim on and dimmer off is the resting look, the same one setChooseState(false, true) restores.
  ShowNode(mask_up, true);
  ShowNode(mask_up2, false);
  InitItem(_skillTag);
}

// Turns the slot controller's answer into the card's words and its click type. The answer is -2
// for a skill held at the top level, -1 when a slot has to be given up, and otherwise a slot
// index, which either holds this skill already (level up) or can take it as new.
void SkillCardItem::InitItem(SkillTag tag) {
  click_type = 0;
  const ListSkill* skill = SkillController::Skill(tag);
  if (engine::Image* img = icon.Get()) img->SetSprite(skill ? skill->icon : std::string());
  // A skill missing from the tables shows its enum name and no icon, and its description line
  // stays empty.
  SetLabel(des_txt, skill ? std::string_view(skill->name) : std::string_view(EnumName(tag)));
  equip_index = SkillController::Instantce().getEquipmentEmptyIndex(tag);
  ShowNode(new_icon, false);
  ShowNode(up_icon, false);
  const std::vector<SkillTag>& slots = SkillModel::Instantce().Equipment_skill_list();
  int reaches = 1;  // the level taking the card brings
  if (equip_index == -2) {
    click_type = kTopLevel;
    const auto held = std::find(slots.begin(), slots.end(), tag);
    // The controller gave -2 and not a slot, so the slot is looked up here. If the skill were not
    // in the list, the index would equal the list's size and SlotLevel would give 0.
    equip_index = static_cast<int>(held - slots.begin());
    // The level does not rise, so the description stays on the level already held.
    reaches = SlotLevel(equip_index);
    SetLabel(btn_txt, kTopLevelLabel);
    SetLabel(lv_txt, "满级");
  } else if (equip_index == -1) {
    // No slot is known yet and equip_index stays -1; the player picks one in the slot picker.
    click_type = kReplace;
    SetLabel(btn_txt, kReplaceLabel);
    ShowNode(new_icon, true);
    SetLabel(lv_txt, "Lv.1");
  } else if (static_cast<size_t>(equip_index) < slots.size() && slots[static_cast<size_t>(equip_index)] == tag) {
    click_type = kTake;
    // A skill held at level 2 reaches 3: the label reads "Lv.2 → 3" and the description comes from
    // the third row.
    reaches = SlotLevel(equip_index) + 1;
    SetLabel(btn_txt, kLevelUpLabel);
    ShowNode(up_icon, true);
    SetLabel(lv_txt, "Lv." + std::to_string(reaches - 1) + " → " + std::to_string(reaches));
  } else {
    click_type = kTake;
    SetLabel(btn_txt, kTakeLabel);
    ShowNode(new_icon, true);
    SetLabel(lv_txt, "Lv.1");
  }
  SetLabel(info_txt, skill ? NextLevelLine(*skill, reaches) : std::string());
}

// With a choice made, the chosen card grows and keeps its rim while the others are dimmed. With
// hide_mask set and no choice, the card returns to normal size with its rim on and no dimmer.
void SkillCardItem::setChooseState(bool is_choose, bool hide_mask) {
  engine::TweenManager& tweens = world().tweens();
  // A scale still running from an earlier choice would pull against the new one. Kill finds it by
  // the target set on the next tween.
  tweens.Kill(gameObject());
  const float s = is_choose ? kChosenScale : 1.f;
  tweens.Scale(transform(), Vec3(s, s, 1), kChooseSeconds).SetTarget(gameObject());
  ShowNode(mask_up, is_choose || hide_mask);
  ShowNode(mask_up2, !is_choose && !hide_mask);
}

void SkillCardItem::OnBtnClick() {
  WinSkillPop* pop = winSkillPop.Get();
  // Presses are refused while the slot picker is open, while the first-time hint is closing in,
  // and once a card has been taken.
  if (!pop || !pop->getIsItemClick() || !pop->is_click) return;
  switch (click_type) {
    case kTopLevel:
      // The card flies and is equipped again in its own slot like a normal take; the ore comes on
      // top.
      if (overCall) overCall(index, skillTag, equip_index);
      // Equipped at the top already: the level stays, the card pays instead.
      if (engine::GameObject* player = PlayerController::Instantce().player())
        MapController::Instantce().getMinerOreByCount(player->transform().position() + Vec3(0, 3, 0),
                                                      WinSkillPop::kRewardPickups, WinSkillPop::kRewardValue);
      PlayerController::Instantce().ShowTipFly(kTopLevelTip, kSkillTipHeight);
      break;
    case kTake:
      // InitItem has already found the slot, a free one or the one holding this skill, so no
      // picker is needed.
      if (overCall) overCall(index, skillTag, equip_index);
      break;
    case kReplace:
      // Nothing is taken yet: this opens the slot picker, and the take follows from
      // ReplaceItemClick.
      if (chooseCall) chooseCall(index);
      break;
    default:
      break;
  }
}

// --- WinSkillPop ----------------------------------------------------------------------------

void WinSkillPop::onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) {
  BasePop::onShow(popupTag, std::move(callBack), std::move(close_call));
  art::EnsureSkillCardArt(world(), DataManager::Instance.Get());
  // A finished take leaves this set, and while it is set OverCall, BackClick and CancelClick do
  // nothing.
  taking_ = false;
  // OverCall hid the backdrop and the panel for the card's flight, so a reused window needs both
  // switched back on.
  ShowNode(mask, true);
  ShowNode(panel, true);
  ShowNode(cancelBtn, true);
  ShowNode(replaceBox, false);
  SetLabel(title, kChooseTitle);
  SetLabel(hint_txt, kSkillChooseHint);
  // The slot picker shows what each slot holds now.
  if (engine::GameObject* box = EquipmentBox.Get()) {
    const std::vector<SkillTag>& slots = SkillModel::Instantce().Equipment_skill_list();
    const auto& children = box->transform().children();
    for (size_t i = 0; i < children.size(); ++i) {
      // Child order is slot order, as BuildWinSkillPop creates the buttons, so child i stands for
      // slot i.
      children[i]->gameObject().SetActive(i < slots.size());
      engine::Transform* iconNode = children[i]->Find("icon");
      engine::Image* img = iconNode ? iconNode->gameObject().GetComponent<engine::Image>() : nullptr;
      if (!img) continue;
      const ListSkill* skill = i < slots.size() ? SkillController::Skill(slots[i]) : nullptr;
      // A slot whose tag has no skill record counts as empty: it gets the empty art and no level
      // text.
      img->SetSprite(skill ? skill->icon : std::string(art::kSkillSlotEmpty));
      if (engine::Transform* lv = children[i]->Find("lv")) {
        const int level = SlotLevel(static_cast<int>(i));
        if (auto* t = lv->gameObject().GetComponent<engine::Text>()) t->SetText(skill ? "Lv." + std::to_string(level) : "");
      }
    }
  }
  // The slot buttons are bound once, when the window is built.
  is_first = false;
}

// Fills the cards for one offer. The very first offer also runs the hint, which changes the middle
// card and holds back presses until its animation ends.
void WinSkillPop::InitView(std::vector<SkillTag> _skillTags) {
  is_click = true;
  taking_ = false;
  ShowNode(guideBox, false);
  if (!LocalStrongth::HasKey(kGuideKey)) {
    // Stored before the animation starts, so closing the window early does not bring the hint
    // back.
    LocalStrongth::SetItem(kGuideKey, "1");
    // The first skill a player meets is the reach one, in the middle, under the hint.
    if (_skillTags.size() > 1) _skillTags[1] = SkillTag::LTGM;
    // Blocks the cards and the give-up button until the hole has closed, 0.35 s of delay plus 0.75
    // s of closing.
    is_click = false;
    SetLabel(hint_txt, "");  // the hint's own line takes its place
    engine::WeakRef<WinSkillPop> self(this);
    // The sequence is tied to the window and not to a card, so the Kill on each card below does
    // not target it.
    world().tweens()
        .Sequence()
        .AppendInterval(kGuideDelay)
        .AppendCallback([self] {
          WinSkillPop* p = self.Get();
          engine::GameObject* m = p ? p->guide_mask.Get() : nullptr;
          if (!m) return;
          ShowNode(p->guideBox, true);
          // The finger and the text wait until the hole has reached the card; the closing tween's
          // end shows them.
          ShowNode(p->guide_finger, false);
          ShowNode(p->guide_des, false);
          // The mask starts at ten times its size and shrinks to 1, which draws the hole in around
          // the middle card.
          m->transform().SetLocalScale(Vec3(kGuideMaskStart, kGuideMaskStart, 1));
          m->world()
              .tweens()
              .Scale(m->transform(), Vec3(1, 1, 1), kGuideCloseSeconds)
              .SetTarget(*m)
              .OnComplete([self] {
                WinSkillPop* q = self.Get();
                if (!q) return;
                // From here the cards accept presses; without this line the first offer could be
                // neither taken nor given up.
                q->is_click = true;
                ShowNode(q->guide_finger, true);
                ShowNode(q->guide_des, true);
                if (engine::GameObject* f = q->guide_finger.Get())
                  f->world().tweens().LocalMove(f->transform(), Vec3(0, 18, 0), kGuideBobSeconds)
                      .SetLoops(kGuideBobs, engine::LoopType::Yoyo)
                      .SetEase(engine::Ease::InOutSine)
                      .SetTarget(*f);
              });
        })
        .SetTarget(gameObject());
  }
  // Moved after the hint block, because that block may have replaced the middle skill.
  skillTags = std::move(_skillTags);
  engine::WeakRef<WinSkillPop> self(this);
  // The cards keep these callbacks, so they hold the window weakly and do nothing once it is gone.
  auto choose = [self](int i) {
    if (WinSkillPop* p = self.Get()) p->ChoseCall(i);
  };
  auto over = [self](int i, SkillTag tag, int slot) {
    if (WinSkillPop* p = self.Get()) p->OverCall(i, tag, slot);
  };
  for (size_t i = 0; i < cards.size(); ++i) {
    SkillCardItem* card = cards[i].Get();
    if (!card) continue;
    engine::GameObject& obj = card->gameObject();
    world().tweens().Kill(obj);  // a flight or a highlight left from the last offer
    // There are three positions, so a card beyond the third would share the last one instead of
    // reading past the array.
    obj.transform().SetLocalPosition(Vec3(kCardX[std::min<size_t>(i, 2)], 0, 0));
    obj.transform().SetLocalScale(Vec3(1, 1, 1));
    if (i < skillTags.size()) {
      obj.SetActive(true);
      // Cards are set up again for each offer, since the free slots and levels may have changed
      // since the last one.
      card->Init(static_cast<int>(i), skillTags[i], choose, over, this);
    } else {
      obj.SetActive(false);
      obj.SetName("item");
    }
  }
  is_first = false;
}

// Opens the slot picker for the card at index. An index of -1 means no choice: the stored tag and
// card stay as they were and the cards go back to their resting look.
void WinSkillPop::ChoseCall(int index) {
  if (index != -1 && index >= 0 && static_cast<size_t>(index) < skillTags.size()) {
    chooseTag = skillTags[static_cast<size_t>(index)];
    chooseIndex = index;
  }
  // Hidden cards are skipped. No card in the offer has index -1, so BackClick's call marks none of
  // them as chosen.
  for (const auto& ref : cards)
    if (SkillCardItem* card = ref.Get(); card && card->gameObject().activeSelf())
      card->setChooseState(card->index == index, index == -1);
  ShowNode(cancelBtn, false);
  ShowNode(replaceBox, true);
  SetLabel(title, kReplaceTitle);
  SetLabel(hint_txt, kSkillReplaceHint);
}

// The argument is the slot to give up; the card and its skill are those ChoseCall stored, so a
// choice has to come first.
void WinSkillPop::ReplaceItemClick(int index) { OverCall(chooseIndex, chooseTag, index); }

void WinSkillPop::BackClick() {
  if (taking_) return;
  // This resets the cards but also opens the picker and sets its texts, so the lines below have to
  // come after it to undo that.
  ChoseCall(-1);
  ShowNode(cancelBtn, true);
  ShowNode(replaceBox, false);
  SetLabel(title, kChooseTitle);
  SetLabel(hint_txt, kSkillChooseHint);
}

// Cards react while the slot picker is hidden. A missing picker counts as hidden, so the cards
// stay usable.
bool WinSkillPop::getIsItemClick() const {
  const engine::GameObject* box = replaceBox.Get();
  return !box || !box->activeSelf();
}

// Takes one card: clears the window away, flies the card to its slot, then closes and equips. All
// three click types end here, the replacing one by way of the slot picker.
void WinSkillPop::OverCall(int index, SkillTag skillTag, int equip_index) {
  // One card per offer: a second tap while it flies (on it, on a slot or on give-up) is not
  // a second take.
  if (taking_ || index < 0 || static_cast<size_t>(index) >= cards.size()) return;
  SkillCardItem* card = cards[static_cast<size_t>(index)].Get();
  if (!card) return;
  taking_ = true;
  is_click = false;
  ShowNode(cancelBtn, false);
  ShowNode(replaceBox, false);
  ShowNode(guideBox, false);

  ShowNode(mask, false);
  ShowNode(panel, false);  // the card flies alone over the level
  for (const auto& ref : cards)
    if (SkillCardItem* other = ref.Get(); other && other != card) other->gameObject().SetActive(false);
  engine::GameObject& obj = card->gameObject();
  // A card taken from the slot picker may have been highlighted or dimmed, so its look is set
  // again for the flight.
  ShowNode(card->mask_up, true);
  ShowNode(card->mask_up2, false);

  // The slot icon's place, as a point of the card box (both canvases share canvas space).
  const Vec3 slotAt = SkillController::Instantce().getFlySillPos(equip_index);
  // Without the card box there is nothing to convert against, and the card shrinks where it stands
  // in the centre.
  Vec3 target(0, 0, 0);
  if (const auto* box = cardBox.Get() ? cardBox.Get()->GetComponent<engine::RectTransform>() : nullptr) {
    // The inverse undoes the box's offset and scale, because the tween moves the card in box
    // units. At 0.56 alone, a slot 112 canvas units to the right of the box becomes 200.
    const engine::Vec2 local = box->localToCanvas().Inverse().Apply({slotAt.x, slotAt.y});
    target = Vec3(local.x, local.y, 0);
  }

  // State 1 lasts through the flight and the delay after it; the timer started at the landing sets
  // it back to 0.
  SkillController::Instantce().setSkillBoxState(1);
  engine::TweenManager& tweens = world().tweens();
  // Stops the highlight scale from setChooseState, which would otherwise compete with the flight
  // for the same value.
  tweens.Kill(obj);
  engine::WeakRef<WinSkillPop> self(this);
  // Joined tweens run together: the card grows while moving to the centre, then shrinks while
  // moving to the slot. The callback follows when both steps are done, after 0.7 s.
  tweens.Sequence()
      .Append(tweens.LocalMove(obj.transform(), Vec3(0, 0, 0), kGrowSeconds))
      .Join(tweens.Scale(obj.transform(), Vec3(kGrowScale, kGrowScale, 1), kGrowSeconds))
      .Append(tweens.Scale(obj.transform(), Vec3(kFlyScale, kFlyScale, 1), kFlySeconds))
      .Join(tweens.LocalMove(obj.transform(), target, kFlySeconds).SetEase(engine::Ease::InQuad))
      .AppendCallback([self, skillTag, equip_index] {
        // BasePop's close, so play resumes and the opener's close action runs.
        if (WinSkillPop* p = self.Get()) p->onHide();
        // Outside the window check above, so the skill is equipped even if the window has gone
        // during the flight.
        SkillController::Instantce().EquipmentSkill(skillTag, equip_index);
        // Captures nothing from the window, which is already closed when the delay ends.
        Util::Instantce().DelayTime(kSkillBoxStateSeconds, [] { SkillController::Instantce().setSkillBoxState(0); });
      })
      .SetTarget(obj);

  // Sent as the flight starts, not when the skill is equipped.
  if (QuixSDKManager* sdk = QuixSDKManager::Instance()) sdk->UmCustomeEvent("skill_" + EnumName(skillTag));
}

// The price paid for giving up, the same pickups a top-level card brings, dropped 3 units above
// the player. Without a player nothing is paid.
void WinSkillPop::PayOre() {
  if (engine::GameObject* player = PlayerController::Instantce().player())
    MapController::Instantce().getMinerOreByCount(player->transform().position() + Vec3(0, 3, 0), kRewardPickups,
                                                  kRewardValue);
}

void WinSkillPop::CancelClick() {
  // Refused while the first-time hint closes in, and after a take, so one offer cannot give both a
  // skill and the ore.
  if (!is_click || taking_) return;
  PayOre();
  onHide();
  const int level = GameData::Instantce().level;
  // Counted for levels 2 to 10; giving up at level 4 sends "giveup_Skill_4".
  if (level >= 2 && level <= 10)
    if (QuixSDKManager* sdk = QuixSDKManager::Instance()) sdk->UmCustomeEvent("giveup_Skill_" + std::to_string(level));
}

// The offer is copied into the callback that fills the window. The result is false when the
// controller returns no window.
bool OfferSkillPackage(const std::vector<SkillTag>& offer) {
  return PopupController::Instantce().ShowWinPopByPopTag(PopupTag::WinSkillPop, [offer](engine::GameObject& win) {
    if (auto* pop = win.GetComponent<WinSkillPop>()) pop->InitView(offer);
  }) != nullptr;
}

// --- the window -----------------------------------------------------------------------------

namespace skill_pop {

// The new and level-up badges share this corner. InitItem hides both and then shows one at most; a
// top-level card has none.
engine::GameObject& Badge(engine::GameObject& card, std::string name, std::string_view text, w::Tone tone) {
  engine::Image& b = w::MakePanel(card, std::move(name), w::Place::At({1, 1}, {170, 72}, {-62, -30}), tone);
  b.raycastTarget = false;
  w::MakeLabel(b.gameObject(), "Label", w::Place::Fill(2), text, w::TextStyle::Light(w::font::kBody + 2));
  return b.gameObject();
}

// Children are added from back to front, so the order of these calls decides what covers what.
// Texts and icon start empty and are filled by InitItem.
SkillCardItem& BuildCard(engine::GameObject& box, int i) {
  engine::GameObject& obj = w::MakeNode(box, "item" + std::to_string(i + 1), w::Place::At({0.5f, 0.5f}, kCardSize))
                                .gameObject();
  obj.transform().SetLocalPosition(Vec3(kCardX[i], 0, 0));
  SkillCardItem& card = obj.AddComponent<SkillCardItem>();
  // The gold rim stands behind the face; the dimmer lies over everything.
  engine::Image& rim = w::MakePanel(obj, "mask_up", w::Place::Fill(-10), w::Tone::Yellow);
  rim.raycastTarget = false;
  card.mask_up = rim.gameObject();
  w::MakePanel(obj, "Face", w::Place::Fill(), w::Tone::Blue).raycastTarget = false;
  w::MakePanel(obj, "Plate", w::Place::Band({0, 0.53f}, {1, 1}, 16), w::Tone::Dark).raycastTarget = false;
  w::MakeIcon(obj, "Glow", w::Place::At({0.5f, 0.77f}, {320, 320}), art::kSkillCardGlow).raycastTarget = false;
  engine::Image& icon = w::MakeIcon(obj, "icon", w::Place::At({0.5f, 0.77f}, {200, 200}), "");
  icon.raycastTarget = false;
  card.icon = icon;
  // The card box shrinks the cards to fit three: their words are set large to read well.
  card.des_txt = w::MakeLabel(obj, "des_txt", w::Place::Band({0, 0.43f}, {1, 0.53f}, 6), "",
                              w::TextStyle::Light(w::font::kTitle + 6));
  card.lv_txt = w::MakeLabel(obj, "lv_txt", w::Place::Band({0, 0.36f}, {1, 0.43f}, 6), "",
                             w::TextStyle::Gold(w::font::kHeading));
  card.info_txt = w::MakeLabel(obj, "info_txt", w::Place::Band({0, 0.18f}, {1, 0.36f}, 16), "",
                               w::TextStyle::Light(w::font::kBody));
  card.new_icon = Badge(obj, "new_icon", "新技能", w::Tone::Red);
  card.up_icon = Badge(obj, "up_icon", "升级", w::Tone::Green);
  engine::Button& btn = w::MakeButton(obj, "btn", w::Place::At({0.5f, 0}, {290, 92}, {0, 58}), kTakeLabel, w::Tone::Yellow);
  card.button = btn.gameObject();
  // Relies on MakeButton's text child being named "Label"; InitItem later writes the action's name
  // into it.
  card.btn_txt = btn.gameObject().Find("Label")->GetComponent<engine::Text>();
  card.btn_txt->SetFontSize(w::font::kHeading + 4);
  engine::WeakRef<SkillCardItem> self(&card);
  card.buttons.push_back(btn.onClick.Subscribe([self] {
    if (SkillCardItem* c = self.Get()) c->OnBtnClick();
  }));
  engine::Image& dim = w::MakePanel(obj, "mask_up2", w::Place::Fill(), w::Tone::Dark);
  dim.SetAlpha(0.55f);
  // The dimmer lets presses through. While the picker is open it is OnBtnClick that refuses them,
  // not this panel.
  dim.raycastTarget = false;
  card.mask_up2 = dim.gameObject();
  dim.gameObject().SetActive(false);
  return card;
}

}  // namespace skill_pop

// Builds the window once and stores its nodes on WinSkillPop; onShow and InitView set its state
// for each offer. The button clicks are bound here, so reopening the window does not add more of
// them.
engine::GameObject& BuildWinSkillPop(engine::GameObject& layer) {
  art::EnsureSkillCardArt(layer.world(), DataManager::Instance.Get());
  popups::WindowFrame f = popups::MakeWindowFrame(layer, "WinSkillPop", kSkillPanelSize, kChooseTitle);
  WinSkillPop& win = f.root.AddComponent<WinSkillPop>();
  engine::WeakRef<WinSkillPop> self(&win);
  // Each handler gets the window through a weak reference, so a click after the window is gone
  // does nothing.
  auto bind = [&](engine::Button& b, auto click) {
    win.buttons.push_back(b.onClick.Subscribe([self, click] {
      if (WinSkillPop* p = self.Get()) click(*p);
    }));
  };
  // Found by the name the window frame gives it. OverCall hides it so that the level shows during
  // the flight.
  if (engine::Transform* b = f.root.transform().Find("Backdrop")) win.mask = b->gameObject();
  win.panel = f.panel;
  if (engine::Transform* t = f.panel.transform().Find("Title/Label")) win.title = t->gameObject().GetComponent<engine::Text>();
  engine::GameObject& s = f.panel;
  win.hint_txt = w::MakeLabel(s, "Hint", w::Place::Band({0.05f, 0.86f}, {0.95f, 0.93f}), kSkillChooseHint,
                              w::TextStyle::Dark(w::font::kBody));

  engine::Button& cancel = w::MakeButton(s, "cancelBtn", w::Place::At({0.5f, 0}, {360, 92}, {0, 70}), "放弃  矿石x50",
                                         w::Tone::Grey);
  win.cancelBtn = cancel.gameObject();
  bind(cancel, [](WinSkillPop& p) { p.CancelClick(); });

  // The slot picker takes the give-up's place under the cards: a row of the slots and the
  // way back.
  engine::GameObject& replace = w::MakeNode(s, "replaceBox", w::Place::Band({0, 0}, {1, 0.27f})).gameObject();
  win.replaceBox = replace;
  engine::GameObject& slots = w::MakeNode(replace, "EquipmentBox", w::Place::At({0.4f, 0.45f}, {420, 110})).gameObject();
  win.EquipmentBox = slots;
  // As many buttons as the table has slots (three as shipped; the tables may load later
  // than the windows are built, and showing the picker hides the buttons beyond the slots).
  const size_t slotCount = std::max<size_t>(kSkillSlotButtons, SkillModel::Instantce().Equipment_skill_list().size());
  const float step = 130;
  for (size_t i = 0; i < slotCount; ++i) {
    // Centres the row: three slots stand at -130, 0 and 130, four at -195, -65, 65 and 195.
    // Buttons 112 wide leave a gap of 18.
    const float x = (static_cast<float>(i) - static_cast<float>(slotCount - 1) * 0.5f) * step;
    engine::Button& slot = w::MakeButton(slots, "slot" + std::to_string(i + 1),
                                         w::Place::At({0.5f, 0.5f}, {112, 112}, {x, 0}), "", w::Tone::Dark);
    w::MakeIcon(slot.gameObject(), "icon", w::Place::Fill(10), art::kSkillSlotEmpty).raycastTarget = false;
    w::MakeLabel(slot.gameObject(), "lv", w::Place::Band({0, -0.05f}, {1, 0.3f}), "", w::TextStyle::Light(w::font::kSmall));
    // Captured by value, so each button keeps its own slot number after the loop moves on.
    const int index = static_cast<int>(i);
    bind(slot, [index](WinSkillPop& p) { p.ReplaceItemClick(index); });
  }
  engine::Button& back = w::MakeButton(replace, "BackBtn", w::Place::At({0.84f, 0.45f}, {150, 92}), "返回", w::Tone::Red);
  bind(back, [](WinSkillPop& p) { p.BackClick(); });
  // Cards refuse presses while this box is active, so it has to start hidden; ChoseCall shows it.
  replace.SetActive(false);

  // The cards and the hint lie over the panel (not on it), so a taken card can fly on
  // alone when the panel goes; they fit a narrow screen as the panel does.
  engine::Transform* screen = f.root.transform().Find("Screen");
  // The node below is anchored to the screen's bottom and has the panel's size. Half the height,
  // 380, above the window's bottom puts it exactly over the panel.
  const float centreY = popups::kWindowBottom + kSkillPanelSize.y * 0.5f;
  engine::GameObject& over = w::MakeNode(screen->gameObject(), "Cards", w::Place::At({0.5f, 0}, kSkillPanelSize, {0, centreY}))
                                 .gameObject();
  over.AddComponent<popups::FitWidth>().width = kSkillPanelSize.x;
  engine::GameObject& box =
      w::MakeNode(over, "cardBox", w::Place::At({0.5f, kCardBoxY}, {kCardSize.x * 3, kCardSize.y})).gameObject();
  box.transform().SetLocalScale(Vec3(kCardBoxScale, kCardBoxScale, 1));
  win.cardBox = box;
  // The order matters: cards[i] shows offer entry i and stands at kCardX[i].
  for (int i = 0; i < 3; ++i) win.cards.emplace_back(&BuildCard(box, i));

  // The first-time hint: a veil with a hole that closes in on the middle card.
  engine::GameObject& guide = w::MakeNode(over, "guideBox", w::Place::Fill()).gameObject();
  win.guideBox = guide;
  // The card plus 20 units on each side, brought to the box's scale: 400 by 660 becomes 224 by
  // about 370.
  const engine::Vec2 hole = (kCardSize + engine::Vec2(40, 40)) * kCardBoxScale;
  engine::Image& maskShape = w::MakePanel(guide, "guide_mask", w::Place::At({0.5f, kCardBoxY}, hole), w::Tone::Cream);
  maskShape.raycastTarget = false;  // the card under the hole takes the press
  // The panel lends its shape to the mask and is not drawn itself.
  maskShape.gameObject().AddComponent<engine::Mask>().showMaskGraphic = false;
  win.guide_mask = maskShape.gameObject();
  // The veil is a child of the mask and scales with it. It is smallest, at 8000, when the hole has
  // closed, so that size has to cover the screen.
  engine::RectTransform& veil = w::MakeNode(maskShape.gameObject(), "veil", w::Place::At({0.5f, 0.5f}, {kGuideVeil, kGuideVeil}));
  auto& veilImg = veil.gameObject().AddComponent<engine::HoleImage>();
  engine::Color dark = w::ToneColor(w::Tone::Dark);
  dark.a = 0.78f;
  veilImg.SetColor(dark);
  // The hole's top edge as a fraction of the panel, about 0.79. The text band from 0.80 to 0.91
  // crosses the panel's own hint line, which InitView blanks for this reason.
  const float holeTop = kCardBoxY + hole.y * 0.5f / kSkillPanelSize.y;
  engine::Text& des = w::MakeLabel(guide, "guide_des", w::Place::Band({0.05f, holeTop + 0.01f}, {0.95f, holeTop + 0.12f}),
                                   "点击获取你的第一个技能！", w::TextStyle::Gold(w::font::kHeading));
  win.guide_des = des.gameObject();
  // The lower edge by the same sum, about 0.31; the finger is placed from there.
  const float holeBottom = kCardBoxY - hole.y * 0.5f / kSkillPanelSize.y;
  engine::Image& finger =
      w::MakeIcon(guide, "guide_finger", w::Place::At({0.5f, holeBottom}, {120, 120}, {30, -40}), art::kSkillFinger);
  // The finger stands near the card's button, so it must not catch the press it points at.
  finger.raycastTarget = false;
  win.guide_finger = finger.gameObject();
  // Stays hidden except for the first offer, when InitView's sequence shows it.
  guide.SetActive(false);
  return f.root;
}

}  // namespace game
