// WinSkillPop: the skill choice a skill package opens. Three cards (SkillCardItem) offer
// three kinds; a card takes its kind into a free slot, raises it where it is equipped, pays
// ore when it is equipped at its top level, or, with every slot full, asks which slot to
// replace (the slot picker, with a back button). Giving the offer up pays ore as well.
//
//   choosing   cards and the give-up button answer
//   replacing  a replace card was pressed: it stands out, the slot picker is shown
//   taking     the chosen card grows in the middle, then flies to its slot (0.7 s); nothing
//              answers any more, so a second tap cannot take the card twice
//   closed     through BasePop::onHide, so play resumes
//
// The very first offer of a save shows a hint: a dark veil whose hole closes in on the
// middle card (which that offer makes LTGM), with a finger and a line of text; the cards
// wait until the hole has closed.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "game/core/enums.h"
#include "game/ui/popup_controller.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class WinSkillPop;

// One card: its kind's icon, name and next-level line, a badge (new or level-up) and the
// button. click_type: 1 replace, 2 take into equip_index (free or the kind's own slot),
// 3 equipped at the top level (equip_index is its slot; taking it pays ore).
class SkillCardItem : public engine::Component {
 public:
  static constexpr int kReplace = 1, kTake = 2, kTopLevel = 3;

  void Init(int _index, SkillTag _skillTag, std::function<void(int)> _chooseCall,
            std::function<void(int, SkillTag, int)> _overCall, WinSkillPop* _winSkillPop);
  // Reads the slots again and sets the card's state, label and badge from them.
  void InitItem(SkillTag tag);
  // Grows the chosen card (1.3) and dims the others; hide_mask puts every card back to normal.
  void setChooseState(bool is_choose, bool hide_mask);
  // The card's button. Nothing while the slot picker is shown or the window takes no input.
  void OnBtnClick();

  engine::WeakRef<engine::Text> des_txt;  // the kind's name
  engine::WeakRef<engine::Text> info_txt;  // what the level it would reach does
  engine::WeakRef<engine::Text> lv_txt;    // "Lv.2", "满级"
  engine::WeakRef<engine::Text> btn_txt;
  engine::WeakRef<engine::Image> icon;
  engine::WeakRef<engine::GameObject> mask_up;   // the highlight rim
  engine::WeakRef<engine::GameObject> mask_up2;  // the dimmer over a card not chosen
  engine::WeakRef<engine::GameObject> new_icon;
  engine::WeakRef<engine::GameObject> up_icon;
  engine::WeakRef<engine::GameObject> button;  // the button's node (the bot presses it)

  int index = 0;
  SkillTag skillTag = SkillTag::Enemy;
  std::function<void(int)> chooseCall;
  std::function<void(int, SkillTag, int)> overCall;
  engine::WeakRef<WinSkillPop> winSkillPop;
  int click_type = 0;
  int equip_index = -1;
  std::vector<engine::Subscription> buttons;
};

class WinSkillPop : public BasePop {
 public:
  // Ore a top-level card or the give-up pays: kRewardPickups pickups worth kRewardValue of
  // every ore kind of the level.
  static constexpr int kRewardPickups = 10, kRewardValue = 5;

  void onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) override;
  // The offer, right after the window opened.
  void InitView(std::vector<SkillTag> _skillTags);
  // Starts (index >= 0) or resets (-1) a replacement.
  void ChoseCall(int index);
  // Takes the card at `index`: `skillTag` into slot `equip_index`, after its flight.
  void OverCall(int index, SkillTag skillTag, int equip_index);
  void CancelClick();
  void BackClick();
  void ReplaceItemClick(int index);
  bool getIsItemClick() const;

  engine::WeakRef<engine::GameObject> mask;       // the dark backdrop
  engine::WeakRef<engine::GameObject> panel;      // the window's panel (hidden while a card flies)
  engine::WeakRef<engine::GameObject> cardBox;    // the three cards
  engine::WeakRef<engine::GameObject> cancelBtn;  // give up
  engine::WeakRef<engine::GameObject> replaceBox;
  engine::WeakRef<engine::GameObject> EquipmentBox;  // one slot button per slot
  engine::WeakRef<engine::Text> title;
  engine::WeakRef<engine::Text> hint_txt;  // the line under the title: what to do now
  engine::WeakRef<engine::GameObject> guideBox;
  engine::WeakRef<engine::GameObject> guide_mask;
  engine::WeakRef<engine::GameObject> guide_finger;
  engine::WeakRef<engine::GameObject> guide_des;

  bool is_click = false;
  std::vector<SkillTag> skillTags;
  bool is_first = true;
  SkillTag chooseTag = SkillTag::Enemy;
  int chooseIndex = -1;
  std::vector<engine::WeakRef<SkillCardItem>> cards;  // in cardBox order
  std::vector<engine::Subscription> buttons;

  // The store key that marks the first-time hint as seen.
  static constexpr const char* kGuideKey = "guide_skill";

 private:
  void PayOre();
  bool taking_ = false;  // a card is flying to its slot
};

// Opens the skill choice with `offer` unless it is open already (then the package is spent
// without a choice, as a second window cannot open). Returns whether it opened.
bool OfferSkillPackage(const std::vector<SkillTag>& offer);

engine::GameObject& BuildWinSkillPop(engine::GameObject& layer);

}  // namespace game
